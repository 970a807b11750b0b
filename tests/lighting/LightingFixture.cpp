#include "LightingFixture.h"

#include "../DeviceConnecter/HeadsetFixture.h"
#include "common/ProcessPaths.h"
#include "lighting/LedEndpoint.h"
#include "lighting/LedSynMgr.h"
#include "registry/DeviceMgr.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>

namespace ledfix {

namespace {
QJsonObject Hid(const char* name, const char* feature)
{
    return QJsonObject{{"hid_name", name}, {"need_hid_service", true}, {"hid_path_feature", feature}};
}

QJsonObject Info(int pid, bool wireless, const QJsonArray& hids)
{
    return QJsonObject{{"vid", QString::number(simled::kVid, 16)},
                       {"pid", QString::number(pid, 16)},
                       {"wireless", wireless},
                       {"need_check_connected", false},
                       {"hid_infos", hids}};
}

QJsonObject Light(const QStringList& colors)
{
    const QJsonArray names{"Red", "Green", "Blue", "Yellow", "Cyan", "Magenta", "White"};
    QJsonArray modes;
    for (const char* m : {"Constant", "Breathe", "Repeat Color"})
        modes.append(QJsonObject{{"mode", m}, {"speed", true}, {"brightness", true}, {"pick_color", true}});
    return QJsonObject{{"default_colors", QJsonArray::fromStringList(colors)},
                       {"default_color_names", names},
                       {"modes", modes}};
}

// A list holding one list is built with <<: clang reads QJsonArray{inner} as a copy of inner.
QJsonArray Rect(double x, double y, double w, double h) { return QJsonArray{x, y, w, h}; }

const QStringList kColors{"FF0000", "00FF00", "0000FF", "FFFF00", "00FFFF", "FF00FF", "FFFFFF"};

QJsonObject Headset(const QString& id, const QJsonArray& infos, QJsonObject extra = {})
{
    extra.insert("thumbnail", "headset.svg");
    extra.insert("real_picture", "headset.svg");
    if (!extra.contains("light"))
        extra.insert("light", Light(kColors));
    if (!extra.contains("led_covers")) {
        extra.insert("led_covers", QJsonArray{"ring_led.svg"});
        extra.insert("cover_rects", QJsonArray() << Rect(0.1167, 0.5833, 0.2, 0.2));
    }
    return hsfix::Descriptor(id, infos, extra);
}

QJsonObject DockExtra(bool showAll)
{
    return QJsonObject{{"dock_led", true},
                       {"show_all_led_in_dockview", showAll},
                       {"thumbnail", "dock.svg"},
                       {"dock_light", Light(kColors)},
                       {"dock_led_covers", QJsonArray{"dock_strip.svg", "dock_pillar.svg"}},
                       {"dock_cover_rects", QJsonArray{Rect(0.25, 0.8, 0.5, 0.0333), Rect(0.485, 0.2667, 0.03, 0.4)}}};
}

QList<QJsonObject> Descriptors()
{
    QList<QJsonObject> d;
    QJsonObject kadrine{{"light", Light(kColors)},
                        {"led_covers", QJsonArray{"keyboard_led.svg"}},
                        {"cover_rects", QJsonArray() << Rect(0.025, 0.875, 0.95, 0.1)},
                        {"thumbnail", "keyboard.svg"},
                        {"real_picture", "keyboard.svg"},
                        {"category", "Keyboard"}};
    d << hsfix::Descriptor("kadrine", QJsonArray{Info(kKadrinePid, false, {Hid("hid_for_led", "mi_01")})}, kadrine);
    d << Headset("ravosk", QJsonArray{hsfix::ConnectInfo(kRavoskPid, false, false)});
    QJsonObject dock = DockExtra(false);
    dock.insert("thumbnail", "dock.svg");
    QJsonObject nolvari = Headset("nolvaridock",
                                  QJsonArray{Info(kNolvariDockPid, true,
                                                  {Hid("hid_for_device", "mi_03"), Hid("hid_for_led", "mi_04"),
                                                   Hid("hid_for_dockled", "mi_05")})},
                                  dock);
    nolvari.insert("thumbnail", "dock.svg");
    d << nolvari;
    QJsonObject corvith = Headset("corvithdock", QJsonArray{hsfix::ConnectInfo(0x4103, true, false)}, DockExtra(true));
    corvith.insert("real_picture", "dock.svg");
    d << corvith;
    d << Headset("zentho", QJsonArray{Info(kZenthoPid, false, {Hid("hid_for_device", "mi_03")})});
    QJsonObject wexmorLight = Light({"EE1100", "00FF00", "0000FF", "FFFF00", "00FFFF", "FF00FF", "FFFFFF"});
    d << Headset("wexmor", QJsonArray{Info(kWexmorPid, false, {Hid("hid_for_device", "mi_03")})},
                 QJsonObject{{"light", wexmorLight},
                             {"led_covers", QJsonArray{"ring_led.svg", "mic_led.svg"}},
                             {"cover_rects",
                              QJsonArray{Rect(0.1167, 0.5833, 0.2, 0.2), Rect(0.42, 0.9, 0.053, 0.053)}}});
    d << Headset("obelyx", QJsonArray{hsfix::ConnectInfo(0x4106, false, false)});
    d << Headset("Ravosk", QJsonArray{hsfix::ConnectInfo(0x4107, false, false)});
    d << Headset("test", QJsonArray{hsfix::ConnectInfo(kBatteryPid, false, false)},
                 QJsonObject{{"led_check_battery", true}});
    QJsonObject pelvane = DockExtra(false);
    pelvane.insert("dock_led_covers", QJsonArray{"dock_strip.svg"});
    pelvane.insert("dock_cover_rects", QJsonArray() << Rect(0.25, 0.8, 0.5, 0.0333));
    d << Headset("pelvanedock",
                 QJsonArray{Info(kPelvaneDockPid, true,
                                 {Hid("hid_for_device", "mi_03"), Hid("hid_for_led", "mi_04"),
                                  Hid("hid_for_dockled", "mi_05")})},
                 pelvane);
    return d;
}

bool CopyArt(const QString& id)
{
    const QString folder = DeviceMgr::PackageFolder(id) + "thumbnail/";
    if (!QDir().mkpath(folder))
        return false;
    const QString art = testenv::SourceDir() + "/tests/lighting/art/";
    for (const QString& name : QDir(art).entryList({"*.svg"})) {
        QFile::remove(folder + name);
        if (!QFile::copy(art + name, folder + name))
            return false;
    }
    return true;
}
} // namespace

bool Start(const std::shared_ptr<simhid::SimHidBackend>& backend)
{
    const QList<QJsonObject> descriptors = Descriptors();
    if (!hsfix::StartRegistry(backend, descriptors))
        return false;
    for (const QJsonObject& d : descriptors) {
        if (!CopyArt(d.value("id").toString()))
            return false;
    }
    // Endpoints load their pictures when made: after the pictures are in place.
    return LedSynMgr::Instance()->GetLedEndpoint(kKadrine) != nullptr;
}

void Stop()
{
    LedSynMgr::Release();
    hsfix::StopRegistry();
}

QString CacheFile(int device)
{
    return g_appDataDir + "/DeviceProperties/LedCache_" + DeviceMgr::Instance()->GetDeviceId(device) + ".json";
}

QString ReadCacheText(int device)
{
    QFile f(CacheFile(device));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool WriteCacheText(int device, const QByteArray& text)
{
    QFile f(CacheFile(device));
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

} // namespace ledfix
