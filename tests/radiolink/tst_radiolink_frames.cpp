// Transport and RCSP frames: building, parsing, reassembly from reports, and the exchanges
// against the simulated receiver with its faults.
#include "Exchange.h"
#include "RadiolinkTestSupport.h"

#include <QTest>

#include <string>
#include <vector>

using namespace radiolink;
using rltest::Rig;
using Reports = std::vector<Bytes>;
using Frames = std::vector<simreceiver::Frame>;

Q_DECLARE_METATYPE(Bytes)
Q_DECLARE_METATYPE(Reports)
Q_DECLARE_METATYPE(Frames)

namespace {

Bytes Frame(int channel, int kind, const Bytes& payload)
{
    return simreceiver::SimReceiver::BuildFrame(channel, kind, payload);
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

Task Status(Executor& ex, OtaCallbacks cb, uint8_t* status, bool* ok)
{
    *ok = co_await SubTaskAwaiter(ex, ReadReceiverStatusTask(ex, cb, status));
    co_return *ok;
}

struct ErrorLog {
    std::vector<std::pair<int, std::string>> errors;
    static void OnError(void* user, int code, const char* text)
    {
        static_cast<ErrorLog*>(user)->errors.emplace_back(code, text);
    }
    OtaCallbacks Callbacks()
    {
        OtaCallbacks cb{};
        cb.user = this;
        cb.onError = &ErrorLog::OnError;
        return cb;
    }
};

struct StatusRun {
    bool result = false;
    uint8_t status = 0xAA;
    ErrorLog log;
};

// The status query as the receiver update runs it: a sub-task of a procedure.
void RunStatusQuery(Rig& rig, StatusRun& run, bool withCallbacks = true)
{
    rig.ex->AddTask(Status(*rig.ex, withCallbacks ? run.log.Callbacks() : OtaCallbacks{}, &run.status, &run.result));
    rig.ex->RunAllTasks();
}

Task Exchange(Executor& ex, int channel, uint8_t* sequence, uint8_t opcode, size_t minPayload, RcspReplyInfo* reply,
              bool* ok)
{
    Bytes args = {0x01, 0x02};
    *ok = co_await SubTaskAwaiter(ex,
                                  CommandExchange(ex, channel, sequence, opcode, std::move(args), minPayload, reply));
    co_return *ok;
}

} // namespace

class TestRadiolinkFrames : public QObject {
    Q_OBJECT
private slots:
    void transportFrameLayout()
    {
        auto request = BuildTransportFrame(0, 1, nullptr, 0);
        QVERIFY(request);
        QCOMPARE(request->frame, (Bytes{0x4A, 0x4C, 0x00, 0x00, 0x00, 0x01, 0x01, 0xED}));
        const Bytes payload = {0x03, 1, 2, 3, 4, 5, 6, 0x00};
        QCOMPARE(BuildTransportFrame(3, 4, payload.data(), payload.size())->frame,
                 (Bytes{0x4A, 0x4C, 0x30, 0x00, 0x00, 0x09, 0x04, 0x03, 1, 2, 3, 4, 5, 6, 0x00, 0xED}));
        QCOMPARE(request->result.load(), int(WritePending));
    }

    void rcspFramesRoundTrip()
    {
        uint8_t seq = 7;
        auto command = BuildRcspCommand(&seq, 0xE3, nullptr, 0);
        QCOMPARE(command->frame, (Bytes{0xFE, 0xDC, 0xBA, 0xC0, 0xE3, 0x00, 0x01, 0x07, 0xEF}));
        QCOMPARE(command->sequence, 7);
        QCOMPARE(seq, uint8_t(8));
        RcspFrameInfo info;
        QVERIFY(ParseRcspFrame(command->frame.data(), command->frame.size(), info));
        QVERIFY(!info.isReply && info.responseWanted);
        QCOMPARE(info.payloadLength, size_t(0));

        auto reply = BuildRcspReply(0xE3, 9, nullptr, 0);
        QCOMPARE(reply->frame, (Bytes{0xFE, 0xDC, 0xBA, 0x00, 0xE3, 0x00, 0x02, 0x00, 0x09, 0xEF}));
        QVERIFY(ParseRcspFrame(reply->frame.data(), reply->frame.size(), info));
        QVERIFY(info.isReply);
        QCOMPARE(info.sequence, uint8_t(9));
        QCOMPARE(info.opcode, uint8_t(0xE3));

        const Bytes data = {0xAA, 0xBB, 0xCC};
        reply = BuildRcspReply(0xE1, 1, data.data(), data.size());
        QVERIFY(ParseRcspFrame(reply->frame.data(), reply->frame.size(), info));
        QCOMPARE(Bytes(info.payload, info.payload + info.payloadLength), data);
    }

