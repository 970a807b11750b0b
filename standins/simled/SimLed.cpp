#include "SimLed.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace simled {

namespace {
constexpr uchar kVendorHigh = (kVid >> 8) & 0xFF;
constexpr uchar kVendorLow = kVid & 0xFF;

bool Header(const std::vector<uchar>& r, uchar id)
{
    return r.size() >= 5 && r[0] == id && r[1] == kVendorHigh && r[2] == kVendorLow;
}

// The 64-byte report a light bar sends of its lighting: report id, vendor, the command it
// answers, then on/off, mode, speed, brightness and the colour.
std::vector<uchar> StateReport(uchar id, uchar command, const LightState& s)
{
    std::vector<uchar> r(64, 0);
    const uchar head[] = {id,
                          kVendorHigh,
                          kVendorLow,
                          command,
                          0x01,
                          static_cast<uchar>(s.on ? 1 : 0),
                          static_cast<uchar>(s.modeCode),
                          static_cast<uchar>(s.speed),
                          static_cast<uchar>(s.bright),
                          0x00,
                          static_cast<uchar>(s.rgb >> 16),
                          static_cast<uchar>(s.rgb >> 8),
                          static_cast<uchar>(s.rgb)};
    std::copy(std::begin(head), std::end(head), r.begin());
    return r;
}
} // namespace

// ---- keyboard -------------------------------------------------------------------------------

SimKadrine::SimKadrine(int pid) : SimHidDevice(kVid, pid)
{
    AddInterface(1, -1, "ARVELO Kadrine");
    m_state.rgb = 0xFF0000;
}

LightState SimKadrine::State() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_state;
}

void SimKadrine::SetState(const LightState& s)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_state = s;
}

void SimKadrine::SetAnswerLength(int length)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_answerLength = length;
}

void SimKadrine::PressButton()
{
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_state.modeCode = (m_state.modeCode + 1) % 5;
    }
    std::vector<uchar> notice(16, 0);
    notice[0] = 0xED;
    notice[1] = 0x10;
    QueueInputReport(0, notice);
}

int SimKadrine::OnSendFeatureReport(int iface, const std::vector<uchar>& r)
{
    if (r.size() >= 8 && r[0] == 0xED && r[1] == 0x06 && r[2] == 0x10) {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_state.on = r[3] != 0;
        m_state.modeCode = r[4];
        m_state.rgb = (r[5] << 16) | (r[6] << 8) | r[7];
    }
    return SimHidDevice::OnSendFeatureReport(iface, r);
}

bool SimKadrine::OnGetFeatureReport(int, uchar reportId, std::vector<uchar>& answer)
{
    if (reportId != 0xED)
        return false;
    std::lock_guard<std::mutex> lock(m_stateMutex);
    answer.assign(16, 0);
    answer[0] = 0xED;
    answer[1] = 0x06;
    answer[2] = 0x10;
    answer[3] = m_state.on ? 1 : 0;
    answer[4] = static_cast<uchar>(m_state.modeCode);
    answer[5] = static_cast<uchar>(m_state.rgb >> 16);
    answer[6] = static_cast<uchar>(m_state.rgb >> 8);
    answer[7] = static_cast<uchar>(m_state.rgb);
    answer.resize(static_cast<size_t>(std::max(1, m_answerLength)));
    return true;
}

// ---- headset family -------------------------------------------------------------------------

SimRavoskLight::SimRavoskLight(int pid, bool withDock) : SimHidDevice(kVid, pid), m_withDock(withDock)
{
    AddInterface(3, -1, "ARVELO Headset");
    AddInterface(4, -1, "ARVELO Headset");
    if (withDock)
        AddInterface(5, -1, "ARVELO Headset");
    m_main.modeCode = 2;
    m_main.speed = 5;
    m_main.bright = 10;
    m_main.rgb = 0x00FFFF;
    m_dock = m_main;
}

LightState SimRavoskLight::State(bool dock) const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return dock ? m_dock : m_main;
}

void SimRavoskLight::SetState(bool dock, const LightState& s)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    (dock ? m_dock : m_main) = s;
}

void SimRavoskLight::QueueConfig(int iface, const LightState& s)
{
    QueueInputReport(iface, StateReport(iface == kDockInterface ? 0xEE : 0xED, 0x0A, s));
}

void SimRavoskLight::PressButton(bool dock)
{
    bool on = false;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        LightState& s = dock ? m_dock : m_main;
        s.on = !s.on;
        on = s.on;
    }
    std::vector<uchar> r(64, 0);
    const uchar head[] = {static_cast<uchar>(dock ? 0xEE : 0xED), kVendorHigh, kVendorLow, 0x02, 0x02,
                          static_cast<uchar>(on ? 1 : 0)};
    std::copy(std::begin(head), std::end(head), r.begin());
    QueueInputReport(dock ? kDockInterface : kLedInterface, r);
}

