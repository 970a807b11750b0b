#pragma once
// The simulated set as ARVELO_SIMULATE=1 meets it, for the main window's suites and screenshot
// program: the device libraries of the program folder, the resource packages drawn by
// sim_resources and served by the maker-server stand-in, and the updater pointed at that server.
#include "CMediaSDK/ConfLib.h"
#include "CmXearSDK/XearSDK.h"
#include "JMSDK/HIDUsbApi.h"
#include "JMSDK/MouseLibrary.h"
#include "MakerServer.h"
#include "SimResources.h"
#include "registry/DeviceMgr.h"
#include "shell/Updater.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace simset {

struct ServedSet {
    QTemporaryDir serverRoot, updaterFolder; // the updater folder's server.dat names the server
    std::unique_ptr<makerserver::MakerServer> server;
};

// Points the device libraries at `programDir`, publishes the packages and serves them on a free
// port. False with `error` set when any step fails.
inline bool Serve(ServedSet& set, const QString& programDir, QString* error)
{
    DeviceMgr::SetProgramFolder(programDir);
    MouseLibrary::SetPathForTesting(programDir + QStringLiteral("/" HIDUSB_LIBRARY_FILE));
    SetConfLibProgramFolderForTests(programDir);
    XearSDK::SetProgramFolderForTests(programDir);
    if (!simresources::Publish(programDir + "/data/devices", set.serverRoot.path(), programDir + "/7z", error))
        return false;
    set.server = std::make_unique<makerserver::MakerServer>(set.serverRoot.path());
    QFile serverFile(set.updaterFolder.path() + "/server.dat");
    if (!set.server->Listen(false, 0) || !serverFile.open(QIODevice::WriteOnly)
        || serverFile.write(set.server->BaseUrl().toUtf8()) <= 0
        || !QFile::copy(programDir + "/ver.xml", set.updaterFolder.path() + "/ver.xml")) {
        *error = QStringLiteral("cannot start the maker-server stand-in");
        return false;
    }
    serverFile.close();
    Updater::SetProgramFolder(set.updaterFolder.path());
    return true;
}

// The program folder as links in `mirror`, without the shipped minimum firmware versions: a card
// whose device must be upgraded first opens no view, and a suite that opens every view has no
// upgrade to run.
inline bool MirrorWithoutMinimumVersions(const QTemporaryDir& mirror, const QString& programDir)
{
    const QDir from(programDir);
    for (const QString& name : from.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (name == QLatin1String("firmwareversions_expected.json"))
            continue;
        if (!QFile::link(from.absoluteFilePath(name), mirror.filePath(name)))
            return false;
    }
    return true;
}

// Every simulated device has confirmed its connection and has its package in place.
inline bool AllConnectedWithPackages()
{
    DeviceMgr* mgr = DeviceMgr::Instance();
    int connected = 0;
    for (int i = 0; i < mgr->GetDeviceCount(); ++i) {
        if (mgr->IsDeviceConnected(i) && !mgr->GetDevice(i)->resourceComplete)
            return false;
        connected += mgr->IsDeviceConnected(i);
    }
    return connected >= 7;
}

} // namespace simset
