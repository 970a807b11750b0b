// The receiver and paired-device upgrade row through the real receiver library (its C interface)
// against the simulated receiver over the in-process transport.
#include "FirmwareUpgrade/DeviceFirmwareInfo.h"
#include "FirmwareUpgrade/UpgradeCenter.h"
#include "FirmwareUpgrade/UpgradeItem_JL_backup.h"
#include "FirmwareUpgrade/UpgradeTables.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"
#include "widgets/ModalAnswerHook.h"
#include "widgets/OpenInBrowser.h"

#include "RadiolinkTestSupport.h"
#include "SimUpdateModel.h"
#include "UpgradeFixture.h"
#include "radiolink_sim.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

using namespace upgradetest;

using testenv::Md5;

namespace {

QByteArray Image(int size, int seed)
{
    QByteArray image(size, 0);
    for (int i = 0; i < size; ++i)
        image[i] = static_cast<char>((i * 31 + seed) & 0xFF);
    return image;
}

QByteArray Bytes(const simreceiver::Bytes& b)
{
    return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
}

// A receiver with its earbuds behind it, on the simulated transport.
struct Receiver {
    explicit Receiver(const QByteArray& deviceImage, const QByteArray& receiverImage, bool withDevice = true)
        : sim(radiolink::CurrentAuthConfig())
        , model(sim)
    {
        simreceiver::SimDevice receiver;
        receiver.channel = 2;
        receiver.name = "receiver";
        model.AddDevice(receiver);
        simreceiver::SimUpdateTarget t;
        t.imageLength = static_cast<size_t>(receiverImage.size());
        model.SetTarget(2, t);
        if (withDevice) {
            simreceiver::SimDevice buds;
            buds.channel = 3;
            buds.name = "earbuds";
            model.AddDevice(buds);
            t.imageLength = static_cast<size_t>(deviceImage.size());
            model.SetTarget(3, t);
        }
    }
    simreceiver::SimReceiver sim;
    simreceiver::SimUpdateModel model;
};

// Lists interface paths of our choice and opens each on one of the simulated receivers.
class Transport {
public:
    void Add(const std::string& path, Receiver* receiver)
    {
        paths.push_back(path);
        receivers.push_back(receiver);
    }
    void Install()
    {
        interfaces.clear();
        for (const std::string& p : paths)
            interfaces.push_back({"HID\\VID_35DE", p.c_str(), "receiver"});
        const RadiolinkTransportHooks* sim = receivers.front()->sim.Hooks();
        hooks = *sim;
        hooks.user = this;
        hooks.interfaceCount = static_cast<int>(interfaces.size());
        hooks.interfaces = interfaces.data();
        hooks.open = [](void* user, const char* path) -> void* {
            auto* self = static_cast<Transport*>(user);
            for (size_t i = 0; i < self->paths.size(); ++i) {
                if (self->paths[i] == path) {
                    self->opens.push_back(path);
                    const RadiolinkTransportHooks* h = self->receivers[i]->sim.Hooks();
                    return h->open(h->user, simreceiver::SimReceiver::kPath);
                }
            }
            return nullptr;
        };
        radiolink_set_transport_hooks(&hooks);
    }
    ~Transport() { radiolink_set_transport_hooks(nullptr); }

    std::vector<std::string> paths;
    std::vector<Receiver*> receivers;
    std::vector<RadiolinkSimInterface> interfaces;
    RadiolinkTransportHooks hooks{};
    std::vector<std::string> opens; // the library's thread opens: read on the test thread after the run
};

const std::string kPath = "\\\\?\\hid#vid_35de&pid_0f07&mi_03#7&1a2b&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}";

} // namespace

class TestReceiverUpgrade : public QObject {
    Q_OBJECT
    Registry m_registry;
    std::unique_ptr<ScriptedModalAnswers> m_unexpectedBoxes;
    QByteArray m_deviceImage = Image(3000, 7);
    QByteArray m_receiverImage = Image(2500, 3);
    QList<QUrl> m_opened;

    QString Folder() const { return g_appDataDir + "/firmwareupgrade/double"; }

