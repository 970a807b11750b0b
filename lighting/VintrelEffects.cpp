#include "lighting/VintrelEffects.h"

#include <algorithm>
#include <cstdlib>

namespace vintrel {

const std::array<int, kLedCount> kLedMap{14, 13, 0, 1,  15, 2, 16, 3, 4,  18, 6,  20, 8,
                                         10, 22, 9, 23, 21, 7, 19, 5, 17, 11, 12, 25, 24};
const std::array<int, kLedCount> kOrderA{22, 16, 4,  3,  23, 15, 17, 18, 19, 20, 21, 5, 2,
                                         24, 14, 12, 11, 10, 9,  8,  6,  1,  25, 13, 7, 0};
const std::array<int, kLedCount> kOrderB{22, 23, 24, 25, 13, 16, 15, 14, 12, 17, 18, 11, 10,
                                         19, 20, 9,  8,  21, 5,  6,  7,  4,  3,  2,  1,  0};
const std::array<int, kLedCount> kOrderC{0, 3,  22, 25, 1, 2,  4,  16, 23, 24, 13, 7,  5,
                                         6, 15, 14, 21, 8, 12, 17, 20, 9,  18, 11, 19, 10};

namespace {
const double kSpeed[10] = {0.2, 0.4, 0.6, 0.8, 1.0, 1.5, 2.0, 2.5, 2.75, 3.0};
const double kBright[10] = {0.3, 0.35, 0.4, 0.45, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0};

const std::array<int, 13> kLavaPathA{23, 22, 16, 15, 17, 18, 19, 20, 21, 5, 4, 3, 2};
const std::array<int, 12> kLavaPathB{24, 25, 13, 14, 12, 11, 10, 9, 8, 6, 7, 0};
const Rgb kLavaBase{60, 0, 0};

// A fractional result is truncated and kept within 0..255.
int Channel(double v) { return std::clamp(static_cast<int>(v), 0, 255); }

void Towards(Rgb& c, const Rgb& target)
{
    auto step = [](int& v, int t) { v = v < t ? std::min(t, v + 6) : std::max(t, v - 6); };
    step(c.r, target.r);
    step(c.g, target.g);
    step(c.b, target.b);
}

template <size_t N>
int PathIndex(const std::array<int, N>& path, int led)
{
    for (size_t i = 0; i < N; ++i) {
        if (path[i] == led)
            return static_cast<int>(i);
    }
    return 255;
}

void DrawLed(Frame& out, int led, const Rgb& c) { out.draws.push_back({kLedMap[static_cast<size_t>(led)], c}); }
} // namespace

double SpeedFactor(int speed) { return kSpeed[std::clamp(speed, 1, 10) - 1]; }
double BrightnessFactor(int bright) { return kBright[std::clamp(bright, 1, 10) - 1]; }

void Wave::Step(int limit, int dwell)
{
    if (!up && position > 0) {
        --position;
        if (position == 0)
            ++counter;
        return;
    }
    if (up && position < limit) {
        ++position;
        if (position < limit)
            return;
    }
    if (up)
        position = limit;
    ++counter;
    if (counter >= dwell) {
        up = !up;
        counter = 0;
    }
}

Effects::Effects(Random r) : random(std::move(r))
{
    wheel = {Rgb{255, 0, 0}, {255, 150, 0}, {255, 255, 0}, {100, 255, 0}, {0, 255, 0},   {0, 255, 100},
             {0, 255, 255},  {0, 100, 255}, {0, 0, 255},   {150, 0, 255}, {255, 0, 255}, {255, 0, 150}};
    const Rgb haloStart[12] = {{150, 50, 0}, {200, 0, 0},   {150, 0, 50}, {100, 0, 100}, {50, 0, 150}, {0, 0, 200},
                               {0, 50, 150}, {0, 100, 100}, {0, 150, 50}, {0, 200, 0},   {50, 150, 0}, {100, 100, 0}};
    for (int n = 0; n < kLedCount; ++n)
        halo[static_cast<size_t>(n)] = haloStart[n % 12];
    bands = {Rgb{36, 36, 255}, {36, 82, 255}, {36, 122, 255}, {36, 174, 255}};
    lava.fill(Rgb{});
    lava[0] = kLavaBase;
    stars.fill(Rgb{});
    radio.fill(Rgb{});
    radioWaves[0].position = 32;
    radioWaves[1].position = 16;
    trails.fill(Rgb{});
    ring.fill(Rgb{});
    ocean.fill(Rgb{0, 200, 200});
    LavaReset();
}

int Effects::Rand() { return random ? random() : std::rand(); }

bool Effects::Animated(int mode) { return mode == 1 || mode == 7 || (mode >= 9 && mode <= 17); }

bool Effects::Next(int mode, double s, QRgb color, int width, Frame& out, bool pickColor)
{
    out = Frame();
    switch (mode) {
    case 1: Breathe(s, color, out); return true;
    case 7: RacingHorse(s, out); return true;
    case 9: Halo(s, out); return true;
    case 10:
        if (pickColor)
            FlowingShades(s, color, out);
        else
            FlowingLight(s, out);
        return true;
    case 11:
        cloudOffset += s;
        if (cloudOffset > width)
            cloudOffset = 0;
        out.gradient = true;
        out.offset = cloudOffset;
        return true;
    case 12: Lava(s, out); return true;
    case 13: StarrySky(s, out); return true;
    case 14: RadioWaves(s, out); return true;
    case 15: LightTrails(s, out); return true;
    case 16: StarRing(s, out); return true;
    case 17: OceanWaves(s, out); return true;
    default: return false;
    }
}

void Effects::Breathe(double s, QRgb color, Frame& out)
{
    // A level below 0 paints the LEDs dark.
    const Rgb c{Channel(qRed(color) * breatheLevel / 50), Channel(qGreen(color) * breatheLevel / 50),
                Channel(qBlue(color) * breatheLevel / 50)};
    for (int n = 0; n < kLedCount; ++n)
        DrawLed(out, n, c);
    if (!breatheFalling) {
        breatheLevel += s;
        if (breatheLevel >= 50) {
            breatheLevel = 50;
            breatheFalling = true;
        }
    } else if (breatheLevel > 0) {
        breatheLevel -= s;
    } else {
        breatheHold += s;
        if (breatheHold >= 5) {
            breatheHold = 0;
            breatheFalling = false;
        }
    }
}

void Effects::RacingHorse(double s, Frame& out)
{
    const double c = 5 * s;
    for (Rgb& w : wheel) {
        if (w.r == 255 && w.g <= 254 && w.b == 0)
            w.g = Channel(std::min(255.0, w.g + c));
        else if (w.g == 255 && w.r > 0 && w.b == 0)
            w.r = c < w.r ? Channel(w.r - c) : 0;
        else if (w.r == 0 && w.g == 255 && w.b <= 254)
            w.b = Channel(std::min(255.0, w.b + c));
        else if (w.b == 255 && w.g > 0 && w.r == 0)
            w.g = c < w.g ? Channel(w.g - c) : 0;
        else if (w.g == 0 && w.r <= 254 && w.b == 255)
            w.r = Channel(std::min(255.0, w.r + c));
        else if (w.r == 255 && w.b > 0 && w.g == 0)
            w.b = c < w.b ? Channel(w.b - c) : 0;
    }
    for (int i = 0; i < kLedCount; ++i) {
        const int w = i < 4 ? 0 : i >= 22 ? 10 : (i - 4) / 2 + 1;
        DrawLed(out, kOrderB[static_cast<size_t>(i)], wheel[static_cast<size_t>(w)]);
    }
}

void Effects::Halo(double s, Frame& out)
{
    for (int n = 0; n < kLedCount; ++n)
        DrawLed(out, n, halo[static_cast<size_t>(n)]);
    const double c = 5 * s;
    for (Rgb& h : halo) {
        if (h.g >= 5 && h.b <= 4) {
            h.g = Channel(h.g - c);
            h.r = Channel(h.r + c);
        } else if (h.r > 4) {
            h.r = Channel(h.r - c);
            h.b = Channel(h.b + c);
        } else if (h.b > 4) {
            h.b = Channel(h.b - c);
            h.g = Channel(h.g + c);
        }
    }
}

void Effects::FlowingLight(double s, Frame& out)
{
    out.mode = QPainter::CompositionMode_Lighten;
    for (int i = 0; i < kLedCount; ++i) {
        const int band = i < 4 ? 0 : i < 13 ? 1 : i < 22 ? 2 : 3;
        DrawLed(out, kOrderA[static_cast<size_t>(i)], bands[static_cast<size_t>(band)]);
    }
    const double c = 5 * s;
    auto up = [c](int v) { return std::clamp(static_cast<int>(std::min(255.0, v + c)), 36, 255); };
    auto down = [c](int v) { return std::clamp(static_cast<int>(std::max(36.0, v - c)), 36, 255); };
    for (Rgb& b : bands) {
        if (b.r == 255 && b.b == 36 && b.g > 35 && b.g < 255)
            b.g = up(b.g);
        else if (b.g == 255 && b.b == 36 && b.r > 36)
            b.r = down(b.r);
        else if (b.r == 36 && b.g == 255 && b.b > 35 && b.b < 255)
            b.b = up(b.b);
        else if (b.r == 36 && b.b == 255 && b.g > 36)
            b.g = down(b.g);
        else if (b.g == 36 && b.b == 255 && b.r > 35 && b.r < 255)
            b.r = up(b.r);
        else if (b.r == 255 && b.g == 36 && b.b > 36)
            b.b = down(b.b);
    }
}

void Effects::FlowingShades(double s, QRgb color, Frame& out)
{
    // The bands of "Flowing Light" in four shades of the chosen colour; the brightest moves on
    // along the bar, one band every ten frames at speed factor 1.
    static constexpr double kShades[4] = {1.0, 0.65, 0.4, 0.2};
    out.mode = QPainter::CompositionMode_Lighten;
    const int shift = static_cast<int>(flowPhase / 10) % 4;
    std::array<Rgb, 4> shades;
    for (int k = 0; k < 4; ++k) {
        const double f = kShades[(k + 4 - shift) % 4];
        shades[static_cast<size_t>(k)] = Rgb{Channel(qRed(color) * f), Channel(qGreen(color) * f),
                                             Channel(qBlue(color) * f)};
    }
    for (int i = 0; i < kLedCount; ++i) {
        const int band = i < 4 ? 0 : i < 13 ? 1 : i < 22 ? 2 : 3;
        DrawLed(out, kOrderA[static_cast<size_t>(i)], shades[static_cast<size_t>(band)]);
    }
    flowPhase += s;
    if (flowPhase >= 40)
        flowPhase -= 40;
}

void Effects::LavaReset()
{
    const int a = 4 + std::abs(Rand() % 5);
    lavaPosition = 256 * a;
    if (a < 6)
        lavaDirection = 1;
    else if (a > 6)
        lavaDirection = -1;
    else
        lavaDirection = Rand() % 2 ? 1 : -1;
    lavaResting = false;
    lavaCountdown = 0;
    lavaIntensity = 255;
    lavaIntensityDirection = -1;
}

void Effects::Lava(double s, Frame& out)
{
    auto onBar = [this] {
        const int q = lavaPosition / 256;
        return q >= -1 && q <= 12;
    };
    if (lavaResting) {
        for (Rgb& c : lava)
            Towards(c, kLavaBase);
        if (--lavaCountdown <= 0)
            LavaReset();
    } else {
        if (onBar()) {
            lavaPosition += static_cast<int>(lavaDirection * 20 * s);
            if (!onBar()) {
                lavaResting = true;
                lavaCountdown = 40;
            }
        }
        if (lavaIntensityDirection < 0) {
            lavaIntensity -= 6 * s;
            if (lavaIntensity <= 0) {
                lavaIntensity = 0;
                lavaIntensityDirection = 1;
            }
        } else {
            lavaIntensity += 6 * s;
            if (lavaIntensity >= 255) {
                lavaIntensity = 255;
                lavaIntensityDirection = -1;
            }
        }
        const long long intensity = static_cast<long long>(lavaIntensity);
        for (int n = 0; n < kLedCount; ++n) {
            Rgb& c = lava[static_cast<size_t>(n)];
            const int a = PathIndex(kLavaPathA, n);
            const int b = PathIndex(kLavaPathB, n);
            long long w[4] = {0, 0, 0, 0};
            long long total = 0;
            if (b != 255) {
                const long long x = 256LL * b + 128;
                const long long centres[3] = {lavaPosition, lavaPosition - 256LL, lavaPosition + 256LL};
                for (int k = 0; k < 3; ++k) {
                    const long long d = (x - centres[k]) * (x - centres[k]);
                    if (d < 76800) {
                        w[k] = 76800 - d;
                        total += w[k];
                    }
                }
            }
            if (a != 255) {
                const long long y = 256LL * a + 128;
                const long long d = (y - lavaPosition) * (y - lavaPosition);
                if (d < 76800) {
                    w[3] = 76800 - d;
                    total += w[3];
                }
            }
            if (total == 0) {
                Towards(c, kLavaBase);
                continue;
            }
            const long long e = w[1] + w[2] + w[3];
            const long long rm = (255 * w[0] + 189 * e) / total;
            const long long gm = (137 * w[0] + 78 * e) / total;
            const long long bm = (39 * w[0] + 21 * e) / total;
            const long long f = std::min(total * 255 / 85000, 255LL);
            const long long r1 = (rm * f + 60 * (255 - f)) / 255;
            const long long g1 = gm * f / 255;
            const long long b1 = bm * f / 255;
            const Rgb target{Channel(static_cast<double>((r1 - 60) * intensity / 255 + 60)),
                             Channel(static_cast<double>(g1 * intensity / 255)),
                             Channel(static_cast<double>(b1 * intensity / 255))};
            Towards(c, target);
        }
    }
    for (int n = 0; n < kLedCount; ++n)
        DrawLed(out, n, lava[static_cast<size_t>(n)]);
}

void Effects::StarrySky(double s, Frame& out)
{
    out.mode = QPainter::CompositionMode_Lighten;
    const double x = 10 * s;
    for (int k = 0; k < kLedCount; ++k) {
        Rgb& star = stars[static_cast<size_t>(k)];
        if (star.r > x) {
            const double g = star.g - x;
            star = g < 0 ? Rgb{} : Rgb{Channel(star.r - x), Channel(g), star.b};
        } else if (star.b != 0) {
            const double b = star.b - x;
            star = b < 0 ? Rgb{} : Rgb{star.r, star.g, Channel(b)};
        } else {
            star = Rgb{};
        }
        // The stars are drawn straight into their rectangles, not through the LED map.
        out.draws.push_back({k, star});
    }
    const int r = std::abs(Rand() % kLedCount);
    if (++starCounter >= 2 && stars[static_cast<size_t>(r)].b == 0) {
        stars[static_cast<size_t>(r)] = Rgb{200, 200, 200};
        starCounter = 0;
    }
}

void Effects::RadioWaves(double s, Frame& out)
{
    out.mode = QPainter::CompositionMode_Lighten;
    const double c = 10 * s;
    const int head3 = radioWaves[2].position >= 32 ? radioWaves[2].position - 32 : -1;
    auto fade = [c](int v) { return v < c ? 0 : Channel(v - c); };
    for (int i = 0; i < kLedCount; ++i) {
        if (i == head3)
            continue;
        Rgb& col = radio[static_cast<size_t>(i)];
        if (col.r > 0)
            col.r = fade(col.r);
        else if (col.g > 0)
            col.g = fade(col.g);
        else if (col.b > 0)
            col.b = fade(col.b);
    }
    for (int i = 0; i < kLedCount; ++i)
        DrawLed(out, kOrderB[static_cast<size_t>(i)], radio[static_cast<size_t>(i)]);
    if (radioTick % 2 == 0)
        radioWaves[0].Step(57, 20);
    if (radioTick % 4 == 0)
        radioWaves[1].Step(48, 10);
    if (radioTick % 8 == 0)
        radioWaves[2].Step(38, 5);
    auto mark = [this](int p) -> Rgb* {
        return p >= 32 && p - 32 < kLedCount ? &radio[static_cast<size_t>(p - 32)] : nullptr;
    };
    if (Rgb* h = mark(radioWaves[0].position))
        *h = Rgb{0, 200, 0};
    if (Rgb* h = mark(radioWaves[1].position))
        *h = Rgb{200, 0, 0};
    const int p3 = radioWaves[2].position;
    if (Rgb* h = mark(p3)) {
        h->r = 0;
        h->g = 0;
        const int v = radioTick * 200 / 7;
        if (v >= radioLastBlue || p3 < 38)
            h->b = v;
        radioLastBlue = p3 >= 38 ? h->b : 0;
    }
    if (++radioTick > 7)
        radioTick = 0;
}

void Effects::LightTrails(double s, Frame& out)
{
    out.mode = QPainter::CompositionMode_Lighten;
    const double c = 20 * s;
    for (int i = 0; i < kLedCount; ++i) {
        Rgb& col = trails[static_cast<size_t>(i)];
        if (i <= 10) {
            if (col.g >= 120)
                col.g = Channel(col.g - c);
        } else if (trailWaves[0].position < 50 && col.g >= c) {
            if (i == 25 || trails[static_cast<size_t>(i) + 1].g < c)
                col.g = Channel(col.g - c);
        } else if (col.g >= 120) {
            col.g = Channel(col.g - c);
        }
        DrawLed(out, kOrderB[static_cast<size_t>(i)], col);
    }
    if (trailsTick % 2 == 0)
        trailWaves[0].Step(57, 20);
    if (trailsTick % 4 == 0)
        trailWaves[1].Step(26, 5);
    const int p1 = trailWaves[0].position;
    if (p1 >= 32 && p1 - 32 < kLedCount)
        trails[static_cast<size_t>(p1 - 32)] = Rgb{200, 200, 0};
    const int p2 = trailWaves[1].position;
    if (p2 >= 16 && p2 - 16 < kLedCount)
        trails[static_cast<size_t>(p2 - 16)] = Rgb{0, 0, 200};
    if (++trailsTick > 3)
        trailsTick = 0;
}

void Effects::StarRing(double s, Frame& out)
{
    const double c = 5 * s;
    auto step = [this, c](Rgb& col) {
        int& rising = ringBlue ? col.b : col.g;
        int& falling = ringBlue ? col.g : col.b;
        if (rising <= 195)
            rising = Channel(rising + c);
        if (falling >= c)
            falling = Channel(falling - c);
    };
    auto lit = [this](const Rgb& col) { return (ringBlue ? col.b : col.g) > 194; };
    for (int i = 0; i < kLedCount; ++i) {
        Rgb& col = ring[static_cast<size_t>(i)];
        bool go = false;
        if (i < 4)
            go = true;
        else if (i < 12)
            go = lit(ring[3]);
        else if (i < 16)
            go = lit(ring[11]);
        else if (i < 20)
            go = lit(ring[15]);
        else if (i < 24)
            go = lit(ring[19]);
        else
            go = ringBlue ? ring[23].b > 194 : ring[23].g >= 195;
        if (go)
            step(col);
        if (i >= 24 && lit(col) && ++ringSteps > 4) {
            ringSteps = 0;
            ringBlue = !ringBlue;
        }
        DrawLed(out, kOrderC[static_cast<size_t>(i)], col);
    }
}

void Effects::OceanWaves(double s, Frame& out)
{
    const double c = 20 * s;
    const double d = 5 * s;
    for (int i = 0; i < kLedCount; ++i) {
        Rgb& col = ocean[static_cast<size_t>(i)];
        if (oceanFlag) {
            if (i == 0 || ocean[static_cast<size_t>(i - 1)].r < 25) {
                if (col.r >= d)
                    col.r = Channel(col.r - d);
                if (col.g <= 180)
                    col.g = Channel(col.g + c);
            }
            if (ocean[25].r < 10)
                oceanFlag = !oceanFlag;
        } else {
            if (i == 0 || ocean[static_cast<size_t>(i - 1)].g < 100) {
                if (col.g >= c)
                    col.g = Channel(col.g - c);
                if (col.r <= 45)
                    col.r = Channel(col.r + d);
            }
            if (ocean[25].g < c)
                oceanFlag = !oceanFlag;
        }
        // Drawn straight into rectangle i, not through the LED map.
        out.draws.push_back({i, col});
    }
}

} // namespace vintrel
