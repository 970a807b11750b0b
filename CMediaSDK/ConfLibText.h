#pragma once
// The parsers of the text the chip configuration library writes into the callers' buffers.
#include <QString>
#include <QStringList>

namespace conflibtext {

// UTF-16 units of the callers' value buffers (1024 bytes).
constexpr int kValueUnits = 512;

// The text of a value buffer of `units` units up to its NUL; empty when the buffer's last unit
// is not NUL (the library may have written no terminator), so a parser never reads past it.
QString TerminatedText(const char16_t* buffer, int units);
// As the C library's wide-string-to-int conversion: leading white space, an optional sign, the
// digits up to the first other character; 0 without digits; saturated at the int range.
int ToInt(const QString& text);
// As the C library's wide-string-to-double conversion (decimal forms only), narrowed to float;
// 0 without a number and for values outside the float range.
float ToFloat(const QString& text);
// The non-empty items between commas of a "GetSupportFeature" reply.
QStringList SupportFeatureItems(const QString& text);

} // namespace conflibtext
