#include "ProfileFixture.h"

#include "DeviceConnecter/HIDMgr.h"
#include "common/ProcessPaths.h"
#include "profiles/GlobalCfgInfo.h"
#include "registry/DeviceMgr.h"
#include "support/NoDevicesBackend.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QWidget>

#include <cstdio>

namespace proffix {

bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int StoreGlobalProfile(const QString& name, const QList<QPair<int, int>>& devices)
{
    QList<ConfigFileInfo> existing;
    ConfigMgr::Instance()->GetConfigFiles(-1, existing); // makes the table, as the page does
    GlobalCfgInfo info;
    info.name = name;
    QJsonObject body = GlobalDevicesBody(devices);
    return ConfigMgr::Instance()->CopyConfigFile(info, body) ? info.id : -1;
}

bool SaveShot(QWidget* widget, const QString& path)
{
    if (!widget->grab().toImage().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

QJsonObject ReadObject(const QString& path) { return QJsonDocument::fromJson(ReadBytes(path)).object(); }

bool StartRegistry(const QString& programFolder)
{
    testenv::InitPathsInSandbox();
    if (!HIDMgr::SetBackendForTesting(std::make_shared<NoDevicesBackend>()))
        return false;
    if (!QDir(programFolder).mkpath("data/devices"))
        return false;
    const QJsonObject headset{{"id", "headset"}, {"category", "HeadSet"}, {"displayName", "Headset"}};
    const QJsonObject thx{{"id", "thxset"},
                          {"category", "HeadSet"},
                          {"displayName", "THX set"},
                          {"api", QJsonObject{{"provider", "thx"}}},
                          {"capabilities", QJsonObject{{"Local_eq", true}}}};
    if (!WriteBytes(programFolder + "/data/devices/000_headset.json", QJsonDocument(headset).toJson())
        || !WriteBytes(programFolder + "/data/devices/001_thxset.json", QJsonDocument(thx).toJson()))
        return false;
    DeviceMgr::SetProgramFolder(programFolder);
    DeviceMgr* mgr = DeviceMgr::Instance();
    return mgr->GetDeviceCount() == 2 && mgr->GetDeviceId(kHeadset) == "headset" && mgr->GetDeviceId(kThx) == "thxset";
}

bool SetDefaultConfiguration(int deviceIndex, const QByteArray& bytes)
{
    const QString folder = DeviceMgr::PackageFolder(DeviceMgr::Instance()->GetDeviceId(deviceIndex));
    const QString path = folder + "/defaultconfiguration.json";
    if (bytes.isNull())
        return !QFile::exists(path) || QFile::remove(path);
    return QDir().mkpath(folder) && WriteBytes(path, bytes);
}

} // namespace proffix
