// The THX service client over the Unix socket against the stand-in service: the program-data
// folder and the target, reads and writes with their failures, the deadline, readiness, the
// socket checks and the change streams.
#include "THXSDK/module/ThxEventEngine.h"
#include "ThxFixture.h"
#include "common/ProgramModule.h"
#include "support/LogCapture.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

using namespace thxtest;

namespace {
const std::string kProduct = "TEST_THX";
const std::string kRender = "render-ep";
const std::string kCapture = "capture-ep";
} // namespace

class TstThxClient : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        LogCapture::Install();
        ThxPropertiesClient::SetReadyWait(1000ms);
    }

    void init()
    {
        m_service = std::make_unique<thxstandin::ThxStandIn>();
        QVERIFY(m_service->Start(SocketOf(kProduct)));
        m_service->Put(kRender, BoolProperty("eq_enabled", true));
        m_service->Put(kCapture, FloatProperty("mic_voice_clarity_level", 0.25f));
        m_service->Put("", BoolProperty("eq_enabled", false));
        m_client = ThxPropertiesClient::Create(kProduct, kRender, kCapture);
        QVERIFY(m_client);
        QVERIFY(m_client->IsConnected());
        LogCapture::Clear();
    }

    void cleanup()
    {
        m_client.reset();
        m_service.reset();
        ThxPropertiesClient::SetCallDeadline(2000ms);
    }

    void programDataFolder_data()
    {
        QTest::addColumn<QString>("known");
        QTest::addColumn<QString>("shell");
        QTest::addColumn<QString>("programData");
        QTest::addColumn<QString>("allUsers");
        QTest::addColumn<QString>("expected");
        QTest::newRow("known folder first") << "D:\\Data"
                                            << "E:/x"
                                            << "F:/y"
                                            << "G:/z"
                                            << "D:/Data";
        QTest::newRow("shell folder next") << ""
                                           << "E:\\Shell\\Data"
                                           << "F:/y"
                                           << "G:/z"
                                           << "E:/Shell/Data";
        QTest::newRow("PROGRAMDATA") << ""
                                     << ""
                                     << "F:\\PD"
                                     << "G:/z"
                                     << "F:/PD";
        QTest::newRow("ALLUSERSPROFILE when PROGRAMDATA is empty") << ""
                                                                   << ""
                                                                   << ""
                                                                   << "G:\\All"
                                                                   << "G:/All";
        QTest::newRow("literal default") << ""
                                         << ""
                                         << ""
                                         << ""
                                         << "C:/ProgramData";
    }

    void programDataFolder()
    {
        QFETCH(QString, known);
        QFETCH(QString, shell);
        QFETCH(QString, programData);
        QFETCH(QString, allUsers);
        QFETCH(QString, expected);
        QCOMPARE(ChooseProgramDataFolder({known, shell, programData, allUsers}), expected);
    }

    void programDataFolderComesFromThePlatformLayer()
    {
        QCOMPARE(GetProgramDataFolder(), QDir::cleanPath(qEnvironmentVariable("ARVELO_PROGRAM_DATA")));
    }

    void channelTarget_data()
    {
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("expected");
        QTest::newRow("product") << "ARVELO_SORVIKTHX"
                                 << "unix:C:/ProgramData/thx/ARVELO_SORVIKTHX/thx_properties.ipc";
        QTest::newRow("empty product keeps both slashes") << ""
                                                          << "unix:C:/ProgramData/thx//thx_properties.ipc";
    }

    void channelTarget()
    {
        QFETCH(QString, product);
        QFETCH(QString, expected);
        QCOMPARE(QString::fromStdString(ThxPropertiesClient::ChannelTarget("C:/ProgramData", product.toStdString())),
                 expected);
    }

    void productIdsThatLeaveTheFolderAreRefused_data()
    {
        QTest::addColumn<QString>("product");
        QTest::newRow("slash") << "a/b";
        QTest::newRow("backslash") << "a\\b";
        QTest::newRow("parent") << "..";
        QTest::newRow("dots inside") << "x..y";
    }

    void productIdsThatLeaveTheFolderAreRefused()
    {
        QFETCH(QString, product);
        QVERIFY(!ThxPropertiesClient::Create(product.toStdString(), kRender, kCapture));
        QCOMPARE(LogCapture::Lines(el::Level::Warning).size(), 1);
    }

    // The client comes from the module beside the core; a module or entry point that is not
    // there gives no client and one log line naming it, never a crash.
    void theClientComesFromItsModule()
    {
        QVERIFY(ProgramModuleSymbol(kThxClientModule, kCreateThxClientSymbol));
        QVERIFY(!ProgramModuleSymbol("libno_such_module.so", kCreateThxClientSymbol));
        QVERIFY(LogCapture::Contains("libno_such_module.so not loaded"));
        QVERIFY(!ProgramModuleSymbol(kThxClientModule, "no_such_entry_point"));
        QVERIFY(LogCapture::Contains("has no entry point no_such_entry_point"));
    }

    void readsAndWritesSendAPresentEndpointIdEvenWhenEmpty()
    {
        auto client = ThxPropertiesClient::Create(kProduct, "", kCapture);
        QVERIFY(client);
        const auto got = client->GetProperty("eq_enabled", false);
        QVERIFY(got);
        QCOMPARE(got->boolValue, std::optional<bool>(false));
        QVERIFY(m_service->LastGet().hasEndpointId);
        QCOMPARE(m_service->LastGet().endpointId, std::string());

        QVERIFY(client->SetProperty(BoolProperty("eq_enabled", true), false));
        QVERIFY(m_service->LastSet().hasEndpointId);
        QCOMPARE(m_service->LastSet().endpointId, std::string());
        QCOMPARE(m_service->Value("", "eq_enabled")->bool_value(), true);
        QCOMPARE(m_service->Value(kRender, "eq_enabled")->bool_value(), true); // the other endpoint untouched
    }

    void readsPickTheEndpoint()
    {
        const auto capture = m_client->GetProperty("mic_voice_clarity_level", true);
        QVERIFY(capture);
        QCOMPARE(capture->floatValue, std::optional<float>(0.25f));
        QCOMPARE(m_service->LastGet().endpointId, kCapture);
        QVERIFY(!m_client->GetProperty("mic_voice_clarity_level", false)); // not on render
    }

    // The service keeps what the program set across its own restart, through its store file: a
    // new service with the same store answers the set values, and only for properties it has.
    void storeKeptAcrossARestartOfTheService()
    {
        const QString store = QDir(testenv::SandboxDir()).filePath("thx.store");
        QFile::remove(store);
        QVERIFY(m_client->SetProperty(BoolProperty("eq_enabled", false), false));
        QVERIFY(m_client->SetProperty(FloatProperty("mic_voice_clarity_level", 0.75f), true));
        QString why;
        QVERIFY2(m_service->SaveStore(store, &why), qPrintable(why));
        m_client.reset();
        m_service.reset();

        thxstandin::ThxStandIn again;
        again.Put(kRender, BoolProperty("eq_enabled", true));
        again.Put(kCapture, ThxProperty::Bool("mic_voice_clarity_level", true)); // another type now
        QVERIFY2(again.LoadStore(store, &why), qPrintable(why));
        QVERIFY(again.Start(SocketOf(kProduct)));
        QVERIFY(!again.Value("", "eq_enabled")); // not a property of this service: not added
        m_client = ThxPropertiesClient::Create(kProduct, kRender, kCapture);
        QVERIFY(m_client && m_client->IsConnected());
        const auto eq = m_client->GetProperty("eq_enabled", false);
        QVERIFY(eq);
        QCOMPARE(eq->boolValue, std::optional<bool>(false));
        QCOMPARE(again.Value(kCapture, "mic_voice_clarity_level")->type(), thx::proto::PropertyType_Bool);
        m_client.reset();

        // A damaged file is told and changes nothing; a missing one reads as empty.
        thxstandin::ThxStandIn third;
        third.Put(kRender, BoolProperty("eq_enabled", true));
        QFile damaged(store);
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write("not a store");
        damaged.close();
        QVERIFY(!third.LoadStore(store, &why));
        QVERIFY(third.Value(kRender, "eq_enabled")->bool_value());
        QVERIFY(third.LoadStore(store + ".none", &why));
    }

    // gRPC's tasks and timers run on the client's two threads, whatever the number of cores; a
    // timer cancelled before it is due never runs, and one that ran cannot be cancelled.
    void eventEngineRunsOnItsSmallPool()
    {
        std::mutex mutex;
        std::condition_variable changed;
        std::set<std::thread::id> threads;
        int ran = 0;
        bool timerRan = false;
        std::atomic<bool> cancelledRan{false};
        // Last, so that it ends (its threads joined) before what its tasks use.
        thxmodule::ThxEventEngine engine(thxmodule::ThxEventEngine::kWorkers);
        const auto later = engine.RunAfter(std::chrono::hours(1), [&cancelledRan] { cancelledRan = true; });
        const auto soon = engine.RunAfter(20ms, [&] {
            std::lock_guard<std::mutex> lock(mutex);
            timerRan = true;
            changed.notify_all();
        });
        for (int i = 0; i < 50; ++i) {
            engine.Run([&] {
                std::lock_guard<std::mutex> lock(mutex);
                threads.insert(std::this_thread::get_id());
                ++ran;
                changed.notify_all();
            });
        }
        QVERIFY(engine.Cancel(later));
        QVERIFY(!engine.Cancel(later));
        {
            std::unique_lock<std::mutex> lock(mutex);
            QVERIFY(changed.wait_for(lock, 5s, [&] { return ran == 50 && timerRan; }));
            QVERIFY(threads.size() <= size_t(thxmodule::ThxEventEngine::kWorkers));
            QVERIFY(!threads.count(std::this_thread::get_id()));
        }
        QVERIFY(!engine.Cancel(soon));
        QVERIFY(!cancelledRan);
    }

    void failuresGiveNothing()
    {
        QVERIFY(!m_client->GetProperty("no_such_property", false));
        QVERIFY(!m_client->SetProperty(BoolProperty("no_such_property", true), false));
        m_service->SetFailSet(true);
        QVERIFY(!m_client->SetProperty(BoolProperty("eq_enabled", false), false));
        QCOMPARE(m_service->Value(kRender, "eq_enabled")->bool_value(), true);
        QVERIFY(LogCapture::Lines().isEmpty());
    }

    void hungServiceFailsWithinTheDeadline()
    {
        ThxPropertiesClient::SetCallDeadline(300ms);
        m_service->SetUnaryDelay(10s);
        QElapsedTimer t;
        t.start();
        QVERIFY(!m_client->GetProperty("eq_enabled", false));
        QVERIFY(!m_client->SetProperty(BoolProperty("eq_enabled", false), false));
        QVERIFY2(t.elapsed() < 3000, qPrintable(QString::number(t.elapsed())));
    }

    void notConnectedWithoutAServer_data()
    {
        QTest::addColumn<bool>("staleSocket");
        QTest::addColumn<int>("minMs");
        QTest::addColumn<int>("maxMs");
        // No socket: nothing to wait for, the answer comes at once.
        QTest::newRow("no socket") << false << 0 << 300;
        // A socket left by a stopped service: the channel gets its second to become ready.
        QTest::newRow("stale socket") << true << 800 << 3000;
    }

    void notConnectedWithoutAServer()
    {
        QFETCH(bool, staleSocket);
        QFETCH(int, minMs);
        QFETCH(int, maxMs);
        thxstandin::ThxStandIn stale;
        if (staleSocket) {
            QVERIFY(stale.Start(SocketOf("NO_SERVICE")));
            stale.Stop();
            // A stopped gRPC server may take its socket file along; leave one as a crash would.
            if (!QFileInfo::exists(SocketOf("NO_SERVICE"))) {
                QFile file(SocketOf("NO_SERVICE"));
                QVERIFY(file.open(QIODevice::WriteOnly));
            }
        } else {
            QFile::remove(SocketOf("NO_SERVICE"));
        }
        auto client = ThxPropertiesClient::Create("NO_SERVICE", kRender, kCapture);
        QVERIFY(client); // making the channel does not contact the service
        QElapsedTimer t;
        t.start();
        QVERIFY(!client->IsConnected());
        QVERIFY2(t.elapsed() >= minMs && t.elapsed() < maxMs, qPrintable(QString::number(t.elapsed())));
        QVERIFY(!client->GetProperty("eq_enabled", false));
        QFile::remove(SocketOf("NO_SERVICE"));
    }

    void socketWritableByOthersIsRefused_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("folder") << true;
        QTest::newRow("socket") << false;
    }

    void socketWritableByOthersIsRefused()
    {
        QFETCH(bool, folder);
        const QString socket = SocketOf(kProduct);
        const QString path = folder ? QFileInfo(socket).path() : socket;
        const QFile::Permissions before = QFile::permissions(path);
        QVERIFY(QFile::setPermissions(path, before | QFile::WriteOther));
        auto client = ThxPropertiesClient::Create(kProduct, kRender, kCapture);
        const bool connected = client->IsConnected();
        // A client kept after the failed check does not reach the socket either.
        const bool read = client->GetProperty("eq_enabled", false).has_value();
        const bool written = client->SetProperty(BoolProperty("eq_enabled", false), false);
        QFile::setPermissions(path, before);
        QVERIFY(!connected);
        QVERIFY(!read);
        QVERIFY(!written);
        QCOMPARE(m_service->GetCalls() + m_service->SetCalls(), 0);
        QVERIFY(LogCapture::Contains("writable by every user"));
        QVERIFY(client->IsConnected()); // trusted again
    }

    void pushesReachOnlyTheirEndpoint()
    {
        Received render, capture;
        m_client->Subscribe(render.Callback(), false);
        m_client->Subscribe(capture.Callback(), true);
        QVERIFY(m_service->WaitForOpenStreams(2, 5s));
        QCOMPARE(m_service->Push(kRender, BoolProperty("render_only", true)), 1);
        QCOMPARE(m_service->Push(kCapture, BoolProperty("capture_only", true)), 1);
        Property none;
        none.id = "none_type";
        QCOMPARE(m_service->Push(kCapture, none), 1); // the client passes type None on unchanged
        QVERIFY(render.WaitFor(1));
        QVERIFY(capture.WaitFor(2));
        QCOMPARE(render.Ids(), std::vector<std::string>{"render_only"});
        QCOMPARE(capture.Ids(), (std::vector<std::string>{"capture_only", "none_type"}));
        m_client->Unsubscribe(false);
        m_client->Unsubscribe(true);
        QVERIFY(!m_client->StreamEnded(false));
    }

    void secondSubscribeIsIgnored()
    {
        Received first, second;
        m_client->Subscribe(first.Callback(), false);
        m_client->Subscribe(second.Callback(), false);
        QVERIFY(m_service->WaitForOpenStreams(1, 5s));
        m_service->Push(kRender, BoolProperty("eq_enabled", false));
        QVERIFY(first.WaitFor(1));
        QCOMPARE(m_service->SubscribeCalls(), 1);
        QVERIFY(second.Ids().empty());
    }

    void unsubscribeReturnsPromptly()
    {
        QElapsedTimer t;
        t.start();
        m_client->Unsubscribe(true); // never subscribed
        QVERIFY2(t.elapsed() < 500, qPrintable(QString::number(t.elapsed())));
        Received r;
        m_client->Subscribe(r.Callback(), true);
        m_client->Unsubscribe(true); // possibly before the thread opened its stream
        QVERIFY2(t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
        // The endpoint can be followed again.
        m_client->Subscribe(r.Callback(), true);
        QVERIFY(m_service->WaitForOpenStreams(1, 5s));
    }

    void stoppedServiceEndsTheStreamThreads_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("service stops") << 0;
        QTest::newRow("streams end") << 1;
        QTest::newRow("streams break") << 2;
    }

    void stoppedServiceEndsTheStreamThreads()
    {
        QFETCH(int, how);
        Received render, capture;
        m_client->Subscribe(render.Callback(), false);
        m_client->Subscribe(capture.Callback(), true);
        QVERIFY(m_service->WaitForOpenStreams(2, 5s));
        if (how == 0)
            m_service->Stop();
        else
            m_service->EndStreams(how == 2);
        QTRY_VERIFY(m_client->StreamEnded(false) && m_client->StreamEnded(true));
        // A further Subscribe does nothing until the endpoint is unsubscribed.
        m_client->Subscribe(render.Callback(), false);
        QVERIFY(m_client->StreamEnded(false));
        if (how != 0) {
            m_client->Unsubscribe(false);
            m_client->Subscribe(render.Callback(), false);
            QVERIFY(m_service->WaitForOpenStreams(1, 5s));
        }
    }

private:
    std::unique_ptr<thxstandin::ThxStandIn> m_service;
    std::unique_ptr<ThxPropertiesClient> m_client;
};

QTEST_GUILESS_MAIN(TstThxClient)
#include "tst_thx_client.moc"
