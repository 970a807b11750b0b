#pragma once
#include <QString>

namespace platform {

// The user's auto-start list: one XDG autostart entry per value name.
QString AutoStartDir();
QString AutoStartEntryPath(const QString& valueName);
// `commandLine` is the Windows-form command line of the Run value; it becomes the Exec line. On
// failure the entry is left as it was and `error` (when given) says why.
bool WriteAutoStartEntry(const QString& valueName, const QString& commandLine, QString* error = nullptr);
// False when there was no such entry or it could not be removed.
bool RemoveAutoStartEntry(const QString& valueName);

} // namespace platform
