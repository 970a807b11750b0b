#include "FuzzCore.h"

#include "FuzzSupport.h"

#include "DeviceConnecter/HIDMgr.h"
#include "registry/DeviceMgr.h"
#include "support/NoDevicesBackend.h"
#include "support/TestEnv.h"
#include "widgets/ModalAnswerHook.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>

#include <memory>

namespace fuzzcore {

void Init()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv); // to the end of the process, as the core's singletons
    fuzzsupport::InitApplication();
    testenv::InitPathsInSandbox();
    HIDMgr::SetBackendForTesting(std::make_shared<NoDevicesBackend>());
    SetModalAnswerHook([](const ModalQuestion&) { return std::optional<ModalAnswer>(ModalAnswer{}); });
}

QString NewFolder(const QString& name)
{
    const QString path = testenv::SandboxDir() + "/fuzz-" + name + "/";
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

DeviceMgr* StartHeadsetRegistry(const QString& id)
{
    const QString folder = NewFolder(id + "-descriptors");
    const QByteArray descriptor = QStringLiteral(
                                      R"({"id":"%1","category":"HeadSet","displayName":"Fuzz %1","resource_version":1,)"
                                      R"("connect_infos":[{"vid":"35DE","pid":"4002","wireless":true,)"
                                      R"("need_check_connected":true,"hid_infos":[{"hid_name":"hid_for_device",)"
                                      R"("need_hid_service":true,"hid_path_feature":"mi_03"}]}]})")
                                      .arg(id)
                                      .toUtf8();
    fuzzsupport::WriteFile(folder + "001_" + id + ".json", descriptor);
    return new DeviceMgr(folder);
}

void Settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace fuzzcore
