#include "FuzzSupport.h"

#include "common/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace fuzzsupport {

namespace {
void DropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}
} // namespace

void InitApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static bool done = false;
    if (done)
        return;
    done = true;
    // Lives to the end of the process: the parsers under test are called after Initialize returns.
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
    // A log line per input would cost more than the parse itself.
    el::Loggers::reconfigureAllLoggers(el::ConfigurationType::Enabled, "false");
    qInstallMessageHandler(DropMessage);
}

QList<QByteArray> Split(const uint8_t* data, size_t size, int parts)
{
    QList<QByteArray> out;
    const QByteArray all(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    qsizetype from = 0;
    for (int k = 0; k < parts - 1; ++k) {
        const qsizetype at = from <= all.size() ? all.indexOf('\0', from) : -1;
        if (at < 0) {
            out.append(from <= all.size() ? all.mid(from) : QByteArray());
            from = all.size() + 1;
            continue;
        }
        out.append(all.mid(from, at - from));
        from = at + 1;
    }
    out.append(from <= all.size() ? all.mid(from) : QByteArray());
    return out;
}

bool WriteFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(content) == content.size();
}

} // namespace fuzzsupport
