// The update steps and the two queries against the simulated receiver, frame by frame.

#include "Procedures.h"
#include "RadiolinkTestSupport.h"

#include <QTest>

#include <cstring>
#include <string>

using namespace radiolink;
using rltest::Rig;
using simreceiver::Frame;

Q_DECLARE_METATYPE(radiolink::Bytes)

namespace {

// Runs one step to its end and hands back its result.
Task Await(Executor& ex, Task step, bool* result)
{
    *result = co_await SubTaskAwaiter(ex, std::move(step));
    co_return *result;
}

bool RunStep(Executor& ex, Task step)
{
    bool result = false;
    ex.AddTask(Await(ex, std::move(step), &result));
    ex.RunAllTasks();
    return result;
}

Bytes ListEntry(int kind, uint8_t flags, const std::string& name, uint8_t selector)
{
    Bytes e = {static_cast<uint8_t>(kind),       flags, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, static_cast<uint8_t>(kind),
               static_cast<uint8_t>(name.size())};
    e.insert(e.end(), name.begin(), name.end());
    e.push_back(selector);
    return e;
}

Bytes List(std::initializer_list<Bytes> entries)
{
    Bytes list = {static_cast<uint8_t>(entries.size())};
    for (const Bytes& e : entries)
        list.insert(list.end(), e.begin(), e.end());
    return list;
}

std::vector<Frame> FramesOn(const simreceiver::SimReceiver& sim, int channel)
{
    std::vector<Frame> out;
    for (const Frame& f : sim.ReceivedFrames())
        if (f.channel == channel)
            out.push_back(f);
    return out;
}

// A command the device sends on its own (its sequence counter, not the library's).
Bytes DeviceCommand(uint8_t opcode, const Bytes& args, uint8_t* seq)
{
    return BuildRcspCommand(seq, opcode, args.data(), args.size())->frame;
}

Bytes Read(uint32_t offset, uint16_t length)
{
    return {uint8_t(offset >> 24), uint8_t(offset >> 16), uint8_t(offset >> 8),
            uint8_t(offset),       uint8_t(length >> 8),  uint8_t(length)};
}

struct ProgressLog {
    std::vector<int> values;
    OtaCallbacks Callbacks()
    {
        OtaCallbacks cb{};
        cb.user = this;
        cb.onProgress = [](void* user, int value, int total) {
            if (total == 100)
                static_cast<ProgressLog*>(user)->values.push_back(value);
        };
        return cb;
    }
};

struct OnlineResult {
    int calls = 0;
    int count = -1;
    bool nullEntries = false;
    std::vector<OnlineDeviceEntry> entries;
    std::vector<FirmwareCrcEntry> checks;
};

OnlineDeviceCallbacks OnlineCallbacks(OnlineResult* r)
{
    OnlineDeviceCallbacks cb{};
    cb.user = r;
    cb.onResult = [](void* user, int count, const OnlineDeviceEntry* entries) {
        auto* res = static_cast<OnlineResult*>(user);
        ++res->calls;
        res->count = count;
        res->nullEntries = entries == nullptr;
        if (entries)
            res->entries.assign(entries, entries + count);
    };
    return cb;
}

} // namespace

