#pragma once
#include <QColor>
#include <QJsonObject>
#include <QMetaType>
#include <QString>

// One lighting configuration; signals carry it by value.
struct LedConfig {
    bool LedOn = true;
    bool MicLedOn = true;
    int Mode = 0; // light mode id as DeviceMgr::GetLightModeName numbers them; -1 no mode
    int Color = 0xFFFF;
    QString ColorName; // a default colour name; never stored
    int Speed = 5;
    int Bright = 10; // 10 is full brightness
    int Direction = 0;

    bool operator==(const LedConfig&) const = default;
};
Q_DECLARE_METATYPE(LedConfig)

// What a profile may give per light mode.
struct LedModeSettings {
    int Color = 0xFFFF;
    int Speed = 5;
    int Bright = 10;
};

// The seven stored keys of a configuration (cache file entries); missing keys read as false or 0.
QJsonObject LedConfigToJson(const LedConfig& cfg);
LedConfig LedConfigFromJson(const QJsonObject& o);

// Colour helpers of the per-model previews; colours are 0xRRGGBB.
int StepTowards(const int& step, int value, int target);
void StepColorTowards(QColor& color, int r, int g, int b, int step);
bool IsNearLedStrip(int pos);
// `count` opaque colours (alpha in the top byte) fading from `from` toward `to`.
void BuildFadeTable(int from, int to, int* out, int count);
// Hue and saturation kept, HSV value scaled by bright / 10; opaque, alpha in the top byte.
int ApplyBrightness(int rgb, int bright);
