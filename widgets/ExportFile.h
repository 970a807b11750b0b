#pragma once
#include <QByteArray>
#include <QString>

#include <functional>

// What every export does once the user has named the file: asks before replacing a file of that
// name, writes the file whole, and says where it went or that it could not be written.
namespace exportfile {

// True when nothing stands at `target`, or the user agreed to replace it (box titled `title`).
bool MayReplace(const QString& title, const QString& target);

// Writes `bytes` as the whole of `target` (the old file stays when it fails) and tells the user:
// "Exported to …" under `title`, or "Export Failed" with the target and the reason. True when written.
bool WriteAndTell(const QString& title, const QString& target, const QByteArray& bytes);
// The same with the caller's own writer, which returns false and says why on failure.
bool WriteAndTell(const QString& title, const QString& target, const std::function<bool(QString* why)>& write);

} // namespace exportfile
