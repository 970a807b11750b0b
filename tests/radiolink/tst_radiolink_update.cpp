// Whole updates of the paired device and of the receiver through the C interface, against the
// simulated receiver behind the library's simulation hook.

#include "UpdateRun.h"

#include <QTest>

#include <algorithm>
#include <mutex>
#include <vector>

using namespace rltest;
using simreceiver::SimUpdateTarget;

Q_DECLARE_METATYPE(std::string)

namespace {

std::vector<int> Range(int from, int to)
{
    std::vector<int> v;
    for (int i = from; i <= to; ++i)
        v.push_back(i);
    return v;
}

// Progress as a sequence of values with repeats folded.
std::vector<int> Folded(const std::vector<int>& values)
{
    std::vector<int> out;
    for (int v : values)
        if (out.empty() || out.back() != v)
            out.push_back(v);
    return out;
}

bool StartsWith(const std::vector<int>& v, const std::vector<int>& prefix)
{
    return v.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), v.begin());
}

bool EndsWith(const std::vector<int>& v, const std::vector<int>& suffix)
{
    return v.size() >= suffix.size() && std::equal(suffix.rbegin(), suffix.rend(), v.rbegin());
}

bool NonDecreasing(const std::vector<int>& v) { return std::is_sorted(v.begin(), v.end()); }

int CountKind(const simreceiver::SimReceiver& sim, int kind)
{
    int n = 0;
    for (const auto& f : sim.ReceivedFrames())
        n += f.channel == 0 && f.kind == kind;
    return n;
}

// The channels of the restarts the model told its observer of (on the library's thread).
class RestartsSeen {
public:
    explicit RestartsSeen(simreceiver::SimUpdateModel& model) : m_model(model)
    {
        m_model.SetRestartObserver([this](int channel) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_channels.push_back(channel);
        });
    }
    ~RestartsSeen() { m_model.SetRestartObserver({}); }
    std::vector<int> Channels() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_channels;
    }

private:
    simreceiver::SimUpdateModel& m_model;
    mutable std::mutex m_mutex;
    std::vector<int> m_channels;
};

} // namespace

