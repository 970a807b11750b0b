#pragma once
// The preview model of the light bar's animated effects: one frame per tick, each frame a list of
// LED rectangles to tint (or a gradient fill). Drawing only; nothing here talks to the device.
#include <QColor>
#include <QPainter>

#include <array>
#include <functional>
#include <vector>

namespace vintrel {

constexpr int kLedCount = 26;

// Effect LED number -> rectangle index on the bar picture.
extern const std::array<int, kLedCount> kLedMap;
extern const std::array<int, kLedCount> kOrderA;
extern const std::array<int, kLedCount> kOrderB;
extern const std::array<int, kLedCount> kOrderC;

// Speed and brightness factors of a configuration value (limited to 1..10).
double SpeedFactor(int speed);
double BrightnessFactor(int bright);

// Channels are kept as whole numbers within 0..255.
struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
    bool IsBlack() const { return r == 0 && g == 0 && b == 0; }
    QColor ToColor() const { return QColor(r, g, b); }
};

struct Draw {
    int rect; // rectangle index on the picture
    Rgb color;
    bool operator==(const Draw&) const = default;
};

struct Frame {
    QPainter::CompositionMode mode = QPainter::CompositionMode_Screen;
    std::vector<Draw> draws;
    bool gradient = false; // "Rolling Clouds": a gradient fill from offset instead of sprites
    double offset = 0;
    bool operator==(const Frame&) const = default;
};

struct Wave {
    int position = 0;
    bool up = true;
    int counter = 0;
    // Climbs to the limit, waits `dwell` steps, comes back to 0 and waits again.
    void Step(int limit, int dwell);
};

class Effects {
public:
    // The random source of "Lava" and "Starry Sky" (rand() as shipped; tests seed their own).
    using Random = std::function<int()>;
    explicit Effects(Random random = {});

    // One frame of mode at speed factor s with the configuration's colour; false for a mode
    // without an animation. width is the bar picture's width ("Rolling Clouds"). pickColor: the
    // descriptor lets the user choose the mode's colour ("Flowing Light" then flows in shades of it).
    bool Next(int mode, double s, QRgb color, int width, Frame& out, bool pickColor = false);
    // Whether Next animates the mode.
    static bool Animated(int mode);

    // State, for the tests.
    double breatheLevel = 0;
    bool breatheFalling = false;
    double breatheHold = 0;
    std::array<Rgb, 12> wheel;
    std::array<Rgb, kLedCount> halo;
    std::array<Rgb, 4> bands;
    double flowPhase = 0; // "Flowing Light" in the chosen colour: which band is the brightest
    double cloudOffset = 0;
    std::array<Rgb, kLedCount> lava;
    int lavaPosition = 0;
    int lavaDirection = 1;
    bool lavaResting = false;
    int lavaCountdown = 0;
    double lavaIntensity = 255;
    int lavaIntensityDirection = -1;
    std::array<Rgb, kLedCount> stars;
    int starCounter = 0;
    std::array<Rgb, kLedCount> radio;
    int radioTick = 0;
    std::array<Wave, 3> radioWaves;
    int radioLastBlue = 0;
    std::array<Rgb, kLedCount> trails;
    int trailsTick = 0;
    std::array<Wave, 2> trailWaves;
    std::array<Rgb, kLedCount> ring;
    bool ringBlue = false;
    int ringSteps = 0;
    std::array<Rgb, kLedCount> ocean;
    bool oceanFlag = false;

    void LavaReset();

private:
    int Rand();
    void Breathe(double s, QRgb color, Frame& out);
    void RacingHorse(double s, Frame& out);
    void Halo(double s, Frame& out);
    void FlowingLight(double s, Frame& out);
    void FlowingShades(double s, QRgb color, Frame& out);
    void Lava(double s, Frame& out);
    void StarrySky(double s, Frame& out);
    void RadioWaves(double s, Frame& out);
    void LightTrails(double s, Frame& out);
    void StarRing(double s, Frame& out);
    void OceanWaves(double s, Frame& out);

    Random random;
};

} // namespace vintrel
