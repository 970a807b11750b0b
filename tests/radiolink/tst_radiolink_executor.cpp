// The scheduler and the I/O thread of one handle, against the simulated receiver.
#include "RadiolinkTestSupport.h"

#include <QTest>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

using namespace radiolink;
using rltest::MsSince;
using rltest::Rig;
using Clock = std::chrono::steady_clock;

namespace {

Task WaitPackage(Executor& ex, int channel, int timeoutMs, std::shared_ptr<ReadDataPackage>* out, long long* elapsedMs)
{
    const auto start = Clock::now();
    *out = co_await PackageAwaiter(ex, channel, timeoutMs);
    if (elapsedMs)
        *elapsedMs = MsSince(start);
    co_return *out != nullptr;
}

Task Write(Executor& ex, std::shared_ptr<WriteDataRequest> request, int timeoutMs, int* result, long long* elapsedMs)
{
    const auto start = Clock::now();
    *result = co_await WriteAwaiter(ex, std::move(request), timeoutMs);
    if (elapsedMs)
        *elapsedMs = MsSince(start);
    co_return *result == WriteDone;
}

Task HoldLock(Executor& ex, std::string name, int holdMs, std::vector<std::string>* log)
{
    co_await ChannelLockAwaiter(ex, 0);
    log->push_back(name + " in");
    if (holdMs > 0)
        co_await DelayAwaiter(holdMs);
    log->push_back(name + " out");
    ex.ReleaseChannel(0);
    co_return true;
}

Task Child(int delayMs, bool result, int* ran)
{
    co_await DelayAwaiter(delayMs);
    ++*ran;
    co_return result;
}

Task Parent(Executor& ex, int* ran, std::vector<bool>* results)
{
    results->push_back(co_await SubTaskAwaiter(ex, Child(5, true, ran)));
    results->push_back(co_await SubTaskAwaiter(ex, Child(0, false, ran)));
    co_return true;
}

Task SetFlag(bool* flag)
{
    *flag = true;
    co_return true;
}

} // namespace

class TestRadiolinkExecutor : public QObject {
    Q_OBJECT
private slots:
    void noTasksReturnsAtOnce()
    {
        Rig rig;
        QVERIFY(rig.ex);
        const auto start = Clock::now();
        rig.ex->RunAllTasks();
        const long long ms = MsSince(start);
        QVERIFY2(ms < 500, qPrintable(QString::number(ms))); // at once: room for a loaded machine only
    }

    void packageWaitTimesOutJustAfterItsDeadline()
    {
        Rig rig;
        std::shared_ptr<ReadDataPackage> got;
        long long elapsed = 0;
        rig.ex->AddTask(WaitPackage(*rig.ex, 1, 1000, &got, &elapsed));
        const std::clock_t cpuStart = std::clock();
        rig.ex->RunAllTasks();
        const double cpuMs = 1000.0 * double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        QVERIFY(!got);
        QVERIFY2(elapsed >= 1000 && elapsed < 1500, qPrintable(QString::number(elapsed)));
        // Both threads sleep while nothing happens (the process's whole CPU time is counted).
        QVERIFY2(cpuMs < 300, qPrintable(QString::number(cpuMs)));
        QCOMPARE(rig.ex->TaskCount(), size_t(0));
    }

    void packageArrivingAfterTenMsResumesTheWait()
    {
        Rig rig;
        rig.sim.ChangeFaults([&](simreceiver::Faults& f) { f.answerDelayMs = 10; });
        // The delay runs from the send; the waiter starts a little later, later still on a loaded machine.
        const auto sent = Clock::now();
        rig.sim.SendFrame(1, 2, {0x42});
        std::shared_ptr<ReadDataPackage> got;
        long long elapsed = 0;
        rig.ex->AddTask(WaitPackage(*rig.ex, 1, 1000, &got, &elapsed));
        rig.ex->RunAllTasks();
        const long long sinceSend = MsSince(sent);
        QVERIFY(got);
        QCOMPARE(got->kind, 2);
        QCOMPARE(got->payload, Bytes{0x42});
        QVERIFY2(sinceSend >= 9 && elapsed < 500, qPrintable(QString("%1 %2").arg(sinceSend).arg(elapsed)));
    }

