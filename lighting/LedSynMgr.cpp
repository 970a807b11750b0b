#include "lighting/LedSynMgr.h"

#include "DeviceConnecter/DeviceConnecter.h"
#include "common/Log.h"
#include "lighting/LedEndpoint.h"
#include "lighting/LedEndpoint_Kadrine.h"
#include "lighting/LedEndpoint_Ravosk.h"
#include "lighting/LedEndpoint_Vintrel.h"
#include "lighting/LedEndpoint_Zentho_Wexmor.h"
#include "registry/DeviceMgr.h"

#include <algorithm>

namespace {
LedSynMgr* g_instance = nullptr;
bool g_released = false;

LedSynMgr::StartProfileSource& StartSource()
{
    static LedSynMgr::StartProfileSource source;
    return source;
}

LedEndpoint* MakeEndpoint(LedEndpointClass cls, QObject* parent, int index)
{
    switch (cls) {
    case LedEndpointClass::Kadrine: return new LedEndpoint_Kadrine(parent, index);
    case LedEndpointClass::Zentho: return new LedEndpoint_Zentho(parent, index);
    case LedEndpointClass::Wexmor: return new LedEndpoint_Wexmor(parent, index);
    case LedEndpointClass::Ravosk: return new LedEndpoint_Ravosk(parent, index);
    case LedEndpointClass::Vintrel: return new LedEndpoint_Vintrel(parent, index);
    case LedEndpointClass::RavoskDock: return new LedEndpoint_RavoskDock(parent, index);
    case LedEndpointClass::None: break;
    }
    return nullptr;
}

// The registry sits below the lighting: applying a profile reaches it through this step,
// installed as the device library loads and so before any registry exists.
[[maybe_unused]] const bool g_profileStepInstalled = [] {
    DeviceMgr::SetProfileLightingStep([](const QJsonObject& profile, int deviceIndex) {
        LedSynMgr::Instance()->ReadLedCfgFromProfile(profile, deviceIndex);
    });
    return true;
}();
} // namespace

LedSynMgr* LedSynMgr::Instance()
{
    // Made on first use, shut down by main (Release); the emptied object itself is left to the
    // end of the process so late callers still get an answer (no endpoint).
    static LedSynMgr* const instance = [] {
        g_instance = new LedSynMgr;
        return g_instance;
    }();
    return instance;
}

void LedSynMgr::Release()
{
    if (g_instance)
        g_instance->Shutdown();
}

LedSynMgr::LedSynMgr()
{
    DeviceMgr* mgr = DeviceMgr::Instance();
    const int count = mgr->GetDeviceCount();
    m_synchronized.assign(static_cast<size_t>(count), false);
    m_endpoints.assign(static_cast<size_t>(count), nullptr);
    m_startLightingDone.assign(static_cast<size_t>(count), false);
    for (int i = 0; i < count; ++i) {
        const auto rec = mgr->GetDevice(i);
        LedEndpoint* e = MakeEndpoint(rec->traits.led, this, i);
        m_endpoints[static_cast<size_t>(i)] = e;
        // The connecter's LED reports go to the endpoint as long as it exists, on the reading thread.
        if (e && rec->connecter)
            connect(
                rec->connecter.get(), &DeviceConnecter::ledReport, e,
                [e](HidDevID id, const std::vector<uchar>& data, bool dock, bool* consumed) {
                    *consumed = dock ? e->HandleDockHidData(id, data) : e->HandleHidData(id, data);
                },
                Qt::DirectConnection);
    }
    connect(mgr, &DeviceMgr::deviceConnectedChanged, this, &LedSynMgr::OnDeviceConnectedChanged);
    // After the endpoint's own handler has loaded the package's pictures, before they are painted.
    connect(mgr, &DeviceMgr::deviceResourceStateChanged, this, [this](int index) {
        if (DeviceMgr::Instance()->IsDeviceConnected(index))
            ApplyStartLighting(index);
    });
}

void LedSynMgr::SetStartProfileSource(StartProfileSource source) { StartSource() = std::move(source); }

