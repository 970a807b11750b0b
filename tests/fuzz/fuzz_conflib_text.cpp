// The chip library's value buffer: any 1024 bytes read as text only up to a terminator inside the
// buffer, and every parser of that text returns without reading further.
#include "CMediaSDK/ConfLibText.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    char16_t buffer[conflibtext::kValueUnits] = {};
    std::memcpy(buffer, data, size < sizeof buffer ? size : sizeof buffer);
    const QString text = conflibtext::TerminatedText(buffer, conflibtext::kValueUnits);
    if (text.size() >= conflibtext::kValueUnits)
        __builtin_trap(); // the terminator must lie inside the buffer
    (void)conflibtext::ToInt(text);
    const float f = conflibtext::ToFloat(text);
    if (f != f)
        __builtin_trap(); // never NaN: callers widen and truncate it
    (void)conflibtext::SupportFeatureItems(text);
    return 0;
}
