#include "SyncFixture.h"

#include "../../DeviceConnecter/HeadsetFixture.h"
#include "LightTestSupport.h"
#include "common/ProcessPaths.h"
#include "lighting/LedSynMgr.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

namespace syncfix {

namespace {
QJsonObject Hid(const char* name, const char* feature)
{
    return QJsonObject{{"hid_name", name}, {"need_hid_service", true}, {"hid_path_feature", feature}};
}

QJsonObject Mode(const char* name, bool speed, bool bright, bool anyColor)
{
    return QJsonObject{{"mode", name},
                       {"speed", speed},
                       {"brightness", bright},
                       {"pick_color", true},
                       {"any_color", anyColor}};
}

QJsonObject Headset(const char* id, int pid, const QJsonArray& colors, const QJsonArray& names, const QJsonArray& modes)
{
    return hsfix::Descriptor(id, QJsonArray{hsfix::ConnectInfo(pid, false, false)},
                             QJsonObject{{"thumbnail", "headset.svg"},
                                         {"real_picture", "headset.svg"},
                                         {"led_covers", QJsonArray{"ring_led.svg"}},
                                         {"cover_rects", QJsonArray() << QJsonArray{0.1167, 0.5833, 0.2, 0.2}},
                                         {"light", QJsonObject{{"default_colors", colors},
                                                               {"default_color_names", names},
                                                               {"modes", modes}}}});
}
} // namespace

int Pid(int device) { return 0x4201 + device; }

bool Start(const std::shared_ptr<simhid::SimHidBackend>& backend)
{
    const QList<QJsonObject> descriptors{
        Headset("nolvari", Pid(kAlpha), {"FF0000", "00FF00", "00C8FF", "0000FF"}, {"Red", "Green", "ice_blue", "Blue"},
                {Mode("Constant", true, true, false), Mode("Breathe", true, true, false),
                 Mode("Racing horse", true, false, false)}),
        Headset("corvith", Pid(kBeta), {"EE1100", "33CCFF", "FFFFFF"}, {"Red", "ice_blue", "White"},
                {Mode("Breathe", true, false, false), Mode("Constant", true, true, false)}),
        Headset("test", Pid(kGamma), {"DD0000", "00FF00"}, {"Red", "Green"},
                {Mode("Constant", true, true, true), Mode("Breathe", true, true, true),
                 Mode("Racing horse", true, true, true)}),
    };
    QList<QJsonObject> all = descriptors;
    QJsonObject queried = hsfix::Descriptor(
        "ravosk", QJsonArray{hsfix::ConnectInfo(Pid(kQueried), true, true)},
        QJsonObject{{"thumbnail", "headset.svg"},
                    {"light", QJsonObject{{"default_colors", QJsonArray{"FF0000"}},
                                          {"default_color_names", QJsonArray{"Red"}},
                                          {"modes", QJsonArray{Mode("Constant", true, true, false)}}}}});
    all.append(queried);
    const QJsonObject dockLight{{"default_colors", QJsonArray{"FF0000", "00FF00"}},
                                {"default_color_names", QJsonArray{"Red", "Green"}},
                                {"modes",
                                 QJsonArray{Mode("Constant", true, true, true), Mode("Breathe", true, true, true)}}};
    const QJsonObject dockInfo{{"vid", QString::number(simled::kVid, 16)},
                               {"pid", QString::number(Pid(kDock), 16)},
                               {"wireless", true},
                               {"need_check_connected", false},
                               {"hid_infos", QJsonArray{Hid("hid_for_device", "mi_03"), Hid("hid_for_led", "mi_04"),
                                                        Hid("hid_for_dockled", "mi_05")}}};
    all.append(hsfix::Descriptor("corvithdock", QJsonArray{dockInfo},
                                 QJsonObject{{"thumbnail", "headset.svg"},
                                             {"real_picture", "headset.svg"},
                                             {"dock_led", true},
                                             {"light", dockLight},
                                             {"dock_light", dockLight},
                                             {"led_covers", QJsonArray{"ring_led.svg"}},
                                             {"cover_rects", QJsonArray() << QJsonArray{0.1167, 0.5833, 0.2, 0.2}},
                                             {"dock_led_covers", QJsonArray{"ring_led.svg"}},
                                             {"dock_cover_rects", QJsonArray() << QJsonArray{0.4, 0.8, 0.2, 0.1}}}));
    if (!hsfix::StartRegistry(backend, all))
        return false;
    for (const QJsonObject& d : all) {
        if (!lighttest::CopyArt(d.value("id").toString(), {"headset.svg", "ring_led.svg"}))
            return false;
    }
    return LedSynMgr::Instance()->GetLedEndpoint(kAlpha) != nullptr;
}

void Stop()
{
    LedSynMgr::Release();
    hsfix::StopRegistry();
}

} // namespace syncfix