    void malformedRcspFramesAreRejected_data()
    {
        QTest::addColumn<Bytes>("bytes");
        QTest::newRow("command with length 0") << Bytes{0xFE, 0xDC, 0xBA, 0x80, 0x00, 0x00, 0x00, 0x00, 0xEF};
        QTest::newRow("reply with length 1") << Bytes{0xFE, 0xDC, 0xBA, 0x00, 0x00, 0x00, 0x01, 0x00, 0xEF};
        QTest::newRow("length beyond the bytes") << Bytes{0xFE, 0xDC, 0xBA, 0xC0, 0x01, 0x00, 0x05, 0x00, 0xEF};
        QTest::newRow("wrong magic") << Bytes{0xFE, 0xDC, 0xBB, 0xC0, 0x01, 0x00, 0x01, 0x00, 0xEF};
        QTest::newRow("wrong end") << Bytes{0xFE, 0xDC, 0xBA, 0xC0, 0x01, 0x00, 0x01, 0x00, 0xEE};
        QTest::newRow("too short") << Bytes{0xFE, 0xDC, 0xBA, 0xC0, 0x01, 0x00, 0xEF};
    }
    void malformedRcspFramesAreRejected()
    {
        QFETCH(Bytes, bytes);
        RcspFrameInfo info;
        QVERIFY(!ParseRcspFrame(bytes.data(), bytes.size(), info));
    }

    void sequenceCounterWraps()
    {
        uint8_t seq = 254;
        std::vector<int> used;
        for (int i = 0; i < 4; ++i)
            used.push_back(BuildRcspCommand(&seq, 0x03, nullptr, 0)->sequence);
        QCOMPARE(used, (std::vector<int>{254, 255, 0, 1}));
    }

    void oversizedPayloadsAreRefused()
    {
        const Bytes big(65525, 0);
        uint8_t seq = 0;
        QVERIFY(!BuildRcspCommand(&seq, 0xE5, big.data(), big.size()));
        QVERIFY(!BuildRcspReply(0xE5, 0, big.data(), big.size()));
        QCOMPARE(seq, uint8_t(0)); // a refused command uses no sequence number
        auto reply = BuildRcspReply(0xE5, 0, big.data(), big.size() - 1);
        QVERIFY(reply);
        // The largest reply still fits one transport frame.
        QVERIFY(BuildTransportFrame(2, 0, reply->frame.data(), reply->frame.size()));
        const Bytes tooLong(kMaxTransportPayload + 1, 0);
        QVERIFY(!BuildTransportFrame(2, 0, tooLong.data(), tooLong.size()));
    }

    void longFrameSplitsIntoReportsAndComesBackWhole()
    {
        const Bytes payload(142, 0x33); // 150-byte frame
        auto request = BuildTransportFrame(2, 0, payload.data(), payload.size());
        const auto reports = SplitIntoReports(request->frame);
        QCOMPARE(reports.size(), size_t(3));
        QCOMPARE(reports[2][22], uint8_t(0xED));
        QVERIFY(std::all_of(reports[2].begin() + 23, reports[2].end(), [](uint8_t b) { return b == 0; }));
        FrameReassembler r;
        std::vector<std::shared_ptr<ReadDataPackage>> got;
        for (const auto& report : reports)
            for (auto& p : r.Append(report.data() + 1, report.size() - 1))
                got.push_back(p);
        QCOMPARE(got.size(), size_t(1));
        QCOMPARE(got[0]->channel, 2);
        QCOMPARE(got[0]->payload, payload);
        QVERIFY(r.Buffer().empty());
    }

