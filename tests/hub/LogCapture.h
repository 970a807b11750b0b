#pragma once
// Collects every line the "default" logger writes, for tests that check log lines.
#include "app/Log.h"

#include <QString>
#include <QStringList>

#include <mutex>

class LogCapture : public el::LogDispatchCallback {
public:
    static void Install() { el::Helpers::installLogDispatchCallback<LogCapture>("test-capture"); }
    static QStringList Lines()
    {
        std::lock_guard<std::mutex> guard(Mutex());
        return Store();
    }
    static void Clear()
    {
        std::lock_guard<std::mutex> guard(Mutex());
        Store().clear();
    }
    static bool Contains(const QString& text)
    {
        for (const QString& line : Lines()) {
            if (line.contains(text))
                return true;
        }
        return false;
    }

protected:
    void handle(const el::LogDispatchData* data) override
    {
        std::lock_guard<std::mutex> guard(Mutex());
        Store().append(QString::fromStdString(data->logMessage()->message()));
    }

private:
    static std::mutex& Mutex()
    {
        static std::mutex m;
        return m;
    }
    static QStringList& Store()
    {
        static QStringList lines;
        return lines;
    }
};