void SimRavoskLight::SendChangeNotice(bool dock)
{
    std::vector<uchar> r(64, 0);
    const uchar head[] = {static_cast<uchar>(dock ? 0xEE : 0xED), kVendorHigh, kVendorLow, 0x01, 0x01};
    std::copy(std::begin(head), std::end(head), r.begin());
    QueueInputReport(dock ? kDockInterface : kLedInterface, r);
}

int SimRavoskLight::OnOutputReport(int iface, const std::vector<uchar>& r)
{
    if (iface != kLedInterface && !(m_withDock && iface == kDockInterface))
        return SimHidDevice::OnOutputReport(iface, r);
    const uchar id = iface == kDockInterface ? 0xEE : 0xED;
    if (!Header(r, id))
        return SimHidDevice::OnOutputReport(iface, r);
    LightState now;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        LightState& s = iface == kDockInterface ? m_dock : m_main;
        if (r[3] == 0x02 && r[4] == 0x02 && r.size() >= 6)
            s.on = r[5] == 1;
        else if (r[3] == 0x08 && r[4] == 0x0F && r.size() >= 12) {
            s.modeCode = r[5];
            s.speed = r[6];
            s.bright = r[7];
            s.rgb = (r[9] << 16) | (r[10] << 8) | r[11];
        }
        now = s;
    }
    // A read request, and the echo of a change notice, are answered with the configuration.
    if (r[3] == 0x01)
        QueueConfig(iface, now);
    return SimHidDevice::OnOutputReport(iface, r);
}

// ---- light bar ------------------------------------------------------------------------------

SimVintrel::SimVintrel(const simheadset::SimHeadsetOptions& options) : SimHeadset(options) {}

LightState SimVintrel::State() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_light;
}

void SimVintrel::SetState(const LightState& s)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_light = s;
}

void SimVintrel::QueueState(const LightState& s) { QueueInputReport(kLedInterface, StateReport(0xED, 0x09, s)); }

int SimVintrel::OnOutputReport(int iface, const std::vector<uchar>& r)
{
    std::optional<LightState> answer;
    if (iface == kDeviceInterface && r.size() >= 2 && r[0] == 0xED && r[1] == 0x10) {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        answer = m_light;
    } else if (iface == kLedInterface && Header(r, 0xED)) {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        if (r[3] == 0x02 && r[4] == 0x02 && r.size() >= 6) {
            m_light.on = r[5] == 1;
        } else if (r[3] == 0x08 && r[4] == 0x0F && r.size() >= 12) {
            m_light.modeCode = r[5];
            m_light.speed = r[6];
            m_light.bright = r[7];
            m_light.rgb = (r[9] << 16) | (r[10] << 8) | r[11];
        } else if (r[3] == 0x01) {
            answer = m_light; // the re-read request, or the echo of a change notice
        }
    }
    const int written = SimHeadset::OnOutputReport(iface, r);
    if (answer)
        QueueState(*answer);
    return written;
}

// ---- Zentho ---------------------------------------------------------------------------------

SimZentho::SimZentho(int pid) : SimHidDevice(kVid, pid) { AddInterface(3, -1, "ARVELO Zentho"); }

bool SimZentho::On() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_on;
}

void SimZentho::PressButton()
{
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_on = !m_on;
    }
    std::vector<uchar> notice(16, 0);
    notice[0] = 0xED;
    notice[1] = 0x0B;
    QueueInputReport(0, notice);
}

int SimZentho::OnSendFeatureReport(int iface, const std::vector<uchar>& r)
{
    if (r.size() >= 4 && r[0] == 0xED && r[1] == 0x02 && r[2] == 0x0B) {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_on = r[3] == 1;
    }
    return SimHidDevice::OnSendFeatureReport(iface, r);
}

bool SimZentho::OnGetFeatureReport(int, uchar reportId, std::vector<uchar>& answer)
{
    if (reportId != 0xED)
        return false;
    std::lock_guard<std::mutex> lock(m_stateMutex);
    answer.assign(16, 0);
    answer[0] = 0xED;
    answer[1] = 0x02;
    answer[2] = 0x0B;
    answer[3] = m_on ? 1 : 0;
    return true;
}

// ---- Wexmor ---------------------------------------------------------------------------------

SimWexmor::SimWexmor(int pid) : SimHidDevice(kVid, pid) { AddInterface(3, -1, "ARVELO Wexmor"); }

int SimWexmor::Code() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_code;
}

void SimWexmor::PressButton(uchar code)
{
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_code = code;
    }
    std::vector<uchar> r(16, 0);
    r[0] = 0xFF;
    r[1] = code;
    QueueInputReport(0, r);
}

int SimWexmor::OnOutputReport(int iface, const std::vector<uchar>& r)
{
    if (r.size() >= 2 && r[0] == 0xFF && r[1] != 0x13) {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_code = r[1];
    }
    return SimHidDevice::OnOutputReport(iface, r);
}

} // namespace simled
