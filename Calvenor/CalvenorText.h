#pragma once
// Small text helpers of the driver installer, used by every part of it.
#include <QString>

#include <cerrno>

// A name from a file or a tool made safe for one log line: control characters (line breaks
// among them) are written as \xNN or \uNNNN.
QString OneLine(const QString& text);

// A lower-case hexadecimal MD5 (32 digits).
bool IsMd5Text(const QString& text);

// The system's text for an error number, errno unless one is given.
QString ErrnoText(int error = errno);