void LedSynMgr::Shutdown()
{
    if (g_released)
        return;
    g_released = true;
    disconnect(DeviceMgr::Instance(), nullptr, this, nullptr);
    // Each endpoint stores its cache as it goes.
    std::vector<LedEndpoint*> endpoints;
    endpoints.swap(m_endpoints);
    m_endpoints.assign(endpoints.size(), nullptr);
    for (LedEndpoint* e : endpoints)
        delete e;
}

LedEndpoint* LedSynMgr::GetLedEndpoint(int deviceIndex) const
{
    if (deviceIndex < 0 || deviceIndex >= static_cast<int>(m_endpoints.size()))
        return nullptr;
    return m_endpoints[static_cast<size_t>(deviceIndex)];
}

bool LedSynMgr::IsSynchronized(int deviceIndex) const
{
    if (deviceIndex < 0 || deviceIndex >= static_cast<int>(m_synchronized.size()))
        return false;
    return m_synchronized[static_cast<size_t>(deviceIndex)];
}

void LedSynMgr::SetSynchronized(int deviceIndex, bool member)
{
    if (deviceIndex < 0 || deviceIndex >= static_cast<int>(m_synchronized.size()))
        return;
    if (m_synchronized[static_cast<size_t>(deviceIndex)] == member)
        return;
    m_synchronized[static_cast<size_t>(deviceIndex)] = member;
    if (member)
        m_joinOrder.push_back(deviceIndex);
    else
        m_joinOrder.erase(std::remove(m_joinOrder.begin(), m_joinOrder.end(), deviceIndex), m_joinOrder.end());
}

bool LedSynMgr::IsGroupMember(int deviceIndex) const
{
    const DeviceMgr* mgr = DeviceMgr::Instance();
    return IsSynchronized(deviceIndex) && mgr->IsDeviceConnected(deviceIndex) && mgr->IsLightSupported(deviceIndex);
}

int LedSynMgr::GroupStarter() const
{
    for (int i : m_joinOrder) {
        if (IsGroupMember(i))
            return i;
    }
    return -1;
}

bool LedSynMgr::Join(int deviceIndex)
{
    if (IsSynchronized(deviceIndex))
        return false;
    const bool starts = GroupStarter() < 0;
    SetSynchronized(deviceIndex, true);
    return starts && GroupStarter() == deviceIndex;
}

LightConfigInfo LedSynMgr::GroupLight() const
{
    const int starter = GroupStarter();
    if (starter < 0)
        return LightConfigInfo();
    DeviceMgr* mgr = DeviceMgr::Instance();
    LightConfigInfo group = mgr->GetDevice(starter)->light;
    for (int i : m_joinOrder) {
        if (i == starter || !IsGroupMember(i))
            continue;
        const LightConfigInfo& light = mgr->GetDevice(i)->light;
        for (LightModeInfo& effect : group.modes) {
            if (effect.mode == -1)
                continue;
            const auto it = std::find_if(light.modes.begin(), light.modes.end(),
                                         [&](const LightModeInfo& m) { return m.mode == effect.mode; });
            if (it == light.modes.end()) {
                effect.mode = -1;
                continue;
            }
            effect.speed = effect.speed && it->speed;
            effect.brightness = effect.brightness && it->brightness;
            effect.pick_color = effect.pick_color && it->pick_color;
            effect.any_color = effect.any_color && it->any_color;
        }
        for (QString& name : group.default_color_names) {
            if (!name.isEmpty()
                && std::find(light.default_color_names.begin(), light.default_color_names.end(), name)
                       == light.default_color_names.end())
                name.clear();
        }
    }
    return group;
}

LedConfig LedSynMgr::MemberLighting(int deviceIndex) const
{
    const LedEndpoint* e = GetLedEndpoint(deviceIndex);
    if (!e)
        return LedConfig();
    // The group writes both lights of a dock it reaches; its pictures show the dock's.
    const auto rec = DeviceMgr::Instance()->GetDevice(deviceIndex);
    const bool dockShown = rec->dock_led && !rec->show_all_led_in_dockview && rec->connecter
                           && rec->connecter->IsCurrentWireless();
    return dockShown ? e->CurrentDockConfig() : e->CurrentConfig();
}

