// The simulated devices of ARVELO_SIMULATE as a user meets them through the main window: every
// page their descriptors promise answers, the views open without an error box, the profile bar's
// restore has a default configuration to apply, the mouse comes as out of its box, the
// headset behind its receiver reports its readings, and its receiver's disk-mode upgrade changes
// its version.
#include "CMediaSDK/ConfLib.h"
#include "CmXearSDK/XearSDK.h"
#include "DeviceConnecter/Connecter_Nebrill_Upgrades.h"
#include "DeviceConnecter/DeviceConnecter.h"
#include "FirmwareUpgrade/DeviceFirmwareInfo.h"
#include "FirmwareUpgrade/JlSdkAbi.h"
#include "FirmwareUpgrade/PairItem.h"
#include "FirmwareUpgrade/UpgradeCenter.h"
#include "FirmwareUpgrade/UpgradeItem.h"
#include "FirmwareUpgrade/UpgradeItem_JL_disk.h"
#include "FirmwareUpgrade/UpgradeTables.h"
#include "JMSDK/MouseLibrary.h"
#include "JMSDK/MouseTiming.h"
#include "MakerServer.h"
#include "SimResources.h"
#include "SimulatedSet.h"
#include "app/ARVELOConnect.h"
#include "app/DevListView.h"
#include "app/DeviceItemView.h"
#include "app/SettingView.h"
#include "app/UpdateCheckSchedule.h"
#include "app/simulate/PlugControl.h"
#include "app/simulate/SimulatedDevices.h"
#include "audio/AudioDriver.h"
#include "audio/AudioDriver_ThxMgr.h"
#include "audio/SysAudioHelper.h"
#include "common/ProcessPaths.h"
#include "common/StoredFile.h"
#include "common/UnsavedUserData.h"
#include "device/ParamSynCenter.h"
#include "lighting/LedEndpoint.h"
#include "lighting/LedSynMgr.h"
#include "pages/Property.h"
#include "pages/audio/AudioPropertiesView.h"
#include "pages/eq/PropertyEQ.h"
#include "pages/mouse/JMMousePropertiesVies.h"
#include "pages/mouse/PropertyKeySet.h"
#include "pages/mouse/PropertyMouseDPISet.h"
#include "pages/profiles/ConfigView.h"
#include "platform/InMemoryAudioBackend.h"
#include "platform/QuitSignals.h"
#include "registry/DeviceMgr.h"
#include "shell/TabBarDev.h"
#include "shell/Updater.h"
#include "standins/cmconflib/SimConfLibControl.h"
#include "standins/jlsdk/SimJlControl.h"
#include "support/FullDisk.h"
#include "support/LogCapture.h"
#include "support/NetworkThreads.h"
#include "support/TestEnv.h"
#include "widgets/DPIButton.h"
#include "widgets/EQSlider.h"
#include "widgets/ModalAnswerHook.h"
#include "widgets/TipButton.h"
#include "widgets/ToolTipLabel.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLibrary>
#include <QLocalSocket>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <optional>

namespace {
// Lets the event loop run past every timer started before this call with a shorter interval.
void RunTimersUpTo(int ms)
{
    bool passed = false;
    QTimer::singleShot(ms, [&passed] { passed = true; });
    QTRY_VERIFY(passed);
}
} // namespace

class TestSimulatedDevices : public QObject {
    Q_OBJECT
    simset::ServedSet served;
    std::unique_ptr<ARVELOConnect> window;
    QPointer<QWidget> thxView;

    static int IndexOf(const QString& id)
    {
        DeviceMgr* mgr = DeviceMgr::Instance();
        for (int i = 0; i < mgr->GetDeviceCount(); ++i) {
            if (mgr->GetDeviceId(i) == id)
                return i;
        }
        return -1;
    }

    DeviceItemView* Card(int index) const
    {
        for (DeviceItemView* card : window->DeviceList()->findChildren<DeviceItemView*>()) {
            if (card->GetDeviceIndex() == index)
                return card;
        }
        return nullptr;
    }

    // Clicks the device's card as a user does and returns the view that takes the page stack.
    QWidget* OpenView(const QString& id)
    {
        DeviceItemView* card = Card(IndexOf(id));
        if (!card)
            return nullptr;
        QWidget* before = window->PageStack()->currentWidget();
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, card->height() / 2));
        if (!QTest::qWaitFor([&] { return window->PageStack()->currentWidget() != before; }, 30000))
            return nullptr;
        return window->PageStack()->currentWidget();
    }

    static QString MemoryPath()
    {
        return QFileInfo(g_settings->fileName()).absolutePath() + QStringLiteral("/simulated-devices.ini");
    }

    static QString ChipValue(std::uint32_t number, const char16_t* name, std::int32_t channel)
    {
        QLibrary lib(ConfLibPath());
        const auto get = reinterpret_cast<SimConfLibGetPropertyFn>(lib.resolve("SimConfLib_GetProperty"));
        char16_t text[64] = {};
        if (!get || !get(number, name, &channel, sizeof channel, text, 64))
            return QString();
        return QString::fromUtf16(text);
    }

    static bool LongDistanceMode()
    {
        QLibrary lib(MouseLibrary::Path());
        using Get = bool (*)(const char*, unsigned char*);
        const auto get = reinterpret_cast<Get>(lib.resolve("UsbMouseC_GetLongRangeMode"));
        unsigned char mode = 0;
        return get && get("simulated/receiver/mouse", &mode) && mode != 0;
    }

    static ParamSynCenter* HubOf(QWidget* view)
    {
        auto* audio = qobject_cast<AudioPropertiesView*>(view);
        if (!audio)
            return nullptr;
        for (Property* page : audio->Pages()) {
            if (page->ParamCenter())
                return page->ParamCenter();
        }
        return nullptr;
    }

    // One line to the hot-plug control and its answer, on a connection of its own.
    static QByteArray Control(const QByteArray& line)
    {
        QLocalSocket socket;
        socket.connectToServer(simplug::ControlPath());
        if (!socket.waitForConnected(5000))
            return "not connected: " + socket.errorString().toUtf8();
        socket.write(line);
        QByteArray answer;
        // The control answers on the event loop of this thread.
        if (!QTest::qWaitFor([&] { return socket.canReadLine() || socket.state() != QLocalSocket::ConnectedState; },
                             10000))
            return "no answer";
        answer = socket.readLine().trimmed();
        return answer;
    }

    static bool Online(const QString& id) { return DeviceMgr::Instance()->IsDeviceOnline(IndexOf(id)); }