    // Reports' data bytes in, frames out.
    void reassembly_data()
    {
        QTest::addColumn<Reports>("reports");
        QTest::addColumn<Frames>("expected");
        QTest::addColumn<int>("left"); // bytes left in the buffer

        const Bytes a = Frame(1, 1, {0x0A});
        const Bytes b = Frame(3, 0, {0x0B, 0x0C});
        QTest::newRow("two frames in one report")
            << Reports{Cat({a, b})} << Frames{{1, 1, {0x0A}}, {3, 0, {0x0B, 0x0C}}} << 0;
        QTest::newRow("lone J carried into the next report")
            << Reports{{0x11, 0x22, 0x4A}, Bytes(b.begin() + 1, b.end())} << Frames{{3, 0, {0x0B, 0x0C}}} << 0;
        QTest::newRow("lone J is all that is kept") << Reports{{0x11, 0x22, 0x4A}} << Frames{} << 1;
        QTest::newRow("garbage before the marker")
            << Reports{Cat({{0x00, 0x4C, 0x4A, 0x99}, a})} << Frames{{1, 1, {0x0A}}} << 0;
        QTest::newRow("zero padding only") << Reports{Bytes(64, 0)} << Frames{} << 0;
        QTest::newRow("padding behind a frame") << Reports{Cat({a, Bytes(40, 0)})} << Frames{{1, 1, {0x0A}}} << 0;
        QTest::newRow("frame split over reports")
            << Reports{Bytes(b.begin(), b.begin() + 5), Bytes(b.begin() + 5, b.end())} << Frames{{3, 0, {0x0B, 0x0C}}}
            << 0;
        QTest::newRow("no payload") << Reports{Frame(2, 6, {})} << Frames{{2, 6, {}}} << 0;

        Bytes zero = a;
        zero[4] = zero[5] = 0;
        QTest::newRow("length 0 is skipped") << Reports{Cat({zero, b})} << Frames{{3, 0, {0x0B, 0x0C}}} << 0;
        Bytes huge = a;
        huge[4] = huge[5] = 0xFF;
        QTest::newRow("unbounded length is skipped") << Reports{Cat({huge, b})} << Frames{{3, 0, {0x0B, 0x0C}}} << 0;
        Bytes wrongEnd = a;
        wrongEnd.back() = 0x00;
        QTest::newRow("wrong end byte drops that frame only")
            << Reports{Cat({wrongEnd, b})} << Frames{{3, 0, {0x0B, 0x0C}}} << 0;
        QTest::newRow("partial frame waits") << Reports{Bytes(b.begin(), b.end() - 1)} << Frames{} << int(b.size() - 1);
    }
    void reassembly()
    {
        QFETCH(Reports, reports);
        QFETCH(Frames, expected);
        QFETCH(int, left);
        FrameReassembler r;
        Frames got;
        for (const auto& data : reports)
            for (auto& p : r.Append(data.data(), data.size()))
                got.push_back({p->channel, p->kind, p->payload});
        QCOMPARE(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            QCOMPARE(got[i].channel, expected[i].channel);
            QCOMPARE(got[i].kind, expected[i].kind);
            QCOMPARE(got[i].payload, expected[i].payload);
        }
        QCOMPARE(int(r.Buffer().size()), left);
    }

    void receiverStatus_data()
    {
        QTest::addColumn<Bytes>("payload");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        Bytes eleven(11, 0);
        eleven[10] = 1;
        QTest::newRow("11 bytes") << eleven << true << 1 << QString();
        QTest::newRow("10 bytes") << Bytes(10, 0) << true << 0 << QString();
        QTest::newRow("12 bytes") << Bytes(12, 0) << false << 0xAA << QString("invalid reply");
        QTest::newRow("empty") << Bytes{} << false << 0xAA << QString("invalid reply");
    }
    void receiverStatus()
    {
        QFETCH(Bytes, payload);
        QFETCH(bool, ok);
        QFETCH(int, status);
        QFETCH(QString, error);
        Rig rig;
        rig.sim.SetStatusPayload(payload);
        StatusRun run;
        run.result = !ok;
        RunStatusQuery(rig, run);
        QCOMPARE(run.result, ok);
        QCOMPARE(int(run.status), status);
        if (error.isEmpty()) {
            QVERIFY(run.log.errors.empty());
        } else {
            QCOMPARE(run.log.errors.size(), size_t(1));
            QCOMPARE(run.log.errors[0].first, 3);
            QCOMPARE(QString::fromStdString(run.log.errors[0].second), error);
        }
        const auto frames = rig.sim.ReceivedFrames();
        QCOMPARE(frames.size(), size_t(1));
        const Bytes report = rig.sim.WrittenReports().at(0);
        QCOMPARE(Bytes(report.begin(), report.begin() + 9),
                 (Bytes{0x00, 0x4A, 0x4C, 0x00, 0x00, 0x00, 0x01, 0x01, 0xED}));
    }