    void WritePackage()
    {
        QDir().mkpath(Folder());
        const QJsonObject entry{
            {"md5", Md5("zip")},
            {"url", "https://localhost/double.zip"},
            {"device_delta", QJsonObject{{"version", "2.0.0"}, {"md5", Md5(m_deviceImage)}, {"filename", "delta.ufw"}}},
            {"dongle", QJsonObject{{"version", "2.0.0"}, {"md5", Md5(m_receiverImage)}, {"filename", "dongle.ufw"}}}};
        QFile json(Folder() + "/files.json");
        QVERIFY(json.open(QIODevice::WriteOnly));
        json.write(QJsonDocument(QJsonObject{{"double", entry}}).toJson());
        QFile delta(Folder() + "/delta.ufw");
        QVERIFY(delta.open(QIODevice::WriteOnly));
        delta.write(m_deviceImage);
        QFile dongle(Folder() + "/dongle.ufw");
        QVERIFY(dongle.open(QIODevice::WriteOnly));
        dongle.write(m_receiverImage);
    }

    static UpgradeItem_JL_backup* Row(UpgradeCenter& centre)
    {
        for (const auto& item : centre.UpgradeModel()->Items()) {
            if (item->GetDeviceIndex() == kDouble)
                return static_cast<UpgradeItem_JL_backup*>(item.get());
        }
        return nullptr;
    }

    // Starts the row as its button does.
    static bool Start(UpgradeCenter& centre, UpgradeItem_JL_backup* row)
    {
        if (centre.CheckBusy(true) != 0 || !row->StartUpgrade())
            return false;
        return centre.SetBusyState(1);
    }

    static bool Marker(const char* module)
    {
        return g_settings->value(QString("upgrade_failed_double_%1").arg(module), false).toBool();
    }

public slots:
    void OpenUrl(const QUrl& url) { m_opened << url; }

private slots:
    void initTestCase()
    {
        QVERIFY(m_registry.Init());
        LogCapture::Install();
        // The library's own settings (its default key and timing) serve: the program reaches it
        // only through its C interface.
        UpgradeItem_JL_backup::SetDevicePauseMs(1);
        QDesktopServices::setUrlHandler("http", this, "OpenUrl");
        QDesktopServices::setUrlHandler("https", this, "OpenUrl");
        m_unexpectedBoxes = std::make_unique<ScriptedModalAnswers>();
    }
    void init()
    {
        Registry::ResetAll();
        QDir(g_appDataDir + "/firmwareupgrade").removeRecursively();
        WritePackage();
        Registry::Mgr()->GetDevice(kDouble)->hid_tws = false;
        Registry::Connecter(kDouble)->ConnectWireless();
        Registry::Connecter(kDouble)->SetVersions(Ver(1, 0, 0), Ver(1, 0, 0));
        m_opened.clear();
        LogCapture::Clear();
    }
    void cleanupTestCase()
    {
        QDesktopServices::unsetUrlHandler("http");
        QDesktopServices::unsetUrlHandler("https");
        QCOMPARE(m_unexpectedBoxes->Unexpected(), 0);
        m_unexpectedBoxes.reset();
        Updater::Release();
    }

