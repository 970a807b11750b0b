// The DPI codec on arbitrary entries and typed text: the first 6 bytes are a DPI entry as a
// mouse reports it, the rest is text typed into a tile. Traps when a decoded position leaves the
// slider's range, a coded entry does not decode back onto the slider grid, or a typed value
// leaves 50 .. the family's maximum.
#include "pages/mouse/DpiCodec.h"

#include <QString>

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < sizeof(DPIConfigEntry))
        return 0;
    DPIConfigEntry entry;
    std::memcpy(&entry, data, sizeof entry);
    const QString typed = QString::fromUtf8(reinterpret_cast<const char*>(data) + sizeof entry,
                                            static_cast<qsizetype>(size - sizeof entry));
    for (DpiFamily family : {DpiFamily::Dpi42000, DpiFamily::Dpi32000Sensor3950, DpiFamily::Dpi32000,
                             DpiFamily::Dpi26000, DpiFamily::Dpi24000, DpiFamily::Unlisted}) {
        const int last = DpiLastPosition(family);
        const DpiDecoded d = DecodeDpiEntry(family, entry);
        if (d.position < 0 || d.position > last)
            __builtin_trap();
        const int dpi = ParseTypedDpi(family, typed);
        if (dpi < 50 || dpi > DpiMaximum(family))
            __builtin_trap();
        DPIConfigEntry coded = entry;
        if (EncodeDpiPosition(family, TypedDpiPosition(family, dpi), coded)) {
            const DpiDecoded back = DecodeDpiEntry(family, coded);
            if (back.dpi > dpi || back.dpi < 50 || coded.Red != entry.Red || coded.Blue != entry.Blue)
                __builtin_trap();
            DPIConfigEntry again = coded;
            EncodeDpiPosition(family, back.position, again);
            if (std::memcmp(&again, &coded, sizeof coded) != 0)
                __builtin_trap();
        }
    }
    return 0;
}
