// The authentication cipher, and the exchange in both directions with the simulated receiver.
#include "Exchange.h"
#include "RadiolinkTestSupport.h"

#include <QTest>

#include <bitset>
#include <cstring>
#include <random>

using namespace radiolink;
using rltest::Rig;

namespace {

// 45^x mod 257 by repeated multiplication, independently of the cipher's tables.
unsigned PowerOf45(unsigned x)
{
    unsigned v = 1;
    for (unsigned i = 0; i < x % 256; ++i)
        v = (v * 45) % 257;
    return v;
}

int BitDistance(const uint8_t* a, const uint8_t* b)
{
    int n = 0;
    for (int i = 0; i < 16; ++i)
        n += int(std::bitset<8>(a[i] ^ b[i]).count());
    return n;
}

// The library's side of the mutual authentication, step by step over the executor.
Task Authenticate(Executor& ex, int channel, AuthConfig config, bool corruptAnswer, bool* ok)
{
    *ok = false;
    uint8_t challenge[17] = {0x00};
    if (!MakeChallenge(challenge + 1))
        co_return false;
    uint8_t expected[16];
    ComputeAuthResponse(config, challenge + 1, expected);
    if (co_await WriteAwaiter(ex, BuildTransportFrame(channel, 0, challenge, 17)) != WriteDone)
        co_return false;
    auto answer = co_await PackageAwaiter(ex, channel, ex.Timing().replyTimeoutMs);
    if (!answer || answer->payload.size() != 17 || answer->payload[0] != 0x01
        || std::memcmp(answer->payload.data() + 1, expected, 16) != 0)
        co_return false;
    Bytes confirmation = {0x02};
    confirmation.insert(confirmation.end(), config.confirmation.begin(), config.confirmation.end());
    if (co_await WriteAwaiter(ex, BuildTransportFrame(channel, 0, confirmation.data(), confirmation.size()))
        != WriteDone)
        co_return false;
    auto theirs = co_await PackageAwaiter(ex, channel, ex.Timing().replyTimeoutMs);
    if (!theirs)
        co_return false;
    Bytes reply = BuildAuthAnswer(config, theirs->payload.data(), theirs->payload.size());
    if (corruptAnswer)
        reply[16] ^= 0x01;
    if (co_await WriteAwaiter(ex, BuildTransportFrame(channel, 0, reply.data(), reply.size())) != WriteDone)
        co_return false;
    auto done = co_await PackageAwaiter(ex, channel, ex.Timing().replyTimeoutMs);
    *ok = done && done->payload == confirmation;
    co_return *ok;
}

} // namespace

class TestRadiolinkAuth : public QObject {
    Q_OBJECT
private slots:
    void exponentAndLogarithm()
    {
        QCOMPARE(SaferExp(0), uint8_t(1));
        QCOMPARE(SaferExp(128), uint8_t(0));
        QCOMPARE(SaferExp(1), uint8_t(45));
        for (int x = 0; x < 256; ++x) {
            QCOMPARE(SaferLog(SaferExp(uint8_t(x))), uint8_t(x));
            QCOMPARE(unsigned(SaferExp(uint8_t(x))), PowerOf45(unsigned(x)) % 256);
        }
    }

    void shuffleOfTheIdentity()
    {
        uint8_t block[16];
        for (int i = 0; i < 16; ++i)
            block[i] = uint8_t(i);
        ArmenianShuffle(block);
        const uint8_t expected[16] = {8, 11, 12, 15, 2, 1, 6, 5, 10, 9, 14, 13, 0, 7, 4, 3};
        QVERIFY(std::memcmp(block, expected, 16) == 0);
    }

    void zeroKeyGivesTheBiasVectors()
    {
        const uint8_t zero[16] = {};
        RoundKeys keys;
        SaferPlusKeySchedule(zero, keys);
        for (int j = 0; j < 16; ++j)
            QCOMPARE(keys[0][size_t(j)], uint8_t(0));
        for (int i = 2; i <= 17; ++i) {
            for (int j = 0; j < 16; ++j) {
                const unsigned inner = PowerOf45(unsigned(17 * i + j + 1)) % 256;
                QCOMPARE(unsigned(keys[size_t(i - 1)][size_t(j)]), PowerOf45(inner) % 256);
            }
        }
    }