    void endToEnd()
    {
        Receiver receiver(m_deviceImage, m_receiverImage);
        Transport transport;
        transport.Add(kPath, &receiver);
        transport.Install();
        UpgradeCenter centre(nullptr);
        UpgradeItem_JL_backup* row = Row(centre);
        QCOMPARE(centre.GetFirmwareInfo(kDouble)->GetPackageState(), 2);
        QList<int> progress;
        connect(row, &UpgradeItem::dataChanged, this, [&] {
            if (row->GetState() == 2 && (progress.isEmpty() || progress.last() != row->GetProgress()))
                progress << row->GetProgress();
        });
        QSignalSpy reported(row, &UpgradeItem::upgradeProgress_thread);
        ScriptedModalAnswers answers;
        answers.Answer(2).Answer(2); // "Start Upgrade", then the result box
        QElapsedTimer clock;
        clock.start();
        QVERIFY(Start(centre, row));
        QCOMPARE(row->GetState(), 2);
        QVERIFY(Marker("dongle") && Marker("device"));
        QCOMPARE(centre.CheckBusy(false), 1);
        QTRY_COMPARE_WITH_TIMEOUT(row->GetState(), 4, 60000);
        QVERIFY(clock.elapsed() < 10000); // fast, and still a success
        QTRY_COMPARE(centre.CheckBusy(false), 0);
        QCOMPARE(Bytes(receiver.model.Received(3)), m_deviceImage);
        QCOMPARE(Bytes(receiver.model.Received(2)), m_receiverImage);
        QCOMPARE(answers.Asked().size(), 2);
        QCOMPARE(answers.Asked()[1].text, QString("Update complete, Manually restart earbuds for optimal experience."));
        QVERIFY(!Marker("dongle") && !Marker("device"));
        QCOMPARE(row->GetProgress(), 0);
        QVERIFY(progress.contains(100));
        // Every library report reaches the row, in order: the earbuds' run, then the receiver's,
        // each rising to 100.
        QList<int> values;
        for (const QList<QVariant>& r : reported)
            values << r[0].toInt();
        QCOMPARE(values.count(100), 2);
        const int split = values.indexOf(100) + 1;
        for (const QList<int>& run : {values.mid(0, split), values.mid(split)}) {
            QVERIFY(!run.isEmpty());
            QCOMPARE(run.last(), 100);
            QVERIFY(std::is_sorted(run.begin(), run.end()));
        }
        QVERIFY(LogCapture::Contains("m_upgrade_count1"));
        QVERIFY(LogCapture::Contains("m_upgrade_count2"));
        // One interface, opened once for the whole run.
        QCOMPARE(transport.opens.size(), size_t(1));
    }

    // The program's end during the earbuds' pass: that pass runs to its end, the receiver's pass
    // after it is skipped, and both are logged; the end is told once the worker has ended.
    void endForQuitSkipsTheReceiverPass()
    {
        Receiver receiver(m_deviceImage, m_receiverImage);
        Transport transport;
        transport.Add(kPath, &receiver);
        transport.Install();
        UpgradeCenter centre(nullptr);
        UpgradeItem_JL_backup* row = Row(centre);
        bool asked = false;
        bool waits = false;
        bool ended = false;
        // On the worker, at the pass's first report: the end is asked for while the pass runs.
        connect(
            row, &UpgradeItem::upgradeProgress_thread, row,
            [&](int) {
                if (std::exchange(asked, true))
                    return;
                QMetaObject::invokeMethod(
                    this, [&] { waits = centre.EndUpgradesForQuit([&] { ended = true; }); },
                    Qt::BlockingQueuedConnection);
            },
            Qt::DirectConnection);
        ScriptedModalAnswers answers;
        answers.Answer(2); // "Start Upgrade"
        QVERIFY(Start(centre, row));
        QTRY_VERIFY_WITH_TIMEOUT(ended, 60000);
        QVERIFY(waits);
        QVERIFY(!row->IsWorkerRunning());
        QCOMPARE(Bytes(receiver.model.Received(3)), m_deviceImage);
        QVERIFY(Bytes(receiver.model.Received(2)).isEmpty());
        QVERIFY2(LogCapture::Contains("Upgrade: device pass 1, under way when the upgrade was stopped, completed"),
                 qPrintable(LogCapture::Lines(el::Level::Warning).join('\n')));
        QVERIFY(LogCapture::Contains("Upgrade: receiver pass skipped: the upgrade was stopped"));
        QVERIFY(Marker("dongle") && Marker("device")); // nothing confirmed
    }

    // The question before the start closes when the receiver goes away under it; nothing starts.
    void questionClosesWhenTheReceiverGoes()
    {
        UpgradeCenter centre(nullptr);
        UpgradeItem_JL_backup* row = Row(centre);
        ScriptedModalAnswers answers;
        answers.PassThrough();
        QVERIFY(
            StartGivesUpWhenTheDeviceGoes(row, this, [] { Registry::Connecter(kDouble)->SetOnline(false, false); }));
        QCOMPARE(answers.Asked().size(), 1);
        QVERIFY(answers.Asked()[0].text.startsWith("Please plug the dongle"));
        QCOMPARE(row->GetState(), 1);
        QVERIFY(!row->IsWorkerRunning());
        QVERIFY(!Marker("dongle") && !Marker("device"));
    }