class TestRadiolinkSteps : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { SetAuthConfig(rltest::TestAuth()); }

    void onlineList_data()
    {
        QTest::addColumn<Bytes>("payload");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("no entries") << Bytes{0x00} << true << QStringList{};
        QTest::newRow("offline entry consumed")
            << List({ListEntry(2, 0x00, "gone", 1), ListEntry(3, 0x01, "mouse", 2)}) << true << QStringList{"mouse"};
        Bytes shortLast = List({ListEntry(2, 0x01, "first", 1), ListEntry(3, 0x01, "second", 2)});
        shortLast.pop_back();
        QTest::newRow("last entry one byte short") << shortLast << false << QStringList{"first"};
        Bytes trailing = List({ListEntry(3, 0x03, "mouse", 2)});
        trailing.insert(trailing.end(), {0xFF, 0xFF, 0xFF});
        QTest::newRow("bytes after the last entry") << trailing << true << QStringList{"mouse"};
        QTest::newRow("count without entries") << Bytes{0x01, 0x03} << false << QStringList{};
        QTest::newRow("empty") << Bytes{} << false << QStringList{};
    }
    void onlineList()
    {
        QFETCH(Bytes, payload);
        QFETCH(bool, ok);
        QFETCH(QStringList, names);
        std::vector<OnlineDeviceRecord> out;
        QCOMPARE(ParseOnlineDeviceList(payload.data(), payload.size(), &out), ok);
        QStringList got;
        for (const auto& r : out)
            got << QString::fromStdString(r.name);
        QCOMPARE(got, names);
    }

    void onlineListThroughReceiver()
    {
        Rig rig;
        rig.sim.SetRequestHandler(2, [](const Bytes&) { return List({ListEntry(3, 0x03, "mouse", 7)}); });
        std::vector<OnlineDeviceRecord> out;
        QVERIFY(RunStep(*rig.ex, ReadOnlineDevicesTask(*rig.ex, &out)));
        QCOMPARE(out.size(), size_t(1));
        QCOMPARE(out[0].kind, 3);
        QVERIFY(out[0].online && out[0].authenticated);
        QCOMPARE(out[0].selector, uint8_t(7));
        QCOMPARE(out[0].address[5], uint8_t(3));
        const auto sent = rig.sim.ReceivedFrames();
        QCOMPARE(sent.size(), size_t(1));
        QCOMPARE(sent[0].channel, 0);
        QCOMPARE(sent[0].kind, 2);
        QVERIFY(sent[0].payload.empty());

        rig.sim.ChangeFaults([](simreceiver::Faults& f) { f.silentKinds = {2}; });
        out.clear();
        QVERIFY(!RunStep(*rig.ex, ReadOnlineDevicesTask(*rig.ex, &out)));
    }

    void targetAttributes_data()
    {
        QTest::addColumn<Bytes>("payload");
        QTest::addColumn<Bytes>("expected"); // direct, loader, method, blocked, blocked
        QTest::newRow("direct and blocked")
            << Bytes{0x04, 0x08, 0x01, 0x00, 0x02, 0x02, 0x09, 0x00} << Bytes{1, 0, 2, 1, 1};
        QTest::newRow("loader, allowed") << Bytes{0x04, 0x08, 0x00, 0x01, 0x05, 0x02, 0x09, 0x01}
                                         << Bytes{0, 1, 5, 0, 0};
        QTest::newRow("empty keeps the record") << Bytes{} << Bytes{1, 1, 9, 1, 1};
        QTest::newRow("two bytes keep the record") << Bytes{0x04, 0x08} << Bytes{1, 1, 9, 1, 1};
        QTest::newRow("attribute past the end is not used")
            << Bytes{0x02, 0x09, 0x00, 0x09, 0x08, 0x00, 0x00} << Bytes{1, 1, 9, 1, 1};
        QTest::newRow("unknown type skipped")
            << Bytes{0x03, 0x05, 0xAA, 0xBB, 0x02, 0x09, 0x07} << Bytes{1, 1, 9, 0, 0};
        QTest::newRow("value outside its attribute not read")
            << Bytes{0x03, 0x08, 0x00, 0x00, 0x01, 0x09} << Bytes{1, 1, 9, 1, 1};
    }
    void targetAttributes()
    {
        QFETCH(Bytes, payload);
        QFETCH(Bytes, expected);
        TargetInfo info;
        info.supportsDirectUpdate = info.needsLoaderUpdate = true;
        info.updateMethod = 9;
        info.updateBlocked[0] = info.updateBlocked[1] = true;
        ApplyTargetAttributes(payload.data(), payload.size(), &info);
        const Bytes got = {uint8_t(info.supportsDirectUpdate), uint8_t(info.needsLoaderUpdate), info.updateMethod,
                           uint8_t(info.updateBlocked[0]), uint8_t(info.updateBlocked[1])};
        QCOMPARE(got, expected);
    }

    void commandSteps()
    {
        Rig rig;
        std::vector<std::pair<uint8_t, Bytes>> commands;
        rig.sim.SetCommandHandler(3, [&](uint8_t opcode, const Bytes& args) -> std::optional<simreceiver::RcspReply> {
            commands.emplace_back(opcode, args);
            switch (opcode) {
            case 0x03: return simreceiver::RcspReply{0, {0x04, 0x08, 0x01, 0x00, 0x02, 0x02, 0x09, 0x00}, {}};
            case 0xE1: return simreceiver::RcspReply{0, {0x00, 0x01, 0x02, 0x03, 0x01, 0x00}, {}};
            case 0xE2: return simreceiver::RcspReply{0x55, {0x01}, {}}; // the RCSP status is not the inquiry's
            case 0xE6: return simreceiver::RcspReply{0, {0x1A}, {}};
            default: return simreceiver::RcspReply{0, {0x00}, {}};
            }
        });
        Executor& ex = *rig.ex;
        uint8_t seq = 0;
        TargetInfo info;
        QVERIFY(RunStep(ex, QueryTargetInfoTask(ex, 3, &seq, &info)));
        QVERIFY(info.supportsDirectUpdate && !info.needsLoaderUpdate && info.updateBlocked[1]);
        QCOMPARE(info.updateMethod, uint8_t(2));
        uint32_t offset = 0;
        uint16_t length = 0;
        QVERIFY(RunStep(ex, ReadUpdateRegionTask(ex, 3, &seq, &offset, &length)));
        QCOMPARE(offset, 0x00010203u);
        QCOMPARE(length, uint16_t(0x0100));
        uint8_t status = 0;
        QVERIFY(RunStep(ex, InquireUpdateTask(ex, 3, &seq, &status, Bytes{0x02})));
        QCOMPARE(status, uint8_t(1));
        QVERIFY(RunStep(ex, EnterUpdateModeTask(ex, 3, &seq)));
        QVERIFY(RunStep(ex, ReadUpdateResultTask(ex, 3, &seq, &status)));
        QCOMPARE(status, uint8_t(0x1A));
        QCOMPARE(seq, uint8_t(5));
        QCOMPARE(commands.size(), size_t(5));
        QCOMPARE(commands[0].second, (Bytes{0x00, 0x00, 0x03, 0x00, 0x00}));
        QCOMPARE(commands[2].second, Bytes{0x02});

        // A reply shorter than the step needs fails it, and so does another sequence number.
        rig.sim.SetCommandHandler(3, [](uint8_t, const Bytes&) {
            return std::optional<simreceiver::RcspReply>({0, {0x00}, {}});
        });
        QVERIFY(!RunStep(ex, ReadUpdateRegionTask(ex, 3, &seq, &offset, &length)));
        QCOMPARE(offset, 0x00010203u); // a failed step leaves its output alone
        rig.sim.ChangeFaults([](simreceiver::Faults& f) { f.sequenceOffset = 1; });
        QVERIFY(!RunStep(ex, EnterUpdateModeTask(ex, 3, &seq)));
    }

    void targetInfoWithEmptyReply()
    {
        Rig rig;
        rig.sim.SetCommandHandler(2, [](uint8_t, const Bytes&) {
            return std::optional<simreceiver::RcspReply>({0, {}, {}});
        });
        uint8_t seq = 0;
        TargetInfo info;
        info.needsLoaderUpdate = true;
        QVERIFY(RunStep(*rig.ex, QueryTargetInfoTask(*rig.ex, 2, &seq, &info)));
        QVERIFY(info.needsLoaderUpdate && !info.supportsDirectUpdate);
    }

    void switchMode_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("sequenceOffset");
        QTest::addColumn<bool>("ok");
        QTest::newRow("no reply at all") << false << 0 << true;
        QTest::newRow("matching reply") << true << 0 << true;
        QTest::newRow("reply with another sequence") << true << 1 << false;
    }
    void switchMode()
    {
        QFETCH(bool, answer);
        QFETCH(int, sequenceOffset);
        QFETCH(bool, ok);
        Rig rig;
        rig.sim.SetCommandHandler(2, [answer](uint8_t, const Bytes&) -> std::optional<simreceiver::RcspReply> {
            if (!answer)
                return std::nullopt;
            return simreceiver::RcspReply{0, {0x00}, {}};
        });
        rig.sim.ChangeFaults([&](simreceiver::Faults& f) { f.sequenceOffset = sequenceOffset; });
        uint8_t seq = 0;
        QCOMPARE(RunStep(*rig.ex, SwitchModeTask(*rig.ex, 2, &seq)), ok);
        const auto sent = FramesOn(rig.sim, 2);
        QCOMPARE(sent.size(), size_t(1));
        RcspFrameInfo info;
        QVERIFY(ParseRcspFrame(sent[0].payload.data(), sent[0].payload.size(), info));
        QCOMPARE(info.opcode, uint8_t(0x0B));
        QCOMPARE(Bytes(info.payload, info.payload + info.payloadLength), (Bytes{0x00, 0x00}));
    }

    void rebootSucceedsWhateverItsWrite()
    {
        Rig rig;
        rig.sim.ChangeFaults([](simreceiver::Faults& f) { f.failWrites = true; });
        uint8_t seq = 3;
        QVERIFY(RunStep(*rig.ex, RebootDeviceTask(*rig.ex, 3, &seq)));
        QCOMPARE(seq, uint8_t(4));
    }

    void connectAndDisconnect_data()
    {
        QTest::addColumn<Bytes>("answer");
        QTest::addColumn<bool>("ok");
        QTest::newRow("connected") << Bytes{0x00} << true;
        QTest::newRow("refused") << Bytes{0x01} << false;
        QTest::newRow("two bytes") << Bytes{0x00, 0x00} << false;
    }
    void connectAndDisconnect()
    {
        QFETCH(Bytes, answer);
        QFETCH(bool, ok);
        Rig rig;
        rig.sim.SetRequestHandler(4, [answer](const Bytes&) { return std::optional<Bytes>(answer); });
        rig.sim.SetRequestHandler(5, [answer](const Bytes&) { return std::optional<Bytes>(answer); });
        QCOMPARE(RunStep(*rig.ex, ConnectDeviceTask(*rig.ex, 3, {1, 2, 3, 4, 5, 6})), ok);
        QCOMPARE(RunStep(*rig.ex, DisconnectDeviceTask(*rig.ex, 3)), ok);
        const auto reports = rig.sim.WrittenReports();
        QCOMPARE(reports.size(), size_t(2));
        const Bytes connect = {0x4A, 0x4C, 0x00, 0x00, 0x00, 0x09, 0x04, 0x03, 1, 2, 3, 4, 5, 6, 0x00, 0xED};
        QCOMPARE(Bytes(reports[0].begin() + 1, reports[0].begin() + 1 + connect.size()), connect);
        QCOMPARE(rig.sim.ReceivedFrames()[1].payload, Bytes{0x03});
    }

    void authentication_data()
    {
        QTest::addColumn<uint8_t>("flags");
        QTest::addColumn<bool>("badAnswer");
        QTest::addColumn<int>("challengeLength");
        QTest::addColumn<bool>("skipNotice");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("messages"); // authentication messages the library sent
        QTest::newRow("mutual, notice sent") << uint8_t(0x01) << false << 17 << false << true << 3;
        QTest::newRow("mutual, notice skipped") << uint8_t(0x01) << false << 17 << true << true << 3;
        QTest::newRow("receiver vouches for it") << uint8_t(0x03) << false << 17 << false << true << 0;
        QTest::newRow("answer one byte off") << uint8_t(0x01) << true << 17 << false << false << 1;
        QTest::newRow("short device challenge") << uint8_t(0x01) << false << 16 << false << false << 2;
        QTest::newRow("device not online") << uint8_t(0x00) << false << 17 << false << false << 0;
    }
    void authentication()
    {
        QFETCH(uint8_t, flags);
        QFETCH(bool, badAnswer);
        QFETCH(int, challengeLength);
        QFETCH(bool, skipNotice);
        QFETCH(bool, ok);
        QFETCH(int, messages);
        Rig rig;
        rig.sim.SetRequestHandler(2, [flags](const Bytes&) { return List({ListEntry(3, flags, "mouse", 1)}); });
        rig.sim.SetRequestHandler(6, [](const Bytes&) { return std::optional<Bytes>(Bytes{}); });
        rig.sim.ChangeFaults([&](simreceiver::Faults& f) {
            f.badAuthAnswer = badAnswer;
            f.challengeLength = size_t(challengeLength);
        });
        QCOMPARE(RunStep(*rig.ex, AuthenticateTask(*rig.ex, 3, skipNotice)), ok);
        QCOMPARE(int(FramesOn(rig.sim, 3).size()), messages);
        bool notice = false;
        for (const Frame& f : FramesOn(rig.sim, 0))
            notice = notice || (f.kind == 6 && f.payload == Bytes{0x03, 0x01});
        QCOMPARE(notice, ok && !skipNotice && messages > 0); // a vouched-for device gets no notice either
        if (messages == 3)
            QVERIFY(rig.sim.LibraryAuthenticated(3));
    }

    void fileService()
    {
        Rig rig;
        Bytes image(1000);
        for (size_t i = 0; i < image.size(); ++i)
            image[i] = uint8_t(i * 7);
        uint8_t deviceSeq = 0x20;
        std::vector<Bytes> answers;
        const std::vector<Bytes> requests = {Read(0, 500), Read(500, 500), Read(0, 0)};
        size_t next = 0;
        rig.sim.SetReplyHandler(3, [&](uint8_t, uint8_t, const Bytes& payload) {
            answers.push_back(payload);
            std::vector<Frame> out;
            if (next < requests.size())
                out.push_back({3, 0, DeviceCommand(0xE5, requests[next++], &deviceSeq)});
            return out;
        });
        rig.sim.SendFrame(3, 0, DeviceCommand(0xE8, {0x00, 0x00, 0x03, 0xE8}, &deviceSeq));
        ProgressLog log;
        uint8_t seq = 0;
        QVERIFY(RunStep(*rig.ex,
                        ServeFileTask(*rig.ex, 3, image.data(), uint32_t(image.size()), &seq, log.Callbacks(), 4, 98)));
        QCOMPARE(log.values, (std::vector<int>{4, 51, 98, 98}));
        QCOMPARE(answers.size(), size_t(4));
        QVERIFY(answers[0].empty());
        QCOMPARE(answers[1], Bytes(image.begin(), image.begin() + 500));
        QCOMPARE(answers[2], Bytes(image.begin() + 500, image.end()));
        QVERIFY(answers[3].empty());
    }

    void fileServiceWithoutNotice()
    {
        Rig rig;
        const Bytes image(64, 0x5A);
        uint8_t deviceSeq = 0;
        rig.sim.SendFrames({{3, 0, DeviceCommand(0xE5, Read(0, 64), &deviceSeq)},
                            {3, 0, DeviceCommand(0xE5, Read(0, 0), &deviceSeq)}});
        ProgressLog log;
        uint8_t seq = 0;
        QVERIFY(RunStep(*rig.ex, ServeFileTask(*rig.ex, 3, image.data(), 64, &seq, log.Callbacks(), 4, 98)));
        QVERIFY(log.values.empty());
    }

    void fileServiceRefuses_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<Bytes>("payload");
        uint8_t s = 0;
        QTest::newRow("outside the image") << 0 << DeviceCommand(0xE5, Read(0xFFFFFFF0, 0x20), &s);
        QTest::newRow("one byte past the end") << 0 << DeviceCommand(0xE5, Read(999, 2), &s);
        QTest::newRow("another kind") << 1 << DeviceCommand(0xE5, Read(0, 16), &s);
        QTest::newRow("another opcode") << 0 << DeviceCommand(0xE6, Read(0, 16), &s);
        QTest::newRow("short read request") << 0 << DeviceCommand(0xE5, {0x00, 0x00, 0x00, 0x00, 0x10}, &s);
        QTest::newRow("a reply") << 0 << BuildRcspReply(0xE5, 1, Read(0, 16).data(), 6)->frame;
        QTest::newRow("short package") << 0 << Bytes{0xFE, 0xDC, 0xBA, 0xC0, 0xE5};
    }
    void fileServiceRefuses()
    {
        QFETCH(int, kind);
        QFETCH(Bytes, payload);
        Rig rig;
        const Bytes image(1000, 0x11);
        rig.sim.SendFrame(3, kind, payload);
        ProgressLog log;
        uint8_t seq = 0;
        QVERIFY(!RunStep(*rig.ex, ServeFileTask(*rig.ex, 3, image.data(), 1000, &seq, log.Callbacks(), 4, 98)));
        QVERIFY(rig.sim.ReceivedFrames().empty()); // the device is not answered
    }

    void onlineDeviceQuery_data()
    {
        QTest::addColumn<Bytes>("list");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("firstName");
        QTest::newRow("one of two offline")
            << List({ListEntry(2, 0x00, "receiver", 1), ListEntry(3, 0x03, "mouse", 2)}) << 1 << "mouse";
        QTest::newRow("none") << List({}) << 0 << "";
        const std::string longName(255, 'n');
        QTest::newRow("255-byte name") << List({ListEntry(3, 0x01, longName, 2)}) << 1 << QString(247, 'n');
    }
    void onlineDeviceQuery()
    {
        QFETCH(Bytes, list);
        QFETCH(int, count);
        QFETCH(QString, firstName);
        Rig rig;
        rig.sim.SetRequestHandler(2, [list](const Bytes&) { return std::optional<Bytes>(list); });
        OnlineResult result;
        rig.ex->AddTask(ReadOnlineDeviceProcedure(*rig.ex, OnlineCallbacks(&result)));
        rig.ex->RunAllTasks();
        QCOMPARE(result.calls, 1);
        QCOMPARE(result.count, count);
        QCOMPARE(result.nullEntries, count == 0);
        if (count > 0) {
            const OnlineDeviceEntry& e = result.entries[0];
            QCOMPARE(e.kind, uint8_t(3));
            QCOMPARE(e.flag, uint8_t(0));
            QCOMPARE(e.address[0], uint8_t(0xA0));
            QCOMPARE(QString::fromLatin1(e.name), firstName);
            for (size_t i = size_t(firstName.size()); i < sizeof e.name; ++i)
                QCOMPARE(e.name[i], '\0');
        }
    }

    void onlineDeviceQuerySilent()
    {
        Rig rig;
        rig.sim.ChangeFaults([](simreceiver::Faults& f) { f.silentKinds = {2}; });
        OnlineResult result;
        rig.ex->AddTask(ReadOnlineDeviceProcedure(*rig.ex, OnlineCallbacks(&result)));
        rig.ex->RunAllTasks();
        QCOMPARE(result.calls, 0);

        // A null result slot still asks the receiver.
        rig.ex->AddTask(ReadOnlineDeviceProcedure(*rig.ex, OnlineDeviceCallbacks{}));
        rig.ex->RunAllTasks();
        QCOMPARE(rig.sim.ReceivedFrames().size(), size_t(2));
    }

    void firmwareCheckQuery()
    {
        Rig rig;
        rig.sim.SetRequestHandler(2, [](const Bytes&) {
            return List({ListEntry(2, 0x01, "receiver", 0x21), ListEntry(4, 0x00, "off", 0x99),
                         ListEntry(3, 0x01, "mouse", 0x31)});
        });
        Bytes request;
        rig.sim.SetRequestHandler(9, [&](const Bytes& p) {
            request = p;
            return std::optional<Bytes>(Bytes{0xF0, 1, 2, 3, 4, 5, 6, 0xF1, 11, 12, 13, 14, 15, 16});
        });
        OnlineResult result;
        FirmwareCrcCallbacks cb{};
        cb.user = &result;
        cb.onResult = [](void* user, int count, const FirmwareCrcEntry* entries) {
            auto* r = static_cast<OnlineResult*>(user);
            ++r->calls;
            r->count = count;
            r->checks.assign(entries, entries + count);
        };
        rig.ex->AddTask(ReadFirmwareCrcProcedure(*rig.ex, cb));
        rig.ex->RunAllTasks();
        QCOMPARE(request, (Bytes{0x02, 0x00, 0x06, 0x21, 0x31}));
        QCOMPARE(result.calls, 1);
        QCOMPARE(result.count, 2);
        QCOMPARE(Bytes(result.checks[0].check, result.checks[0].check + 6), (Bytes{1, 2, 3, 4, 5, 6}));
        QCOMPARE(Bytes(result.checks[1].check, result.checks[1].check + 6), (Bytes{11, 12, 13, 14, 15, 16}));
        QCOMPARE(result.checks[1].device.kind, uint8_t(3));
        QCOMPARE(QString::fromLatin1(result.checks[1].device.name), QString("mouse"));
        QCOMPARE(result.checks[1].reserved[0] | result.checks[1].reserved[1] | result.checks[1].device.flag, 0);

        // Fewer than seven bytes per device: no result.
        rig.sim.SetRequestHandler(9, [](const Bytes&) { return std::optional<Bytes>(Bytes(13, 0)); });
        rig.ex->AddTask(ReadFirmwareCrcProcedure(*rig.ex, cb));
        rig.ex->RunAllTasks();
        QCOMPARE(result.calls, 1);
    }
};

QTEST_GUILESS_MAIN(TestRadiolinkSteps)
#include "tst_radiolink_steps.moc"