class TestRadiolinkUpdate : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        radiolink::SetAuthConfig(TestAuth());
        radiolink::SetDefaultTiming(UpdateTiming());
    }

    void clientDirect()
    {
        UpdateRun run;
        RestartsSeen restarts(run.model);
        QVERIFY(run.Open());
        const OtaCallbacks cb = run.rec.Callbacks();
        ota_update_client(run.handle, 3, run.image.data(), int(run.image.size()), 1, 1, &cb);
        runAllTask(run.handle);
        QCOMPARE(restarts.Channels(), std::vector<int>{3}); // told once, as it happened
        QCOMPARE(run.rec.Errors(), std::vector<std::string>{});
        QCOMPARE(run.model.Received(3), run.image);
        const auto p = run.rec.progress;
        QVERIFY(StartsWith(p, {0, 1, 2, 3, 4}));
        QVERIFY(EndsWith(p, {98, 99, 100}));
        QVERIFY(NonDecreasing(p));
        QCOMPARE(run.rec.events.front(), std::string("start"));
        QCOMPARE(run.rec.events.back(), std::string("complete"));
        QCOMPARE(run.rec.completes, 1);
        QVERIFY(run.sim.LibraryAuthenticated(3));
        QCOMPARE(run.model.Restarts(3), 1);
        QCOMPARE(CountKind(run.sim, 5), 1);              // disconnected after the restart
        QCOMPARE(run.CommandArgs(3, 0xE2), Bytes{0x02}); // the device named an empty region
    }

    void clientInquiryCarriesTheRegion()
    {
        UpdateRun run;
        run.SetTarget(3, [](SimUpdateTarget& t) {
            t.regionOffset = 100;
            t.regionLength = 16;
        });
        QVERIFY(run.Open());
        const OtaCallbacks cb = run.rec.Callbacks();
        ota_update_client(run.handle, 3, run.image.data(), int(run.image.size()), 0, 0, &cb);
        runAllTask(run.handle);
        QCOMPARE(run.rec.completes, 1);
        QCOMPARE(run.CommandArgs(3, 0xE2), Bytes(run.image.begin() + 100, run.image.begin() + 116));
    }

    void clientThroughLoader()
    {
        UpdateRun run;
        run.SetTarget(3, [](SimUpdateTarget& t) {
            t.directUpdate = false;
            t.needsLoader = true;
        });
        QVERIFY(run.Open());
        const OtaCallbacks cb = run.rec.Callbacks();
        ota_update_client(run.handle, 3, run.image.data(), int(run.image.size()), 1, 1, &cb);
        runAllTask(run.handle);
        QCOMPARE(run.rec.Errors(), std::vector<std::string>{});
        QCOMPARE(run.rec.completes, 1);
        QCOMPARE(run.model.Received(3), run.image);
        QVERIFY(run.model.Switched(3));
        const auto p = Folded(run.rec.progress);
        QVERIFY(NonDecreasing(p));
        // The loader pass runs 3 .. 39, then the reconnection 40 .. 47, the main pass from 48.
        auto at = std::find(p.begin(), p.end(), 39);
        QVERIFY(at != p.end());
        QCOMPARE(std::vector<int>(at, at + 10), Range(39, 48));
        QVERIFY(EndsWith(p, {98, 99, 100}));
        QCOMPARE(CountKind(run.sim, 4), 1);
        QVERIFY(!run.sim.ReceivedFrames().empty());
    }

    void clientWithoutAuthentication()
    {
        UpdateRun run;
        QVERIFY(run.Open());
        const OtaCallbacks cb = run.rec.Callbacks();
        ota_update_client(run.handle, 3, run.image.data(), int(run.image.size()), 0, 0, &cb);
        runAllTask(run.handle);
        QCOMPARE(run.rec.completes, 1);
        const auto frames = run.sim.ReceivedFrames();
        auto first = std::find_if(frames.begin(), frames.end(), [](const auto& f) { return f.channel == 3; });
        QVERIFY(first != frames.end());
        radiolink::RcspFrameInfo info;
        QVERIFY(radiolink::ParseRcspFrame(first->payload.data(), first->payload.size(), info));
        QCOMPARE(info.opcode, uint8_t(0x03));
        QCOMPARE(CountKind(run.sim, 6), 0);
    }

    void clientFailures_data()
    {
        QTest::addColumn<std::function<void(UpdateRun&)>>("setUp");
        QTest::addColumn<std::string>("error");
        QTest::addColumn<bool>("completed");
        QTest::addColumn<int>("lastCommand"); // the last RCSP command sent, -1 for none
        auto target = [](std::function<void(SimUpdateTarget&)> change) {
            return std::function<void(UpdateRun&)>([change](UpdateRun& r) { r.SetTarget(3, change); });
        };
        auto loader = [](SimUpdateTarget& t) {
            t.directUpdate = false;
            t.needsLoader = true;
        };
        QTest::newRow("inquiry refused") << target([](SimUpdateTarget& t) { t.inquiryStatus = 1; })
                                         << std::string("error 4 not allow") << false << 0xE2;
        QTest::newRow("final status") << target([](SimUpdateTarget& t) { t.finalResult = 0x1A; })
                                      << std::string("error 3 update failed: status 0x1a") << false << 0xE6;
        QTest::newRow("loader status 9") << target([loader](SimUpdateTarget& t) {
            loader(t);
            t.loaderResult = 9;
        }) << std::string("error 1 failed to update loader")
                                         << true << 0xE6;
        QTest::newRow("loader status 3") << target([loader](SimUpdateTarget& t) {
            loader(t);
            t.loaderResult = 3;
        }) << std::string("error 1 failed to update loader")
                                         << false << 0xE6;
        QTest::newRow("blocked after the loader: no callback") << target([loader](SimUpdateTarget& t) {
            loader(t);
            t.blockedAfterLoader = true;
        }) << std::string() << false << 0x03;
        QTest::newRow("region outside the image") << target([](SimUpdateTarget& t) {
            t.regionOffset = 2990;
            t.regionLength = 11;
        }) << std::string("error 3 client error") << false
                                                  << 0xE1;
        QTest::newRow("update mode refused") << target([](SimUpdateTarget& t) { t.refuseUpdateMode = true; })
                                             << std::string("error 3 enter update") << false << 0xE3;
        QTest::newRow("never back after the restart")
            << target([](SimUpdateTarget& t) { t.neverReturns = true; })
            << std::string("error 1 failed to reconnect client") << false << 0xE7;
        QTest::newRow("no device on the channel") << std::function<void(UpdateRun&)>([](UpdateRun& r) {
            r.sim.SetRequestHandler(2, [](const Bytes&) { return std::optional<Bytes>(Bytes{0x00}); });
        }) << std::string("error 1 no client found")
                                                  << false << -1;
        QTest::newRow("no list answer") << std::function<void(UpdateRun&)>(
            [](UpdateRun& r) { r.sim.ChangeFaults([](simreceiver::Faults& f) { f.silentKinds = {2}; }); })
                                        << std::string("error 1 no_client_found") << false << -1;
        QTest::newRow("authentication") << std::function<void(UpdateRun&)>(
            [](UpdateRun& r) { r.sim.ChangeFaults([](simreceiver::Faults& f) { f.badAuthAnswer = true; }); })
                                        << std::string("error 2 auth failed") << false << -1;
    }
    void clientFailures()
    {
        QFETCH(std::function<void(UpdateRun&)>, setUp);
        QFETCH(std::string, error);
        QFETCH(bool, completed);
        QFETCH(int, lastCommand);
        UpdateRun run;
        setUp(run);
        QVERIFY(run.Open());
        const OtaCallbacks cb = run.rec.Callbacks();
        ota_update_client(run.handle, 3, run.image.data(), int(run.image.size()), 1, 1, &cb);
        runAllTask(run.handle);
        if (error.empty()) {
            QVERIFY(run.rec.Errors().empty());
        } else {
            QCOMPARE(run.rec.Errors(), std::vector<std::string>{error});
            QCOMPARE(run.rec.events.back(), error);
        }
        QCOMPARE(run.rec.completes, completed ? 1 : 0);
        QVERIFY(std::find(run.rec.progress.begin(), run.rec.progress.end(), 100) == run.rec.progress.end());
        const auto commands = run.Commands(3);
        QCOMPARE(commands.empty() ? -1 : commands.back(), lastCommand);
    }

    void clientReappearancePolls()
    {
        UpdateRun run;
        run.SetTarget(3, [](SimUpdateTarget& t) { t.neverReturns = true; });
        QVERIFY(run.Open());
        const OtaCallbacks cb = run.rec.Callbacks();
        ota_update_client(run.handle, 3, run.image.data(), int(run.image.size()), 0, 0, &cb);
        const int before = run.model.ListQueries();
        runAllTask(run.handle);
        // One query to find the device, then 160 polls after the restart.
        QCOMPARE(run.model.ListQueries() - before, 1 + 160);
        QCOMPARE(run.rec.Errors(), std::vector<std::string>{"error 1 failed to reconnect client"});
    }

    void clientWithNullSlots()
    {
        UpdateRun run;
        run.SetTarget(3, [](SimUpdateTarget& t) { t.finalResult = 2; });
        QVERIFY(run.Open());
        const OtaCallbacks none{};
        ota_update_client(run.handle, 3, run.image.data(), int(run.image.size()), 1, 1, &none);
        runAllTask(run.handle);
        QCOMPARE(run.model.Received(3), run.image);
        QCOMPARE(run.model.Restarts(3), 0); // the failed final status ended it silently
        run.SetTarget(3, [](SimUpdateTarget&) {});
        ota_update_client(run.handle, 3, run.image.data(), int(run.image.size()), 1, 1, nullptr);
        runAllTask(run.handle);
        QCOMPARE(run.model.Received(3), run.image);
        QCOMPARE(run.model.Restarts(3), 1);
    }

    void interruptedUpdateIsNotComplete()
    {
        UpdateRun run(40000);
        QVERIFY(run.Open());
        run.rec.onProgress = [&run](int value) {
            if (value >= 30)
                run.sim.Unplug();
        };
        const OtaCallbacks cb = run.rec.Callbacks();
        ota_update_client(run.handle, 3, run.image.data(), int(run.image.size()), 0, 0, &cb);
        runAllTask(run.handle);
        QCOMPARE(run.rec.completes, 0);
        QCOMPARE(run.rec.Errors(), std::vector<std::string>{"error 3 update file"});
        QVERIFY(run.rec.progress.back() < 99);
    }

    void receiverSwitchedAlready()
    {
        UpdateRun run;
        run.model.SetReceiverStatus(1);
        QVERIFY(run.Open());
        uint8_t fallback = 0xAA;
        const OtaCallbacks cb = run.rec.Callbacks();
        ota_update_dongle(run.handle, 2, run.image.data(), int(run.image.size()), 1, 0, &cb, &fallback);
        runAllTask(run.handle);
        QCOMPARE(run.rec.Errors(), std::vector<std::string>{});
        QCOMPARE(fallback, uint8_t(0xAA));
        QCOMPARE(run.rec.completes, 1);
        const auto p = Folded(run.rec.progress);
        QVERIFY(StartsWith(p, {0, 39, 40}));
        QVERIFY(EndsWith(p, {98, 99, 100}));
        QCOMPARE(run.model.Received(2), run.image);
        // authenticateAgain (0) is the short procedure's flag: no inquiry, no authentication.
        QVERIFY(!run.sim.LibraryAuthenticated(2));
        const auto commands = run.Commands(2);
        QVERIFY(std::find(commands.begin(), commands.end(), 0xE2) == commands.end());
    }

    void receiverLoaderThenSinglePost()
    {
        UpdateRun run;
        run.SetTarget(2, [](SimUpdateTarget& t) {
            t.directUpdate = false;
            t.needsLoader = true;
        });
        QVERIFY(run.Open());
        uint8_t fallback = 0;
        const OtaCallbacks cb = run.rec.Callbacks();
        ota_update_dongle(run.handle, 2, run.image.data(), int(run.image.size()), 1, 1, &cb, &fallback);
        runAllTask(run.handle);
        QCOMPARE(run.rec.Errors(), std::vector<std::string>{});
        QCOMPARE(fallback, uint8_t(1));
        QCOMPARE(run.rec.completes, 0);
        const auto p = Folded(run.rec.progress);
        QVERIFY(StartsWith(p, {0, 1, 2, 3}));
        QCOMPARE(p.back(), 40);
        QVERIFY(run.model.Switched(2));
        QCOMPARE(run.Commands(2).back(), 0x0B); // nothing after the switch

        // The caller reopens the receiver for the main transfer.
        run.rec = Recorder{};
        QVERIFY(run.Open());
        const OtaCallbacks cb2 = run.rec.Callbacks();
        ota_update_dongle_single_post(run.handle, 2, run.image.data(), int(run.image.size()), 0, &cb2);
        runAllTask(run.handle);
        QCOMPARE(run.rec.completes, 1);
        QVERIFY(StartsWith(Folded(run.rec.progress), {39, 40}));
        QVERIFY(EndsWith(run.rec.progress, {98, 99, 100}));
        QCOMPARE(run.model.Received(2), run.image);
        QVERIFY(std::find(run.rec.events.begin(), run.rec.events.end(), "start") == run.rec.events.end());
    }

    void receiverDirect()
    {
        UpdateRun run;
        RestartsSeen restarts(run.model);
        QVERIFY(run.Open());
        uint8_t fallback = 0xAA;
        const OtaCallbacks cb = run.rec.Callbacks();
        ota_update_dongle(run.handle, 2, run.image.data(), int(run.image.size()), 1, 1, &cb, &fallback);
        runAllTask(run.handle);
        QCOMPARE(run.rec.Errors(), std::vector<std::string>{});
        QCOMPARE(fallback, uint8_t(0));
        QCOMPARE(run.rec.completes, 1);
        QVERIFY(StartsWith(run.rec.progress, {0, 1, 2, 3, 4}));
        QVERIFY(EndsWith(run.rec.progress, {98, 99, 100}));
        QCOMPARE(run.model.Received(2), run.image);
        QCOMPARE(run.model.Restarts(2), 1);
        QCOMPARE(restarts.Channels(), std::vector<int>{2});
        QCOMPARE(CountKind(run.sim, 5), 0); // the receiver is not waited for
    }

    void receiverFailures_data()
    {
        QTest::addColumn<std::function<void(UpdateRun&)>>("setUp");
        QTest::addColumn<std::string>("error");
        QTest::addColumn<int>("fallback");
        QTest::newRow("final status 5") << std::function<void(UpdateRun&)>(
            [](UpdateRun& r) { r.SetTarget(2, [](SimUpdateTarget& t) { t.finalResult = 5; }); })
                                        << std::string("error 3 update failed: status 0x 5") << 0;
        QTest::newRow("no status answer") << std::function<void(UpdateRun&)>(
            [](UpdateRun& r) { r.sim.ChangeFaults([](simreceiver::Faults& f) { f.silentKinds = {1}; }); })
                                          << std::string("error 3 command timeout") << 0xAA;
        QTest::newRow("short status answer")
            << std::function<void(UpdateRun&)>([](UpdateRun& r) { r.sim.SetStatusPayload(Bytes(4, 0)); })
            << std::string("error 3 invalid reply") << 0xAA;
        QTest::newRow("inquiry refused") << std::function<void(UpdateRun&)>(
            [](UpdateRun& r) { r.SetTarget(2, [](SimUpdateTarget& t) { t.inquiryStatus = 2; }); })
                                         << std::string("error 4 not allow") << 0xAA;
        QTest::newRow("loader status 0") << std::function<void(UpdateRun&)>([](UpdateRun& r) {
            r.SetTarget(2, [](SimUpdateTarget& t) {
                t.directUpdate = false;
                t.needsLoader = true;
                t.loaderResult = 0;
            });
        }) << std::string("error 1 failed to update loader")
                                         << 0xAA;
        QTest::newRow("transfer refused") << std::function<void(UpdateRun&)>([](UpdateRun& r) {
            r.SetTarget(2, [](SimUpdateTarget& t) { t.imageLength = 5000; }); // asks beyond the image
        }) << std::string("error 3 dongle read file")
                                          << 0;
    }
    void receiverFailures()
    {
        QFETCH(std::function<void(UpdateRun&)>, setUp);
        QFETCH(std::string, error);
        QFETCH(int, fallback);
        UpdateRun run;
        setUp(run);
        QVERIFY(run.Open());
        uint8_t fb = 0xAA;
        const OtaCallbacks cb = run.rec.Callbacks();
        ota_update_dongle(run.handle, 2, run.image.data(), int(run.image.size()), 1, 1, &cb, &fb);
        runAllTask(run.handle);
        QCOMPARE(run.rec.Errors(), std::vector<std::string>{error});
        QCOMPARE(int(fb), fallback);
        QVERIFY(std::find(run.rec.progress.begin(), run.rec.progress.end(), 100) == run.rec.progress.end());
        if (error == "error 3 command timeout")
            QCOMPARE(run.sim.ReceivedFrames().size(), size_t(1)); // nothing after the status request
    }

    void singlePostFailsSilently()
    {
        UpdateRun run;
        run.SetTarget(2, [](SimUpdateTarget& t) { t.refuseUpdateMode = true; });
        QVERIFY(run.Open());
        const OtaCallbacks cb = run.rec.Callbacks();
        ota_update_dongle_single_post(run.handle, 2, run.image.data(), int(run.image.size()), 0, &cb);
        runAllTask(run.handle);
        QVERIFY(run.rec.events.empty());
        QCOMPARE(run.rec.progress, std::vector<int>{39});
    }

    void handles()
    {
        DestroyExecutorHandle(nullptr);
        runAllTask(nullptr);
        UpdateRun run;
        QCOMPARE(iterAllHidDevice(nullptr), 1);
        HidDeviceEntry entries[1];
        QCOMPARE(iterAllHidDevice(entries), 1);
        QCOMPARE(std::string(entries[0].devicePath), std::string(simreceiver::SimReceiver::kPath));
        QCOMPARE(std::string(entries[0].hardwareId), std::string("HID\\VID_35DE&PID_5A01&MI_02"));
        void* handle = CreateExecutorHandle(entries[0].devicePath);
        DestroyDeviceInfo(entries, 1);
        QVERIFY(handle);
        QVERIFY(!CreateExecutorHandle("\\\\?\\hid#vid_35de&pid_5a01#gone"));

        // Queued but never run: destroyed without a callback, and nothing reaches the receiver.
        const OtaCallbacks cb = run.rec.Callbacks();
        ota_update_client(handle, 3, run.image.data(), int(run.image.size()), 1, 1, &cb);
        uint8_t fallback = 0;
        ota_update_dongle(handle, 2, run.image.data(), int(run.image.size()), 1, 1, &cb, &fallback);
        int results = 0;
        OnlineDeviceCallbacks online{};
        online.user = &results;
        online.onResult = [](void* u, int, const OnlineDeviceEntry*) { ++*static_cast<int*>(u); };
        read_online_device(handle, &online);
        DestroyExecutorHandle(handle);
        QVERIFY(run.rec.events.empty() && run.rec.progress.empty());
        QCOMPARE(results, 0);
        QVERIFY(run.sim.ReceivedFrames().empty());
    }

    void queriesThroughTheInterface()
    {
        UpdateRun run;
        QVERIFY(run.Open());
        int count = -1;
        OnlineDeviceCallbacks online{};
        online.user = &count;
        online.onResult = [](void* u, int n, const OnlineDeviceEntry*) { *static_cast<int*>(u) = n; };
        read_online_device(run.handle, &online);
        online.user = nullptr; // the task keeps its own copy of the record
        online.onResult = nullptr;
        int checks = -1;
        FirmwareCrcCallbacks crc{};
        crc.user = &checks;
        crc.onResult = [](void* u, int n, const FirmwareCrcEntry*) { *static_cast<int*>(u) = n; };
        read_firmware_crc(run.handle, &crc);
        runAllTask(run.handle);
        QCOMPARE(count, 2);
        QCOMPARE(checks, 2);
    }
};

QTEST_GUILESS_MAIN(TestRadiolinkUpdate)
#include "tst_radiolink_update.moc"