    // The headset restarts with the new versions while the "Update complete" box is still open,
    // which moves the row on before the box returns: the stored markers still say it succeeded.
    void markersAfterACompletedUpgrade()
    {
        Receiver receiver(m_deviceImage, m_receiverImage);
        Transport transport;
        transport.Add(kPath, &receiver);
        transport.Install();
        UpgradeCenter centre(nullptr);
        UpgradeItem_JL_backup* row = Row(centre);
        QList<ModalQuestion> asked;
        QList<int> statesWhileShown;
        const ModalAnswerHook previous = SetModalAnswerHook([&](const ModalQuestion& q) {
            asked << q;
            if (q.text.startsWith("Update complete")) {
                Registry::Connecter(kDouble)->SetVersions(Ver(2, 0, 0), Ver(2, 0, 0));
                statesWhileShown << row->GetState();
            }
            return std::optional<ModalAnswer>(ModalAnswer{2, {}});
        });
        const bool started = Start(centre, row);
        const bool markedWhileRunning = Marker("dongle") && Marker("device");
        const bool ended = QTest::qWaitFor([&] { return centre.CheckBusy(false) == 0; }, 60000);
        SetModalAnswerHook(previous);
        QVERIFY(started && markedWhileRunning && ended);
        QCOMPARE(asked.size(), 2);
        QCOMPARE(statesWhileShown, QList<int>({1})); // the new versions confirmed it while shown
        QVERIFY(!Marker("dongle"));
        QVERIFY(!Marker("device"));
        QCOMPARE(row->GetState(), 1);
    }

    // Only the receiver is behind: the device phase is skipped, success comes from one completion.
    void receiverOnlyWithLoader_data()
    {
        QTest::addColumn<bool>("loader");
        QTest::newRow("direct") << false;
        QTest::newRow("loader pass") << true;
    }
    void receiverOnlyWithLoader()
    {
        QFETCH(bool, loader);
        Receiver receiver(m_deviceImage, m_receiverImage);
        simreceiver::SimUpdateTarget t;
        t.imageLength = static_cast<size_t>(m_receiverImage.size());
        t.needsLoader = loader;
        t.directUpdate = !loader;
        receiver.model.SetTarget(2, t);
        Transport transport;
        transport.Add(kPath, &receiver);
        transport.Install();
        UpgradeCenter centre(nullptr);
        UpgradeItem_JL_backup* row = Row(centre);
        Registry::Connecter(kDouble)->SetVersions(Ver(1, 0, 0), Ver(2, 0, 0)); // the earbuds are current
        ScriptedModalAnswers answers;
        answers.Answer(2).Answer(2);
        QVERIFY(Start(centre, row));
        QTRY_COMPARE_WITH_TIMEOUT(row->GetState(), 4, 60000);
        QTRY_COMPARE(centre.CheckBusy(false), 0);
        QCOMPARE(Bytes(receiver.model.Received(2)), m_receiverImage);
        QVERIFY(receiver.model.Received(3).empty());
        QCOMPARE(answers.Asked().size(), 2);
        // The loader pass ends with the receiver opened again on the same path.
        QCOMPARE(transport.opens.size(), size_t(loader ? 2 : 1));
        QVERIFY(!Marker("dongle"));
    }

