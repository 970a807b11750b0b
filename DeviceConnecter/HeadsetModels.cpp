#include "DeviceConnecter/HeadsetModels.h"

namespace headset {

namespace {

constexpr unsigned kGreet = kGreetsLedInterface;
constexpr unsigned kUpgrade2 = kSecondUpgradeReport;

const ModelRow kModels[] = {
    {"ravosk", Family::Ravosk, kGreet | kUpgrade2},
    {"ravosk_oversea", Family::Ravosk, kGreet | kUpgrade2},
    {"ravoskdock", Family::Ravosk, kGreet | kUpgrade2 | kDockExtendedParams},
    {"nolvaridock", Family::Ravosk, kGreet | kUpgrade2 | kDockExtendedParams | kLongDockExtendedParams},
    {"ravoskv2", Family::Ravosk, kGreet | kUpgrade2},
    {"sorvikthx", Family::Ravosk, 0},
    {"brenlowthx", Family::Ravosk, 0},
    {"obelyx", Family::Ravosk, kGreet},
    {"corvith", Family::Ravosk, kGreet},
    {"corvithdock", Family::Ravosk, 0},
    {"pelvanedock", Family::Ravosk, kTwoByteVersion},
    {"kestrane", Family::Ravosk, kGreet},
    {"moravin", Family::Ravosk, 0},
    {"nolvari", Family::Ravosk, kGreet | kEqWithoutPause},
    {"taluvex", Family::Ravosk, 0},
    {"drumvekdock", Family::Ravosk, kGreet | kTwoByteVersion},
    {"drumvek", Family::Ravosk, 0},
    {"test", Family::Ravosk, 0},
    {"vintrel", Family::Ravosk, kGreet},
    {"ulbrandwireless", Family::Ravosk, kGreet},
    // Battery, both firmware versions, receiver pairing and its tuning scene travel over the
    // vendor parameter protocol of its "hid_for_device" interface.
    {"strelvo", Family::Ravosk, 0},
    {"zentho", Family::ZenthoWexmor, 0},
    {"wexmor", Family::ZenthoWexmor, 0},
    {"miravo", Family::RavoskWired, 0},
    {"corvithwired", Family::RavoskWired, 0},
};

const ModelRow kUnknown{"", Family::None, 0};

} // namespace

const ModelRow& Model(const QString& modelKey)
{
    for (const ModelRow& row : kModels) {
        if (modelKey == QLatin1String(row.id))
            return row;
    }
    return kUnknown;
}

} // namespace headset
