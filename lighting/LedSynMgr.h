#pragma once
#include "device/DeviceTypes.h"
#include "lighting/LedConfig.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class LedEndpoint;
class DevImageView;
class QWidget;

// The process-wide owner of the LED endpoints (one slot per device index), with the membership of
// the lighting synchronisation group.
class LedSynMgr : public QObject {
    Q_OBJECT
public:
    static LedSynMgr* Instance();
    // Saves every endpoint's cache and destroys the endpoints; main calls it after the windows
    // (and with them every preview picture) are gone and before QApplication goes. Harmless when
    // the synchroniser was never made or is already shut down.
    static void Release();

    // The device's LED endpoint; null for a model without one (and for any index outside the table).
    LedEndpoint* GetLedEndpoint(int deviceIndex) const;
    bool IsSynchronized(int deviceIndex) const;
    // Joins (at the end of the join order) or leaves; writes nothing.
    void SetSynchronized(int deviceIndex, bool member);
    // The names the synchronisation page uses.
    bool IsSynDevice(int deviceIndex) const { return IsSynchronized(deviceIndex); }
    void SetSynDevice(int deviceIndex, bool member) { SetSynchronized(deviceIndex, member); }

    // The group's rule. Its members are the flagged devices that are connected and have light
    // modes. The one that started it (the earliest joined still in it) sets what the group is:
    // its lighting is the group's when it starts it, its lists give the group's effects and
    // colours in their order. A later member takes the group's lighting and imposes nothing,
    // whatever its place in the device order.
    bool IsGroupMember(int deviceIndex) const;
    // -1 without a group.
    int GroupStarter() const;
    // Joins the device; true when it starts the group (and so keeps its lighting), false when it
    // joins a group and is to take the group's (SyncLedConfig), or was in it already.
    bool Join(int deviceIndex);
    // The starter's light info narrowed to what every member shares, positions kept: an effect
    // some member lacks gets mode -1 (its flags the members' common ones), a colour whose name
    // some member lacks an empty name. Empty without a group.
    LightConfigInfo GroupLight() const;
    // The lighting the member shows in the group: its dock light's where its pictures show that
    // light alone (a dock reached through its own connection), else its own.
    LedConfig MemberLighting(int deviceIndex) const;

    // A new live picture of the device's LED colours (the card variant), owned by parent; null when
    // the device has no endpoint or its endpoint draws no picture.
    DevImageView* CreateCardImageView(int deviceIndex, QWidget* parent);

    // A window came into sight or went out of it (the user interface tells): every endpoint's
    // preview ticks follow.
    void WindowSightChanged();

    // Writes cfg to every group member, each with its own shade of cfg's named colour; true when
    // every member's write succeeded.
    bool SyncLedConfig(const LedConfig& cfg);
    bool WriteLedCfgToSynDevices(const LedConfig& cfg) { return SyncLedConfig(cfg); }

    // Hands a stored profile's lighting to the device's endpoint unless the device follows the
    // group; false then, and without an endpoint.
    bool ReadLedCfgFromProfile(const QJsonObject& profile, int deviceIndex);

    // The profile a device starts with (its current one, else the one it will get); false when
    // there is none yet. Set by the profile side of the program.
    using StartProfileSource = std::function<bool(int deviceIndex, QJsonObject& profile)>;
    static void SetStartProfileSource(StartProfileSource source);

private:
    LedSynMgr();
    void Shutdown();
    void OnDeviceConnectedChanged(int deviceIndex, DeviceConnectState state);
    // A device whose lighting nothing has set (no cache file: a first start) takes its profile's
    // once, as soon as it is connected and its package is there: its card, its pages and the
    // device then show the same from the start, and opening its view changes nothing.
    void ApplyStartLighting(int deviceIndex);
    bool StartProfile(int deviceIndex, QJsonObject& profile) const;
    void StartLightingApplied(int deviceIndex);

    std::vector<bool> m_synchronized;
    std::vector<int> m_joinOrder; // the flagged devices, earliest joined first
    std::vector<LedEndpoint*> m_endpoints;
    std::vector<bool> m_startLightingDone;
};