    void packagesGoToWaitersOfTheirChannelInTaskOrder()
    {
        Rig rig;
        // All three in one input report.
        rig.sim.ChangeFaults([&](simreceiver::Faults& f) { f.mergeFrames = true; });
        rig.sim.SendFrames({{2, 0, {0x20}}, {1, 0, {0x01}}, {1, 0, {0x02}}});
        std::shared_ptr<ReadDataPackage> first, second, other;
        rig.ex->AddTask(WaitPackage(*rig.ex, 1, 2000, &first, nullptr));
        rig.ex->AddTask(WaitPackage(*rig.ex, 1, 2000, &second, nullptr));
        rig.ex->AddTask(WaitPackage(*rig.ex, 2, 2000, &other, nullptr));
        rig.ex->RunAllTasks();
        QVERIFY(first && second && other);
        QCOMPARE(first->payload, Bytes{0x01});
        QCOMPARE(second->payload, Bytes{0x02});
        QCOMPARE(other->payload, Bytes{0x20});
    }

    void storedPackageWaitsForALaterTask()
    {
        Rig rig;
        rig.sim.SendFrame(5, 0, {0x55});
        // The package arrives while only a channel-1 wait runs: it is stored, not dropped.
        std::shared_ptr<ReadDataPackage> none;
        rig.ex->AddTask(WaitPackage(*rig.ex, 1, 150, &none, nullptr));
        rig.ex->RunAllTasks();
        QVERIFY(!none);
        QCOMPARE(rig.ex->StoredPackageCount(), size_t(1));

        std::shared_ptr<ReadDataPackage> got;
        long long elapsed = 0;
        rig.ex->AddTask(WaitPackage(*rig.ex, 5, 60000, &got, &elapsed));
        rig.ex->RunAllTasks();
        QVERIFY(got);
        QCOMPARE(got->payload, Bytes{0x55});
        QVERIFY2(elapsed < 5000, qPrintable(QString::number(elapsed))); // at once, not at its minute's end
        QCOMPARE(rig.ex->StoredPackageCount(), size_t(0));
    }

    void discardRemovesOnlyThatChannel()
    {
        Rig rig;
        rig.sim.SendFrames({{3, 0, {0x03}}, {2, 0, {0x02}}});
        std::shared_ptr<ReadDataPackage> none;
        rig.ex->AddTask(WaitPackage(*rig.ex, 7, 150, &none, nullptr));
        rig.ex->RunAllTasks();
        QCOMPARE(rig.ex->StoredPackageCount(), size_t(2));
        rig.ex->DiscardPackages(3);
        QCOMPARE(rig.ex->StoredPackageCount(), size_t(1));
    }

    void channelLockSerialises()
    {
        Rig rig;
        std::vector<std::string> log;
        rig.ex->AddTask(HoldLock(*rig.ex, "A", 30, &log));
        rig.ex->AddTask(HoldLock(*rig.ex, "B", 0, &log));
        rig.ex->RunAllTasks();
        QCOMPARE(log, (std::vector<std::string>{"A in", "A out", "B in", "B out"}));
    }

    void subTaskResultReachesItsParent()
    {
        Rig rig;
        int ran = 0;
        std::vector<bool> results;
        rig.ex->AddTask(Parent(*rig.ex, &ran, &results));
        rig.ex->RunAllTasks();
        QCOMPARE(ran, 2);
        QCOMPARE(results, (std::vector<bool>{true, false}));
        QCOMPARE(rig.ex->TaskCount(), size_t(0));
    }

    // The device takes the report only after 3000 ms: the step gives up at its 2000 ms deadline
    // with the request still pending, and closing the handle does not wait for the device.
    void writeDeadlineComesBeforeALateDevice()
    {
        auto timing = rltest::ShortTiming();
        timing.writeStallLimitMs = 5000;
        Rig rig(timing);
        rig.sim.ChangeFaults([&](simreceiver::Faults& f) { f.writeDelayMs = 3000; });
        int result = -1;
        long long elapsed = 0;
        rig.ex->AddTask(Write(*rig.ex, BuildTransportFrame(0, 1, nullptr, 0), 2000, &result, &elapsed));
        rig.ex->RunAllTasks();
        QCOMPARE(result, int(WritePending));
        QVERIFY2(elapsed >= 2000 && elapsed < 2500, qPrintable(QString::number(elapsed)));
        const auto start = Clock::now();
        rig.ex.reset();
        QVERIFY(MsSince(start) < 500);
    }

