#pragma once
// The settings-view suites' world: the process-wide registry over fixture descriptors (C-Media
// headsets, a headset without chip driver, queried and lit models, a true-wireless set), test
// connecters whose battery and query state a test sets, the in-memory system audio endpoints and
// the C-Media library's stand-in.
#include "../../app/HomeFixture.h"
#include "../../audio/CMediaFixture.h"

#include "CMediaSDK/ConfLib.h"
#include "audio/AudioDriver_CMedia.h"
#include "platform/InMemoryAudioBackend.h"

#include "device/ParamSynCenter.h"
#include "shell/Updater.h"
#include "support/FakeHub.h"
#include "support/ModelFolder.h"
#include "support/NoDevicesBackend.h"

#include <QHash>
#include <QJsonArray>
#include <QPair>

namespace viewtest {

// Registry indices, in descriptor-file order.
enum Device { kCmPlain, kCmFull, kObelyx, kRavosk, kDockLit, kBuds, kCmWire, kCount };

constexpr int PidOf(int index) { return 0x4A01 + index; }
constexpr int WirelessPidOf(int index) { return 0x4B01 + index; }

inline QString KeyOf(int index)
{
    return QString("vid_%1&pid_%2").arg(ARVELO_VENDOR_ID, 4, 16, QChar('0')).arg(PidOf(index), 4, 16, QChar('0'));
}

inline QJsonObject Caps(std::initializer_list<const char*> keys)
{
    QJsonObject caps;
    for (const char* k : keys)
        caps.insert(k, true);
    return caps;
}

inline QByteArray Descriptor(int index)
{
    static const char* const ids[kCount] = {"cmplain", "cmfull", "obelyx", "ravosk", "docklit", "buds", "cmwire"};
    QJsonObject caps;
    QString provider;
    bool battery = false, tws = false, dock = false, light = false, wireless = false;
    switch (index) {
    case kCmPlain: provider = "c_media"; break;
    case kCmFull:
        provider = "c_media";
        battery = true;
        caps = Caps({"main_volume", "chat_volume", "microphone_volume", "rate_render", "surround_7_1",
                     "environment_sound_effects"});
        break;
    case kObelyx: caps = Caps({"microphone_volume", "ac_device_info"}); break;
    case kRavosk:
        battery = true;
        light = true;
        caps = Caps({"ac_device_info"});
        break;
    case kDockLit: light = dock = wireless = true; break;
    case kBuds:
        battery = tws = true;
        caps = Caps({"ac_device_info"});
        break;
    case kCmWire:
        provider = "c_media";
        caps = Caps({"microphone_volume", "microphone_volume_mute_wire_control"});
        break;
    }
    QJsonArray infos{QJsonObject{{"vid", QString::number(ARVELO_VENDOR_ID, 16)},
                                 {"pid", QString::number(PidOf(index), 16)},
                                 {"wireless", false},
                                 {"need_check_connected", false},
                                 {"hid_infos", QJsonArray{QJsonObject{{"hid_name", "hid_for_device"}}}}}};
    if (wireless)
        infos.append(QJsonObject{{"vid", QString::number(ARVELO_VENDOR_ID, 16)},
                                 {"pid", QString::number(WirelessPidOf(index), 16)},
                                 {"wireless", true},
                                 {"need_check_connected", false},
                                 {"hid_infos", QJsonArray{QJsonObject{{"hid_name", "hid_for_device"}}}}});
    QJsonObject o{{"id", ids[index]},
                  {"category", "HeadSet"},
                  {"displayName", QString("ARVELO %1").arg(ids[index])},
                  {"api",
                   QJsonObject{{"provider", provider},
                               {"guid_c_media", QString("{a1b2c3d4-0000-4000-8000-0000000000%1}").arg(index + 10)}}},
                  {"support_battery", battery},
                  {"hid_tws", tws},
                  {"dock_led", dock},
                  {"connect_infos", infos},
                  {"capabilities", caps}};
    if (light)
        o.insert("light", QJsonObject{{"modes", QJsonArray{QJsonObject{{"mode", "Constant"}}}}});
    return QJsonDocument(o).toJson();
}

inline platform::InMemoryAudioBackend::Endpoint SystemEndpoint(platform::AudioFlow flow, const QString& id, int index)
{
    platform::InMemoryAudioBackend::Endpoint e;
    e.flow = flow;
    e.id = id;
    e.volume = 0.5f;
    const QString name = QString("ARVELO device %1").arg(index);
    e.properties.append({platform::audiokey::kDeviceDesc, platform::AudioPropValue::FromText(name)});
    e.properties.append(
        {platform::audiokey::kFriendlyName, platform::AudioPropValue::FromText("Speakers (" + name + ")")});
    e.properties.append(
        {platform::audiokey::kFormFactor, platform::AudioPropValue::FromUInt(platform::kFormFactorUnknown)});
    e.properties.append(
        {QStringLiteral("{00000000-0000-0000-0000-000000000001},1"),
         platform::AudioPropValue::FromText("USB\\" + KeyOf(index).toUpper() + "&MI_00\\7&1B2C&0&0000")});
    return e;
}

// Counts the mutes sent to the headset.
class ViewConnecter : public hometest::TestConnecter {
public:
    using hometest::TestConnecter::TestConnecter;
    QList<bool> mutes;
    void SetDeviceMute(bool mute) override { mutes.append(mute); }
};

using testenv::FakeHub;

class World {
public:
    QTemporaryDir programDir;
    std::unique_ptr<cmfix::StandIn> lib;

