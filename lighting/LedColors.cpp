#include "lighting/LedConfig.h"

#include <algorithm>

int StepTowards(const int& step, int value, int target)
{
    if (value < target)
        return std::min(value + step, target);
    if (value > target)
        return std::max(value - step, target);
    return value;
}

void StepColorTowards(QColor& color, int r, int g, int b, int step)
{
    color.setRgb(StepTowards(step, color.red(), r), StepTowards(step, color.green(), g),
                 StepTowards(step, color.blue(), b), 255);
}

bool IsNearLedStrip(int pos)
{
    const int s = pos / 256; // truncates toward zero
    return s >= -1 && s <= 12;
}

void BuildFadeTable(int from, int to, int* out, int count)
{
    if (!out || count <= 0)
        return;
    const float unit = 1.0f / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        const float e = 1.0f - static_cast<float>(i) * unit;
        int rgb = 0;
        for (int shift : {16, 8, 0}) {
            const int f = (from >> shift) & 0xFF;
            const int t = (to >> shift) & 0xFF;
            const int c = t < f ? static_cast<int>(static_cast<float>(f - t) * e + static_cast<float>(t)) : t;
            rgb |= (c & 0xFF) << shift;
        }
        out[i] = static_cast<int>(0xFF000000u | static_cast<unsigned>(rgb));
    }
}

int ApplyBrightness(int rgb, int bright)
{
    QColor c = QColor::fromRgb(static_cast<QRgb>(rgb) | 0xFF000000u);
    int h = 0, s = 0, v = 0;
    c.getHsv(&h, &s, &v);
    c.setHsv(h, s, std::clamp(bright * v / 10, 0, 255), 255);
    return static_cast<int>(c.rgba());
}
