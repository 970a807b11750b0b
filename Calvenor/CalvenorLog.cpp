#include "Calvenor/CalvenorLog.h"

#include "Calvenor/CalvenorPaths.h"
#include "app/Log.h"
#include "app/LogSetup.h"

#include <QDir>
#include <QFile>

#include <iostream>

namespace {
constexpr int kKeptLogFiles = 10;
} // namespace

void ConfigureLogger() { ConfigureDefaultLogger(g_logDir); }

void PruneLogFiles() { PruneLogFolder(g_logDir, kKeptLogFiles); }

void InitUserDataAndLog()
{
    g_logDir = UserDataFolder() + "/" + "log";
    if (!QDir(g_logDir).exists())
        QDir().mkpath(g_logDir);
    ConfigureLogger();
    PruneLogFiles();
}

void ConsoleWrite(const QString& text)
{
    std::cout << text.toStdString() << std::flush;
}
