#pragma once
#include <QColor>
#include <QList>
#include <QString>
#include <QUrl>
#include <array>

class QSettings;

enum KeyKind { Modifier = 0, Key = 1, Media = 2 };

// One key of the program-wide key table.
struct KeyInfo {
    int vkCode;
    int scanCode;
    int hookFlags; // 1 extended, 16 injected, 32 Alt down
    int hidUsage;  // usage id, or the modifier-byte bit for modifiers
    int kind;      // KeyKind
    QString label;
    int keyCode; // code used in key assignments and macros
};

struct MediaKeyInfo {
    unsigned char kind;
    unsigned char usageLow;
    unsigned char usageHigh;
    QString label;
};

struct UiLanguage {
    QString name;
    QString translation;
    int language;
};

struct SampleRateInfo {
    int rate;
    QString label;
};

struct SpeakerTestChannel {
    QString label;
    QString waveFile;
    int channelMask;
};

constexpr int kKeyHookReleaseBit = 128;

extern const std::array<KeyInfo, 132> g_keyInfos;
extern const std::array<KeyInfo, 4> g_modifierKeyInfos;
extern const std::array<MediaKeyInfo, 18> g_mediaKeyInfos;
extern const QList<QColor> g_ledGradientColors;
extern const std::array<QString, 7> g_pollingRates;
extern const std::array<UiLanguage, 2> g_uiLanguages;
extern const std::array<SampleRateInfo, 6> g_sampleRates;
extern const std::array<SpeakerTestChannel, 8> g_speakerTestChannels;

// Server addresses: built-in values, replaced by the settings "ManualBaseUrl" and "ShopUrl".
extern QString g_manualBaseUrl;
extern QUrl g_shopUrl;
void LoadAddressSettings(QSettings& settings);

// First row matching the hook's report; the release bit of `hookFlags` is ignored. -1 when none.
int FindKeyIndex(int vkCode, int scanCode, int hookFlags);
const KeyInfo* FindKey(int vkCode, int scanCode, int hookFlags);
// Row of a stored key by its HID usage and kind; -1 when none.
int FindKeyIndexByUsage(int hidUsage, int kind);
// Modifier-table row of a modifier bit; -1 when none.
int FindModifierIndexByBit(int bit);
// Media-table row by kind and usage low byte; -1 when none.
int FindMediaKeyIndex(int kind, int usageLow);