    void failedUpdateIsNeverSuccess_data()
    {
        QTest::addColumn<bool>("help");
        QTest::addColumn<bool>("browser");
        QTest::newRow("OK") << false << true;
        QTest::newRow("Help") << true << true;
        QTest::newRow("Help, no browser") << true << false;
    }
    void failedUpdateIsNeverSuccess()
    {
        QFETCH(bool, help);
        QFETCH(bool, browser);
        if (!browser)
            SetBrowserOpenerForTests([this](const QUrl& url) {
                m_opened << url;
                return false;
            });
        const auto restore = qScopeGuard([] { SetBrowserOpenerForTests({}); });
        Receiver receiver(m_deviceImage, m_receiverImage);
        simreceiver::SimUpdateTarget t;
        t.imageLength = static_cast<size_t>(m_receiverImage.size());
        t.finalResult = 1;
        receiver.model.SetTarget(2, t);
        Transport transport;
        transport.Add(kPath, &receiver);
        transport.Install();
        UpgradeCenter centre(nullptr);
        UpgradeItem_JL_backup* row = Row(centre);
        ScriptedModalAnswers answers;
        answers.Answer(2).Answer(help ? 1 : 2).Answer(2);
        if (!browser)
            answers.Answer(2); // the message with the address
        QSignalSpy results(row, &UpgradeItem::upgradeResult_thread);
        QVERIFY(Start(centre, row));
        QTRY_VERIFY_WITH_TIMEOUT(!row->IsWorkerRunning() && answers.Asked().size() >= 2, 60000);
        QCoreApplication::processEvents();
        QCOMPARE(row->GetState(), 3);
        for (const QList<QVariant>& r : results)
            QVERIFY(r[0].toInt() != 0);
        for (const ModalQuestion& q : answers.Asked())
            QVERIFY2(!q.text.startsWith("Update complete"), qPrintable(q.text));
        const ModalQuestion& box = answers.Asked()[1];
        QVERIFY2(box.text.startsWith("Upgrade failed["), qPrintable(box.text));
        QCOMPARE(box.cancelText, QString("Help"));
        QCOMPARE(box.type, 4);
        QCOMPARE(m_opened.size(), help ? 1 : 0);
        if (help)
            QCOMPARE(m_opened[0].toString(), QString("http://127.0.0.1:9/arvelo/upradehelp"));
        if (!browser) {
            QCOMPARE(answers.Asked()[2].title, QString("Cannot open a web browser"));
            QVERIFY2(answers.Asked()[2].text.endsWith("\nhttp://127.0.0.1:9/arvelo/upradehelp"),
                     qPrintable(answers.Asked()[2].text));
        }
        QVERIFY(Marker("dongle") && Marker("device"));
        QCOMPARE(centre.CheckBusy(false), 0);
    }

    // A pass that completes and then fails, or ends without any callback, is one failure: one
    // box, and never "Update complete".
    void oneFailureBoxPerFailedUpgrade_data()
    {
        QTest::addColumn<int>("channel");      // the target that fails: 2 receiver, 3 earbuds
        QTest::addColumn<int>("loaderResult"); // status at the end of its loader pass
        QTest::addColumn<bool>("blocked");     // refuses the update once back from the loader
        QTest::addColumn<QString>("failure");  // the text the one box ends with
        QTest::newRow("receiver loader status 0") << 2 << 0 << false << QString("未检测到客户端设备");
        QTest::newRow("receiver loader status 9") << 2 << 9 << false << QString("未检测到客户端设备");
        QTest::newRow("earbuds loader status 9") << 3 << 9 << false << QString("未检测到客户端设备");
        QTest::newRow("earbuds blocked after the loader") << 3 << 0x80 << true << QString("固件升级失败");
    }
    void oneFailureBoxPerFailedUpgrade()
    {
        QFETCH(int, channel);
        QFETCH(int, loaderResult);
        QFETCH(bool, blocked);
        QFETCH(QString, failure);
        Receiver receiver(m_deviceImage, m_receiverImage);
        simreceiver::SimUpdateTarget t;
        t.imageLength = static_cast<size_t>(channel == 2 ? m_receiverImage.size() : m_deviceImage.size());
        t.needsLoader = true;
        t.directUpdate = false;
        t.loaderResult = static_cast<uint8_t>(loaderResult);
        t.blockedAfterLoader = blocked;
        receiver.model.SetTarget(channel, t);
        Transport transport;
        transport.Add(kPath, &receiver);
        transport.Install();
        UpgradeCenter centre(nullptr);
        UpgradeItem_JL_backup* row = Row(centre);
        if (channel == 2)
            Registry::Connecter(kDouble)->SetVersions(Ver(1, 0, 0), Ver(2, 0, 0)); // the earbuds are current
        ScriptedModalAnswers answers;
        answers.Answer(2).Answer(2).Answer(2).Answer(2);
        QVERIFY(Start(centre, row));
        QTRY_VERIFY_WITH_TIMEOUT(!row->IsWorkerRunning(), 60000);
        QTRY_COMPARE(row->GetState(), 3);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(answers.Asked().size(), 2); // "Start Upgrade", then one result
        const QString box = answers.Asked()[1].text;
        QVERIFY2(box.startsWith("Upgrade failed[") && box.endsWith(failure), qPrintable(box));
        QCOMPARE(row->GetState(), 3);
    }

