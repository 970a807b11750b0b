#pragma once
// The sample-rate page: six rate and three bit-depth buttons that show what the driver offers and
// carry the user's choice to the device through the hub, with the current values beside the tabs.
#include "device/ParamIds.h"
#include "pages/Property.h"

#include <array>

class QLabel;
class UnitedButton;
class ValuedLabel;

struct SampleRateEntry {
    int rate;          // hertz
    const char* label; // shown with "kHz"
};
inline constexpr std::array<SampleRateEntry, 6> kSampleRates{
    {{44100, "44.1"}, {48000, "48"}, {88200, "88.2k"}, {96000, "96"}, {176400, "176.4"}, {192000, "192"}}};
inline constexpr std::array<int, 3> kBitDepths{16, 24, 32};

class PropertySample : public Property {
    Q_OBJECT
public:
    PropertySample(QObject* parent, bool isRender, ParamSynCenter* paramCenter);

    QWidget* InitUI() override;
    QWidget* InitExtraUI() override;
    void BindUI2DataCenter() override;
    void RetranslateUI() override;

    bool IsRender() const { return isRender; }
    // The hub ids of the page's side.
    const ParamId::FormatSide& Ids() const { return isRender ? ParamId::RenderFormat : ParamId::CaptureFormat; }
    ParamId::Id RateId() const { return Ids().rate; }
    ParamId::Id BitId() const { return Ids().bit; }

    std::array<UnitedButton*, 6> rateButtons{};
    std::array<UnitedButton*, 3> bitButtons{};
    QLabel* rateTitle = nullptr;
    QLabel* bitTitle = nullptr;
    ValuedLabel* bitDisplay = nullptr;
    ValuedLabel* rateDisplay = nullptr;

private:
    void SetRate(int rate);
    void SetBits(int bits);
    QVariant CheckedRate() const;
    QVariant CheckedBits() const;

    bool isRender;
};
