#include "Calvenor/CalvenorLog.h"

#include "Calvenor/CalvenorPaths.h"
#include "Calvenor/UserFolder.h"
#include "common/Log.h"
#include "common/LogSetup.h"

#include <QDate>

#include <iostream>

void InitUserDataAndLog()
{
    g_logDir = UserDataFolder() + "/" + "log";
    // The logger itself opens no file: it would follow a link and create folders with this
    // process's rights, which may be root's.
    ConfigureDefaultLogger(g_logDir, false);
    SendDefaultLoggerLines("CalvenorUserLog", LogToUserFile);
    QString why;
    const QString name = QStringLiteral("log_") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))
                         + QStringLiteral(".log");
    if (!OpenUserLog(name, &why))
        LOG(WARNING) << "No log file written: " << OneLine(why);
}

void ConsoleWrite(const QString& text) { std::cout << text.toStdString() << std::flush; }

QString OneLine(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f)
            out += QStringLiteral("\\x%1").arg(uint(u), 2, 16, QLatin1Char('0'));
        else if ((u >= 0x80 && u < 0xa0) || u == 0x2028 || u == 0x2029)
            out += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}