    // The answer survives the report-level faults; the frame-level ones make it a time-out.
    void receiverStatusUnderFaults_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<bool>("ok");
        QTest::newRow("split into 5-byte reports") << 0 << true;
        QTest::newRow("garbage in front") << 1 << true;
        QTest::newRow("paced") << 2 << true;
        QTest::newRow("delayed within the wait") << 3 << true;
        QTest::newRow("silent") << 4 << false;
        QTest::newRow("length 0") << 5 << false;
        QTest::newRow("huge length") << 6 << false;
        QTest::newRow("wrong end byte") << 7 << false;
        QTest::newRow("delayed beyond the wait") << 8 << false;
    }
    void receiverStatusUnderFaults()
    {
        QFETCH(int, fault);
        QFETCH(bool, ok);
        Rig rig;
        auto f = rig.sim.GetFaults();
        switch (fault) {
        case 0: f.reportData = 5; break;
        case 1: f.garbage = {0x4A, 0x00, 0x13, 0x4C}; break;
        case 2: f.pacing = true; break;
        case 3: f.answerDelayMs = 50; break;
        case 4: f.silent = true; break;
        case 5: f.length = simreceiver::Faults::Length::Zero; break;
        case 6: f.length = simreceiver::Faults::Length::Huge; break;
        case 7: f.length = simreceiver::Faults::Length::WrongEnd; break;
        case 8: f.answerDelayMs = 400; break;
        }
        rig.sim.SetFaults(f);
        StatusRun run;
        run.result = !ok;
        RunStatusQuery(rig, run);
        QCOMPARE(run.result, ok);
        if (!ok) {
            QCOMPARE(run.log.errors.size(), size_t(1));
            QCOMPARE(QString::fromStdString(run.log.errors[0].second), QString("command timeout"));
            QCOMPARE(int(run.status), 0xAA);
        }
    }

    void statusWriteFailureEndsSilently()
    {
        Rig rig;
        rig.sim.ChangeFaults([&](simreceiver::Faults& f) { f.failWrites = true; });
        StatusRun run;
        run.result = true;
        RunStatusQuery(rig, run);
        QVERIFY(!run.result);
        QVERIFY(run.log.errors.empty());
    }

    void statusQueryWithNullCallbacks()
    {
        Rig rig;
        rig.sim.ChangeFaults([&](simreceiver::Faults& f) { f.silent = true; });
        StatusRun run;
        run.result = true;
        RunStatusQuery(rig, run, false);
        QVERIFY(!run.result);
    }

    void commandExchangeChecks_data()
    {
        QTest::addColumn<int>("sequenceOffset");
        QTest::addColumn<int>("opcodeOffset");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<int>("minPayload");
        QTest::addColumn<bool>("ok");
        QTest::newRow("matching reply") << 0 << 0 << false << 1 << true;
        QTest::newRow("wrong sequence") << 1 << 0 << false << 1 << false;
        QTest::newRow("wrong opcode") << 0 << 1 << false << 1 << false;
        QTest::newRow("no reply") << 0 << 0 << true << 1 << false;
        QTest::newRow("reply too short") << 0 << 0 << false << 3 << false;
    }
    void commandExchangeChecks()
    {
        QFETCH(int, sequenceOffset);
        QFETCH(int, opcodeOffset);
        QFETCH(bool, silent);
        QFETCH(int, minPayload);
        QFETCH(bool, ok);
        Rig rig;
        rig.sim.ChangeFaults([&](simreceiver::Faults& f) {
            f.sequenceOffset = sequenceOffset;
            f.opcodeOffset = opcodeOffset;
            f.silent = silent;
            f.replyStatus = 0x42; // not the exchange's to judge
        });
        rig.sim.SetCommandHandler(2, [](uint8_t opcode, const simreceiver::Bytes& args) {
            return std::optional<simreceiver::RcspReply>({0, {opcode, args.empty() ? uint8_t(0) : args[0]}, {}});
        });
        uint8_t seq = 0x10;
        RcspReplyInfo reply;
        bool result = !ok;
        rig.ex->AddTask(Exchange(*rig.ex, 2, &seq, 0xE2, size_t(minPayload), &reply, &result));
        rig.ex->RunAllTasks();
        QCOMPARE(result, ok);
        QCOMPARE(seq, uint8_t(0x11));
        if (ok) {
            QCOMPARE(reply.status, uint8_t(0x42));
            QCOMPARE(reply.payload, (Bytes{0xE2, 0x01}));
        }
        const auto frames = rig.sim.ReceivedFrames();
        QCOMPARE(frames.size(), size_t(1));
        QCOMPARE(frames[0].channel, 2);
        QCOMPARE(frames[0].payload, (Bytes{0xFE, 0xDC, 0xBA, 0xC0, 0xE2, 0x00, 0x03, 0x10, 0x01, 0x02, 0xEF}));
    }

