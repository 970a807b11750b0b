#include "pages/mouse/DpiCodec.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kMinDpi = 50;

// Rows 0-199: the run 1..235 without the codes the sensor skips; rows 200-219 reuse the codes of
// rows 100-119 at twice the resolution.
std::array<Dpi24000Row, kDpi24000Rows> Build24000Table()
{
    static constexpr int skipped[] = {7,   13,  20,  26,  33,  40,  46,  53,  60,  66,  73,  80,
                                      86,  93,  100, 106, 113, 120, 126, 133, 140, 146, 153, 160,
                                      166, 173, 180, 186, 193, 200, 206, 213, 220, 226, 233};
    std::array<Dpi24000Row, kDpi24000Rows> t{};
    int row = 0;
    for (int code = 1; code <= 235 && row < 200; ++code) {
        if (std::find(std::begin(skipped), std::end(skipped), code) != std::end(skipped))
            continue;
        t[static_cast<size_t>(row)] = {code, kMinDpi * (row + 1)};
        ++row;
    }
    for (int r = 200; r < kDpi24000Rows; ++r)
        t[static_cast<size_t>(r)] = {t[static_cast<size_t>(r - 100)].code, 10100 + 100 * (r - 200)};
    return t;
}

const std::array<Dpi24000Row, kDpi24000Rows>& Table24000()
{
    static const auto table = Build24000Table();
    return table;
}

void Store(DPIConfigEntry& e, int code, uint8_t unitFlags)
{
    const auto high = static_cast<uint8_t>((code >> 8) & 3);
    e.xDPI = static_cast<uint8_t>(code & 0xFF);
    e.yDPI = static_cast<uint8_t>(code & 0xFF);
    e.DPIex = static_cast<uint8_t>((high << 6) | (high << 2) | unitFlags);
}

int Position24000(int dpi, int code)
{
    if (dpi <= 8000)
        return ((dpi - 50) / 50) * 2;
    if (dpi <= 10000)
        return (dpi - 8000) / 50 + 319;
    if (dpi <= 20000)
        return (dpi - 10000) / 100 + 359;
    if (dpi <= 24000)
        return (dpi - 20000) / 200 + 459;
    return code;
}

// Position of a 50-step code below the families' coarse ranges.
int FineCodePosition(int c, int fineEnd, int fineBase) { return c <= fineEnd ? 2 * c : (c - fineEnd) / 2 + fineBase; }

} // namespace

DpiFamily DpiFamilyOf(int maxDpi, int sensor)
{
    switch (maxDpi) {
    case 42000: return DpiFamily::Dpi42000;
    case 32000: return sensor == 3950 ? DpiFamily::Dpi32000Sensor3950 : DpiFamily::Dpi32000;
    case 26000: return DpiFamily::Dpi26000;
    case 24000: return DpiFamily::Dpi24000;
    default: return DpiFamily::Unlisted;
    }
}

int DpiLastPosition(DpiFamily family)
{
    switch (family) {
    case DpiFamily::Dpi42000: return 519;
    case DpiFamily::Dpi32000Sensor3950: return 469;
    case DpiFamily::Dpi24000: return 479;
    default: return 499;
    }
}

QString DpiSliderLabel(DpiFamily family)
{
    switch (family) {
    case DpiFamily::Dpi42000: return QStringLiteral("42000");
    case DpiFamily::Dpi26000: return QStringLiteral("26000");
    case DpiFamily::Dpi24000: return QStringLiteral("24000");
    default: return QStringLiteral("32000");
    }
}

int DpiMaximum(DpiFamily family)
{
    switch (family) {
    case DpiFamily::Dpi42000: return 42000;
    case DpiFamily::Dpi26000: return 26000;
    case DpiFamily::Dpi24000: return 24000;
    default: return 32000;
    }
}

int DpiCode(const DPIConfigEntry& entry) { return ((entry.DPIex >> 6) & 3) * 256 + entry.xDPI; }

