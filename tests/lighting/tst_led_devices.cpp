// The lighting endpoints against the simulated lighting devices through the real registry,
// connecters and HID manager: cache file, reads and writes, notices, the synchroniser's rules
// and the preview pictures.
#include "LightingFixture.h"

#include "../DeviceConnecter/HeadsetFixture.h"
#include "../pages/lighting/LightTestSupport.h"
#include "DeviceConnecter/DeviceConnecter.h"
#include "common/ProcessPaths.h"
#include "common/StoredFile.h"
#include "common/UnsavedUserData.h"
#include "device/HeadsetModels.h"
#include "lighting/LedEndpoint.h"
#include "lighting/LedEndpoint_Kadrine.h"
#include "lighting/LedSynMgr.h"
#include "pages/DevImageView.h"
#include "pages/audio/AudioPropertiesView.h"
#include "pages/profiles/ComboBoxConfig.h"
#include "pages/profiles/ConfigView.h"
#include "pages/profiles/DeviceProfileApplier.h"
#include "profiles/ConfigMgr.h"
#include "registry/DeviceMgr.h"
#include "support/FullDisk.h"
#include "support/LogCapture.h"
#include "support/ScriptedNotifier.h"
#include "support/SecondUser.h"
#include "support/TestFiles.h"
#include "widgets/OnScreen.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace ledfix;
using Bytes = std::vector<uchar>;

using lighttest::Cfg;

namespace {
LedEndpoint* Ep(int device) { return LedSynMgr::Instance()->GetLedEndpoint(device); }

QString NoSpace() { return QString::fromLocal8Bit(std::strerror(ENOSPC)); }

Bytes Head(const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + std::min(n, b.size())); }

QJsonObject CacheObject(int device) { return QJsonDocument::fromJson(ReadCacheText(device).toUtf8()).object(); }

// While it lives no widget is painted.
class NoPaints : public QObject {
public:
    NoPaints() { qApp->installEventFilter(this); }
    ~NoPaints() override { qApp->removeEventFilter(this); }
    int Eaten() const { return m_eaten; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        ++m_eaten;
        return true;
    }

private:
    int m_eaten = 0;
};
} // namespace

class TestLedDevices : public QObject {
    Q_OBJECT
    std::shared_ptr<simhid::SimHidBackend> m_backend = std::make_shared<simhid::SimHidBackend>();

    // The headset's lighting learnt in this run, as from a connection: a save then writes it.
    bool ZenthoLightingKnown()
    {
        auto sim = std::make_shared<simled::SimZentho>(kZenthoPid);
        hsfix::Plug(*m_backend, sim);
        const bool connected = QTest::qWaitFor([] { return DeviceMgr::Instance()->IsDeviceConnected(kZentho); }, 10000);
        hsfix::Unplug(*m_backend, sim);
        return connected && QTest::qWaitFor([] { return !DeviceMgr::Instance()->IsDeviceConnected(kZentho); }, 10000);
    }

private slots:
    void initTestCase()
    {
        LogCapture::Install();
        QVERIFY(Start(m_backend));
    }

    void cleanupTestCase() { Stop(); }

    void modelTable()
    {
        QCOMPARE(Ep(kKadrine)->metaObject()->className(), "LedEndpoint_Kadrine");
        QCOMPARE(Ep(kRavosk)->metaObject()->className(), "LedEndpoint_Ravosk");
        QCOMPARE(Ep(kCorvithDock)->metaObject()->className(), "LedEndpoint_Ravosk");
        QCOMPARE(Ep(kNolvariDock)->metaObject()->className(), "LedEndpoint_RavoskDock");
        QCOMPARE(Ep(kZentho)->metaObject()->className(), "LedEndpoint_Zentho");
        QCOMPARE(Ep(kWexmor)->metaObject()->className(), "LedEndpoint_Wexmor");
        QCOMPARE(Ep(kObelyx), nullptr);
        QCOMPARE(Ep(kWrongCase), nullptr);
        QCOMPARE(Ep(kCount), nullptr);
        QCOMPARE(int(ModelTraitsFor("ravoskdock").led), int(LedEndpointClass::RavoskDock));
        QCOMPARE(int(ModelTraitsFor("pelvanedock").led), int(LedEndpointClass::Ravosk));
        QCOMPARE(int(ModelTraitsFor("corvithwired").led), int(LedEndpointClass::Ravosk));
        QCOMPARE(int(ModelTraitsFor("KADRINE").led), int(LedEndpointClass::None));
        // Construction reads nothing and talks to no device.
        QVERIFY(!QFile::exists(CacheFile(kKadrine)));
    }

    // A run in which a device never connects, or connects and never answers its read, learns
    // nothing of its lighting: no cache is written for it, on disconnection or at the end (a
    // new home's first start without devices leaves none), and one of an earlier run stays as
    // it was.
    void noCacheWithoutKnownLighting()
    {
        DeviceMgr* mgr = DeviceMgr::Instance();
        for (int device = 0; device < kCount; ++device)
            QFile::remove(CacheFile(device));
        // The headset answers its parameters, never its LED interface.
        auto silent = std::make_shared<simheadset::SimHeadset>(simheadset::SimHeadsetOptions{.pid = kRavoskPid});
        hsfix::Plug(*m_backend, silent);
        QTRY_VERIFY(mgr->IsDeviceConnected(kRavosk));
        const auto asked = [&silent] {
            for (const Bytes& r : silent->WrittenReports(simheadset::SimHeadset::kLedInterface)) {
                if (Head(r, 5) == Bytes{0xED, 0x35, 0xDE, 0x01, 0x00})
                    return true;
            }
            return false;
        };
        QTRY_VERIFY(asked()); // the read went out, and is never answered
        hsfix::Unplug(*m_backend, silent);
        QTRY_VERIFY(!mgr->IsDeviceConnected(kRavosk));
        for (int state : {kDeviceConnecting, kDeviceConnectFailed, kDeviceNotConnected})
            emit mgr->deviceConnectedChanged(kZentho, state);
        for (int device = 0; device < kCount; ++device) {
            if (LedEndpoint* e = Ep(device))
                QVERIFY(e->SaveCache()); // as at the program's end
            QVERIFY2(!QFile::exists(CacheFile(device)), qPrintable(CacheFile(device)));
        }
        const QByteArray earlier = R"({"CurLedConfig": {"LedOn": true, "Mode": 1, "Color": 66}})";
        QVERIFY(WriteCacheText(kZentho, earlier));
        emit mgr->deviceConnectedChanged(kZentho, kDeviceNotConnected);
        QVERIFY(Ep(kZentho)->SaveCache());
        QCOMPARE(ReadCacheText(kZentho).toUtf8(), earlier);
        QFile::remove(CacheFile(kZentho));
    }

