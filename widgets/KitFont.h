#pragma once
#include <QString>

namespace kit {
// The family of the fonts shipped in the program folder, for text the kit paints with a named face.
inline QString FontFamily() { return QStringLiteral("Noto Sans CJK SC"); }
} // namespace kit
