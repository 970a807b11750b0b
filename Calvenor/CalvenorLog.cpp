#include "Calvenor/CalvenorLog.h"

#include "Calvenor/CalvenorPaths.h"

#include <QDir>
#include <QFile>

#include <iostream>

void InitUserDataAndLog()
{
    g_logDir = UserDataFolder() + "/" + "log";
    if (!QDir(g_logDir).exists())
        QDir().mkpath(g_logDir);
    ConfigureLogger();
    PruneLogFiles();
}

void ConsoleWrite(const QString& text) { std::cout << text.toStdString() << std::flush; }