    // A cache whose mode the device's page does not offer (the fixture's light has Constant,
    // Breathe and Repeat Color; the state of an endpoint never read, stored by an older run) is no
    // setting: the device takes its start profile's lighting, as with nothing stored, or else is
    // read. A mode it offers is kept, and read back.
    void cacheModeThePageDoesNotOffer()
    {
        const auto stored = [](int mode) {
            return WriteCacheText(kRavosk, QStringLiteral(R"({"CurLedConfig": {"LedOn": true, "MicLedOn": true,
                "Mode": %1, "Color": 65535, "Speed": 5, "Bright": 10, "Direction": 0}})")
                                               .arg(mode)
                                               .toUtf8());
        };
        LedSynMgr::SetStartProfileSource([](int device, QJsonObject& profile) {
            profile = QJsonObject{{"LedOn", true}, {"MicLedOn", true}, {"Mode", 0},     {"Color", 0xFF0000},
                                  {"Speed", 5},    {"Bright", 10},     {"Direction", 0}};
            return device == kRavosk;
        });
        auto sim = std::make_shared<simled::SimRavoskLight>(kRavoskPid, false);
        const simled::LightState green{true, 1, 0x00FF00, 5, 10}; // Breathe
        const auto restore = qScopeGuard([&] {
            LedSynMgr::SetStartProfileSource({});
            hsfix::Unplug(*m_backend, sim);
        });
        LedEndpoint* ep = Ep(kRavosk);
        const auto connect = [&] {
            hsfix::Plug(*m_backend, sim);
            return QTest::qWaitFor([] { return DeviceMgr::Instance()->IsDeviceConnected(kRavosk); }, 10000);
        };
        const auto disconnect = [&] {
            hsfix::Unplug(*m_backend, sim);
            return QTest::qWaitFor([] { return !DeviceMgr::Instance()->IsDeviceConnected(kRavosk); }, 10000);
        };

        // Rainbow: the profile's red Constant, written to the device.
        QVERIFY(stored(6));
        sim->SetState(false, green);
        LogCapture::Clear();
        QVERIFY(connect());
        QCOMPARE(ep->CurrentConfig(), Cfg(true, 0, 0xFF0000));
        QCOMPARE(sim->State(false).rgb, 0xFF0000);
        QCOMPARE(sim->State(false).modeCode, 0);
        QVERIFY(LogCapture::Contains("mode 6 of the light is none of the device's effects; not used"));
        QVERIFY(ep->HoldsSetLighting());
        QVERIFY(disconnect());
        QCOMPARE(CacheObject(kRavosk).value("CurLedConfig").toObject().value("Color").toInt(), 0xFF0000);

        // Offered: kept until the device's answer comes.
        QVERIFY(stored(2));
        sim->SetState(false, green);
        LogCapture::Clear();
        QVERIFY(connect());
        QTRY_COMPARE(ep->CurrentConfig(), Cfg(true, 1, 0x00FF00));
        QCOMPARE(sim->State(false).rgb, 0x00FF00); // nothing written
        QVERIFY(!LogCapture::Contains("none of the device's effects"));
        QVERIFY(disconnect());

        // No mode, and no profile: the device's answer.
        LedSynMgr::SetStartProfileSource({});
        QVERIFY(stored(-1));
        sim->SetState(false, green);
        LogCapture::Clear();
        QVERIFY(connect());
        QTRY_COMPARE(ep->CurrentConfig(), Cfg(true, 1, 0x00FF00));
        QVERIFY(LogCapture::Contains("mode -1 of the light is none of the device's effects; not used"));
        QVERIFY(disconnect());
        QFile::remove(CacheFile(kRavosk));
    }

    void kadrine()
    {
        auto sim = std::make_shared<simled::SimKadrine>(kKadrinePid);
        sim->SetState({true, 3, 0x00FF00, 0, 0});
        LedEndpoint* ep = Ep(kKadrine);
        QSignalSpy updates(ep, &LedEndpoint::UpdateConfig);
        hsfix::Plug(*m_backend, sim);
        // The device keeps its own state: it is read on connection, not written.
        QVERIFY(sim->SentFeatureReports(0).empty());
        QTRY_COMPARE(ep->CurrentConfig().Mode, 4);
        QCOMPARE(ep->CurrentConfig().Color, 0x00FF00);
        QVERIFY(updates.count() >= 1);

        sim->ClearRecords();
        QVERIFY(ep->WriteLedCfgToDevice(Cfg(true, 4, 0x123456)));
        QCOMPARE(sim->SentFeatureReports(0).size(), size_t(1));
        QCOMPARE(sim->SentFeatureReports(0)[0],
                 (Bytes{0xED, 0x06, 0x10, 0x01, 0x03, 0x12, 0x34, 0x56, 0, 0, 0, 0, 0, 0, 0, 0}));
        QCOMPARE(sim->WrittenReports(0).size(), size_t(1));
        QCOMPARE(Head(sim->WrittenReports(0)[0], 2), (Bytes{0xED, 0x10}));
        LedConfig cached;
        QVERIFY(ep->FindCachedConfig(4, cached));
        QCOMPARE(cached.Color, 0x123456);

        for (int mode : {2, 6, 7}) {
            sim->ClearRecords();
            QVERIFY(!ep->WriteLedCfgToDevice(Cfg(true, mode, 0xFF0000)));
            QVERIFY(sim->WrittenReports(0).empty());
            QVERIFY(sim->SentFeatureReports(0).empty());
        }
        QCOMPARE(ep->CurrentConfig().Mode, 4);

        // Constant in a colour outside the defaults sends the first default, keeps the asked one.
        sim->ClearRecords();
        QVERIFY(ep->WriteLedCfgToDevice(Cfg(true, 0, 0x123456)));
        QCOMPARE(Head(sim->SentFeatureReports(0)[0], 8), (Bytes{0xED, 0x06, 0x10, 0x01, 0x00, 0xFF, 0x00, 0x00}));
        QCOMPARE(ep->CurrentConfig().Color, 0x123456);

        // A press on the device: notice, then a read, then the update in a later pass.
        updates.clear();
        sim->PressButton(); // code 0 -> 1
        QTRY_COMPARE(ep->CurrentConfig().Mode, 1);
        QVERIFY(updates.count() >= 1);

        // An answer too short to hold the state is not taken.
        sim->SetAnswerLength(6);
        LogCapture::Clear();
        updates.clear();
        QVERIFY(!ep->ReadLedCfgFromDevice());
        QVERIFY(LogCapture::Contains("too short"));
        QCoreApplication::processEvents();
        QCOMPARE(updates.count(), 0);

        hsfix::Unplug(*m_backend, sim);
        QVERIFY(!ep->WriteLedCfgToDevice(Cfg(true, 0, 0xFF0000)));
        QCOMPARE(CacheObject(kKadrine).value("CurLedConfig").toObject().value("Mode").toInt(), 1);
        QCOMPARE(CacheObject(kKadrine).value("LedConfigCache").toArray().size(), 5);
    }

    void ravosk()
    {
        auto sim = std::make_shared<simled::SimRavoskLight>(kRavoskPid, false);
        sim->SetState(false, {true, 4, 0x112233, 3, 8});
        LedEndpoint* ep = Ep(kRavosk);
        hsfix::Plug(*m_backend, sim);
        const int led = simled::SimRavoskLight::kLedInterface;
        QVERIFY(!sim->WrittenReports(led).empty());
        QCOMPARE(Head(sim->WrittenReports(led)[0], 5), (Bytes{0xED, 0x35, 0xDE, 0x01, 0x00}));
        QTRY_COMPARE(ep->CurrentConfig().Mode, 7);
        QCOMPARE(ep->CurrentConfig(), Cfg(true, 7, 0x112233, 3, 8));

        sim->ClearRecords();
        QVERIFY(!ep->WriteLedCfgToDevice(Cfg(true, 3, 0xFF0000)));
        QVERIFY(sim->WrittenReports(led).empty());

        QVERIFY(ep->WriteLedCfgToDevice(Cfg(false, 7, 0x112233)));
        QCOMPARE(sim->WrittenReports(led).size(), size_t(1));
        QCOMPARE(Head(sim->WrittenReports(led)[0], 6), (Bytes{0xED, 0x35, 0xDE, 0x02, 0x02, 0x00}));
        sim->ClearRecords();
        QVERIFY(ep->WriteLedCfgToDevice(Cfg(false, 7, 0x112233)));
        QVERIFY(sim->WrittenReports(led).empty());

        QVERIFY(ep->WriteLedCfgToDevice(Cfg(true, 1, 0xA0B0C0, 0, 15)));
        QCOMPARE(sim->WrittenReports(led).size(), size_t(2));
        QCOMPARE(Head(sim->WrittenReports(led)[1], 12),
                 (Bytes{0xED, 0x35, 0xDE, 0x08, 0x0F, 0x01, 0x01, 0x0A, 0x00, 0xA0, 0xB0, 0xC0}));
        QCOMPARE(ep->CurrentConfig().Speed, 0);
        QCOMPARE(ep->CurrentConfig().Bright, 15);

        // The light button: off arrives as a switch report; on is followed by a read.
        sim->PressButton(false);
        QTRY_VERIFY(!ep->CurrentConfig().LedOn);
        QCOMPARE(ep->CurrentConfig().Mode, 1);
        sim->SetState(false, {false, 2, 0x00FF00, 4, 6});
        sim->PressButton(false);
        QTRY_VERIFY(ep->CurrentConfig().LedOn);
        QTRY_COMPARE(ep->CurrentConfig().Mode, 2);
        QCOMPARE(ep->CurrentConfig().Color, 0x00FF00);
        // A change notice is echoed and the configuration follows.
        sim->SetState(false, {true, 0, 0x0000FF, 4, 6});
        sim->ClearRecords();
        sim->SendChangeNotice(false);
        QTRY_COMPARE(ep->CurrentConfig().Color, 0x0000FF);
        QCOMPARE(Head(sim->WrittenReports(led)[0], 5), (Bytes{0xED, 0x35, 0xDE, 0x01, 0x01}));
        hsfix::Unplug(*m_backend, sim);
        // What the device told is stored.
        const QJsonObject stored = CacheObject(kRavosk).value("CurLedConfig").toObject();
        QCOMPARE(stored.value("Color").toInt(), 0x0000FF);
        QCOMPARE(stored.value("Mode").toInt(), 0);
    }

    void dockParts()
    {
        // An empty main list empties the cache; an empty dock list keeps the dock's entries.
        QVERIFY(WriteCacheText(kNolvariDock, R"({"CurLedConfig": {"LedOn": true, "Mode": 1, "Color": 5},
            "LedConfigCache": [], "CurDockLedConfig": {"LedOn": true, "Mode": 7}, "DockLedConfigCache": []})"));
        auto sim = std::make_shared<simled::SimRavoskLight>(kNolvariDockPid, true);
        sim->SetState(true, {true, 1, 0x334455, 2, 9});
        LedEndpoint* ep = Ep(kNolvariDock);
        QCOMPARE(int(ep->DockConfigCache().size()), 4);
        hsfix::Plug(*m_backend, sim);
        QVERIFY(DeviceMgr::Instance()->GetDevice(kNolvariDock)->connecter->IsCurrentWireless());
        QVERIFY(ep->ConfigCache().empty());
        QCOMPARE(int(ep->DockConfigCache().size()), 4);
        QTRY_COMPARE(ep->CurrentDockConfig().Color, 0x334455);
        QCOMPARE(ep->CurrentDockConfig().Mode, 1);
        QTRY_COMPARE(ep->CurrentConfig().Mode, 2); // the main light's own answer
        const int dock = simled::SimRavoskLight::kDockInterface;
        sim->ClearRecords();
        QVERIFY(ep->WriteLedDockCfgToDevice(Cfg(true, 7, 0x010203, 4, 4)));
        QCOMPARE(Head(sim->WrittenReports(dock)[0], 12),
                 (Bytes{0xEE, 0x35, 0xDE, 0x08, 0x0F, 0x04, 0x04, 0x04, 0x00, 0x01, 0x02, 0x03}));
        hsfix::Unplug(*m_backend, sim);
        const QJsonObject saved = CacheObject(kNolvariDock);
        QCOMPARE(saved.value("CurDockLedConfig").toObject().value("Mode").toInt(), 7);
        QCOMPARE(saved.value("DockLedConfigCache").toArray().size(), 4);
    }

    void zentho()
    {
        QFile::remove(CacheFile(kZentho));
        auto sim = std::make_shared<simled::SimZentho>(kZenthoPid);
        LedEndpoint* ep = Ep(kZentho);
        hsfix::Plug(*m_backend, sim);
        // No cache: the start configuration ("Repeat Color") is written.
        QCOMPARE(sim->SentFeatureReports(0).size(), size_t(1));
        QCOMPARE(sim->WrittenReports(0).size(), size_t(37));
        QCOMPARE(ep->CurrentConfig().Mode, 2);

        sim->ClearRecords();
        QVERIFY(ep->WriteLedCfgToDevice(Cfg(true, 0, 0xFF0000)));
        QCOMPARE(sim->WrittenReports(0).size() + sim->SentFeatureReports(0).size(), size_t(7));
        sim->ClearRecords();
        QVERIFY(ep->WriteLedCfgToDevice(Cfg(true, 1, 0xFF0000)));
        QCOMPARE(sim->WrittenReports(0).size() + sim->SentFeatureReports(0).size(), size_t(38));
        sim->ClearRecords();
        QVERIFY(ep->WriteLedCfgToDevice(Cfg(false, 1, 0xFF0000)));
        QCOMPARE(sim->WrittenReports(0).size() + sim->SentFeatureReports(0).size(), size_t(2));
        QVERIFY(!ep->WriteLedCfgToDevice(Cfg(true, 6, 0xFF0000)));

        // The light switched on the device: notice, feature read, LedOn follows.
        sim->PressButton();
        QTRY_VERIFY(ep->CurrentConfig().LedOn);
        hsfix::Unplug(*m_backend, sim);
        QVERIFY(QFile::exists(CacheFile(kZentho)));
        QCOMPARE(CacheObject(kZentho).value("CurLedConfig").toObject().value("Mode").toInt(), 1);
    }

    // A damaged cache never stops the lighting and is never lost: it is kept aside with a Warning,
    // the device starts as without a cache, or with the fields that had the right type.
    // A cache the disk does not take: the save answers false, the old file stays byte for byte,
    // nothing is left beside it and the reason is logged.
    void failedCacheSaveKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("write error") << QString(fulldisk::FailingWrites::kWriteError);
        QTest::newRow("full file system") << QString(fulldisk::FailingWrites::kFullFileSystem);
    }
    void failedCacheSaveKeepsTheOldFile()
    {
        QFETCH(QString, way);
        QVERIFY(ZenthoLightingKnown());
        const QString path = CacheFile(kZentho);
        const bool had = QFile::exists(path);
        const QByteArray before = testenv::ReadFile(path);
        auto restore = qScopeGuard([&] {
            QFile::remove(path);
            if (had)
                testenv::WriteFile(path, before);
        });
        fulldisk::FailingWrites failing(way, QFileInfo(path).absolutePath());
        if (!failing.Skip().isEmpty())
            QSKIP(qPrintable(failing.Skip()));
        QVERIFY2(failing.Error().isEmpty(), qPrintable(failing.Error()));
        const QByteArray old = "{\"CurLedConfig\": {\"Mode\": 1}}";
        QVERIFY(testenv::WriteFile(path, old));
        LogCapture::Clear();
        ScriptedNotifier notifier;
        QVERIFY(failing.Arm());
        const bool saved = Ep(kZentho)->SaveCache();
        const bool savedAgain = Ep(kZentho)->SaveCache();
        const QStringList left = failing.NewEntries();
        failing.Disarm();
        QVERIFY(!saved && !savedAgain);
        QCOMPARE(testenv::ReadFile(path), old);
        QCOMPARE(left, QStringList());
        QVERIFY(LogCapture::Lines(el::Level::Warning).join('\n').contains("LED cache not saved: "));
        // The user hears it once per run, with the reason, and that it is tried again and asked about.
        for (const UserMessage& m : notifier.Told()) {
            QVERIFY2(m.text.startsWith("The lighting settings could not be saved: ") && m.text.contains("No space left")
                         && m.text.endsWith("ARVELO keeps trying and asks before it quits."),
                     qPrintable(m.text));
            ++m_toldLightingNotSaved;
        }
        QCOMPARE(m_toldLightingNotSaved, 1);
    }

    // The lighting is written when it changes, not first at the end: on a full disk the failure
    // is held and named in the quit question (which tries once more), and written once there is
    // room again, on the retries' own schedule.
    void changedLightingHeldUntilThereIsRoom()
    {
        const QString path = CacheFile(kZentho);
        QFile::remove(path);
        auto restore = qScopeGuard([&] {
            fulldisk::FailWritesOf(QString());
            QFile::remove(path);
        });
        ScriptedNotifier notifier;
        LogCapture::Clear();
        fulldisk::FailWritesOf(QFileInfo(path).fileName());
        Ep(kZentho)->SetCurrentConfig(Cfg(true, 0, 0x00FF00));
        QTRY_VERIFY(LogCapture::Lines(el::Level::Warning).join('\n').contains("LED cache not saved: "));
        QVERIFY(!QFile::exists(path));
        const QStringList left = unsaved::RetryAll();
        QCOMPARE(left.size(), 1);
        QVERIFY2(left.first().startsWith("lighting of ") && left.first().contains(NoSpace()), qPrintable(left.first()));
        fulldisk::FailWritesOf(QString());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path), 30000);
        const QJsonObject current = CacheObject(kZentho).value("CurLedConfig").toObject();
        QCOMPARE(current.value("Mode").toInt(), 0);
        QCOMPARE(current.value("Color").toInt(), 0x00FF00);
        QCOMPARE(unsaved::RetryAll(), QStringList());
    }

    // The cache saved with 4 KB left, and through the user's own link into a dotfiles folder, with
    // room and with that folder's disk full: the old bytes or the new ones, the link stays a link.
    // A damaged target that cannot be copied aside, as the cache's own folder is full, is left as
    // it is: not written at the save either. Root follows no link, so root saves as a user without
    // an account.
    void cacheSaveThroughLinksAndNearlyFullDisks_data()
    {
        QTest::addColumn<bool>("link");
        QTest::addColumn<bool>("full");
        QTest::addColumn<bool>("damaged");
        QTest::newRow("4 KB free") << false << true << false;
        QTest::newRow("own link") << true << false << false;
        QTest::newRow("own link, target's disk full") << true << true << false;
        QTest::newRow("own link to a damaged target, the cache's folder full") << true << true << true;
    }
    void cacheSaveThroughLinksAndNearlyFullDisks()
    {
        QFETCH(bool, link);
        QFETCH(bool, full);
        QFETCH(bool, damaged);
        QVERIFY(ZenthoLightingKnown());
        if (const QString why = seconduser::Unavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        if (const QString why = fulldisk::Unavailable(); full && !why.isEmpty())
            QSKIP(qPrintable(why));
        const uid_t user = seconduser::FreeId();
        QVERIFY(user != 0);
        const QString path = CacheFile(kZentho);
        const QString folder = QFileInfo(path).absolutePath();
        const QByteArray before = testenv::ReadFile(path);
        // The user reaches the cache folder, which is theirs alone while the row runs.
        QStringList opened;
        for (QString p = QFileInfo(folder).absolutePath(); p.size() > 1; p = QFileInfo(p).absolutePath()) {
            struct stat st {};
            if (::stat(QFile::encodeName(p).constData(), &st) == 0 && (st.st_mode & S_IXOTH) == 0) {
                QVERIFY(::chmod(QFile::encodeName(p).constData(), (st.st_mode & 07777) | S_IXOTH) == 0);
                opened << p;
            }
        }
        QTemporaryDir dotfiles;
        const QString target = dotfiles.filePath("LedCache.json");
        const auto own = [user](const QString& p) {
            return ::chown(QFile::encodeName(p).constData(), user, user) == 0
                   && ::chmod(QFile::encodeName(p).constData(), 0700) == 0;
        };
        std::unique_ptr<fulldisk::Disk> disk;
        if (full) {
            disk = std::make_unique<fulldisk::Disk>(link && !damaged ? dotfiles.path() : folder);
            QVERIFY2(disk->Error().isEmpty(), qPrintable(disk->Error()));
        }
        auto restore = qScopeGuard([&] {
            disk.reset();
            // A file system mounted next may give a new file the held one's device and inode.
            platform::ReleaseStoredFile(path);
            ::chown(QFile::encodeName(folder).constData(), 0, 0);
            for (const QString& p : std::as_const(opened)) {
                struct stat st {};
                if (::stat(QFile::encodeName(p).constData(), &st) == 0)
                    ::chmod(QFile::encodeName(p).constData(), (st.st_mode & 07777) & ~S_IXOTH);
            }
            QFile::remove(path);
            if (!before.isNull())
                testenv::WriteFile(path, before);
        });
        QVERIFY(own(folder) && own(dotfiles.path()));
        const QByteArray old = damaged ? QByteArray(5 << 20, '\x9c') : QByteArray("{\"CurLedConfig\": {\"Mode\": 1}}");
        QFile::remove(path);
        QVERIFY(testenv::WriteFile(link ? target : path, old));
        QVERIFY(::chown(QFile::encodeName(link ? target : path).constData(), user, user) == 0);
        if (link)
            QVERIFY(QFile::link(target, path));
        if (disk) {
            QVERIFY(disk->Fill());
            // Room for a cache, not for a large one.
            if (!link)
                QVERIFY(disk->LeaveFree(4096));
        }
        const bool switched = ::setegid(user) == 0 && ::seteuid(user) == 0;
        // The start reads the cache and finds it damaged.
        if (switched && damaged)
            Ep(kZentho)->LoadCache();
        const bool saved = switched && Ep(kZentho)->SaveCache();
        const bool back = ::seteuid(0) == 0 && ::setegid(0) == 0;
        QVERIFY(switched && back);
        const QString written = link ? target : path;
        if (link) {
            QVERIFY(QFileInfo(path).isSymLink());
            QCOMPARE(QFileInfo(path).symLinkTarget(), target);
        }
        const QByteArray now = testenv::ReadFile(written);
        // A cache of this device is a few hundred bytes: 4 KB take it whole.
        QCOMPARE(saved, !(link && full));
        if (saved)
            QVERIFY(QJsonDocument::fromJson(now).object().contains("CurLedConfig") && now != old);
        else
            QCOMPARE(now, old);
    }

    // On a file system without hard links (FAT: a USB stick as the home) the cache is replaced
    // whole, with nothing left beside it.
    void cacheSavedWithoutHardLinks()
    {
        QVERIFY(ZenthoLightingKnown());
        if (const QString why = fulldisk::Unavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        const QString path = CacheFile(kZentho);
        const QString folder = QFileInfo(path).absolutePath();
        // The other caches wait beside it: a FAT image is mounted over an empty folder.
        QVERIFY(QDir().rename(folder, folder + ".kept"));
        QVERIFY(QDir().mkdir(folder));
        std::unique_ptr<fulldisk::Disk> disk;
        auto restore = qScopeGuard([&] {
            disk.reset();
            QDir(folder).removeRecursively();
            QDir().rename(folder + ".kept", folder);
        });
        disk = std::make_unique<fulldisk::Disk>(folder, 4 << 20, fulldisk::Disk::Kind::Fat);
        if (!disk->Skip().isEmpty())
            QSKIP(qPrintable(disk->Skip()));
        QVERIFY2(disk->Error().isEmpty(), qPrintable(disk->Error()));
        const QByteArray old = "{\"CurLedConfig\": {\"Mode\": 1}}";
        QVERIFY(testenv::WriteFile(path, old));
        QVERIFY(Ep(kZentho)->SaveCache());
        const QByteArray now = testenv::ReadFile(path);
        QVERIFY(now != old && QJsonDocument::fromJson(now).object().contains("CurLedConfig"));
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{QFileInfo(path).fileName()});
    }

    void damagedCache_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: 50 MB
        QTest::addColumn<QString>("why");
        QTest::addColumn<int>("mode"); // -1: the one in use before
        QTest::addColumn<int>("color");
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("bright");
        QTest::addColumn<int>("cached");
        const QByteArray good = R"({"CurLedConfig": {"LedOn": true, "Mode": 1, "Color": 255, "Speed": 3, "Bright": 7},
            "LedConfigCache": [{"LedOn": true, "Mode": 1, "Color": 255, "Speed": 3, "Bright": 7}]})";
        QTest::newRow("garbage") << QByteArray("\x89PNG\r\n\x1a\n\0\0garbage") << "not a JSON object" << -1 << -1 << -1
                                 << -1 << -1;
        QTest::newRow("cut in half") << good.left(good.size() / 2) << "not a JSON object" << -1 << -1 << -1 << -1 << -1;
        QTest::newRow("50 MB") << QByteArray() << "more than" << -1 << -1 << -1 << -1 << -1;
        QTest::newRow("wrong types")
            << QByteArray(R"({"CurLedConfig": {"LedOn": true, "Mode": 1, "Color": "red", "Speed": 3, "Bright": [1]},
                 "LedConfigCache": [{"LedOn": true, "Mode": 0, "Color": 255, "Speed": "fast", "Bright": 7}, 12345]})")
            << "CurLedConfig.Color, CurLedConfig.Bright, LedConfigCache[0].Speed, LedConfigCache[1]" << 1 << 0xFFFF << 3
            << 10 << 2;
    }
    void damagedCache()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, why);
        QFETCH(int, mode);
        QFETCH(int, color);
        QFETCH(int, speed);
        QFETCH(int, bright);
        QFETCH(int, cached);
        const QString path = CacheFile(kZentho);
        const QDir folder = QFileInfo(path).dir();
        for (const QString& old : folder.entryList({"LedCache_*" + QString(kDamagedSuffix) + "*"}, QDir::Files))
            QVERIFY(QFile::remove(folder.filePath(old)));
        if (content.isEmpty()) {
            QFile big(path);
            QVERIFY(big.open(QIODevice::WriteOnly));
            QVERIFY(big.resize(50 * 1024 * 1024));
        } else {
            QVERIFY(WriteCacheText(kZentho, content));
        }
        const QString neighbour = folder.filePath("LedCache_neighbour.json");
        QVERIFY(testenv::WriteFile(neighbour, "{\"CurLedConfig\": {}}"));

        LogCapture::Clear();
        auto sim = std::make_shared<simled::SimZentho>(kZenthoPid);
        LedEndpoint* ep = Ep(kZentho);
        if (mode < 0)
            mode = ep->CurrentConfig().Mode; // without a usable cache the lighting in use stays
        hsfix::Plug(*m_backend, sim);
        auto unplug = qScopeGuard([&] { hsfix::Unplug(*m_backend, sim); });
        QTRY_VERIFY(!sim->WrittenReports(0).empty());
        QCOMPARE(ep->CurrentConfig().Mode, mode);
        QVERIFY(ep->CurrentConfig().Bright > 0); // never darkened by what could not be read
        if (color >= 0) {
            QCOMPARE(ep->CurrentConfig().Color, color);
            QCOMPARE(ep->CurrentConfig().Speed, speed);
            QCOMPARE(ep->CurrentConfig().Bright, bright);
            QVERIFY(ep->CurrentConfig().LedOn);
        }
        if (cached >= 0) {
            QCOMPARE(int(ep->ConfigCache().size()), cached);
            QCOMPARE(ep->ConfigCache().front().Color, 255);
            QCOMPARE(ep->ConfigCache().front().Speed, 5);
            QCOMPARE(ep->ConfigCache().back().Bright, 10); // the entry that was no object: defaults
        }
        const QStringList aside = folder.entryList({"LedCache_*" + QString(kDamagedSuffix) + "*"}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QVERIFY(aside.first().startsWith(QFileInfo(path).fileName()));
        if (content.isEmpty())
            QCOMPARE(QFileInfo(folder.filePath(aside.first())).size(), 50 * 1024 * 1024);
        else
            QCOMPARE(testenv::ReadFile(folder.filePath(aside.first())), content);
        const QString warnings = LogCapture::Lines(el::Level::Warning).join('\n');
        QVERIFY2(warnings.contains("The LED cache " + path + " cannot be used (") && warnings.contains(why),
                 qPrintable(warnings));

        unplug.dismiss();
        hsfix::Unplug(*m_backend, sim);
        // Written anew beside the kept copy; nothing else touched.
        QCOMPARE(CacheObject(kZentho).value("CurLedConfig").toObject().value("Mode").toInt(), mode);
        QCOMPARE(testenv::ReadFile(neighbour), QByteArray("{\"CurLedConfig\": {}}"));
        QCOMPARE(QFileInfo(path).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
        QVERIFY(QFile::remove(neighbour));
    }

    void profileOnConnectionLeavesTheLighting()
    {
        // The cache holds what the lighting synchronisation set last; the device's stored profile
        // still has what its own page set before. On connection the cache's colour stays.
        QVERIFY(WriteCacheText(kZentho, R"({"CurLedConfig": {"LedOn": true, "Mode": 0, "Color": 65280,
            "Speed": 3, "Bright": 10}})"));
        const auto rec = DeviceMgr::Instance()->GetDevice(kZentho);
        const int resourceState = rec->resourceState;
        rec->resourceState = kResourceDone;
        QList<ConfigFileInfo> existing;
        ConfigMgr::Instance()->GetConfigFiles(kZentho, existing); // the table, as the selector makes it
        ConfigFileInfo info;
        info.deviceIndex = kZentho;
        info.name = "Page colours";
        QJsonObject profile{{"LedOn", true}, {"Mode", 0}, {"Color", 0xFF00FF}, {"Speed", 3}, {"Bright", 10}};
        QVERIFY(ConfigMgr::Instance()->CopyConfigFile(info, profile));
        g_settings->setValue(ComboBoxConfig::CurrentKey(kZentho), info.id);
        const int delay = DeviceProfileApplier::ApplyDelayMs();
        DeviceProfileApplier::SetApplyDelayMs(50);
        {
            DeviceProfileApplier applier;
            auto sim = std::make_shared<simled::SimZentho>(kZenthoPid);
            hsfix::Plug(*m_backend, sim);
            QTRY_VERIFY(DeviceMgr::Instance()->IsDeviceConnected(kZentho));
            // A marker started after the applier's wait ends after it.
            QSignalSpy marker(&applier, &QObject::objectNameChanged);
            QTimer::singleShot(150, &applier, [&applier] { applier.setObjectName("waited"); });
            QVERIFY(marker.wait(10000));
            QCOMPARE(Ep(kZentho)->CurrentConfig().Color, 0x00FF00);
            hsfix::Unplug(*m_backend, sim);
        }
        DeviceProfileApplier::SetApplyDelayMs(delay);
        g_settings->remove(ComboBoxConfig::CurrentKey(kZentho));
        rec->resourceState = resourceState;
    }

    void wexmor()
    {
        auto sim = std::make_shared<simled::SimWexmor>(kWexmorPid);
        LedEndpoint* ep = Ep(kWexmor);
        hsfix::Plug(*m_backend, sim);
        sim->ClearRecords();
        QVERIFY(ep->WriteLedCfgToDevice(Cfg(true, 1, 0x0000FF)));
        QCOMPARE(sim->WrittenReports(0).size(), size_t(2));
        QCOMPARE(Head(sim->WrittenReports(0)[0], 3), (Bytes{0xFF, 0x13, 0x00}));
        QCOMPARE(Head(sim->WrittenReports(0)[1], 3), (Bytes{0xFF, 0x0A, 0x00}));
        QCOMPARE(sim->WrittenReports(0)[1].size(), size_t(64)); // the interface pads; 16 were sent

        LogCapture::Clear();
        sim->ClearRecords();
        QVERIFY(ep->WriteLedCfgToDevice(Cfg(true, 0, 0x123456)));
        QVERIFY(LogCapture::Contains("Not support color, use color index 0 instead!"));
        QCOMPARE(Head(sim->WrittenReports(0)[1], 2), (Bytes{0xFF, 0x01}));
        QCOMPARE(ep->CurrentConfig().Color, 0x123456);

        sim->PressButton(0x09);
        QTRY_COMPARE(ep->CurrentConfig().Mode, 1);
        QCOMPARE(ep->CurrentConfig().Color, 0x00FF00);
        hsfix::Unplug(*m_backend, sim);
    }

    void stateChangesOfANeverConnectedDevice()
    {
        DeviceMgr* mgr = DeviceMgr::Instance();
        QFile::remove(CacheFile(kCorvithDock));
        for (int state : {kDeviceConnecting, kDeviceConnectFailed})
            emit mgr->deviceConnectedChanged(kCorvithDock, state);
        QVERIFY(!QFile::exists(CacheFile(kCorvithDock)));
        // State 0 without an earlier connection: nothing is known, nothing stored.
        emit mgr->deviceConnectedChanged(kCorvithDock, kDeviceNotConnected);
        QVERIFY(!QFile::exists(CacheFile(kCorvithDock)));
        // What the user stored in an earlier run survives a run in which the device never connected.
        QVERIFY(WriteCacheText(kCorvithDock, R"({"CurLedConfig": {"LedOn": true, "Mode": 1, "Color": 66},
            "LedConfigCache": [{"Mode": 1, "Color": 66}], "CurDockLedConfig": {"Mode": 7, "Color": 77},
            "DockLedConfigCache": [{"Mode": 7, "Color": 77}]})"));
        emit mgr->deviceConnectedChanged(kCorvithDock, kDeviceNotConnected);
        const QJsonObject kept = CacheObject(kCorvithDock);
        QCOMPARE(kept.value("CurLedConfig").toObject().value("Color").toInt(), 66);
        QCOMPARE(kept.value("LedConfigCache").toArray().size(), 1);
        QCOMPARE(kept.value("CurDockLedConfig").toObject().value("Color").toInt(), 77);

        // A folder in the cache's place is left while there is nothing to store; once the light
        // is known (the device took a setting) it is kept aside, logged, and the cache written
        // anew, with the light known alone.
        QFile::remove(CacheFile(kCorvithDock));
        QVERIFY(QDir().mkpath(CacheFile(kCorvithDock)));
        LogCapture::Clear();
        emit mgr->deviceConnectedChanged(kCorvithDock, kDeviceNotConnected);
        QVERIFY(QFileInfo(CacheFile(kCorvithDock)).isDir());
        Ep(kCorvithDock)->SetCurrentConfig(Cfg(true, 0, 0x0000FF));
        emit mgr->deviceConnectedChanged(kCorvithDock, kDeviceNotConnected);
        QVERIFY(LogCapture::Contains("LED cache " + CacheFile(kCorvithDock) + " cannot be used (a folder)"));
        QVERIFY(QFileInfo(CacheFile(kCorvithDock)).isFile());
        QCOMPARE(CacheObject(kCorvithDock).value("CurLedConfig").toObject().value("Color").toInt(), 0x0000FF);
        QVERIFY(!CacheObject(kCorvithDock).contains("CurDockLedConfig"));
        const QDir folder = QFileInfo(CacheFile(kCorvithDock)).dir();
        const QStringList aside
            = folder.entryList({QFileInfo(CacheFile(kCorvithDock)).fileName() + kDamagedSuffix + "*"}, QDir::Dirs);
        QCOMPARE(aside.size(), 1);
        QVERIFY(QDir().rmdir(folder.filePath(aside[0])));
    }

    void group()
    {
        auto kadrine = std::make_shared<simled::SimKadrine>(kKadrinePid);
        auto wexmor = std::make_shared<simled::SimWexmor>(kWexmorPid);
        hsfix::Plug(*m_backend, kadrine);
        hsfix::Plug(*m_backend, wexmor);
        LedSynMgr* syn = LedSynMgr::Instance();
        QTRY_COMPARE(Ep(kKadrine)->CurrentConfig().Color, 0xFF0000); // the read on connection
        const LedConfig ravoskBefore = Ep(kRavosk)->CurrentConfig();
        for (int d : {kKadrine, kWexmor, kObelyx})
            syn->SetSynchronized(d, true);
        QVERIFY(syn->IsSynDevice(kObelyx));
        QVERIFY(!syn->IsSynchronized(kRavosk));

        LedConfig red = Cfg(true, 0, 0x111111);
        red.ColorName = "Red";
        QVERIFY(syn->WriteLedCfgToSynDevices(red));
        QCOMPARE(Ep(kKadrine)->CurrentConfig().Color, 0xFF0000);
        QCOMPARE(Ep(kWexmor)->CurrentConfig().Color, kWexmorRed);
        QCOMPARE(Head(wexmor->WrittenReports(0).back(), 2), (Bytes{0xFF, 0x01}));
        QCOMPARE(Ep(kRavosk)->CurrentConfig(), ravoskBefore);

        red.ColorName.clear();
        QVERIFY(syn->SyncLedConfig(red));
        QCOMPARE(Ep(kWexmor)->CurrentConfig().Color, 0x111111);
        // A member that cannot show the mode refuses it; the answer says so.
        QVERIFY(!syn->SyncLedConfig(Cfg(true, 6, 0x00FF00)));
        QCOMPARE(Ep(kWexmor)->CurrentConfig().Mode, 6);
        QCOMPARE(Ep(kKadrine)->CurrentConfig().Mode, 0);

        // A profile leaves a member alone; outside the group it applies.
        const QJsonObject profile{{"LedOn", true}, {"Mode", 1}, {"Color", 0xFF00FF}, {"Speed", 5}, {"Bright", 10}};
        QVERIFY(!syn->ReadLedCfgFromProfile(profile, kKadrine));
        QCOMPARE(Ep(kKadrine)->CurrentConfig().Mode, 0);
        QVERIFY(!syn->ReadLedCfgFromProfile(profile, kObelyx));
        syn->SetSynchronized(kKadrine, false);
        QSignalSpy updates(Ep(kKadrine), &LedEndpoint::UpdateConfig);
        QVERIFY(syn->ReadLedCfgFromProfile(profile, kKadrine));
        QCOMPARE(Ep(kKadrine)->CurrentConfig().Mode, 1);
        QCOMPARE(updates.count(), 1);
        QJsonObject written;
        QVERIFY(Ep(kKadrine)->WriteLedCfgToProfile(written));
        QCOMPARE(written.value("Color").toInt(), 0xFF00FF);
        QVERIFY(!written.contains("dock_Mode"));

        for (int d : {kKadrine, kWexmor, kObelyx})
            syn->SetSynchronized(d, false);
        hsfix::Unplug(*m_backend, kadrine);
        hsfix::Unplug(*m_backend, wexmor);
    }

    // The device that started the group sets it, not the first member in the device order; a
    // flagged device that is not connected is no member and starts nothing.
    void groupFollowsTheDeviceThatStartedIt()
    {
        auto dock = std::make_shared<simled::SimRavoskLight>(kNolvariDockPid, true);
        dock->SetState(false, {true, 0, 0xFF0000, 5, 10});
        dock->SetState(true, {true, 0, 0x00FF00, 5, 10});
        auto wexmor = std::make_shared<simled::SimWexmor>(kWexmorPid);
        hsfix::Plug(*m_backend, dock);
        hsfix::Plug(*m_backend, wexmor);
        LedSynMgr* syn = LedSynMgr::Instance();
        const auto restore = qScopeGuard([&] {
            for (int d : {kObelyx, kWexmor, kNolvariDock})
                syn->SetSynchronized(d, false);
            hsfix::Unplug(*m_backend, dock);
            hsfix::Unplug(*m_backend, wexmor);
        });
        QTRY_COMPARE(Ep(kNolvariDock)->CurrentDockConfig().Color, 0x00FF00);
        QTRY_COMPARE(Ep(kNolvariDock)->CurrentConfig().Color, 0xFF0000);
        QTRY_VERIFY(DeviceMgr::Instance()->IsDeviceConnected(kWexmor));

        QCOMPARE(syn->GroupStarter(), -1);
        QVERIFY(!syn->Join(kObelyx));
        QCOMPARE(syn->GroupStarter(), -1);
        QVERIFY(syn->GroupLight().modes.empty());
        QVERIFY(syn->Join(kWexmor));
        QVERIFY(!syn->Join(kWexmor)); // in it already
        QVERIFY(!syn->Join(kNolvariDock));
        QCOMPARE(syn->GroupStarter(), int(kWexmor));
        // The starter's lists, its own values of the names.
        QCOMPARE(syn->GroupLight().default_colors.front(), kWexmorRed);
        // The dock shows its dock light in the group, as its pictures do.
        QCOMPARE(syn->MemberLighting(kNolvariDock).Color, 0x00FF00);
        QCOMPARE(syn->MemberLighting(kWexmor), Ep(kWexmor)->CurrentConfig());

        // The starter leaves: the earliest joined of the others starts it now; one that joins
        // again comes after it.
        syn->SetSynchronized(kWexmor, false);
        QCOMPARE(syn->GroupStarter(), int(kNolvariDock));
        QCOMPARE(syn->GroupLight().default_colors.front(), 0xFF0000);
        syn->SetSynchronized(kWexmor, true);
        QCOMPARE(syn->GroupStarter(), int(kNolvariDock));
    }

    void batteryRule()
    {
        QVERIFY(WriteCacheText(kBattery, R"({"CurLedConfig": {"LedOn": true, "Mode": 1},
            "LedConfigCache": [{"LedOn": false, "Mode": 0}, {"LedOn": false, "Mode": 1}]})"));
        auto sim = std::make_shared<simled::SimRavoskLight>(kBatteryPid, false);
        LedEndpoint* ep = Ep(kBattery);
        hsfix::Plug(*m_backend, sim);
        QCOMPARE(int(ep->ConfigCache().size()), 2);
        for (const LedConfig& c : ep->ConfigCache())
            QVERIFY(c.LedOn);
        QTRY_VERIFY(ep->CurrentConfig().LedOn && ep->CurrentConfig().Mode == 2);
        QVERIFY(ep->WriteLedCfgToDevice(Cfg(false, 0, 0xFF0000)));
        LedConfig cached;
        QVERIFY(ep->FindCachedConfig(0, cached));
        QVERIFY(cached.LedOn);
        QCOMPARE(cached.Color, 0xFF0000);
        QVERIFY(!ep->FindCachedConfig(7, cached));
        QCOMPARE(cached.Color, 0xFF0000);

        // No status report yet: the level reads as low, the light goes off (nothing sent).
        QVERIFY(ep->WriteLedCfgToDevice(Cfg(true, 0, 0xFF0000)));
        QVERIFY(DeviceMgr::Instance()->GetDevice(kBattery)->connecter->GetBatteryLevel() <= 10);
        QSignalSpy updates(ep, &LedEndpoint::UpdateConfig);
        sim->ClearRecords();
        ep->onBatteryChange();
        QVERIFY(!ep->CurrentConfig().LedOn);
        QCOMPARE(updates.count(), 1);
        QVERIFY(sim->WrittenReports(simled::SimRavoskLight::kLedInterface).empty());
        // A profile applied at a low level keeps the light off.
        QVERIFY(ep->ReadLedCfgFromProfile(QJsonObject{{"LedOn", true}, {"Mode", 2}, {"Speed", 5}, {"Bright", 10}}));
        QVERIFY(!ep->CurrentConfig().LedOn);
        QCOMPARE(ep->CurrentConfig().Mode, 2);
        hsfix::Unplug(*m_backend, sim);
    }

    void previewGeometry()
    {
        QCOMPARE(DevImageView::PlaceCover(QRect(10, 0, 200, 100), QRectF(0.5, 0.25, 0.1, 0.2)), QRect(110, 25, 20, 20));
        LedEndpoint* ep = Ep(kKadrine);
        std::unique_ptr<DevImageView> view(ep->CreatePageImageView(nullptr));
        QCOMPARE(view->LedViews().size(), 1);
        QCOMPARE(view->LedViews()[0]->Pixmap(), ep->LedPixmaps()[0]);
        view->setFixedSize(300, 300);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        const QRect fit = view->FitRect();
        QCOMPARE(fit, QRect(0, 75, 300, 150));
        QCOMPARE(view->LedViews()[0]->geometry(), DevImageView::PlaceCover(fit, QRectF(0.025, 0.875, 0.95, 0.1)));
        view->setFixedSize(600, 150);
        QTRY_COMPARE(view->LedViews()[0]->geometry(),
                     DevImageView::PlaceCover(view->FitRect(), QRectF(0.025, 0.875, 0.95, 0.1)));

        // A deleted picture leaves the endpoint's list at once.
        QVERIFY(ep->Views().contains(view.get()));
        view.reset();
        QVERIFY(ep->Views().isEmpty());

        // Reloaded pictures keep their objects: views hold pointers to them.
        QPixmap* before = ep->LedPixmaps()[0];
        DeviceMgr::Instance()->GetDevice(kKadrine)->resourceComplete = true;
        ep->LoadPreviewImages();
        QCOMPARE(ep->LedPixmaps()[0], before);
        QVERIFY(!before->isNull());
    }

    void previewPainting()
    {
        // The colour takes the cover's shape: the ring's middle stays clear.
        LedEndpoint* ep = Ep(kRavosk);
        ep->SetCurrentConfig(Cfg(true, 0, 0xFF0000, 5, 5));
        QImage ring = ep->LedPixmaps()[0]->toImage();
        QCOMPARE(ring.pixelColor(ring.width() / 2, ring.height() / 2).alpha(), 0);
        QCOMPARE(ring.pixelColor(ring.width() / 2, 3).rgb() & 0xFFFFFF, 0x7F0000u); // at brightness 5
        ep->SetCurrentConfig(Cfg(false, 0, 0xFF0000));
        ring = ep->LedPixmaps()[0]->toImage();
        QCOMPARE(ring.pixelColor(ring.width() / 2, 3).rgb() & 0xFFFFFF, 0x222222u);

        // With no default colours the keyboard's sweeps and heart beat draw nothing.
        LedEndpoint* kb = Ep(kKadrine);
        std::unique_ptr<DevImageView> view(kb->CreateCardImageView(nullptr));
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        auto rec = DeviceMgr::Instance()->GetDevice(kKadrine);
        const std::vector<int> defaults = rec->light.default_colors;
        kb->SetCurrentConfig(Cfg(true, 0, 0x0000FF));
        rec->light.default_colors.clear();
        const QImage before = kb->LedPixmaps()[0]->toImage();
        for (int mode : {3, 4, 5}) {
            kb->SetCurrentConfig(Cfg(true, mode, 0x0000FF));
            kb->UpdateVisibleViews();
            QCOMPARE(kb->LedPixmaps()[0]->toImage(), before);
        }
        rec->light.default_colors = defaults;
        kb->SetCurrentConfig(Cfg(true, 5, 0x0000FF));
        kb->UpdateVisibleViews();
        const QImage beat = kb->LedPixmaps()[0]->toImage();
        QCOMPARE(beat.pixelColor(2, beat.height() / 2).rgb() & 0xFFFFFF, 0x222222u);
        QCOMPARE(beat.pixelColor(beat.width() / 2, beat.height() / 2).rgb() & 0xFFFFFF, 0xFF0000u); // colour 0
    }

    // Quit and start again with the dock synchronised to Constant blue: the card's picture, made
    // when the device list fills, shows the lighting the endpoint holds (what the light pages
    // show and the device answered), also once the package check reloads the pictures.
    void restartShowsOneLighting_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("pid");
        QTest::addColumn<bool>("dock");
        QTest::newRow("headset") << int(kRavosk) << kRavoskPid << false;
        QTest::newRow("headset and dock") << int(kNolvariDock) << kNolvariDockPid << true;
    }
    void restartShowsOneLighting()
    {
        QFETCH(int, device);
        QFETCH(int, pid);
        QFETCH(bool, dock);
        const auto blue = Cfg(true, 0, 0x0000FF, 9, 10);
        auto sim = std::make_shared<simled::SimRavoskLight>(pid, dock);
        sim->SetState(false, {true, 2, 0xFFFFFF, 5, 10});
        sim->SetState(true, {true, 2, 0xFFFFFF, 5, 10});
        LedEndpoint* ep = Ep(device);
        LedSynMgr* syn = LedSynMgr::Instance();
        hsfix::Plug(*m_backend, sim);
        QTRY_COMPARE(ep->CurrentConfig().Mode, 2);
        syn->SetSynchronized(device, true);
        QVERIFY(syn->SyncLedConfig(blue));
        syn->SetSynchronized(device, false);
        hsfix::Unplug(*m_backend, sim); // the cache is stored

        // The next run: the device comes back holding blue, the list makes the card, and the
        // package check finds the package complete.
        sim->SetState(false, {true, 0, 0x0000FF, 9, 10});
        sim->SetState(true, {true, 0, 0x0000FF, 9, 10});
        std::unique_ptr<DevImageView> card(ep->CreateCardImageView(nullptr));
        QVERIFY(card);
        card->resize(112, 112);
        card->show();
        hsfix::Plug(*m_backend, sim);
        QTRY_COMPARE(ep->CurrentConfig().Color, 0x0000FF);
        QCOMPARE(ep->CurrentConfig().Mode, 0);
        if (dock) {
            QTRY_COMPARE(ep->CurrentDockConfig().Color, 0x0000FF);
            QCOMPARE(ep->CurrentDockConfig().Mode, 0);
        }
        const auto shown = [ep] {
            QList<QImage> images;
            for (const QPixmap* p : ep->LedPixmaps() + ep->DockLedPixmaps())
                images << p->toImage();
            return images;
        };
        // A point on every fixture cover's lit part (as the painting test reads the ring).
        const auto anyPixel = [](const QImage& image) {
            return image.pixelColor(image.width() / 2, 3).rgb() & 0xFFFFFFu;
        };
        auto rec = DeviceMgr::Instance()->GetDevice(device);
        QVERIFY(rec->resourceComplete);
        emit DeviceMgr::Instance()->deviceResourceStateChanged(device);
        const QList<QImage> lit = shown();
        QVERIFY(dock ? lit.size() > 1 : lit.size() == 1);
        for (const QImage& image : lit) {
            QVERIFY(!image.isNull());
            QCOMPARE(anyPixel(image), 0x0000FFu);
        }
        hsfix::Unplug(*m_backend, sim);
    }

    // The next start with a dock that answers no read: what the cache holds is on the card and
    // the light pages from the connection on (the pages are told), not the package's bare covers.
    void storedLightingShownWithoutAnAnswer()
    {
        LedEndpoint* ep = Ep(kNolvariDock);
        QVERIFY(WriteCacheText(kNolvariDock, R"({"CurLedConfig": {"LedOn": true, "Mode": 0, "Color": 255,
            "Speed": 5, "Bright": 10}, "LedConfigCache": [], "CurDockLedConfig": {"LedOn": true, "Mode": 0,
            "Color": 65280, "Speed": 9, "Bright": 10}, "DockLedConfigCache": []})"));
        auto silent = std::make_shared<simhid::SimHidDevice>(simled::kVid, kNolvariDockPid);
        for (int mi : {3, 4, 5})
            silent->AddInterface(mi);
        std::unique_ptr<DevImageView> card(ep->CreateCardImageView(nullptr));
        card->resize(112, 112);
        card->show();
        QSignalSpy updates(ep, &LedEndpoint::UpdateConfig);
        QSignalSpy dockUpdates(ep, &LedEndpoint::UpdateDockConfig);
        hsfix::Plug(*m_backend, silent);
        QTRY_COMPARE(ep->CurrentDockConfig().Color, 0x00FF00);
        QCOMPARE(ep->CurrentDockConfig().Speed, 9);
        QCOMPARE(ep->CurrentConfig().Color, 0x0000FF);
        const auto lit = [](const QPixmap* p) { return p->toImage().pixelColor(p->width() / 2, 3).rgb() & RGB_MASK; };
        QCOMPARE(lit(ep->LedPixmaps()[0]), 0x0000FFu);
        for (const QPixmap* p : ep->DockLedPixmaps())
            QCOMPARE(lit(p), 0x00FF00u);
        QVERIFY(!updates.isEmpty());
        QCOMPARE(updates.last().at(0).value<LedConfig>().Color, 0x0000FF);
        QVERIFY(!dockUpdates.isEmpty());
        QCOMPARE(dockUpdates.last().at(0).value<LedConfig>().Speed, 9);
        QVERIFY(ep->HoldsSetLighting());
        hsfix::Unplug(*m_backend, silent);
        QTRY_VERIFY(!DeviceMgr::Instance()->IsDeviceConnected(kNolvariDock));
        ep->SetCurrentConfig(Cfg(true, 0, 0x0000FF));
    }

    // The lighting group set the dock green at speed 9 while the device's current profile still
    // holds the blue its page set before: opening the device's view keeps green (as the card and
    // the device show it), and choosing the profile afterwards brings its blue. Without any
    // lighting stored (a first start) the device takes its profile's as it connects, its card
    // and pages with it; opening the view then writes nothing either.
    void openingTheViewKeepsTheSetLighting_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("pid");
        QTest::addColumn<bool>("setByGroup");
        QTest::newRow("set by the group") << int(kNolvariDock) << kNolvariDockPid << true;
        QTest::newRow("nothing set yet") << int(kPelvaneDock) << kPelvaneDockPid << false;
    }
    void openingTheViewKeepsTheSetLighting()
    {
        QFETCH(int, device);
        QFETCH(int, pid);
        QFETCH(bool, setByGroup);
        const auto green = Cfg(true, 0, 0x00FF00, 9, 10);
        auto sim = std::make_shared<simled::SimRavoskLight>(pid, true);
        sim->SetState(false, {true, 2, 0xFFFFFF, 5, 10});
        sim->SetState(true, {true, 2, 0xFFFFFF, 5, 10});
        LedEndpoint* ep = Ep(device);
        LedSynMgr* syn = LedSynMgr::Instance();
        QFile::remove(CacheFile(device));
        if (setByGroup) // stored: the device is read back as it connects
            QVERIFY(WriteCacheText(device, R"({"CurLedConfig": {"LedOn": true, "Mode": 0, "Color": 255}})"));
        const auto rec = DeviceMgr::Instance()->GetDevice(device);
        const int resourceState = rec->resourceState;
        rec->resourceState = kResourceDone;
        QList<ConfigFileInfo> existing;
        ConfigMgr::Instance()->GetConfigFiles(device, existing);
        ConfigFileInfo info;
        info.deviceIndex = device;
        info.name = "Page colours";
        QJsonObject profile{{"LedOn", true},   {"Mode", 0},          {"Color", 0xFF0000}, {"Speed", 5},
                            {"Bright", 10},    {"dock_LedOn", true}, {"dock_Mode", 0},    {"dock_Color", 0x0000FF},
                            {"dock_Speed", 5}, {"dock_Bright", 10}};
        QVERIFY(ConfigMgr::Instance()->CopyConfigFile(info, profile));
        g_settings->setValue(ComboBoxConfig::CurrentKey(device), info.id);
        DeviceProfileApplier::InstallStartLighting();
        const auto cleanup = qScopeGuard([&] {
            LedSynMgr::SetStartProfileSource({});
            g_settings->remove(ComboBoxConfig::CurrentKey(device));
            ConfigMgr::Instance()->DeleteConfigFile(info);
            rec->resourceState = resourceState;
            hsfix::Unplug(*m_backend, sim);
        });
        std::unique_ptr<DevImageView> card(ep->CreateCardImageView(nullptr));
        card->show();
        QSignalSpy pages(ep, &LedEndpoint::UpdateDockConfig);
        hsfix::Plug(*m_backend, sim);
        QTRY_VERIFY(DeviceMgr::Instance()->IsDeviceConnected(device));
        if (setByGroup) {
            QTRY_COMPARE(ep->CurrentDockConfig().Mode, 2); // the device answered
            syn->SetSynchronized(device, true);
            QVERIFY(syn->SyncLedConfig(green));
            syn->SetSynchronized(device, false);
        } else {
            // Taken from the profile as it connected, the device's own state not read back.
            QCOMPARE(ep->CurrentDockConfig().Color, 0x0000FF);
            QCOMPARE(ep->CurrentConfig().Color, 0xFF0000);
            QCOMPARE(sim->State(true).rgb, 0x0000FF);
            QCOMPARE(sim->State(false).rgb, 0xFF0000);
            QVERIFY(!pages.isEmpty());
            QCOMPARE(pages.last().at(0).value<LedConfig>().Color, 0x0000FF);
            for (const QPixmap* p : ep->DockLedPixmaps()) {
                if (!p->isNull())
                    QCOMPARE(p->toImage().pixelColor(p->width() / 2, 3).rgb() & RGB_MASK, 0x0000FFu);
            }
        }
        QVERIFY(ep->HoldsSetLighting());
        const LedConfig shown = ep->CurrentDockConfig();
        sim->ClearRecords();
        {
            AudioPropertiesView view(nullptr, device);
            QCOMPARE(ep->CurrentDockConfig(), shown);
            QCOMPARE(sim->State(true).rgb, setByGroup ? 0x00FF00 : 0x0000FF);
            for (int i = 0; i < sim->InterfaceCount(); ++i)
                QVERIFY(sim->WrittenReports(i).empty());
            auto* bar = view.findChild<ConfigView*>();
            QVERIFY(bar);
            bar->ApplyCurrentConfig();
            QCOMPARE(ep->CurrentDockConfig().Color, 0x0000FF);
            QCOMPARE(ep->CurrentDockConfig().Speed, 5);
            QCOMPARE(sim->State(true).rgb, 0x0000FF);
        }
    }

    void ticksOnlyForShownImages()
    {
        // A dock's card shows the dock's light: the headset's effect neither ticks nor paints
        // for it; the light page, which shows the headset's, makes it tick.
        LedEndpoint* ep = Ep(kNolvariDock);
        std::unique_ptr<DevImageView> card(ep->CreateCardImageView(nullptr));
        card->show();
        QVERIFY(QTest::qWaitForWindowExposed(card.get()));
        ep->SetCurrentConfig(Cfg(true, 2, 0xFF0000, 10));
        ep->SetCurrentDockConfig(Cfg(true, 2, 0x0000FF, 10));
        QVERIFY(!ep->IsAnimating());
        QVERIFY(ep->IsDockAnimating());
        const qint64 headset = ep->LedPixmaps()[0]->cacheKey();
        const QImage dock = ep->DockLedPixmaps()[0]->toImage();
        QTRY_VERIFY(ep->DockLedPixmaps()[0]->toImage() != dock); // ticks went by
        QCOMPARE(ep->LedPixmaps()[0]->cacheKey(), headset);
        std::unique_ptr<DevImageView> page(ep->CreateLightPageImageView(nullptr));
        page->show();
        QTRY_VERIFY(ep->IsAnimating());
        QTRY_VERIFY(ep->LedPixmaps()[0]->cacheKey() != headset);
        page.reset();
        QTRY_VERIFY(!ep->IsAnimating());
        QVERIFY(ep->IsDockAnimating());
        ep->SetCurrentConfig(Cfg(true, 0, 0xFF0000));
        ep->SetCurrentDockConfig(Cfg(true, 0, 0x0000FF));
        QVERIFY(!ep->IsDockAnimating());

        // A dock light of one picture has no animated preview: nothing ticks for its card, and
        // nothing for a headset light that is off.
        LedEndpoint* single = Ep(kPelvaneDock);
        std::unique_ptr<DevImageView> singleCard(single->CreateCardImageView(nullptr));
        singleCard->show();
        QVERIFY(QTest::qWaitForWindowExposed(singleCard.get()));
        single->SetCurrentDockConfig(Cfg(true, 2, 0x0000FF, 10));
        QVERIFY(!single->IsDockAnimating());
        std::unique_ptr<DevImageView> singlePage(single->CreateLightPageImageView(nullptr));
        singlePage->show();
        single->SetCurrentConfig(Cfg(false, 1, 0xFF0000, 10));
        QTRY_VERIFY(singlePage->isVisible());
        QVERIFY(!single->IsAnimating());
        single->SetCurrentConfig(Cfg(true, 1, 0xFF0000, 10));
        QVERIFY(single->IsAnimating());
        single->SetCurrentConfig(Cfg(true, 0, 0xFF0000));
    }

    void dockSweeps_data()
    {
        QTest::addColumn<int>("device");
        QTest::newRow("dock sweep") << int(kCorvithDock);
        QTest::newRow("dock variant") << int(kNolvariDock);
    }
    void dockSweeps()
    {
        QFETCH(int, device);
        LedEndpoint* ep = Ep(device);
        std::unique_ptr<DevImageView> view(ep->CreateCardImageView(nullptr));
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        ep->SetCurrentConfig(Cfg(true, 7, 0xFF0000, 5, 10));
        ep->SetCurrentDockConfig(Cfg(true, 0, 0x000000));
        const QImage off = ep->DockLedPixmaps()[0]->toImage();
        ep->SetCurrentDockConfig(Cfg(true, 7, 0xFF0000, 10, 10));
        QVERIFY(ep->IsDockAnimating());
        QTRY_VERIFY(ep->DockLedPixmaps()[0]->toImage() != off);
        // The shape stays the cover's: outside it nothing is painted.
        const QImage strip = ep->DockLedPixmaps()[0]->toImage();
        QCOMPARE(strip.pixelColor(strip.width() / 2, 0).alpha(), 0);
        // Main racing horse and breathing at half brightness.
        ep->UpdateVisibleViews();
        ep->SetCurrentConfig(Cfg(true, 1, 0xFF0000, 10, 5));
        ep->UpdateVisibleViews();
        const QImage ring = ep->LedPixmaps()[0]->toImage();
        QVERIFY((ring.pixelColor(ring.width() / 2, 3).rgb() & 0xFFFF) == 0);
        QVERIFY(ring.pixelColor(ring.width() / 2, 3).red() <= 0x7F);
    }

    void ticksOnlyWhileShown()
    {
        LedEndpoint* ep = Ep(kZentho);
        ep->SetCurrentConfig(Cfg(true, 1, 0x00FF00, 10));
        QVERIFY(!ep->IsAnimating()); // no picture
        auto* view = ep->CreatePageImageView(nullptr);
        view->resize(300, 300);
        QVERIFY(!ep->IsAnimating()); // not shown
        view->show();
        QTRY_VERIFY(ep->IsAnimating());
        // The breathing frames reach the shared picture.
        const QImage first = ep->LedPixmaps()[0]->toImage();
        QTRY_VERIFY(ep->LedPixmaps()[0]->toImage() != first);
        ep->SetCurrentConfig(Cfg(true, 0, 0x00FF00));
        QVERIFY(!ep->IsAnimating());
        ep->SetCurrentConfig(Cfg(true, 2, 0x00FF00));
        QVERIFY(ep->IsAnimating());
        view->hide();
        QTRY_VERIFY(!ep->IsAnimating());
        view->show();
        QTRY_VERIFY(ep->IsAnimating());
        delete view;
        QVERIFY(!ep->IsAnimating());
        QVERIFY(!ep->IsDockAnimating());
    }

    void ticksOnlyWhileOnScreen()
    {
        // A picture scrolled out of sight or in a minimised window is not animated; back in
        // sight it is again.
        LedEndpoint* ep = Ep(kZentho);
        ep->SetCurrentConfig(Cfg(true, 1, 0x00FF00, 10));
        QScrollArea area;
        area.resize(320, 200);
        auto* content = new QWidget;
        content->setFixedSize(300, 2000);
        DevImageView* view = ep->CreatePageImageView(content);
        view->move(0, 1600);
        area.setWidget(content);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QVERIFY(view->isVisible());
        QTRY_VERIFY(!ep->IsAnimating());
        QCoreApplication::processEvents();
        QVERIFY(!ep->IsAnimating());
        const QImage still = ep->LedPixmaps()[0]->toImage();
        area.ensureWidgetVisible(view);
        QTRY_VERIFY(ep->IsAnimating());
        QTRY_VERIFY(ep->LedPixmaps()[0]->toImage() != still);
        area.ensureVisible(0, 0);
        QTRY_VERIFY(!ep->IsAnimating());
        area.ensureWidgetVisible(view);
        QTRY_VERIFY(ep->IsAnimating());
        area.showMinimized();
        QTRY_VERIFY(!ep->IsAnimating());
        area.showNormal();
        QTRY_VERIFY(ep->IsAnimating());
        ep->SetCurrentConfig(Cfg(true, 0, 0x00FF00));
    }

    // What the window system says of the picture's window reaches the ticks by itself: covered,
    // they stop at once; back in sight they run again, with no paint of the picture to wake them.
    void ticksFollowTheWindowsSight()
    {
        LedEndpoint* ep = Ep(kZentho);
        std::unique_ptr<DevImageView> view(ep->CreatePageImageView(nullptr));
        view->resize(300, 300);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        ep->SetCurrentConfig(Cfg(true, 1, 0x00FF00, 10));
        const auto restore = qScopeGuard([ep] {
            SetWindowSightSource({});
            ep->SetCurrentConfig(Cfg(true, 0, 0x00FF00));
        });
        QTRY_VERIFY(ep->IsAnimating());
        SetWindowSightSource([](const QWidget*) { return false; });
        WindowSightChanged(view.get());
        QVERIFY(!ep->IsAnimating());

        NoPaints noPaints;
        SetWindowSightSource({});
        WindowSightChanged(view.get());
        QVERIFY(ep->IsAnimating());
        const QImage still = ep->LedPixmaps()[0]->toImage();
        QTRY_VERIFY(ep->LedPixmaps()[0]->toImage() != still); // the frames go on
        QVERIFY(noPaints.Eaten() > 0);                        // the window's own repaint came, and was held back
    }

    void unchangedFramesAreNotRepainted()
    {
        // A slow breathing effect paints the same colour for several ticks: the picture is
        // left alone until the colour changes.
        LedEndpoint* ep = Ep(kZentho);
        std::unique_ptr<DevImageView> view(ep->CreatePageImageView(nullptr));
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        ep->SetCurrentConfig(Cfg(true, 0, 0x00FF00));
        QPixmap* image = ep->LedPixmaps()[0];
        const qint64 key = image->cacheKey();
        ep->SetCurrentConfig(Cfg(true, 0, 0x00FF00));
        QCOMPARE(image->cacheKey(), key);
        ep->SetCurrentConfig(Cfg(true, 0, 0x0000FF));
        QVERIFY(image->cacheKey() != key);
        const QImage painted = image->toImage();
        int blue = 0;
        for (int y = 0; y < painted.height(); ++y) {
            for (int x = 0; x < painted.width(); ++x)
                blue += painted.pixelColor(x, y).alpha() == 255 && (painted.pixel(x, y) & 0xFFFFFF) == 0x0000FFu;
        }
        QVERIFY(blue > 0);
    }

    void previewLists()
    {
        // Showing all LEDs: the device's first, then the dock's.
        LedEndpoint* corvith = Ep(kCorvithDock);
        std::unique_ptr<DevImageView> all(corvith->CreateCardImageView(nullptr));
        QCOMPARE(all->LedViews().size(), 3);
        QCOMPARE(all->LedViews()[0]->Pixmap(), corvith->LedPixmaps()[0]);
        QCOMPARE(all->LedViews()[1]->Pixmap(), corvith->DockLedPixmaps()[0]);
        QCOMPARE(all->LedViews()[2]->Pixmap(), corvith->DockLedPixmaps()[1]);
        // A dock not showing all: the card shows the dock's LEDs.
        std::unique_ptr<DevImageView> dock(Ep(kNolvariDock)->CreateCardImageView(nullptr));
        QCOMPARE(dock->LedViews().size(), 2);
        QCOMPARE(dock->LedViews()[1]->Pixmap(), Ep(kNolvariDock)->DockLedPixmaps()[1]);

        // Fewer rectangles than pictures: one LED view per pair; none at all: a plain picture.
        QPixmap a(4, 4), b(4, 4);
        DevImageView short_(nullptr, QString(), {&a, &b}, {QRectF(0, 0, 1, 1)}, 0);
        QCOMPARE(short_.LedViews().size(), 1);
        DevImageView none(nullptr, QString(), {}, {}, 0);
        none.UpdateLeds();
        QVERIFY(none.LedViews().isEmpty());
    }

    void viewOutlivingShutdown()
    {
        // The last test: the synchroniser shuts down with a picture still alive.
        QVERIFY(ZenthoLightingKnown());
        QPointer<DevImageView> view = Ep(kZentho)->CreateCardImageView(nullptr);
        QFile::remove(CacheFile(kZentho));
        QFile::remove(CacheFile(kObelyx));
        LedSynMgr::Release();
        QCOMPARE(LedSynMgr::Instance()->GetLedEndpoint(kZentho), nullptr);
        QVERIFY(QFile::exists(CacheFile(kZentho))); // loaded in this run: saved at shutdown
        QVERIFY(!QFile::exists(CacheFile(kObelyx)));
        QVERIFY(view);
        QCOMPARE(view->LedViews()[0]->Pixmap(), nullptr);
        view->resize(200, 200);
        view->grab();
        delete view.data();
        LedSynMgr::Release(); // a second time is harmless
    }

private:
    int m_toldLightingNotSaved = 0;
};

QTEST_MAIN(TestLedDevices)
#include "tst_led_devices.moc"
