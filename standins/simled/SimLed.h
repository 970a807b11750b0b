#pragma once
// Simulated devices with lights, each keeping the light state its reports set and answering as
// the real device does. The light button (PressButton) changes the state on the device and sends
// the device's notice, as a user's press would.
#include "simheadset/SimHeadset.h"
#include "simhid/SimHidBackend.h"

#include <mutex>

namespace simled {

constexpr int kVid = SIMLED_VENDOR_ID;

struct LightState {
    bool on = true;
    int modeCode = 0;
    int rgb = 0;
    int speed = 0;
    int bright = 0;
};

// The keyboard: 16-byte reports of id 0xED on its one interface (mi_01).
class SimKadrine : public simhid::SimHidDevice {
public:
    explicit SimKadrine(int pid);
    LightState State() const;
    void SetState(const LightState& s);
    // Length of the get-feature answer (16 as the device sends it; shorter to test the guard).
    void SetAnswerLength(int length);
    void PressButton(); // next mode code, then the change notice ED 10

protected:
    int OnSendFeatureReport(int iface, const std::vector<uchar>& report) override;
    bool OnGetFeatureReport(int iface, uchar reportId, std::vector<uchar>& answer) override;

private:
    mutable std::mutex m_stateMutex;
    LightState m_state;
    int m_answerLength = 16;
};

// A headset of the family: "hid_for_device" on mi_03, "hid_for_led" on mi_04 and, with a dock
// light, "hid_for_dockled" on mi_05. Reports id 0xED (light) / 0xEE (dock light), then the vendor id.
class SimRavoskLight : public simhid::SimHidDevice {
public:
    SimRavoskLight(int pid, bool withDock);
    static constexpr int kLedInterface = 1;
    static constexpr int kDockInterface = 2;
    LightState State(bool dock) const;
    void SetState(bool dock, const LightState& s);
    // The user switches the light on the device: the switch report follows.
    void PressButton(bool dock);
    // The device changed its effect: the change notice follows.
    void SendChangeNotice(bool dock);

protected:
    int OnOutputReport(int iface, const std::vector<uchar>& report) override;

private:
    void QueueConfig(int iface, const LightState& s);
    mutable std::mutex m_stateMutex;
    LightState m_main;
    LightState m_dock;
    bool m_withDock = false;
};

// The speaker with its light bar: the headset family's parameter protocol on its first interface
// and the bar's reports (id 0xED, then the vendor id) on its LED interface. The bar keeps what it
// is sent (the switch, the full configuration) and answers the read request on the first
// interface (ED 10), the re-read request and the echo of its change notice with its state, on
// the LED interface. Out of its box: on, Constant red at speed 5 and full brightness.
class SimVintrel : public simheadset::SimHeadset {
public:
    explicit SimVintrel(const simheadset::SimHeadsetOptions& options);
    LightState State() const;
    void SetState(const LightState& s);

protected:
    int OnOutputReport(int iface, const std::vector<uchar>& report) override;

private:
    void QueueState(const LightState& s);
    mutable std::mutex m_stateMutex;
    LightState m_light{true, 0, 0xFF0000, 5, 10};
};

// The simpler headset programmed with frame colours (mi_03).
class SimZentho : public simhid::SimHidDevice {
public:
    explicit SimZentho(int pid);
    bool On() const;
    void PressButton(); // toggles the light, then the notice ED 0B

protected:
    int OnSendFeatureReport(int iface, const std::vector<uchar>& report) override;
    bool OnGetFeatureReport(int iface, uchar reportId, std::vector<uchar>& answer) override;

private:
    mutable std::mutex m_stateMutex;
    bool m_on = true;
};

// The headset with one command code (mi_03): FF code.
class SimWexmor : public simhid::SimHidDevice {
public:
    explicit SimWexmor(int pid);
    int Code() const;
    void PressButton(uchar code); // the device takes the code and reports it

protected:
    int OnOutputReport(int iface, const std::vector<uchar>& report) override;

private:
    mutable std::mutex m_stateMutex;
    int m_code = 0x13;
};

} // namespace simled