    bool Init()
    {
        testenv::InitPathsInSandbox();
        SetConfLibProgramFolderForTests(testenv::ProgramDir());
        platform::AudioEndpointBackend::SetInstanceForTests(&Backend());
        // Playback and microphone endpoints of the full C-Media headset and the Obelyx model; the
        // wire-control headset has playback only.
        for (int index : {kCmFull, kObelyx, kCmWire}) {
            const QString n = QString::number(index);
            auto render = SystemEndpoint(platform::AudioFlow::Render, "render-" + n, index);
            render.sysFxDisabled = index == kCmWire ? 1 : 0; // its sound enhancements are off
            Backend().AddEndpoint(render);
            if (index != kCmWire)
                Backend().AddEndpoint(SystemEndpoint(platform::AudioFlow::Capture, "capture-" + n, index));
        }
        if (!HIDMgr::SetBackendForTesting(std::make_shared<NoDevicesBackend>()))
            return false;
        testenv::UseConnecter<ViewConnecter>();
        if (!testenv::WriteModelFiles(programDir.path(), kCount, Descriptor))
            return false;
        if (!testenv::WriteClosedServerAddress(programDir.path()))
            return false;
        Updater::SetProgramFolder(programDir.path());
        DeviceMgr::SetProgramFolder(programDir.path());
        if (Mgr()->GetDeviceCount() != kCount)
            return false;
        Mgr()->WaitForVerifications(); // packages are verified on a worker; the fixture's verdict comes last
        for (int i = 0; i < kCount; ++i) {
            Rec(i)->resourceComplete = true;
            Plug(i, false);
        }
        lib = std::make_unique<cmfix::StandIn>(ConfLibPath());
        return lib->IsLoaded();
    }

    static platform::InMemoryAudioBackend& Backend() { return cmfix::AudioBackend(); }
    static DeviceMgr* Mgr() { return DeviceMgr::Instance(); }
    static std::shared_ptr<DeviceMgr::DeviceIdInfo> Rec(int i) { return Mgr()->GetDevice(i); }
    static ViewConnecter* Connecter(int i) { return static_cast<ViewConnecter*>(Rec(i)->connecter.get()); }
    // The device's link: by cable (connect info 0) or through its receiver (1).
    static void Plug(int i, bool wireless)
    {
        Connecter(i)->OnDeviceOnlineChanged(wireless ? 0 : 1, false);
        Connecter(i)->OnDeviceOnlineChanged(wireless ? 1 : 0, true);
    }

    // The C-Media driver bound to a headset whose chip endpoints the stand-in offers.
    bool ConnectChip(int index)
    {
        cmfix::Unbind(AudioDriver_CMedia::Instance());
        lib->Reset();
        const QString key = KeyOf(index);
        lib->AddDevice(kConfLibFlowRender, 10, 7, 1, QString("{0.0.0.00000000}.{10}\\usb\\%1&mi_00").arg(key));
        lib->AddDevice(kConfLibFlowRender, 11, 4, 1, QString("{0.0.0.00000000}.{11}\\usb\\%1&mi_00").arg(key));
        lib->AddDevice(kConfLibFlowCapture, 20, 2, 1, QString("{0.0.1.00000000}.{20}\\usb\\%1&mi_00").arg(key));
        return AudioDriver_CMedia::Instance()->ConnectDevice(index, false);
    }
};

} // namespace viewtest