    // Paths that write the ids in another form, or name another interface, are not the receiver.
    void noMatchingInterface_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("three-digit product id") << "\\\\?\\hid#vid_35de&pid_f07&mi_03#x";
        QTest::newRow("other interface") << "\\\\?\\hid#vid_35de&pid_0f07&mi_02#x";
        QTest::newRow("upper case") << "\\\\?\\HID#VID_35DE&PID_0F07&MI_03#x";
    }
    void noMatchingInterface()
    {
        QFETCH(QString, path);
        Receiver receiver(m_deviceImage, m_receiverImage);
        Transport transport;
        transport.Add(path.toStdString(), &receiver);
        transport.Install();
        UpgradeCenter centre(nullptr);
        UpgradeItem_JL_backup* row = Row(centre);
        ScriptedModalAnswers answers;
        answers.Answer(2).Answer(2);
        QVERIFY(Start(centre, row));
        QTRY_COMPARE_WITH_TIMEOUT(row->GetState(), 3, 30000);
        QTRY_COMPARE(answers.Asked().size(), 2);
        QCOMPARE(answers.Asked()[1].text, QString("Upgrade failed[1]: 升级失败"));
        QVERIFY(LogCapture::Contains("Load ota handle device fail"));
        QVERIFY(transport.opens.empty());
    }

    // Of two matching interfaces the last one's handle carries the update.
    void lastMatchingHandleWins()
    {
        Receiver first(m_deviceImage, m_receiverImage);
        Receiver second(m_deviceImage, m_receiverImage);
        Transport transport;
        transport.Add(kPath, &first);
        transport.Add(kPath + "#second", &second);
        transport.Install();
        UpgradeCenter centre(nullptr);
        UpgradeItem_JL_backup* row = Row(centre);
        ScriptedModalAnswers answers;
        answers.Answer(2).Answer(2);
        QVERIFY(Start(centre, row));
        QTRY_COMPARE_WITH_TIMEOUT(row->GetState(), 4, 60000);
        QTRY_VERIFY(!row->IsWorkerRunning());
        QCOMPARE(transport.opens.size(), size_t(2));
        QVERIFY(first.model.Received(2).empty() && first.model.Received(3).empty());
        QCOMPARE(first.model.ListQueries(), 1);
        QCOMPARE(Bytes(second.model.Received(3)), m_deviceImage);
        QCOMPARE(Bytes(second.model.Received(2)), m_receiverImage);
    }

    void noPairedDevice()
    {
        Receiver receiver(m_deviceImage, m_receiverImage, false);
        Transport transport;
        transport.Add(kPath, &receiver);
        transport.Install();
        UpgradeCenter centre(nullptr);
        UpgradeItem_JL_backup* row = Row(centre);
        ScriptedModalAnswers answers;
        answers.Answer(2).Answer(2);
        QVERIFY(Start(centre, row));
        QTRY_COMPARE_WITH_TIMEOUT(answers.Asked().size(), 2, 30000);
        QCOMPARE(answers.Asked()[1].text, QString("Upgrade failed[1]: 固件升级失败"));
        QVERIFY(receiver.model.Received(2).empty()); // the receiver is not touched
        QCOMPARE(row->GetState(), 3);
    }

    void preChecks_data()
    {
        QTest::addColumn<bool>("tws");
        QTest::addColumn<int>("battery");
        QTest::addColumn<int>("earbud1");
        QTest::addColumn<int>("earbud2");
        QTest::addColumn<bool>("cable");
        QTest::addColumn<QString>("refusal"); // empty: the checks pass
        const QString low
            = "Battery level is below 20%, upgrade cannot be performed. Please charge the device and try again.";
        QTest::newRow("battery 19") << false << 19 << 80 << 80 << false << low;
        QTest::newRow("battery 20") << false << 20 << 80 << 80 << false << QString();
        QTest::newRow("battery unknown") << false << -1 << 80 << 80 << false << low;
        QTest::newRow("earbud 19") << true << 80 << 80 << 19 << false << low;
        QTest::newRow("earbuds 20") << true << 5 << 20 << 20 << false << QString();
        QTest::newRow("earbud unknown") << true << 80 << -1 << 80 << false << low;
        QTest::newRow("cable too")
            << false << 80 << 80 << 80 << true
            << "Synchronous upgrade verification failed. Please connect your earbuds and try again.";
    }
    void preChecks()
    {
        QFETCH(bool, tws);
        QFETCH(int, battery);
        QFETCH(int, earbud1);
        QFETCH(int, earbud2);
        QFETCH(bool, cable);
        QFETCH(QString, refusal);
        Registry::Mgr()->GetDevice(kDouble)->hid_tws = tws;
        FirmwareConnecter* c = Registry::Connecter(kDouble);
        c->battery = battery;
        c->earbud1 = earbud1;
        c->earbud2 = earbud2;
        c->ConnectWireless(cable);
        UpgradeCenter centre(nullptr);
        UpgradeItem_JL_backup* row = Row(centre);
        ScriptedModalAnswers answers;
        answers.Answer(1); // passing checks reach the plug-in question: "Not ready yet"
        QVERIFY(!row->StartUpgrade());
        QCOMPARE(answers.Asked().size(), 1);
        if (refusal.isEmpty()) {
            QCOMPARE(answers.Asked()[0].okText, QString("Start Upgrade"));
            QCOMPARE(answers.Asked()[0].cancelText, QString("Not ready yet"));
        } else {
            QCOMPARE(answers.Asked()[0].text, refusal);
        }
        QCOMPARE(row->GetState(), 1);
        QVERIFY(!Marker("dongle"));
        QVERIFY(!row->IsWorkerRunning());
    }

    void forceOverwriteQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("OK") << 2;
        QTest::newRow("Cancel") << 1;
    }
    void forceOverwriteQuestion()
    {
        QFETCH(int, answer);
        UpgradeCenter centre(nullptr);
        UpgradeItem_JL_backup* row = Row(centre);
        Registry::Connecter(kDouble)->SetVersions(Ver(2, 0, 0), Ver(2, 0, 0));
        ScriptedModalAnswers answers;
        answers.Answer(answer).Answer(1);
        QVERIFY(!row->StartUpgrade());
        QCOMPARE(answers.Asked()[0].cancelText, QString("Cancel"));
        QCOMPARE(answers.Asked()[0].focus, 2);
        QCOMPARE(answers.Asked().size(), answer == 2 ? 2 : 1);
    }

    // The image is checked again just before it is sent: a file changed since the check is refused.
    void changedImageRefused()
    {
        UpgradeCenter centre(nullptr);
        UpgradeItem_JL_backup* row = Row(centre);
        QFile dongle(Folder() + "/dongle.ufw");
        QVERIFY(dongle.open(QIODevice::WriteOnly | QIODevice::Truncate));
        dongle.write("tampered");
        dongle.close();
        ScriptedModalAnswers answers;
        answers.Answer(2).Answer(2);
        QVERIFY(!row->StartUpgrade());
        QCOMPARE(answers.Asked().size(), 2);
        QCOMPARE(answers.Asked()[1].text, QString("Cannot load upgrade file."));
        QVERIFY(!row->IsWorkerRunning());
        QCOMPARE(row->GetState(), 1);
    }

    void anotherFailedRowRefuses()
    {
        g_settings->setValue("upgrade_failed_combo_device", true);
        UpgradeCenter centre(nullptr);
        UpgradeItem_JL_backup* row = Row(centre);
        ScriptedModalAnswers answers;
        answers.Answer(2);
        QVERIFY(!row->StartUpgrade());
        QCOMPARE(answers.Asked()[0].text, QString("Please complete the upgrade that failed last time first."));
    }
};

QTEST_MAIN(TestReceiverUpgrade)
#include "tst_receiver_upgrade.moc"
