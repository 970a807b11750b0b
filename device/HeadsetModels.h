#pragma once
// The one table of models and the rules that differ between them. A model of a known protocol is
// its descriptor plus one row in HeadsetModels.cpp, which sets what differs from the defaults
// below (nothing, for a model that differs in nothing). Code asks a device record's traits, never
// compares model keys.
#include <QString>
#include <QStringList>

namespace headset {

enum class Family {
    None,         // not a headset model of ours
    Ravosk,       // the vendor parameter protocol (Connecter_Ravosk)
    ZenthoWexmor, // Connecter_Zentho_Wexmor
    RavoskWired,  // Connecter_RavoskWired (mice excepted)
};

enum Rule : unsigned {
    kGreetsLedInterface = 1u << 0,     // the LED interface is greeted before the first status query
    kSecondUpgradeReport = 1u << 1,    // entering upgrade mode takes a second report
    kTwoByteVersion = 1u << 2,         // firmware versions come in two bytes
    kDockExtendedParams = 1u << 3,     // the extended parameters carry the dock's byte
    kLongDockExtendedParams = 1u << 4, // ... and one more
    kEqWithoutPause = 1u << 5,         // takes both equaliser halves without a pause
};

} // namespace headset

// The class of the LED endpoint that drives a model's lights.
enum class LedEndpointClass { None, Ravosk, RavoskDock, Kadrine, Zentho, Wexmor, Vintrel };

// The note an equaliser page shows under its switch.
enum class EqNote { None, Onboard, GameChannel };

struct ModelTraits {
    headset::Family family = headset::Family::None;
    unsigned rules = 0; // headset::Rule bits: where the protocol differs
    LedEndpointClass led = LedEndpointClass::None;
    // Battery, lighting and the headset's own mute travel over the parameter exchange: battery
    // and lighting are shown only while the parameter query has not failed, and the volume page
    // sends its mute to the headset as well.
    bool stateByParamQuery = false;
    // The system's audio input and output follow the dock: to it when it connects, back to the
    // wireless headset otherwise.
    bool systemAudioFollowsDock = false;
    // The headset's own light also keeps a Racing Horse entry in its mode cache.
    bool headsetRacingHorseMode = false;
    // No microphone group on the properties page.
    bool withoutMicrophonePages = false;
    // No device-information group; a sound-effect page joins the last group instead.
    bool withoutDeviceInfoPage = false;
    // The information page offers the Delta Force and Valorant tuning scenes.
    bool gameTitleScenes = false;
    // The information page offers the movie scene.
    bool movieScene = false;
    // The connection-mode box offers no Bluetooth entry.
    bool withoutBluetooth = false;
    // The connection-mode box is hidden whatever it holds.
    bool hidesConnectionMode = false;
    // The game and music scenes are called FPS and Balanced.
    bool fpsBalancedSceneNames = false;
    // The spatial page explains the effect while it is on.
    bool spatialDescription = false;
    // Notes under the switch of the driver's equaliser (output) and of the device's own one.
    EqNote eqNote = EqNote::None;
    EqNote localEqNote = EqNote::None;
    // Mice: the right-button picture of the key page sits 3 px in from the left.
    bool shiftedRightButtonPicture = false;
    // Mice: no 2000, 4000 and 8000 Hz report rates.
    bool withoutFastReportRates = false;
    // Mice: no lift-off distance setting.
    bool withoutLiftOffSetting = false;

    bool operator==(const ModelTraits&) const = default;
};

// The traits of a model key (exact, case-sensitive); all defaults for a key without a row.
const ModelTraits& ModelTraitsFor(const QString& modelKey);
// The keys of the table's rows, in its order (the model-traits suite checks them against the
// shipped descriptors).
QStringList ModelTableKeys();

namespace headset {
inline bool Has(const QString& modelKey, Rule rule) { return (ModelTraitsFor(modelKey).rules & rule) != 0; }
} // namespace headset
