#include "platform/AutoStart.h"

#include "platform/DataRoot.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>

namespace platform {

QString AutoStartDir()
{
    // No folder at all without a home: nothing is written, and the switch says so.
    const QString config = UserBaseFolder(BaseFolder::Config);
    return config.isEmpty() ? QString() : config + "/autostart";
}

QString AutoStartEntryPath(const QString& valueName) { return AutoStartDir() + "/" + valueName + ".desktop"; }

bool WriteAutoStartEntry(const QString& valueName, const QString& commandLine, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (valueName.isEmpty() || valueName.contains('/') || valueName.contains(".."))
        return fail(QStringLiteral("not a usable entry name: ") + valueName);
    if (AutoStartDir().isEmpty())
        return fail(QStringLiteral("no home folder to keep the entry in"));
    if (!QDir().mkpath(AutoStartDir()))
        return fail(QStringLiteral("cannot create the folder ") + AutoStartDir());
    // Windows separators in the program path are this system's "/".
    QString exec = commandLine;
    exec.replace('\\', '/');
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n"
                                        "X-GNOME-Autostart-enabled=true\nTerminal=false\n")
                             .arg(valueName, exec);
    // Read by the user's own session only.
    return WriteFileAtomically(AutoStartEntryPath(valueName), text.toUtf8(), 0600, error);
}

bool RemoveAutoStartEntry(const QString& valueName)
{
    if (valueName.isEmpty() || valueName.contains('/') || valueName.contains(".."))
        return false;
    QFile f(AutoStartEntryPath(valueName));
    return f.exists() && f.remove();
}

} // namespace platform