bool EncodeDpiPosition(DpiFamily family, int p, DPIConfigEntry& entry)
{
    p = std::clamp(p, 0, DpiLastPosition(family));
    switch (family) {
    case DpiFamily::Dpi42000:
    case DpiFamily::Dpi32000Sensor3950:
        if (p <= 239)
            Store(entry, p / 2, 0);
        else if (p <= 439)
            Store(entry, 2 * p - 359, 0);
        else if (p <= 459)
            Store(entry, 4 * p - 1237, 0);
        else
            Store(entry, 2 * p - 618, 0x11);
        return true;
    case DpiFamily::Dpi32000:
        if (p <= 239)
            Store(entry, p / 2, 0);
        else if (p <= 439)
            Store(entry, 2 * p - 359, 0);
        else
            Store(entry, p - 179, 0x22);
        return true;
    case DpiFamily::Dpi26000: Store(entry, p <= 319 ? p / 2 : 2 * p - 479, 0); return true;
    case DpiFamily::Dpi24000: {
        const int g = p <= 319 ? p / 2 : p - 160;
        const int row = g >= 220 ? g - 100 : g;
        const uint8_t flags = g >= 300 ? 0x33 : g >= 220 ? 0x11 : g >= 200 ? 0x22 : 0;
        Store(entry, Table24000()[static_cast<size_t>(row)].code, flags);
        return true;
    }
    case DpiFamily::Unlisted: break;
    }
    return false;
}

DpiDecoded DecodeDpiEntry(DpiFamily family, const DPIConfigEntry& entry)
{
    const int c = DpiCode(entry);
    DpiDecoded d;
    switch (family) {
    case DpiFamily::Dpi42000:
    case DpiFamily::Dpi32000Sensor3950:
        if (entry.DPIex & 0x21) {
            d.dpi = 100 * c;
            d.position = (c - 300) / 2 + 459;
        } else {
            d.dpi = 50 * (c + 1);
            d.position = c <= 519 ? FineCodePosition(c, 119, 239) : (c - 519) / 4 + 439;
        }
        break;
    case DpiFamily::Dpi32000:
        if (entry.DPIex & 0x03) {
            d.dpi = 100 * c;
            d.position = c + 179;
        } else {
            d.dpi = 50 * (c + 1);
            d.position = FineCodePosition(c, 119, 239);
        }
        break;
    case DpiFamily::Dpi26000:
        d.dpi = 50 * (c + 1);
        d.position = FineCodePosition(c, 159, 319);
        break;
    case DpiFamily::Dpi24000:
    case DpiFamily::Unlisted: {
        const auto& t = Table24000();
        const auto row = std::find_if(t.begin(), t.end(), [c](const Dpi24000Row& r) { return r.code == c; });
        d.dpi = row == t.end() ? 0 : row->dpi;
        if (entry.DPIex == 0x11 || entry.DPIex == 0x22)
            d.dpi *= 2;
        else if (entry.DPIex == 0x33)
            d.dpi *= 4;
        d.position = Position24000(d.dpi, c);
        break;
    }
    }
    // A code outside the coding (one the table lacks, a foreign block) must not put the slider
    // outside its range.
    d.position = std::clamp(d.position, 0, DpiLastPosition(family));
    return d;
}

int TypedDpiPosition(DpiFamily family, int t)
{
    t = std::clamp(t, kMinDpi, DpiMaximum(family));
    switch (family) {
    case DpiFamily::Dpi42000:
    case DpiFamily::Dpi32000Sensor3950: {
        if (t > 30000)
            return (t / 100 - 300) / 2 + 459;
        const int d = (t - 50) / 50;
        return d < 120 ? 2 * d : d <= 519 ? (d - 119) / 2 + 239 : (d - 519) / 4 + 439;
    }
    case DpiFamily::Dpi32000: {
        if (t > 26000)
            return t / 100 + 179;
        const int d = (t - 50) / 50;
        return d < 120 ? 2 * d : (d - 119) / 2 + 239;
    }
    case DpiFamily::Dpi26000: {
        const int d = (t - 50) / 50;
        return d < 160 ? 2 * d : (d - 159) / 2 + 319;
    }
    case DpiFamily::Dpi24000: return Position24000(t, 0);
    case DpiFamily::Unlisted: break;
    }
    return 0;
}

int ParseTypedDpi(DpiFamily family, const QString& text)
{
    const QString digits = text.trimmed();
    bool ok = false;
    const qlonglong value = digits.toLongLong(&ok);
    // Too many digits for a number still means "as high as it goes".
    const bool tooLong = !ok && !digits.isEmpty()
                         && std::all_of(digits.begin(), digits.end(), [](QChar ch) { return ch.isDigit(); });
    const qlonglong t = ok ? value : tooLong ? DpiMaximum(family) : 0;
    return static_cast<int>(std::clamp<qlonglong>(t, kMinDpi, DpiMaximum(family)));
}

const Dpi24000Row* Dpi24000Table() { return Table24000().data(); }