private slots:
    void initTestCase()
    {
        testenv::InitPathsInSandbox();
        LogCapture::Install();
        const QString programDir = qEnvironmentVariable("ARVELO_PROGRAM_DIR");
        QVERIFY(!programDir.isEmpty());
        QString error;
        QVERIFY2(simset::Serve(served, programDir, &error), qPrintable(error));
        UpdateCheckSchedule::SetCheckIntervalsMs(3600000, 3600000);
        // The start-up checks may ask about resource packages: every box is answered.
        SetModalAnswerHook([](const ModalQuestion&) { return std::optional<ModalAnswer>(ModalAnswer{2, {}}); });
        {
            // What an earlier run left the devices holding.
            QSettings memory(MemoryPath(), QSettings::IniFormat);
            memory.setValue("system/simulated-4082-out/volume", 0.8);
            memory.setValue("system/simulated-4082-in/volume", 0.7);
            memory.setValue("system/simulated-4082-in/muted", true);
            memory.setValue("chip/4082-1-2/VolumeScalarControl/-1", "0.7");
            memory.setValue("mouse/long_distance", true);
        }
        QVERIFY(InstallSimulatedDevices());
        LoadLanguage(1, 1);

        window = std::make_unique<ARVELOConnect>(nullptr, false);
        g_mainWindow = window.get();
        // Every simulated device connected with its package in place.
        QVERIFY(QTest::qWaitFor(simset::AllConnectedWithPackages, 60000));
    }

    // The THX view kept over the rows of its test goes before any other test runs.
    void init()
    {
        if (thxView && qstrcmp(QTest::currentTestFunction(), "thxServiceKeepsEveryWrite") != 0)
            delete thxView;
    }

    void cleanupTestCase()
    {
        delete thxView;
        g_mainWindow = nullptr;
        window.reset();
        // As the program ends: the THX sessions go before the devices and the THX service
        // stand-in, and with them every thread of the service's client.
        AudioDriver_ThxMgr::Release();
        DeviceMgr::Instance()->Shutdown();
        QVERIFY(testenv::WaitForGrpcThreadsToEnd());
        QVERIFY(testenv::WaitForPoolThreadsToEnd());
    }

    void viewsOpenWithoutAMissingEndpoint_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("THX headset, chat endpoint") << "brenlowthx";
        QTest::newRow("headset behind its receiver, chat endpoint") << "strelvo";
        QTest::newRow("cable headset") << "moravin";
    }
    void viewsOpenWithoutAMissingEndpoint()
    {
        QFETCH(QString, id);
        ScriptedModalAnswers answers;
        QPointer<QWidget> view = OpenView(id);
        QVERIFY(view);
        RunTimersUpTo(200); // past the view's own endpoint check
        const int index = IndexOf(id);
        AudioDriver* driver = CreateAudioDriver(index);
        QVERIFY(driver);
        SysAudioHelper* sys = driver->GetSysAudioHelper(index);
        QVERIFY(sys);
        if (DeviceMgr::Instance()->GetCapability(index, QStringLiteral("chat_volume")))
            QVERIFY(sys->HasEndpoint(SysAudioHelper::ChatRender));
        for (const ModalQuestion& q : answers.Asked())
            QVERIFY2(q.title != QLatin1String("No audio device detected"), qPrintable(id));
        delete view;
    }

    // Each parameter written twice; the service keeps what the page wrote, so the switch or
    // slider stays where the user put it.
    void thxServiceKeepsEveryWrite_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QVariant>("first");
        QTest::addColumn<QVariant>("second");
        QTest::newRow("equaliser switch") << 22 << QVariant(true) << QVariant(false);
        QTest::newRow("multi-band band 3 on") << 25 << QVariant(false) << QVariant(true);
        QTest::newRow("multi-band band 3 gain") << 35 << QVariant(4.5f) << QVariant(-3.0f);
        QTest::newRow("multi-band band 3 frequency") << 45 << QVariant(140.0f) << QVariant(110.0f);
        QTest::newRow("multi-band band 3 Q") << 55 << QVariant(2.0f) << QVariant(0.7f);
        QTest::newRow("microphone equaliser switch") << 154 << QVariant(true) << QVariant(false);
        QTest::newRow("microphone equaliser band 1") << 155 << QVariant(-2.0f) << QVariant(5.0f);
        QTest::newRow("microphone voice clarity") << 170 << QVariant(true) << QVariant(false);
        QTest::newRow("microphone voice clarity level") << 171 << QVariant(0.3f) << QVariant(0.8f);
        QTest::newRow("voice gate") << 174 << QVariant(true) << QVariant(false);
    }
    void thxServiceKeepsEveryWrite()
    {
        QFETCH(int, id);
        ScriptedModalAnswers answers;
        // One view for all rows: a sanitizer build on a loaded machine takes seconds to open it.
        if (!thxView)
            thxView = OpenView(QStringLiteral("brenlowthx"));
        QVERIFY(thxView);
        ParamSynCenter* hub = HubOf(thxView);
        QVERIFY(hub);
        for (const char* column : {"first", "second"}) {
            const QVariant value = *static_cast<QVariant*>(QTest::qData(column, qMetaTypeId<QVariant>()));
            hub->SetValue(id, value);
            QCOMPARE(hub->GetValue(id, kEndpointDevice), value);
        }
    }

    void restoreAppliesTheDefaultConfiguration()
    {
        ScriptedModalAnswers answers;
        QPointer<QWidget> view = OpenView(QStringLiteral("moravin"));
        QVERIFY(view);
        ParamSynCenter* hub = HubOf(view);
        QVERIFY(hub);
        auto* bar = view->findChild<ConfigView*>();
        QVERIFY(bar);
        constexpr int kEqOpen = 11;
        hub->SetValue(kEqOpen, true);
        QCOMPARE(hub->GetValue(kEqOpen, kEndpointDevice), QVariant(true));
        bar->RestoreButton()->click();
        QCOMPARE(hub->GetValue(kEqOpen, kEndpointDevice), QVariant(false)); // the package's default
        delete view;
    }

    // The package's slider steps are steps the chip keeps: a slider moved by whole steps stays
    // where the user put it (the chip's read-back does not move it), and what the page holds is
    // what the chip holds, so a custom equaliser keeps what the headset plays.
    void equaliserStepsAreWhatTheChipKeeps()
    {
        ScriptedModalAnswers answers;
        QPointer<QWidget> view = OpenView(QStringLiteral("moravin"));
        auto* audio = qobject_cast<AudioPropertiesView*>(view.data());
        QVERIFY(audio);
        auto guard = qScopeGuard([&] { delete view; });
        audio->BuildAllPages();
        PropertyEQ* eq = nullptr;
        for (Property* page : audio->Pages()) {
            if (auto* graphic = qobject_cast<PropertyEQ*>(page); graphic && !graphic->IsCapture())
                eq = graphic;
        }
        QVERIFY(eq && eq->ParamCenter() && !eq->BandSliders().isEmpty());
        EQSlider* slider = eq->BandSliders().first();
        for (int steps : {1, -9, 3}) {
            slider->setValue(steps);
            QCOMPARE(slider->value(), steps);
            const float shown = eq->CurrentGains().first();
            QCOMPARE(eq->ParamCenter()->GetValue(ParamId::EqBand[0], kEndpointDevice).toFloat(), shown);
        }
    }

    // A new home: nothing stored, so each light takes its package's default configuration and
    // shows something lit, the light bar too (its effects come before Constant in its list).
    void lightsComeOnAsOutOfTheirBox_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("light bar") << "vintrel";
        QTest::newRow("headset with its dock") << "corvithdock";
    }
    void lightsComeOnAsOutOfTheirBox()
    {
        QFETCH(QString, id);
        const LedEndpoint* led = LedSynMgr::Instance()->GetLedEndpoint(IndexOf(id));
        QVERIFY(led);
        QTRY_VERIFY(led->HoldsSetLighting());
        const LedConfig shown = led->CurrentConfig();
        QVERIFY(shown.LedOn);
        QCOMPARE(shown.Mode, 0);
        QCOMPARE(shown.Color, 0xFF0000);
        QCOMPARE(shown.Bright, 10);
        QCOMPARE(shown.Speed, 5);
    }

    // The light bar answers the read its endpoint sends as it connects, as the real bar does, with
    // what it holds: a cache the bar no longer matches does not stay on its card. What it holds is
    // kept for the next run, as the real bar keeps it.
    void lightBarAnswersTheRead()
    {
        const int index = IndexOf(QStringLiteral("vintrel"));
        LedEndpoint* led = LedSynMgr::Instance()->GetLedEndpoint(index);
        QVERIFY(led);
        QTRY_VERIFY(led->HoldsSetLighting()); // past the first start's lighting
        LedConfig halo;
        halo.Mode = 9;
        halo.Color = 0x00FF00;
        halo.Speed = 7;
        halo.Bright = 6;
        QVERIFY(led->WriteLedCfgToDevice(halo));
        QCOMPARE(Control("unplug vintrel\n"), QByteArray("ok"));
        QTRY_VERIFY_WITH_TIMEOUT(!DeviceMgr::Instance()->IsDeviceConnected(index), 10000);
        // The stored lighting is not the bar's: Constant magenta.
        {
            QFile cache(led->CacheFilePath());
            QVERIFY(cache.open(QIODevice::WriteOnly | QIODevice::Truncate));
            cache.write(R"({"CurLedConfig": {"LedOn": true, "MicLedOn": true, "Mode": 0, "Color": 16711935,
                "Speed": 5, "Bright": 10, "Direction": 0}})");
        }
        QCOMPARE(Control("plug vintrel\n"), QByteArray("ok"));
        QTRY_VERIFY_WITH_TIMEOUT(DeviceMgr::Instance()->IsDeviceConnected(index), 30000);
        QTRY_COMPARE(led->CurrentConfig().Mode, 9);
        const LedConfig shown = led->CurrentConfig();
        QVERIFY(shown.LedOn);
        QCOMPARE(shown.Color, 0x00FF00);
        QCOMPARE(shown.Speed, 7);
        QCOMPARE(shown.Bright, 6);

        RememberSimulatedState();
        QSettings memory(MemoryPath(), QSettings::IniFormat);
        QCOMPARE(memory.value("light/vintrel/on").toBool(), true);
        QCOMPARE(memory.value("light/vintrel/code").toInt(), 3); // the bar's code of Halo
        QCOMPARE(memory.value("light/vintrel/color").toInt(), 0x00FF00);
        QCOMPARE(memory.value("light/vintrel/speed").toInt(), 7);
        QCOMPARE(memory.value("light/vintrel/bright").toInt(), 6);
    }

    void mouseComesAsOutOfItsBox()
    {
        ScriptedModalAnswers answers;
        QPointer<QWidget> view = OpenView(QStringLiteral("nebrill_upgrades"));
        auto* mouse = qobject_cast<JMMousePropertiesVies*>(view.data());
        QVERIFY(mouse);
        PropertyKeySet* keys = nullptr;
        PropertyMouseDPISet* performance = nullptr;
        for (Property* page : mouse->Pages()) {
            keys = keys ? keys : qobject_cast<PropertyKeySet*>(page);
            performance = performance ? performance : qobject_cast<PropertyMouseDPISet*>(page);
        }
        QVERIFY(keys && performance);
        mouse->TabBar()->SetCurrentIndex(1); // the performance section is built when first shown
        QTRY_VERIFY(performance->RateGroup()->checkedId() >= 0);
        QCOMPARE(performance->RateGroup()->checkedId(), 3); // 1000 Hz
        const QStringList dpis = {"400", "800", "1600", "3200", "6400"};
        for (int level = 0; level < dpis.size(); ++level)
            QCOMPARE(performance->Tile(level)->GetEditableButton()->GetValueButton()->text(), dpis[level]);
        QCOMPARE(performance->CurrentLevel(), 1);
        const QStringList functions = {"Left Key", "Right Key", "Wheel Key", "Back Key", "Forward Key"};
        for (int button = 0; button < functions.size(); ++button)
            QCOMPARE(keys->FunctionLabels()[button]->FullText(), functions[button]);
        delete view;
    }

    void headsetBehindItsReceiverReportsItsReadings()
    {
        const int index = IndexOf(QStringLiteral("strelvo"));
        QVERIFY(index >= 0);
        DeviceItemView* card = Card(index);
        QVERIFY(card);
        // The simulated headset holds 72 % and firmware 1.2.3, its receiver 2.4.5.
        QTRY_COMPARE(card->BatteryLabel()->text(), QString("72%"));
        auto* centre = qobject_cast<UpgradeCenter*>(window->UpgradeCenterPage());
        QVERIFY(centre);
        UpgradeTableModel* model = centre->UpgradeModel();
        // The "Current Version" column of the headset's rows.
        const auto versions = [&] {
            QStringList shown;
            for (int row = 0; row < model->rowCount({}); ++row) {
                if (model->Items()[static_cast<size_t>(row)]->GetDeviceIndex() == index)
                    shown << model->data(model->index(row, 2), Qt::DisplayRole).toString();
            }
            return shown;
        };
        const auto known = [&] {
            const QStringList shown = versions();
            return !shown.isEmpty() && std::all_of(shown.begin(), shown.end(), [](const QString& v) {
                return v.contains("1.2.3") && !v.contains("-.-.-");
            });
        };
        QTRY_VERIFY2(known(), qPrintable(versions().join(", ")));
    }

    // A quit signal while the Strelvo's receiver is being written: the window stays and says
    // that the program ends once the write is finished, and the program ends only then; the
    // write's result and the attempts skipped after it are logged. Here the write fails (the
    // receiver stays a drive), so the upgrade below still finds the receiver as it came.
    void quitSignalWaitsForTheFirmwareWrite()
    {
        const int index = IndexOf(QStringLiteral("strelvo"));
        auto* centre = qobject_cast<UpgradeCenter*>(window->UpgradeCenterPage());
        QVERIFY(centre);
        UpgradeItem* row = nullptr;
        for (const auto& item : centre->UpgradeModel()->Items())
            if (item->GetDeviceIndex() == index && item->GetModule() == 0)
                row = item.get();
        QVERIFY(row);
        QTRY_VERIFY_WITH_TIMEOUT(DeviceMgr::Instance()->IsDeviceConnected(index), 30000);
        QTRY_COMPARE(row->GetCurrentVersionText(), QString("2.4.5 / 1.2.3"));
        ScriptedModalAnswers answers;
        answers.Answer(2); // "Download now"
        centre->CheckNewFirmwares(index);
        QTRY_VERIFY_WITH_TIMEOUT(centre->GetFirmwareInfo(index)->GetPackageState() == 2, 60000);
        QTRY_COMPARE(centre->CheckBusy(false), 0);

        QLibrary jl(DeviceMgr::ProgramFolder() + "/JLSDK/jl_firmware_upgrade_x64.dll");
        const auto results = reinterpret_cast<JlSimSetResults>(jl.resolve("jlsim_set_results"));
        QVERIFY(results);
        const int failure = -22;
        results(&failure, 1);
        const int pause = UpgradeItem_JL_disk::DriveSearchPauseMs();
        UpgradeItem_JL_disk::SetDriveSearchPauseMs(50);
        auto* mask = window->findChild<QLabel*>(QStringLiteral("mask"));
        QVERIFY(mask);
        const auto restore = qScopeGuard([&] {
            results(nullptr, 0);
            UpgradeItem_JL_disk::SetDriveSearchPauseMs(pause);
            window->OnShowMask(false);
            SetModalAnswerHook([](const ModalQuestion&) { return std::optional<ModalAnswer>(ModalAnswer{2, {}}); });
        });
        // As main has it: the signal reaches the window from the event loop.
        QVERIFY(platform::HandleQuitSignals(this, [this](int signal) { window->EndOnSignal(signal); }));
        int progress = 0;
        bool signalled = false;
        bool toldWhileWriting = false;
        QObject listener; // goes before what it looks at
        connect(row, &UpgradeItem::upgradeProgress_thread, &listener, [&](int value) {
            progress = value;
            if (value >= 20 && !std::exchange(signalled, true)) {
                ::kill(::getpid(), SIGTERM);
                return;
            }
            if (signalled && value < 50 && !mask->isHidden()
                && mask->text().contains("ARVELO ends as soon as it is finished"))
                toldWhileWriting = true;
        });
        LogCapture::Clear();
        answers.Answer(2); // the plug advice
        QVERIFY(centre->CheckBusy(true) == 0 && row->StartUpgrade());
        centre->SetBusyState(1);
        QTimer bound;
        bound.setSingleShot(true);
        connect(&bound, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        bound.start(120000);
        const int rc = QCoreApplication::exec(); // as the program's own loop, which the signal ends
        bound.stop();
        QCOMPARE(rc, 0);
        QVERIFY(signalled);
        QVERIFY(toldWhileWriting);
        QCOMPARE(progress, 50); // the stand-in's failing write ends half-way, with its result
        QVERIFY(!row->IsWorkerRunning());
        const QString log = LogCapture::Lines(el::Level::Warning).join('\n');
        QVERIFY2(LogCapture::Contains("Ending on signal 15"), qPrintable(log));
        QVERIFY(LogCapture::Contains("A firmware write is under way; the program ends once it has ended"));
        QVERIFY2(LogCapture::Contains("Upgrade: the write under way when the upgrade was stopped ended with -22"),
                 qPrintable(log));
        QVERIFY(LogCapture::Contains("Upgrade: attempt 2 of 3 skipped: the upgrade was stopped"));
        QVERIFY(LogCapture::Contains("Upgrade: attempt 3 of 3 skipped: the upgrade was stopped"));
        QVERIFY(LogCapture::Contains("Upgrade: every firmware write has ended"));
        // Each line of the end after the write's result.
        QVERIFY(log.indexOf("ended with -22") < log.indexOf("every firmware write has ended"));

        // The receiver, still a drive, out and in again: a receiver as before.
        QTRY_COMPARE_WITH_TIMEOUT(row->GetState(), 3, 30000);
        QTRY_COMPARE(centre->CheckBusy(false), 0);
        QCOMPARE(Control("unplug strelvo\n"), QByteArray("ok"));
        QCOMPARE(Control("plug strelvo\n"), QByteArray("ok"));
        QTRY_VERIFY_WITH_TIMEOUT(DeviceMgr::Instance()->IsDeviceConnected(index), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(row->GetCurrentVersionText(), QString("2.4.5 / 1.2.3"), 30000);
        // And its package goes, so that the upgrade below fetches it as a user does.
        QVERIFY(QDir(centre->DeviceFolder(index)).removeRecursively());
        centre->ReloadFirmwareInfo(index);
        QVERIFY(centre->GetFirmwareInfo(index)->GetPackageState() != 2);
    }

    // The Strelvo's receiver in disk mode, as the JL library's stand-in shows it: a drive only
    // while the receiver is in upgrade mode and plugged in; the upgrade writes the served image
    // and the receiver comes back with its version, the success box only after that.
    void strelvoReceiverUpgradesInDiskMode()
    {
        const int index = IndexOf(QStringLiteral("strelvo"));
        DeviceConnecter* connecter = DeviceMgr::Instance()->GetDevice(index)->connecter.get();
        QLibrary jl(DeviceMgr::ProgramFolder() + "/JLSDK/jl_firmware_upgrade_x64.dll");
        const auto query = reinterpret_cast<JlQueryDeviceDesc>(jl.resolve("JL_queryDeviceDesc"));
        QVERIFY(query);
        const auto drive = [query] {
            char description[28] = {};
            return query('E', description, 28) == 0 ? QString::fromLatin1(description) : QString();
        };
        QVERIFY(drive().isEmpty());
        QTRY_VERIFY(connecter->IsWirelessOnline());

        // Asked into upgrade mode, the receiver turns into its drive; pulled out, it takes the
        // drive with it, and plugged in again it is a receiver once more.
        QVERIFY(connecter->EnterUpgradeMode(true, 0));
        QTRY_COMPARE(drive(), QString("AC7006 UPGRADE DISK"));
        QTRY_VERIFY(!Online("strelvo"));
        QCOMPARE(Control("unplug strelvo\n"), QByteArray("ok"));
        QVERIFY(drive().isEmpty());
        QCOMPARE(Control("plug strelvo\n"), QByteArray("ok"));
        QTRY_VERIFY_WITH_TIMEOUT(DeviceMgr::Instance()->IsDeviceConnected(index), 30000);
        QVERIFY(drive().isEmpty());

        auto* centre = qobject_cast<UpgradeCenter*>(window->UpgradeCenterPage());
        QVERIFY(centre);
        UpgradeItem* row = nullptr;
        for (const auto& item : centre->UpgradeModel()->Items())
            if (item->GetDeviceIndex() == index && item->GetModule() == 0)
                row = item.get();
        QVERIFY(row);
        QTRY_COMPARE(row->GetCurrentVersionText(), QString("2.4.5 / 1.2.3"));
        ScriptedModalAnswers answers;
        answers.Answer(2); // "Download now"
        centre->CheckNewFirmwares(index);
        QTRY_VERIFY_WITH_TIMEOUT(centre->GetFirmwareInfo(index)->GetPackageState() == 2, 60000);
        QCOMPARE(row->GetNewVersionText(), QString("2.4.6 / 1.2.4"));

        const int pause = UpgradeItem_JL_disk::DriveSearchPauseMs();
        UpgradeItem_JL_disk::SetDriveSearchPauseMs(50);
        const auto restore = qScopeGuard([pause] { UpgradeItem_JL_disk::SetDriveSearchPauseMs(pause); });
        int progress = 0;
        connect(row, &UpgradeItem::upgradeProgress_thread, this, [&progress](int value) { progress = value; });

        // Pulled out while its drive is written, the receiver keeps its firmware: the run fails
        // with the write's own failure.
        answers.Answer(2).Answer(2); // "Start Upgrade", then the result
        QVERIFY(centre->CheckBusy(true) == 0 && row->StartUpgrade());
        centre->SetBusyState(1);
        QTRY_VERIFY_WITH_TIMEOUT(progress >= 20, 30000);
        QVERIFY(progress < 100);
        QCOMPARE(Control("unplug strelvo\n"), QByteArray("ok"));
        QTRY_COMPARE_WITH_TIMEOUT(row->GetState(), 3, 30000);
        QCOMPARE(answers.Asked().last().text, QString("Upgrade failed[-21]: Device communication failed."));
        QTRY_COMPARE(centre->CheckBusy(false), 0);
        QVERIFY(!Online("strelvo"));
        QCOMPARE(Control("plug strelvo\n"), QByteArray("ok"));
        QTRY_VERIFY_WITH_TIMEOUT(DeviceMgr::Instance()->IsDeviceConnected(index), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(row->GetCurrentVersionText(), QString("2.4.5 / 1.2.3"), 30000);

        // Written whole, and pulled out while it restarts: it stays out, and the success waits
        // for it to come back with the new version.
        progress = 0;
        answers.Answer(2).Answer(2);
        QVERIFY(centre->CheckBusy(true) == 0 && row->StartUpgrade());
        centre->SetBusyState(1);
        QTRY_VERIFY_WITH_TIMEOUT(progress == 100, 30000);
        QTRY_VERIFY(drive().isEmpty());
        QCOMPARE(Control("unplug strelvo\n"), QByteArray("ok"));
        RunTimersUpTo(1500);
        QVERIFY(!Online("strelvo"));
        QCOMPARE(row->GetState(), 2);
        QCOMPARE(Control("plug strelvo\n"), QByteArray("ok"));
        QTRY_COMPARE_WITH_TIMEOUT(row->GetState(), 4, 60000);
        QCOMPARE(answers.Asked().last().text,
                 QString("Upgrade successful,Please disconnect the dongle from the computer's USB, turn on the "
                         "headset, and connect it to the computer to continue the upgrade."));
        QCOMPARE(row->GetCurrentVersionText(), QString("2.4.6 / 1.2.3"));
        QVERIFY(drive().isEmpty());
        QTRY_COMPARE(centre->CheckBusy(false), 0);
        QCOMPARE(QSettings(MemoryPath(), QSettings::IniFormat).value("firmware/strelvo/dongle").toString(),
                 QString("2.4.6"));
    }

    // The mouse in pairing mode pairs with its receiver: the page's pairing row says so.
    void mousePairsWithItsReceiver()
    {
        auto* centre = qobject_cast<UpgradeCenter*>(window->UpgradeCenterPage());
        QVERIFY(centre);
        const int index = IndexOf(QStringLiteral("nebrill_upgrades"));
        int row = -1;
        const auto& items = centre->PairModel()->Items();
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i]->GetDeviceIndex() == index)
                row = static_cast<int>(i);
        }
        QVERIFY(row >= 0);
        QTRY_VERIFY(items[static_cast<size_t>(row)]->IsPairable());
        QWidget* cell = centre->PairTable()->indexWidget(centre->PairModel()->index(row, 3));
        QVERIFY(cell);
        auto* button = cell->findChild<TipButton*>();
        QVERIFY(button);
        ScriptedModalAnswers answers;
        answers.Answer(2).Answer(2); // "Got it", then the result
        button->click();
        QTRY_COMPARE_WITH_TIMEOUT(answers.Asked().size(), 2, 30000);
        QCOMPARE(answers.Asked()[1].text, QString("Pairing success!"));
    }

    // The hot-plug control's lines as the control reads them.
    void plugControlLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<bool>("plug");
        QTest::addColumn<QString>("model");
        QTest::newRow("unplug") << QByteArray("unplug corvithdock") << true << false << "corvithdock";
        QTest::newRow("plug, carriage return")
            << QByteArray("plug nebrill_upgrades\r") << true << true << "nebrill_upgrades";
        QTest::newRow("no model") << QByteArray("plug") << false << false << "";
        QTest::newRow("two spaces") << QByteArray("plug  moravin") << false << false << "";
        QTest::newRow("a word too many") << QByteArray("plug moravin now") << false << false << "";
        QTest::newRow("a path") << QByteArray("unplug ../moravin") << false << false << "";
        QTest::newRow("other verb") << QByteArray("reset moravin") << false << false << "";
        QTest::newRow("upper case verb") << QByteArray("PLUG moravin") << false << false << "";
        QTest::newRow("not ASCII") << QByteArray("plug mor\xc3\xa4vin") << false << false << "";
        QTest::newRow("NUL") << QByteArray("plug mora\0vin", 14) << false << false << "";
        QTest::newRow("empty") << QByteArray() << false << false << "";
    }
    void plugControlLines()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, taken);
        QFETCH(bool, plug);
        QFETCH(QString, model);
        QString why;
        const std::optional<simplug::Command> command = simplug::ParseLine(line, &why);
        QCOMPARE(command.has_value(), taken);
        if (taken) {
            QCOMPARE(command->plug, plug);
            QCOMPARE(command->model, model);
        } else {
            QVERIFY(!why.isEmpty());
        }
    }

    // Unplugging and plugging through the control, as a user does with the cable: the device goes
    // offline and comes back connected; refused lines are answered and change nothing.
    void plugControlUnplugsAndPlugsAgain()
    {
        QVERIFY(!simplug::ControlPath().isEmpty());
        QVERIFY(Online("corvithdock"));
        QCOMPARE(Control("unplug corvithdock\n"), QByteArray("ok"));
        QTRY_VERIFY_WITH_TIMEOUT(!Online("corvithdock"), 10000);
        QVERIFY(Online("moravin"));
        QCOMPARE(Control("plug corvithdock\n"), QByteArray("ok"));
        QTRY_VERIFY_WITH_TIMEOUT(DeviceMgr::Instance()->IsDeviceConnected(IndexOf("corvithdock")), 30000);

        // The mouse goes with its receiver.
        QCOMPARE(Control("unplug nebrill_upgrades\n"), QByteArray("ok"));
        QTRY_VERIFY_WITH_TIMEOUT(!DeviceMgr::Instance()->IsDeviceConnected(IndexOf("nebrill_upgrades")), 30000);
        QCOMPARE(Control("plug nebrill_upgrades\n"), QByteArray("ok"));
        QTRY_VERIFY_WITH_TIMEOUT(DeviceMgr::Instance()->IsDeviceConnected(IndexOf("nebrill_upgrades")), 30000);

        QVERIFY(Control("unplug corvith\n").startsWith("error: no simulated device corvith"));
        QVERIFY(Control("unplug ../x\n").startsWith("error: "));
        QVERIFY(Control(QByteArray(simplug::kMaxLineBytes + 10, 'a')).startsWith("error: line longer than"));
        QVERIFY(Online("corvithdock") && Online("moravin"));

        // The command beside the program sends the same line.
        QProcess command;
        command.start(qEnvironmentVariable("ARVELO_PROGRAM_DIR") + "/arvelo-hotplug", {"unplug", "moravin"});
        QVERIFY(command.waitForStarted(10000));
        // The control answers on this thread's event loop, which the wait must keep running.
        QTRY_VERIFY_WITH_TIMEOUT(command.state() == QProcess::NotRunning, 30000);
        QCOMPARE(command.readAllStandardOutput().trimmed(), QByteArray("ok"));
        QCOMPARE(command.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!Online("moravin"), 10000);
        QCOMPARE(Control("plug moravin\n"), QByteArray("ok"));
        QTRY_VERIFY_WITH_TIMEOUT(DeviceMgr::Instance()->IsDeviceConnected(IndexOf("moravin")), 30000);
    }

    // A pulled cable or receiver closes the device's open view within one bound for every kind of
    // device, the mouse behind its receiver too: not when its connecter next looks for the mouse,
    // here put off far beyond the bound.
    void pulledDeviceClosesItsView_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("cable headset") << "moravin";
        QTest::newRow("mouse behind its receiver") << "nebrill_upgrades";
    }
    void pulledDeviceClosesItsView()
    {
        QFETCH(QString, id);
        const int index = IndexOf(id);
        QTRY_VERIFY_WITH_TIMEOUT(DeviceMgr::Instance()->IsDeviceConnected(index), 30000);
        const MouseTiming shipped = MouseTiming::Get();
        auto restore = qScopeGuard([&] { MouseTiming::Set(shipped); });
        if (auto* mouse = dynamic_cast<Connecter_Nebrill_Upgrades*>(
                DeviceMgr::Instance()->GetDevice(index)->connecter.get())) {
            MouseTiming later = shipped;
            later.openIntervalMs = 120000;
            MouseTiming::Set(later);
            // Taken at the next look that finds the mouse open.
            QTRY_COMPARE_WITH_TIMEOUT(mouse->RetryInterval(), later.openIntervalMs, 3 * shipped.openIntervalMs);
        }
        ScriptedModalAnswers answers;
        QPointer<QWidget> view = OpenView(id);
        QVERIFY(view);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(Control("unplug " + id.toLatin1() + "\n"), QByteArray("ok"));
        QTRY_VERIFY_WITH_TIMEOUT(!view, 3000);
        qInfo("%s: view closed %lld ms after the pull", qPrintable(id), clock.elapsed());
        MouseTiming::Set(shipped);
        QCOMPARE(Control("plug " + id.toLatin1() + "\n"), QByteArray("ok"));
        QTRY_VERIFY_WITH_TIMEOUT(DeviceMgr::Instance()->IsDeviceConnected(index), 30000);
    }

    // The simulated run's own costs: the chip stand-in keeps no record of its calls, and a format
    // the chip does not play is an answer ("0"), not a failed read with its debug line each time.
    void chipStandInKeepsNoCallsAndAnswersFormats()
    {
        static QStringList failedReads;
        failedReads.clear();
        static QtMessageHandler previous = nullptr;
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (text.contains("ReadProperty failed: IsSupportFormat"))
                failedReads << text;
            if (previous)
                previous(type, context, text);
        });
        ScriptedModalAnswers answers;
        QPointer<QWidget> view = OpenView(QStringLiteral("moravin"));
        const bool opened = view;
        ParamSynCenter* hub = HubOf(view);
        // Every sample-rate and bit-depth candidate of the playback endpoint.
        for (int id = 68; hub && id < 68 + 11; ++id)
            hub->GetValue(id, kEndpointDevice);
        delete view;
        qInstallMessageHandler(previous);
        QVERIFY(opened && hub);
        QCOMPARE(failedReads, QStringList());
        QLibrary lib(ConfLibPath());
        const auto log = reinterpret_cast<SimConfLibCallLogFn>(lib.resolve("SimConfLib_CallLog"));
        QVERIFY(log);
        QCOMPARE(log(nullptr, 0), 0);
    }

    // A memory file that cannot be settings is kept aside whole, never read whole nor written over,
    // and the devices start as new.
    void damagedMemoryIsKeptAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("why");
        QTest::newRow("50 MB") << "[mouse]\nlong_distance=true\n" + QByteArray(50 << 20, '#') << "bytes, more than";
        QTest::newRow("binary") << QByteArray("[mouse]\nlong_distance=\0\1\2", 25) << "binary data";
    }
    void damagedMemoryIsKeptAside()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, why);
        QTemporaryDir dir;
        const QString path = dir.filePath("simulated-devices.ini");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
        }
        LogCapture::Clear();
        std::unique_ptr<StoredSettings> memory(OpenSimulatedMemory(path));
        QVERIFY(!memory->contains("mouse/long_distance"));
        memory->setValue("mouse/long_distance", false);
        memory->sync();
        const QStringList aside = QDir(dir.path()).entryList({QString("simulated-devices.ini") + kDamagedSuffix + "*"});
        QCOMPARE(aside.size(), 1);
        QFile kept(dir.filePath(aside[0]));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QVERIFY(kept.readAll() == content);
        QVERIFY(LogCapture::Lines(el::Level::Warning)
                    .filter("Simulated devices: The settings file " + path)
                    .filter(why)
                    .size()
                == 1);
    }

    // The system keeps its endpoints' volumes and the mouse its long-distance mode across runs of
    // the program: the simulated ones come back as the last run left them, and are written when
    // the program ends.
    void devicesKeepWhatTheyHeldAcrossRuns()
    {
        auto& backend = dynamic_cast<platform::InMemoryAudioBackend&>(platform::AudioEndpointBackend::Instance());
        QCOMPARE(qRound(backend.Volume("simulated-4082-out") * 100), 80);
        QCOMPARE(qRound(backend.Volume("simulated-4082-in") * 100), 70);
        QVERIFY(backend.Muted("simulated-4082-in"));
        QVERIFY(!backend.Muted("simulated-4082-out"));
        // The Strelvo's microphone endpoint in the chip library (its third: after playback and chat).
        QCOMPARE(ChipValue(12, u"VolumeScalarControl", -1), QString("0.7"));
        QCOMPARE(ChipValue(12, u"VolumeScalarControl", 0), QString("0.8")); // nothing kept: as new
        QVERIFY(LongDistanceMode());

        QVERIFY(backend.ChangeVolume("simulated-4082-out", 0.35f));
        QVERIFY(backend.ChangeMute("simulated-4082-in", false));
        QLibrary lib(MouseLibrary::Path());
        using Set = bool (*)(const char*, bool);
        const auto set = reinterpret_cast<Set>(lib.resolve("UsbMouseC_SetLongRangeMode"));
        QVERIFY(set && set("simulated/receiver/mouse", false));
        LogCapture::Clear();
        RememberSimulatedState();
        {
            QSettings memory(MemoryPath(), QSettings::IniFormat);
            QCOMPARE(qRound(memory.value("system/simulated-4082-out/volume").toFloat() * 100), 35);
            QCOMPARE(memory.value("system/simulated-4082-in/muted").toBool(), false);
            QCOMPARE(memory.value("chip/4082-1-2/VolumeScalarControl/-1").toString(), QString("0.7"));
            QCOMPARE(memory.value("mouse/long_distance").toBool(), false);
        }
        QCOMPARE(LogCapture::Count("not written"), 0); // a write that worked is not logged as failed

        // Written through the settings' own checked writer: a disk that takes nothing keeps the
        // file, and the change reaches it once the disk takes it again.
        const QByteArray before = [] {
            QFile f(MemoryPath());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        fulldisk::FailWritesOf("simulated-devices.ini");
        QVERIFY(backend.ChangeVolume("simulated-4082-out", 0.55f));
        RememberSimulatedState();
        // The quit question names it.
        const QStringList left = unsaved::RetryAll();
        QVERIFY2(left.size() == 1 && left.first().startsWith("simulated devices: ")
                     && left.first().contains(QString::fromLocal8Bit(std::strerror(ENOSPC))),
                 qPrintable(left.join('\n')));
        fulldisk::FailWritesOf(QString());
        QFile file(MemoryPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        QVERIFY(LogCapture::Count("simulated-devices.ini not written") >= 1);
        QTRY_COMPARE_WITH_TIMEOUT(qRound(ReadBack("system/simulated-4082-out/volume").toFloat() * 100), 55, 20000);
    }

    // The memory file as the next run reads it, under a name of its own (Qt answers for a name it
    // read before from memory).
    static QVariant ReadBack(const QString& key)
    {
        QTemporaryDir dir;
        const QString copy = dir.filePath("memory.ini");
        if (!QFile::copy(MemoryPath(), copy))
            return QVariant();
        return QSettings(copy, QSettings::IniFormat).value(key);
    }
};

QTEST_MAIN(TestSimulatedDevices)
#include "tst_simulated_devices.moc"