    // A reply left over from an earlier exchange is taken by the next wait on its channel and
    // fails the sequence test, unless the stored packages of that channel were discarded.
    void staleReplyFailsUnlessDiscarded()
    {
        for (bool discard : {false, true}) {
            Rig rig;
            auto stale = BuildRcspReply(0xE2, 0x10, nullptr, 0);
            Bytes stalePayload = stale->frame;
            stalePayload.insert(stalePayload.end() - 1, 0x00); // one payload byte
            stalePayload[6] = 0x03;
            rig.sim.SendFrame(3, 0, stalePayload);
            bool none = true;
            std::shared_ptr<ReadDataPackage> ignored;
            auto wait = [](Executor& ex, bool* got) -> Task {
                *got = (co_await PackageAwaiter(ex, 9, 100)) != nullptr;
                co_return true;
            };
            // Each wait gives the reader 100 ms to store the stale reply; a loaded machine may need more.
            for (int tries = 0; tries < 50 && rig.ex->StoredPackageCount() == 0; ++tries) {
                rig.ex->AddTask(wait(*rig.ex, &none));
                rig.ex->RunAllTasks();
            }
            QCOMPARE(rig.ex->StoredPackageCount(), size_t(1));
            if (discard)
                rig.ex->DiscardPackages(3);
            uint8_t seq = 0x20;
            RcspReplyInfo reply;
            bool result = false;
            rig.ex->AddTask(Exchange(*rig.ex, 3, &seq, 0xE2, 1, &reply, &result));
            rig.ex->RunAllTasks();
            QCOMPARE(result, discard);
        }
    }

    // The device asks for something after a reply; the library answers the device's command
    // with a reply of its opcode and sequence, and the device reacts to that answer.
    void deviceRequestIsAnswered()
    {
        Rig rig;
        uint8_t deviceSeq = 0x40;
        const Bytes range = {0x00, 0x00, 0x00, 0x10, 0x00, 0x04};
        const Bytes request = BuildRcspCommand(&deviceSeq, 0xE5, range.data(), range.size())->frame;
        rig.sim.SetCommandHandler(3, [&](uint8_t, const simreceiver::Bytes&) {
            return std::optional<simreceiver::RcspReply>({0, {0x00}, {{3, 0, request}}});
        });
        Bytes answered;
        rig.sim.SetReplyHandler(3, [&](uint8_t opcode, uint8_t sequence, const simreceiver::Bytes& payload) {
            answered = payload;
            return std::vector<simreceiver::Frame>{{3, 0, {opcode, sequence}}};
        });
        bool ok = false;
        auto serve = [](Executor& ex, bool* result) -> Task {
            uint8_t seq = 0;
            RcspReplyInfo reply;
            if (!co_await SubTaskAwaiter(ex, CommandExchange(ex, 3, &seq, 0xE3, Bytes{}, 1, &reply)))
                co_return false;
            auto pkg = co_await PackageAwaiter(ex, 3, ex.Timing().replyTimeoutMs);
            RcspFrameInfo info;
            if (!pkg || !ParseRcspFrame(pkg->payload.data(), pkg->payload.size(), info) || info.isReply)
                co_return false;
            const Bytes data = {0xD0, 0xD1, 0xD2, 0xD3};
            if (co_await WriteAwaiter(ex, BuildDeviceAnswer(3, info.opcode, info.sequence, data)) != WriteDone)
                co_return false;
            auto last = co_await PackageAwaiter(ex, 3, ex.Timing().replyTimeoutMs);
            *result = last && last->payload == Bytes{0xE5, 0x40};
            co_return *result;
        };
        rig.ex->AddTask(serve(*rig.ex, &ok));
        rig.ex->RunAllTasks();
        QVERIFY(ok);
        QCOMPARE(answered, (Bytes{0xD0, 0xD1, 0xD2, 0xD3}));
    }

    void deviceAnswerFrame()
    {
        auto request = BuildDeviceAnswer(3, 0xE5, 0x07, {0xAB});
        QCOMPARE(request->frame, (Bytes{0x4A, 0x4C, 0x30, 0x00, 0x00, 0x0C, 0x00, 0xFE, 0xDC, 0xBA, 0x00, 0xE5, 0x00,
                                        0x03, 0x00, 0x07, 0xAB, 0xEF, 0xED}));
    }
};

QTEST_GUILESS_MAIN(TestRadiolinkFrames)
#include "tst_radiolink_frames.moc"
