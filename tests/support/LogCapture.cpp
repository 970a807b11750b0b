#include "support/LogCapture.h"

#include <QMutexLocker>

namespace {
struct Store {
    QMutex lock;
    QStringList lines;
    QMap<int, QStringList> byLevel;
};

Store& TheStore()
{
    static Store s;
    return s;
}
} // namespace

void LogCapture::Install() { el::Helpers::installLogDispatchCallback<LogCapture>("test-capture"); }

void LogCapture::Clear()
{
    QMutexLocker l(&TheStore().lock);
    TheStore().lines.clear();
    TheStore().byLevel.clear();
}

QStringList LogCapture::Lines()
{
    QMutexLocker l(&TheStore().lock);
    return TheStore().lines;
}

QStringList LogCapture::Lines(el::Level level)
{
    QMutexLocker l(&TheStore().lock);
    return TheStore().byLevel.value(static_cast<int>(level));
}

bool LogCapture::Contains(const QString& text)
{
    for (const QString& line : Lines())
        if (line.contains(text))
            return true;
    return false;
}

int LogCapture::Count(const QString& text)
{
    int n = 0;
    for (const QString& line : Lines())
        n += line.contains(text) ? 1 : 0;
    return n;
}

void LogCapture::handle(const el::LogDispatchData* data)
{
    const QString text = QString::fromStdString(data->logMessage()->message());
    QMutexLocker l(&TheStore().lock);
    TheStore().lines.append(text);
    TheStore().byLevel[static_cast<int>(data->logMessage()->level())].append(text);
}
