#pragma once
#include "lighting/LedEndpoint.h"

// The keyboard with one LED: 16-byte reports of id 0xED; it keeps its own lighting, so its state
// is read on connection and after each change notice.
class LedEndpoint_Kadrine : public LedEndpoint {
    Q_OBJECT
public:
    LedEndpoint_Kadrine(QObject* parent, int deviceIndex);

    bool ReadLedCfgFromDevice() override;
    bool WriteLedCfgToDevice(const LedConfig& cfg) override;
    bool HandleHidData(HidDevID id, const std::vector<uchar>& data) override;
    void UpdateAllViews() override;
    void UpdateVisibleViews() override;

    static constexpr size_t kReportSize = 16;
    // Mode code on the device of a light mode; -1 for one the device does not have.
    static int ModeCode(int mode);
    // Light mode of a code read back (anything past Blink Fast reads as Heart Beat).
    static int ModeFromCode(uchar code);
    static std::vector<uchar> StateRequest();
    static std::vector<uchar> StateReport(bool on, int modeCode, int rgb);
    // The configuration a get-feature answer describes; false for an answer too short to hold it.
    static bool ParseState(const uchar* answer, int length, LedConfig& out);

private:
    qint64 heartBeatStart = 0;
    qint64 heartBeatSecond = -1;
};