bool LedSynMgr::SyncLedConfig(const LedConfig& cfg)
{
    DeviceMgr* mgr = DeviceMgr::Instance();
    bool allWritten = true;
    for (size_t i = 0; i < m_endpoints.size(); ++i) {
        LedEndpoint* e = m_endpoints[i];
        if (!m_synchronized[i] || !e)
            continue;
        const auto rec = mgr->GetDevice(static_cast<int>(i));
        LedConfig copy = cfg;
        if (!copy.ColorName.isEmpty()) {
            const auto& names = rec->light.default_color_names;
            const auto& colors = rec->light.default_colors;
            for (size_t k = 0; k < names.size(); ++k) {
                if (names[k] == copy.ColorName) {
                    if (k < colors.size())
                        copy.Color = colors[k];
                    break;
                }
            }
        }
        if (!e->WriteLedCfgToDevice(copy)) {
            LOG(WARNING) << "Lighting group: " << rec->id << " refused mode " << copy.Mode;
            allWritten = false;
        }
        const bool dock = rec->dock_led && rec->connecter && rec->connecter->IsCurrentWireless();
        if (dock && !e->WriteLedDockCfgToDevice(copy)) {
            LOG(WARNING) << "Lighting group: the dock of " << rec->id << " refused mode " << copy.Mode;
            allWritten = false;
        }
        // The member's own lighting pages show what it holds now, as its card does.
        emit e->UpdateConfig(e->CurrentConfig());
        if (dock)
            emit e->UpdateDockConfig(e->CurrentDockConfig());
    }
    return allWritten;
}

bool LedSynMgr::ReadLedCfgFromProfile(const QJsonObject& profile, int deviceIndex)
{
    LedEndpoint* e = GetLedEndpoint(deviceIndex);
    if (!e || IsSynchronized(deviceIndex))
        return false;
    return e->ReadLedCfgFromProfile(profile);
}

void LedSynMgr::OnDeviceConnectedChanged(int deviceIndex, DeviceConnectState state)
{
    LedEndpoint* e = GetLedEndpoint(deviceIndex);
    if (!e)
        return;
    if (state == kDeviceConnected) {
        QJsonObject profile;
        const bool start = StartProfile(deviceIndex, profile);
        if (e->LoadCache(start ? &profile : nullptr))
            StartLightingApplied(deviceIndex);
    } else if (state == kDeviceNotConnected) {
        e->SaveCache();
    }
}

bool LedSynMgr::StartProfile(int deviceIndex, QJsonObject& profile) const
{
    const LedEndpoint* e = GetLedEndpoint(deviceIndex);
    return e && !m_startLightingDone[static_cast<size_t>(deviceIndex)] && !IsSynchronized(deviceIndex) && StartSource()
           && StartSource()(deviceIndex, profile);
}

void LedSynMgr::StartLightingApplied(int deviceIndex)
{
    m_startLightingDone[static_cast<size_t>(deviceIndex)] = true;
    LOG(INFO) << "Lighting of " << DeviceMgr::Instance()->GetDeviceId(deviceIndex)
              << ": none stored, its profile's applied";
}

void LedSynMgr::ApplyStartLighting(int deviceIndex)
{
    LedEndpoint* e = GetLedEndpoint(deviceIndex);
    QJsonObject profile;
    if (!e || e->HoldsSetLighting() || !StartProfile(deviceIndex, profile))
        return;
    StartLightingApplied(deviceIndex);
    e->ReadLedCfgFromProfile(profile);
}

void LedSynMgr::WindowSightChanged()
{
    for (LedEndpoint* e : m_endpoints) {
        if (e)
            e->PicturesSightChanged();
    }
}

DevImageView* LedSynMgr::CreateCardImageView(int deviceIndex, QWidget* parent)
{
    LedEndpoint* e = GetLedEndpoint(deviceIndex);
    return e ? e->CreateCardImageView(parent) : nullptr;
}
