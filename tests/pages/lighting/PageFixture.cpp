#include "PageFixture.h"

#include "../../DeviceConnecter/HeadsetFixture.h"
#include "LightTestSupport.h"
#include "common/ProcessPaths.h"
#include "lighting/LedSynMgr.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

namespace pagefix {

namespace {
QJsonObject Hid(const char* name, const char* feature)
{
    return QJsonObject{{"hid_name", name}, {"need_hid_service", true}, {"hid_path_feature", feature}};
}

QJsonObject Info(int pid)
{
    return QJsonObject{{"vid", QString::number(simheadset::VendorId(), 16)},
                       {"pid", QString::number(pid, 16)},
                       {"wireless", true},
                       {"need_check_connected", false},
                       {"hid_infos", QJsonArray{Hid("hid_for_device", "mi_03"), Hid("hid_for_led", "mi_04"),
                                                Hid("hid_for_dockled", "mi_05")}}};
}

QJsonObject Mode(const char* name, bool speed, bool bright, bool pick, bool any)
{
    return QJsonObject{{"mode", name},
                       {"speed", speed},
                       {"brightness", bright},
                       {"pick_color", pick},
                       {"any_color", any}};
}

QJsonObject Light(const QJsonArray& modes)
{
    return QJsonObject{{"default_colors", QJsonArray{"FF2200", "00FF00", "0000FF"}},
                       {"default_color_names", QJsonArray{"Red", "Green", "Blue"}},
                       {"modes", modes}};
}

QJsonObject Headset(const char* id, int pid, const QJsonObject& dockLight, bool guard)
{
    const QJsonArray modes{Mode("Constant", true, true, true, true), Mode("Breathe", true, false, true, false),
                           Mode("Repeat Color", false, false, false, false)};
    return hsfix::Descriptor(id, QJsonArray{Info(pid)},
                             QJsonObject{{"thumbnail", "headset.svg"},
                                         {"real_picture", "headset.svg"},
                                         {"led_covers", QJsonArray{"ring_led.svg"}},
                                         {"cover_rects", QJsonArray() << QJsonArray{0.1167, 0.5833, 0.2, 0.2}},
                                         {"dock_led_covers", QJsonArray{"dock_strip.svg"}},
                                         {"dock_cover_rects", QJsonArray() << QJsonArray{0.25, 0.8, 0.5, 0.0333}},
                                         {"support_battery", true},
                                         {"led_check_battery", guard},
                                         {"dock_led", true},
                                         {"capabilities", QJsonObject{{"microphone_led", true}}},
                                         {"light", Light(modes)},
                                         {"dock_light", dockLight}});
}
} // namespace

int Pid(int device) { return 0x4301 + device; }

bool Start(const std::shared_ptr<simhid::SimHidBackend>& backend)
{
    const QJsonObject dock = Light(
        {Mode("Constant", true, true, true, false), Mode("Breathe", true, true, true, false)});
    QJsonObject bare{{"default_colors", QJsonArray{"123456"}}, {"modes", QJsonArray{}}};
    const QList<QJsonObject> descriptors{Headset("corvithdock", Pid(kDocked), dock, true),
                                         Headset("corvith", Pid(kBareDock), bare, false),
                                         Headset("kestrane", Pid(kNoEndpoint), dock, false),
                                         Headset("pelvanedock", Pid(kUnplugged), dock, true)};
    if (!hsfix::StartRegistry(backend, descriptors))
        return false;
    for (const QJsonObject& d : descriptors) {
        if (!lighttest::CopyArt(d.value("id").toString(), {"headset.svg", "ring_led.svg", "dock_strip.svg"}))
            return false;
    }
    return LedSynMgr::Instance()->GetLedEndpoint(kDocked) && !LedSynMgr::Instance()->GetLedEndpoint(kNoEndpoint);
}

void Stop()
{
    LedSynMgr::Release();
    hsfix::StopRegistry();
}

std::shared_ptr<simheadset::SimHeadset> MakeHeadset(int device)
{
    simheadset::SimHeadsetOptions o;
    o.pid = Pid(device);
    o.link = simheadset::Link::Receiver;
    o.dockLedInterface = true;
    return std::make_shared<simheadset::SimHeadset>(o);
}

} // namespace pagefix