    // The I/O thread gives up on a report the device does not take: the frame counts as not
    // written, and its remaining reports are not sent.
    void stalledReportFailsTheWholeFrame()
    {
        auto timing = rltest::ShortTiming();
        timing.writeStallLimitMs = 100;
        Rig rig(timing);
        rig.sim.ChangeFaults([&](simreceiver::Faults& f) { f.writeDelayMs = 300; });
        const Bytes payload(100, 0x11); // two reports
        int result = -1;
        rig.ex->AddTask(
            Write(*rig.ex, BuildTransportFrame(2, 0, payload.data(), payload.size()), 2000, &result, nullptr));
        rig.ex->RunAllTasks();
        QCOMPARE(result, int(WriteFailed));
        QVERIFY(rig.sim.WrittenReports().empty());
    }

    void longFrameGoesOutAsFourReports()
    {
        Rig rig;
        const Bytes payload(192, 0x5A); // 200-byte frame
        int result = -1;
        rig.ex->AddTask(
            Write(*rig.ex, BuildTransportFrame(2, 0, payload.data(), payload.size()), 2000, &result, nullptr));
        rig.ex->RunAllTasks();
        QCOMPARE(result, int(WriteDone));
        const auto reports = rig.sim.WrittenReports();
        QCOMPARE(reports.size(), size_t(4));
        for (const auto& r : reports) {
            QCOMPARE(r.size(), size_t(65));
            QCOMPARE(r[0], uint8_t(0));
        }
        // 64 + 64 + 64 + 8 frame bytes: the end byte is the 8th data byte of the last report.
        QCOMPARE(reports[3][8], uint8_t(0xED));
        QVERIFY(std::all_of(reports[3].begin() + 9, reports[3].end(), [](uint8_t b) { return b == 0; }));
        const auto frames = rig.sim.ReceivedFrames();
        QCOMPARE(frames.size(), size_t(1));
        QCOMPARE(frames[0].payload, payload);
    }

    void refusedWriteIsReportedAsFailed()
    {
        Rig rig;
        rig.sim.ChangeFaults([&](simreceiver::Faults& f) { f.failWrites = true; });
        int result = -1;
        rig.ex->AddTask(Write(*rig.ex, BuildTransportFrame(0, 1, nullptr, 0), 2000, &result, nullptr));
        rig.ex->RunAllTasks();
        QCOMPARE(result, int(WriteFailed));
    }

    void unplugEndsWaitsAtOnce()
    {
        Rig rig;
        rig.sim.Unplug();
        int result = -1;
        std::shared_ptr<ReadDataPackage> got;
        long long elapsed = 0;
        rig.ex->AddTask(Write(*rig.ex, BuildTransportFrame(0, 1, nullptr, 0), 2000, &result, nullptr));
        rig.ex->AddTask(WaitPackage(*rig.ex, 1, 10000, &got, &elapsed));
        rig.ex->RunAllTasks();
        QCOMPARE(result, int(WriteFailed));
        QVERIFY(!got);
        QVERIFY2(elapsed < 2000, qPrintable(QString::number(elapsed)));
        QVERIFY(rig.ex->DeviceLost());
    }

    void destroyingAHandleDropsQueuedTasksUnrun()
    {
        Rig rig;
        bool ran = false;
        rig.ex->AddTask(SetFlag(&ran));
        rig.ex.reset();
        QVERIFY(!ran);
    }

    void tasksRunAgainAfterAnEarlierRun()
    {
        Rig rig;
        bool first = false, second = false;
        rig.ex->AddTask(SetFlag(&first));
        rig.ex->RunAllTasks();
        rig.ex->AddTask(SetFlag(&second));
        rig.ex->RunAllTasks();
        QVERIFY(first && second);
    }
};

QTEST_GUILESS_MAIN(TestRadiolinkExecutor)
#include "tst_radiolink_executor.moc"
