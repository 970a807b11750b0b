// The output switcher: its file (layout, single writes, damaged files) and the dock model's
// state changes moving the default endpoints of an in-memory endpoint set.
#include "DeviceConnecter/HIDMgr.h"
#include "audio/AudioOutputSwitcher.h"
#include "registry/DeviceMgr.h"
#include "support/LogCapture.h"
#include "support/NoDevicesBackend.h"
#include "support/TestEnv.h"

#include "AudioFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace audiotest;
using platform::AudioRole;

namespace {

QByteArray Descriptor(const QString& id, const QString& pid)
{
    const QJsonObject info{{"vid", "35DE"},
                           {"pid", pid},
                           {"wireless", true},
                           {"hid_infos", QJsonArray{QJsonObject{{"hid_name", "hid_for_device"}}}}};
    return QJsonDocument(QJsonObject{{"id", id},
                                     {"category", "HeadSet"},
                                     {"displayName", id},
                                     {"connect_infos", QJsonArray{info}}})
        .toJson();
}

bool WriteFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestOutputSwitcher : public QObject {
    Q_OBJECT

    QTemporaryDir m_descriptors;
    std::unique_ptr<DeviceMgr> m_mgr;
    QString m_file;
    enum { kHeadset, kDock };

private slots:
    void initTestCase()
    {
        testenv::InitPathsInSandbox();
        LogCapture::Install();
        QVERIFY(HIDMgr::SetBackendForTesting(std::make_shared<NoDevicesBackend>()));
        QVERIFY(WriteFile(m_descriptors.filePath("001_ravosk.json"), Descriptor("ravosk", "4011")));
        QVERIFY(WriteFile(m_descriptors.filePath("002_ravoskdock.json"), Descriptor("ravoskdock", "4021")));
        m_mgr = std::make_unique<DeviceMgr>(m_descriptors.path() + "/");
        QCOMPARE(m_mgr->GetDeviceId(kDock), QString("ravoskdock"));
        // Resources in place and no drivers: the registry itself does nothing on a state change.
        for (int i : {kHeadset, kDock})
            m_mgr->GetDevice(i)->resourceComplete = true;
        m_file = testenv::SandboxDir() + "/audiooutputswitcherconfig.dat";
    }
    void init() { QFile::remove(m_file); }
    void cleanupTestCase()
    {
        m_mgr->Shutdown();
        m_mgr.reset();
    }

    void fileLayout()
    {
        AudioOutputSwitcher switcher(m_mgr.get(), m_file);
        QVERIFY(!QFile::exists(m_file)); // absent until the first change
        switcher.SetAutoSwitchEnabled(5, true);
        switcher.SetAutoSwitchEnabled(2, true);
        QCOMPARE(ReadFile(m_file).toHex(), QByteArray("020000000500000002000000"));
        QVERIFY(switcher.IsAutoSwitchEnabled(5));
        QVERIFY(switcher.IsAutoSwitchEnabled(2));
        QVERIFY(!switcher.IsAutoSwitchEnabled(3));

        AudioOutputSwitcher again(m_mgr.get(), m_file);
        QVERIFY(again.IsAutoSwitchEnabled(5) && again.IsAutoSwitchEnabled(2));
        again.SetAutoSwitchEnabled(5, false);
        QCOMPARE(ReadFile(m_file).toHex(), QByteArray("0100000002000000"));
    }

    // Only a change of the list writes the file.
    void writesOnlyChanges()
    {
        AudioOutputSwitcher switcher(m_mgr.get(), m_file);
        switcher.SetAutoSwitchEnabled(3, true);
        QVERIFY(QFile::remove(m_file));
        switcher.SetAutoSwitchEnabled(3, true);
        QVERIFY(!QFile::exists(m_file));
        switcher.SetAutoSwitchEnabled(9, false);
        QVERIFY(!QFile::exists(m_file));
        switcher.SetAutoSwitchEnabled(3, false);
        QCOMPARE(ReadFile(m_file).toHex(), QByteArray("00000000"));
        switcher.SetAutoSwitchEnabled(3, true);
        QCOMPARE(ReadFile(m_file).toHex(), QByteArray("0100000003000000"));
    }

    void damagedFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<int>>("list");
        QTest::newRow("whole") << QByteArray::fromHex("0200000007000000ffffffff") << QList<int>{7, -1};
        QTest::newRow("empty list") << QByteArray::fromHex("00000000") << QList<int>{};
        QTest::newRow("truncated: count 3, two entries")
            << QByteArray::fromHex("030000000100000002000000") << QList<int>{};
        QTest::newRow("count far beyond the file") << QByteArray::fromHex("ffffffff01000000") << QList<int>{};
        QTest::newRow("half a count") << QByteArray::fromHex("0100") << QList<int>{};
        QTest::newRow("empty file") << QByteArray() << QList<int>{};
    }
    void damagedFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<int>, list);
        QVERIFY(WriteFile(m_file, bytes));
        AudioOutputSwitcher switcher(m_mgr.get(), m_file);
        for (int i = -1; i < 10; ++i)
            QCOMPARE(switcher.IsAutoSwitchEnabled(i), list.contains(i));
        QCOMPARE(ReadFile(m_file), bytes); // reading never rewrites
    }

    // The dock's state changes move the defaults; other models and the list play no part.
    void dockStateChanges()
    {
        BackendScope backend;
        const QStringList receiver{UsbPath(kKey)};
        backend->AddEndpoint(Ep(AudioFlow::Render, "receiver-out", 0.1f, "Receiver", "Speakers (Receiver)", receiver));
        backend->AddEndpoint(Ep(AudioFlow::Capture, "receiver-mic", 0.1f, "Receiver", "Mic (Receiver)", receiver));
        backend->AddEndpoint(Ep(AudioFlow::Render, "laptop-out", 0.2f, "Speakers", "Speakers (Realtek)", {},
                                platform::kFormFactorSpeakers));
        backend->AddEndpoint(Ep(AudioFlow::Capture, "laptop-mic", 0.2f, "Mic", "Mic (Realtek)"));
        backend->ChangeDefault(AudioFlow::Render, AudioRole::Console, "receiver-out");
        backend->ChangeDefault(AudioFlow::Capture, AudioRole::Console, "receiver-mic");

        AudioOutputSwitcher switcher(m_mgr.get(), m_file);
        switcher.SetAutoSwitchEnabled(kHeadset, true);
        emit m_mgr->deviceConnectedChanged(kHeadset, kDeviceNotConnected);
        QVERIFY(backend->SetDefaultCalls().isEmpty());

        // Connecting again: moved away from the receiver's endpoints (its wireless ids).
        emit m_mgr->deviceConnectedChanged(kDock, kDeviceConnecting);
        QCOMPARE(backend->DefaultId(AudioFlow::Render), QString("laptop-out"));
        QCOMPARE(backend->DefaultId(AudioFlow::Capture), QString("laptop-mic"));

        // Connected, but without a current connection its ids are 0: nothing carries vid_0000&pid_0000.
        const int calls = backend->SetDefaultCalls().size();
        emit m_mgr->deviceConnectedChanged(kDock, kDeviceConnected);
        QCOMPARE(backend->SetDefaultCalls().size(), calls);
        QCOMPARE(backend->DefaultId(AudioFlow::Render), QString("laptop-out"));
        QVERIFY(!switcher.IsAutoSwitchEnabled(kDock)); // not consulted
    }
};

QTEST_GUILESS_MAIN(TestOutputSwitcher)
#include "tst_output_switcher.moc"
