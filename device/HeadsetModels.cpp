#include "device/HeadsetModels.h"

namespace {

using headset::Family;
constexpr unsigned kGreet = headset::kGreetsLedInterface;
constexpr unsigned kUpgrade2 = headset::kSecondUpgradeReport;
constexpr unsigned kTwoByteVersion = headset::kTwoByteVersion;
constexpr unsigned kDockParams = headset::kDockExtendedParams;
constexpr unsigned kLongDockParams = headset::kLongDockExtendedParams;
constexpr unsigned kEqWithoutPause = headset::kEqWithoutPause;
using Led = LedEndpointClass;

struct ModelRow {
    const char* id;
    ModelTraits traits;
};

const ModelRow kModels[] = {
    {"ravosk",
     {.family = Family::Ravosk,
      .rules = kGreet | kUpgrade2,
      .led = Led::Ravosk,
      .stateByParamQuery = true,
      .eqNote = EqNote::Onboard,
      .localEqNote = EqNote::Onboard}},
    {"ravosk_oversea",
     {.family = Family::Ravosk,
      .rules = kGreet | kUpgrade2,
      .led = Led::Ravosk,
      .stateByParamQuery = true,
      .eqNote = EqNote::Onboard,
      .localEqNote = EqNote::Onboard}},
    {"ravoskdock",
     {.family = Family::Ravosk,
      .rules = kGreet | kUpgrade2 | kDockParams,
      .led = Led::RavoskDock,
      .stateByParamQuery = true,
      .systemAudioFollowsDock = true,
      .eqNote = EqNote::Onboard,
      .localEqNote = EqNote::Onboard}},
    {"nolvaridock",
     {.family = Family::Ravosk,
      .rules = kGreet | kUpgrade2 | kDockParams | kLongDockParams,
      .led = Led::RavoskDock,
      .stateByParamQuery = true,
      .gameTitleScenes = true,
      .withoutBluetooth = true,
      .eqNote = EqNote::Onboard,
      .localEqNote = EqNote::Onboard}},
    {"ravoskv2", {.family = Family::Ravosk, .rules = kGreet | kUpgrade2, .led = Led::Ravosk}},
    {"sorvikthx",
     {.family = Family::Ravosk, .led = Led::Ravosk, .eqNote = EqNote::Onboard, .localEqNote = EqNote::Onboard}},
    {"brenlowthx",
     {.family = Family::Ravosk, .fpsBalancedSceneNames = true, .spatialDescription = true, .eqNote = EqNote::Onboard}},
    {"obelyx",
     {.family = Family::Ravosk, .rules = kGreet, .withoutMicrophonePages = true, .localEqNote = EqNote::Onboard}},
    {"corvith", {.family = Family::Ravosk, .rules = kGreet, .led = Led::Ravosk}},
    {"corvithdock", {.family = Family::Ravosk, .led = Led::Ravosk}},
    {"pelvanedock",
     {.family = Family::Ravosk, .rules = kTwoByteVersion, .led = Led::Ravosk, .headsetRacingHorseMode = true}},
    {"kestrane", {.family = Family::Ravosk, .rules = kGreet, .hidesConnectionMode = true}},
    {"moravin", {.family = Family::Ravosk, .hidesConnectionMode = true}},
    {"nolvari",
     {.family = Family::Ravosk, .rules = kGreet | kEqWithoutPause, .led = Led::Ravosk, .withoutDeviceInfoPage = true}},
    {"taluvex", {.family = Family::Ravosk}},
    {"drumvekdock",
     {.family = Family::Ravosk, .rules = kGreet | kTwoByteVersion, .led = Led::Ravosk, .withoutBluetooth = true}},
    {"drumvek", {.family = Family::Ravosk, .led = Led::Ravosk, .withoutDeviceInfoPage = true}},
    {"test", {.family = Family::Ravosk, .led = Led::Ravosk}},
    {"vintrel", {.family = Family::Ravosk, .rules = kGreet, .led = Led::Vintrel, .movieScene = true}},
    {"ulbrandwireless", {.family = Family::Ravosk, .rules = kGreet}},
    // Battery, both firmware versions, receiver pairing and its tuning scene travel over the
    // vendor parameter protocol of its "hid_for_device" interface.
    {"strelvo", {.family = Family::Ravosk}},
    {"zentho",
     {.family = Family::ZenthoWexmor,
      .led = Led::Zentho,
      .eqNote = EqNote::GameChannel,
      .localEqNote = EqNote::GameChannel}},
    {"wexmor",
     {.family = Family::ZenthoWexmor,
      .led = Led::Wexmor,
      .eqNote = EqNote::GameChannel,
      .localEqNote = EqNote::GameChannel}},
    {"miravo", {.family = Family::RavoskWired, .led = Led::Ravosk, .eqNote = EqNote::GameChannel}},
    {"corvithwired", {.family = Family::RavoskWired, .led = Led::Ravosk}},
    {"kadrine", {.led = Led::Kadrine}},
    {"nebrill_upgrades", {.shiftedRightButtonPicture = true, .withoutFastReportRates = true}},
    {"faxilo", {.shiftedRightButtonPicture = true, .withoutFastReportRates = true}},
    {"maruvel", {.withoutFastReportRates = true, .withoutLiftOffSetting = true}},
};

const ModelTraits kUnknown{};

} // namespace

const ModelTraits& ModelTraitsFor(const QString& modelKey)
{
    for (const ModelRow& row : kModels) {
        if (modelKey == QLatin1String(row.id))
            return row.traits;
    }
    return kUnknown;
}

QStringList ModelTableKeys()
{
    QStringList keys;
    for (const ModelRow& row : kModels)
        keys << QString::fromLatin1(row.id);
    return keys;
}
