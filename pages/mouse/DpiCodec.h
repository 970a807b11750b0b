#pragma once
// DPI levels of the mouse settings block as slider positions: one coding per sensor family.
// Pure functions over the block's 6-byte DPI entries, so the tables can be tested byte by byte.
#include "JMSDK/MouseFlashData.h"

#include <QString>

enum class DpiFamily {
    Dpi42000,
    Dpi32000Sensor3950,
    Dpi32000,
    Dpi26000,
    Dpi24000,
    Unlisted, // a maximum DPI none of the codings knows
};

DpiFamily DpiFamilyOf(int maxDpi, int sensor);
// The slider's last position and its label, and the largest DPI a value is clamped to.
int DpiLastPosition(DpiFamily family);
QString DpiSliderLabel(DpiFamily family);
int DpiMaximum(DpiFamily family);

struct DpiDecoded {
    int dpi = 0;
    int position = 0; // clamped to the slider's range
};

// Codes a slider position into an entry (X and Y alike); the colour bytes are kept. An unlisted
// family changes nothing and returns false.
bool EncodeDpiPosition(DpiFamily family, int position, DPIConfigEntry& entry);
// Decodes an entry; the unlisted family is read by the 24000 rule.
DpiDecoded DecodeDpiEntry(DpiFamily family, const DPIConfigEntry& entry);
// The 10-bit code of an entry.
int DpiCode(const DPIConfigEntry& entry);
// A typed DPI value (already clamped to 50 .. maximum) as a slider position.
int TypedDpiPosition(DpiFamily family, int dpi);
// Text from a tile's editor as a DPI value: no number counts as 0; the result lies in
// 50 .. the family's maximum.
int ParseTypedDpi(DpiFamily family, const QString& text);

// The 24000 family's code table: 220 rows of (code, DPI).
struct Dpi24000Row {
    int code;
    int dpi;
};
const Dpi24000Row* Dpi24000Table(); // 220 rows
constexpr int kDpi24000Rows = 220;