    // A good cipher flips about half of the 128 output bits for any one-bit change of its input.
    // The published sample of the Bluetooth E1 function for an all-zero
    // key, address and challenge: SRES 056c0fe6 followed by ACO 48afcdd4bd40fef76693b113.
    void publishedSampleForAllZeroInputs()
    {
        const AuthConfig zero{};
        const uint8_t challenge[16] = {};
        uint8_t response[16];
        ComputeAuthResponse(zero, challenge, response);
        const QByteArray expected = QByteArray::fromHex("056c0fe648afcdd4bd40fef76693b113");
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(response), 16), expected);
    }

    void oneBitChangesAboutHalfTheOutput()
    {
        const AuthConfig config = rltest::TestAuth();
        std::mt19937 random(7);
        long total = 0;
        constexpr int kTrials = 256;
        for (int t = 0; t < kTrials; ++t) {
            uint8_t challenge[16];
            for (auto& b : challenge)
                b = uint8_t(random());
            uint8_t a[16], b[16];
            ComputeAuthResponse(config, challenge, a);
            challenge[t % 16] ^= uint8_t(1u << (t % 8));
            ComputeAuthResponse(config, challenge, b);
            const int d = BitDistance(a, b);
            QVERIFY(d > 0);
            total += d;
        }
        const double mean = double(total) / kTrials;
        QVERIFY2(mean > 58 && mean < 70, qPrintable(QString::number(mean)));

        // A one-bit change of the key or of the address does the same.
        uint8_t challenge[16] = {1, 2, 3};
        uint8_t a[16], b[16], c[16];
        ComputeAuthResponse(config, challenge, a);
        AuthConfig key = config;
        key.key[9] ^= 0x04;
        ComputeAuthResponse(key, challenge, b);
        AuthConfig address = config;
        address.address[5] ^= 0x80;
        ComputeAuthResponse(address, challenge, c);
        QVERIFY(BitDistance(a, b) > 32 && BitDistance(a, c) > 32);
    }

    void answerIgnoresTheMessageType()
    {
        const AuthConfig config = rltest::TestAuth();
        uint8_t message[17] = {0x00, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};
        const Bytes a = BuildAuthAnswer(config, message);
        message[0] = 0x5A;
        const Bytes b = BuildAuthAnswer(config, message);
        QCOMPARE(a, b);
        QCOMPARE(a.size(), size_t(17));
        QCOMPARE(a[0], uint8_t(0x01));
        uint8_t response[16];
        ComputeAuthResponse(config, message + 1, response);
        QVERIFY(std::memcmp(a.data() + 1, response, 16) == 0);
        // A short message reads no further than its end.
        const Bytes shortAnswer = BuildAuthAnswer(config, message, 3);
        QCOMPARE(shortAnswer.size(), size_t(17));
    }

    void configuredRecordIsUsed()
    {
        const AuthConfig saved = CurrentAuthConfig();
        SetAuthConfig(rltest::TestAuth());
        const uint8_t challenge[16] = {0xC0, 0xFF, 0xEE};
        uint8_t viaRecord[16], direct[16];
        ComputeAuthResponse(challenge, viaRecord);
        ComputeAuthResponse(rltest::TestAuth(), challenge, direct);
        SetAuthConfig(saved);
        QVERIFY(std::memcmp(viaRecord, direct, 16) == 0);
    }

    void challengesAreRandom()
    {
        uint8_t a[16], b[16];
        QVERIFY(MakeChallenge(a));
        QVERIFY(MakeChallenge(b));
        QVERIFY(std::memcmp(a, b, 16) != 0);
    }

    // The receiver checks the library's answer and the library checks the receiver's.
    void mutualAuthenticationWithTheReceiver_data()
    {
        QTest::addColumn<bool>("badAnswer");
        QTest::addColumn<bool>("otherKey");
        QTest::addColumn<bool>("libraryAnswersWrongly");
        QTest::addColumn<bool>("ok");
        QTest::newRow("shared key") << false << false << false << true;
        QTest::newRow("receiver answers wrongly") << true << false << false << false;
        QTest::newRow("library holds another key") << false << true << false << false;
        QTest::newRow("library answers wrongly") << false << false << true << false;
    }
    void mutualAuthenticationWithTheReceiver()
    {
        QFETCH(bool, badAnswer);
        QFETCH(bool, otherKey);
        QFETCH(bool, libraryAnswersWrongly);
        QFETCH(bool, ok);
        Rig rig;
        rig.sim.ChangeFaults([&](simreceiver::Faults& f) { f.badAuthAnswer = badAnswer; });
        AuthConfig mine = rltest::TestAuth();
        if (otherKey)
            mine.key[0] ^= 1;
        bool result = !ok;
        rig.ex->AddTask(Authenticate(*rig.ex, 3, mine, libraryAnswersWrongly, &result));
        rig.ex->RunAllTasks();
        QCOMPARE(result, ok);
        QCOMPARE(rig.sim.LibraryAuthenticated(3), ok);
    }
};

QTEST_GUILESS_MAIN(TestRadiolinkAuth)
#include "tst_radiolink_auth.moc"
