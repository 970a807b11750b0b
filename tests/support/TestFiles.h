#pragma once
// File helpers the suites share.
#include <QByteArray>
#include <QString>

namespace testenv {

// Writes content to path (its folder made first); false when not all of it was written.
bool WriteFile(const QString& path, const QByteArray& content);
// The file's bytes; empty when it cannot be read.
QByteArray ReadFile(const QString& path);
// The MD5 digest of data as lower-case hex, as the servers announce it.
QString Md5(const QByteArray& data);

} // namespace testenv
