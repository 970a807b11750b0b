#pragma once
#include "lighting/LedEndpoint.h"

#include <array>

// The 128-colour cycle of "Repeat Color" on both models.
const std::array<int, 128>& LedColorCycleTable();
// Frame time of a speed: (11 - Speed) * 10 ms within 10..100.
int LedFramePeriodMs(int speed);

// The headset whose light is programmed with 128 frame colours; written on connection, never read.
class LedEndpoint_Zentho : public LedEndpoint {
    Q_OBJECT
public:
    LedEndpoint_Zentho(QObject* parent, int deviceIndex);

    bool WriteLedCfgToDevice(const LedConfig& cfg) override;
    bool HandleHidData(HidDevID id, const std::vector<uchar>& data) override;
    void UpdateAllViews() override;
    void UpdateVisibleViews() override;

    // The reports of one write, in order, each as long as it is sent; the first two bytes of the
    // switch report go out as a feature report. Empty for a mode the device does not have.
    static std::vector<std::vector<uchar>> BuildReports(const LedConfig& cfg);
};

// The headset whose light takes one command code; written on connection, reports its code back.
class LedEndpoint_Wexmor : public LedEndpoint {
    Q_OBJECT
public:
    LedEndpoint_Wexmor(QObject* parent, int deviceIndex);

    bool WriteLedCfgToDevice(const LedConfig& cfg) override;
    bool HandleHidData(HidDevID id, const std::vector<uchar>& data) override;
    void UpdateAllViews() override;
    void UpdateVisibleViews() override;

    // Command codes of a configuration (after 0x13 when on); empty for a mode the device does not have.
    static std::vector<uchar> CommandCodes(const LedConfig& cfg, int colorIndex);
    // The configuration a code reported by the device gives, from `base`.
    static LedConfig FromCode(const LedConfig& base, uchar code, const std::vector<int>& defaults);
};
