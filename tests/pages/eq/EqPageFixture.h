#pragma once
// A graphic equaliser page built as the settings view builds it, on a hub of the test's choice,
// and the maker presets its device reads.
#include "pages/eq/PropertyEQ.h"

#include "common/ProcessPaths.h"
#include "registry/DeviceMgr.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QWidget>

namespace eqpage {

// Game: FPS (two sub-equalisers) and MOBA; Music: Pop; Movie: Cinema. English names.
inline QByteArray PresetText()
{
    return R"({"render":{"band_count":10,"precision":10,"max_db":20,
      "band_value":["30Hz","60Hz","120Hz","250Hz","500Hz","1KHz","2KHz","4KHz","8KHz","16KHz"],
      "eq_game":[{"name_en":"FPS","eq_name_en":["Footsteps","Gunfire"],
                  "eqs":[[-2,-1,0,1,2,3,4,5,6,7],[1,1,1,1,1,1,1,1,1,1]]},
                 {"name_en":"MOBA","eqs":[[3,2,1,0,0,0,1,2,3,4]]}],
      "eq_music":[{"name_en":"Pop","eqs":[[1,2,3,2,1,0,0,1,2,3]]}],
      "eq_movie":[{"name_en":"Cinema","eqs":[[4,3,2,1,0,0,1,2,3,4],[0,0,0,0,5,5,0,0,0,0],[2,2,2,2,2,2,2,2,2,2]]}]},
      "capture":{"band_count":10,"precision":10,"max_db":20}})";
}

inline bool InstallPresets(const QString& deviceId)
{
    g_settings->setValue("language_index", 1);
    const QString folder = DeviceMgr::PackageFolder(deviceId);
    QDir().mkpath(folder);
    QFile f(folder + "/preseteq.json");
    return f.open(QIODevice::WriteOnly) && f.write(PresetText()) > 0;
}

inline QString SettingKey(const char* prefix, int device, bool capture)
{
    return QLatin1String(prefix) + DeviceMgr::Instance()->GetDeviceId(device) + (capture ? "_capture" : "_render");
}

inline void ClearSelectionSettings(int device)
{
    for (const char* p : {"eq_mode_", "eq_index_", "eq_index_sub_"})
        for (bool c : {false, true})
            g_settings->remove(SettingKey(p, device, c));
}

// Owns the page and its two widgets, in the view's calling order.
struct Page {
    QObject owner;
    PropertyEQ* eq = nullptr;
    QWidget* left = nullptr;
    QWidget* right = nullptr;

    Page(ParamSynCenter* hub, int device, bool capture, bool bind = true)
    {
        eq = new PropertyEQ(&owner, hub, device, capture);
        left = eq->InitUI();
        right = eq->InitExtraUI();
        left->show(); // the view shows them before it binds
        right->show();
        if (bind) {
            eq->BindUI2DataCenter();
            eq->RetranslateUI();
        }
    }
    ~Page()
    {
        delete eq; // writes the selection and the user list
        delete left;
        delete right;
    }
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;
};

} // namespace eqpage
