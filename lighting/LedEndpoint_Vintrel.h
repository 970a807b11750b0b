#pragma once
#include "lighting/LedEndpoint.h"
#include "lighting/VintrelEffects.h"

#include <QHash>
#include <QImage>
#include <QRect>

#include <array>
#include <vector>

// The light bar of 26 LEDs in two rows: its own effect numbering, a read-back on the first
// interface, writes on "hid_for_led", and a preview that models the animated effects. The model
// steps once per tick interval of the animation clock; its picture is painted every third step,
// a slow breathing one more rarely (StepsPerFrame).
class LedEndpoint_Vintrel : public LedEndpoint {
    Q_OBJECT
public:
    LedEndpoint_Vintrel(QObject* parent, int deviceIndex, vintrel::Effects::Random random = {});

    void LoadPreviewImages() override;
    bool ReadLedCfgFromDevice() override;
    bool WriteLedCfgToDevice(const LedConfig& cfg) override;
    bool HandleHidData(HidDevID id, const std::vector<uchar>& data) override;
    void UpdateAllViews() override;
    void UpdateVisibleViews() override;
    bool Animates(const LedConfig& cfg) const override;

    // Device code of a mode (0 for a mode without one) and the mode of a received code.
    static int ModeCode(int mode);
    static int ModeFromCode(int code);
    static bool IsWritableMode(int mode);
    // Steps of the animation clock between two painted frames of cfg's effect.
    static int StepsPerFrame(const LedConfig& cfg);
    // The LED rectangles on a bar picture of W x H with an LED sprite of w x h.
    static std::array<QRect, vintrel::kLedCount> ComputeLedRects(int W, int H, int w, int h);
    static std::vector<uchar> ConfigReport(const LedConfig& cfg);
    enum class ReportKind { Config, ChangeNotice, Switch, Other };
    // What an input report is; a configuration report's fields are applied to cfg.
    static ReportKind ParseReport(const std::vector<uchar>& data, LedConfig& cfg);

    const std::array<QRect, vintrel::kLedCount>& LedRects() const { return ledRectsOnBar; }
    vintrel::Effects& Effects() { return effects; }
    // Paints one frame into the first LED picture (the tick's work, also for tests).
    void PaintFrame(const vintrel::Frame& frame);

private:
    void ComputeRects();
    // The LED sprite in one colour; the frame's LEDs mostly share a few.
    const QImage& Tinted(const QColor& color);

    // Loaded on first use: an endpoint of a process without pictures (no covers) never needs it.
    const QImage& Sprite();
    QImage sprite;
    // Effect steps taken since the animation clock last started.
    qint64 stepsTaken = 0;
    QHash<QRgb, QImage> tinted;
    // What the picture holds now: a tick with the same frame leaves it (and its views) alone.
    struct Painted {
        vintrel::Frame frame;
        int bright = -1;
        qint64 pictureKey = 0;
    } painted;
    std::array<QRect, vintrel::kLedCount> ledRectsOnBar;
    vintrel::Effects effects;
};
