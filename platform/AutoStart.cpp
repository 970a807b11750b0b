#include "platform/AutoStart.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace platform {

QString AutoStartDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/autostart";
}

QString AutoStartEntryPath(const QString& valueName) { return AutoStartDir() + "/" + valueName + ".desktop"; }

bool WriteAutoStartEntry(const QString& valueName, const QString& commandLine)
{
    if (valueName.isEmpty() || valueName.contains('/') || valueName.contains(".."))
        return false;
    if (!QDir().mkpath(AutoStartDir()))
        return false;
    // Windows separators in the program path are this system's "/".
    QString exec = commandLine;
    exec.replace('\\', '/');
    QSaveFile f(AutoStartEntryPath(valueName));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n"
                                        "X-GNOME-Autostart-enabled=true\nTerminal=false\n")
                             .arg(valueName, exec);
    f.write(text.toUtf8());
    return f.commit();
}

bool RemoveAutoStartEntry(const QString& valueName)
{
    if (valueName.isEmpty() || valueName.contains('/') || valueName.contains(".."))
        return false;
    QFile f(AutoStartEntryPath(valueName));
    return f.exists() && f.remove();
}

} // namespace platform
