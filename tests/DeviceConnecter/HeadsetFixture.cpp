#include "HeadsetFixture.h"

#include "DeviceConnecter/DeviceConnecter.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTest>

#include <memory>

namespace hsfix {

namespace {
long long g_handledReports = 0; // user-interface thread
QTemporaryDir& ProgramFolder()
{
    static QTemporaryDir dir;
    return dir;
}

std::mutex g_hookMutex;
std::function<void(const std::vector<uchar>&)> g_handoverHook; // under g_hookMutex

QJsonObject Hid(const char* name, const char* feature, bool read = true)
{
    return QJsonObject{{"hid_name", name}, {"need_hid_service", read}, {"hid_path_feature", feature}};
}
} // namespace

QJsonObject ConnectInfo(int pid, bool wireless, bool needCheck, bool readLed)
{
    const QJsonArray hid{Hid("hid_for_device", "MI_03"), Hid("hid_for_led", "mi_04", readLed)};
    return QJsonObject{{"vid", QString::number(kVid, 16)},
                       {"pid", QString::number(pid, 16)},
                       {"wireless", wireless},
                       {"need_check_connected", needCheck},
                       {"hid_infos", hid}};
}

QJsonObject Descriptor(const QString& id, const QJsonArray& connectInfos, const QJsonObject& extra)
{
    QJsonObject o{{"id", id}, {"category", "HeadSet"}, {"displayName", id}, {"connect_infos", connectInfos}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

bool StartRegistry(const std::shared_ptr<simhid::SimHidBackend>& backend, const QList<QJsonObject>& descriptors)
{
    testenv::InitPathsInSandbox();
    if (!HIDMgr::SetBackendForTesting(backend))
        return false;
    // Connected before any connecter, so it runs before they are handed a report.
    QObject::connect(
        &HIDMgr::Instance(), &HIDMgr::dataReceived, &HIDMgr::Instance(),
        [](HidDevID, const std::vector<uchar>& data) {
            std::lock_guard<std::mutex> guard(g_hookMutex);
            if (g_handoverHook)
                g_handoverHook(data);
        },
        Qt::DirectConnection);
    const QString root = ProgramFolder().path();
    if (!QDir(root).mkpath("data/devices"))
        return false;
    for (int i = 0; i < descriptors.size(); ++i) {
        QFile f(QString("%1/data/devices/%2_%3.json")
                    .arg(root)
                    .arg(i, 3, 10, QChar('0'))
                    .arg(descriptors[i].value("id").toString()));
        if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(descriptors[i]).toJson()) <= 0)
            return false;
    }
    DeviceMgr::SetProgramFolder(root);
    DeviceMgr* mgr = DeviceMgr::Instance();
    mgr->WaitForVerifications();
    // Connected after the connecters: a report's count comes after the connecters handled it.
    static QObject counter;
    QObject::connect(
        &HIDMgr::Instance(), &HIDMgr::dataReceived, &counter, [] { ++g_handledReports; }, Qt::QueuedConnection);
    // The headsets' resource packages count as installed: these suites talk to devices, not to the server.
    for (int i = 0; i < mgr->GetDeviceCount(); ++i)
        mgr->GetDevice(i)->resourceComplete = true;
    return mgr->GetDeviceCount() == descriptors.size();
}

bool WaitReportsHandled()
{
    if (!QTest::qWaitFor([] { return g_handledReports == simhid::DeliveredInputReports(); }, 10000))
        return false;
    // A handled report can post further work (the connecter hands its parameter updates on through
    // a queued signal): let two rounds of posted events run after it.
    for (int round = 0; round < 2; ++round) {
        auto reached = std::make_shared<bool>(false);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [reached] { *reached = true; }, Qt::QueuedConnection);
        if (!QTest::qWaitFor([reached] { return *reached; }, 10000))
            return false;
    }
    return true;
}

void SetHandoverHook(std::function<void(const std::vector<uchar>&)> hook)
{
    std::lock_guard<std::mutex> guard(g_hookMutex);
    g_handoverHook = std::move(hook);
}

void StopRegistry()
{
    DeviceMgr::Instance()->Shutdown();
    QCoreApplication::processEvents();
}

int IndexOf(const QString& id)
{
    DeviceMgr* mgr = DeviceMgr::Instance();
    for (int i = 0; i < mgr->GetDeviceCount(); ++i) {
        if (mgr->GetDeviceId(i) == id)
            return i;
    }
    return -1;
}

void Plug(simhid::SimHidBackend& backend, const std::shared_ptr<simhid::SimHidDevice>& device)
{
    backend.Plug(device);
    DeviceMgr::Instance()->ScanDevices();
    QCoreApplication::processEvents();
}

void Unplug(simhid::SimHidBackend& backend, const std::shared_ptr<simhid::SimHidDevice>& device)
{
    backend.Unplug(device);
    DeviceMgr::Instance()->ScanDevices();
    QCoreApplication::processEvents();
}

UiProbe::UiProbe(ParamSynCenter* hub, int id)
{
    auto* endpoint = new ParamEndpoint(
        this, kEndpointUi,
        [this](EndpointType source, const QVariant& value) {
            values.append(value);
            sources.append(source);
            held = value;
        },
        [this](EndpointType) { return held; });
    hub->BindEndpoint(id, endpoint);
}

} // namespace hsfix
