#pragma once
// Small text helpers of the driver installer, used by every part of it.
#include <QString>

// A name from a file or a tool made safe for one log line: control characters (line breaks
// among them) are written as \xNN or \uNNNN.
QString OneLine(const QString& text);

// A lower-case hexadecimal MD5 (32 digits).
bool IsMd5Text(const QString& text);
