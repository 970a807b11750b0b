#pragma once
// UTF-8 / UTF-16 conversions for the strings the library hands out and takes in. Invalid input
// sequences become U+FFFD, so every string handed out is valid UTF-8.

#include <cstddef>
#include <string>

namespace radiolink {

std::u16string Utf8ToUtf16(const std::string& utf8);
std::string Utf16ToUtf8(const char16_t* text, size_t length);
// Replaces invalid UTF-8 (bytes read from the system) by U+FFFD.
std::string SanitiseUtf8(const std::string& bytes);

} // namespace radiolink
