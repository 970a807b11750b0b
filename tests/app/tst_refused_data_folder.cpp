// A run whose data folder is refused (its way can be changed by another user) against the
// simulated devices: its packages are kept in a private folder of the run's, so a device's page
// opens and what is set there reaches the device; its settings stay in memory, and a quit with
// nothing changed by the user asks nothing.
#include "SimulatedSet.h"
#include "app/ARVELOConnect.h"
#include "app/DevListView.h"
#include "app/DeviceItemView.h"
#include "app/SettingView.h"
#include "app/UpdateCheckSchedule.h"
#include "app/simulate/SimulatedDevices.h"
#include "audio/AudioDriver_ThxMgr.h"
#include "common/ProcessPaths.h"
#include "device/ParamSynCenter.h"
#include "pages/Property.h"
#include "pages/audio/AudioPropertiesView.h"
#include "platform/OwnFolders.h"
#include "platform/PrivateFolder.h"
#include "registry/DeviceMgr.h"
#include "support/NetworkThreads.h"
#include "support/TestEnv.h"
#include "widgets/ModalAnswerHook.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStackedLayout>
#include <QTest>

#include <sys/stat.h>

class TestRefusedDataFolder : public QObject {
    Q_OBJECT
    simset::ServedSet served;
    QPointer<ARVELOConnect> window;

    static int IndexOf(const QString& id)
    {
        DeviceMgr* mgr = DeviceMgr::Instance();
        for (int i = 0; i < mgr->GetDeviceCount(); ++i)
            if (mgr->GetDeviceId(i) == id)
                return i;
        return -1;
    }

    // Clicks the device's card as a user does and returns the view that takes the page stack.
    QWidget* OpenView(const QString& id)
    {
        for (DeviceItemView* card : window->DeviceList()->findChildren<DeviceItemView*>()) {
            if (card->GetDeviceIndex() != IndexOf(id))
                continue;
            QWidget* before = window->PageStack()->currentWidget();
            QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, card->height() / 2));
            if (!QTest::qWaitFor([&] { return window->PageStack()->currentWidget() != before; }, 30000))
                return nullptr;
            return window->PageStack()->currentWidget();
        }
        return nullptr;
    }

    static ParamSynCenter* HubOf(QWidget* view)
    {
        auto* audio = qobject_cast<AudioPropertiesView*>(view);
        for (Property* page : audio ? audio->Pages() : QList<Property*>())
            if (page->ParamCenter())
                return page->ParamCenter();
        return nullptr;
    }

    void MakeWindow()
    {
        window = new ARVELOConnect(nullptr, false);
        g_mainWindow = window;
        window->showNormal();
    }

private slots:
    void initTestCase()
    {
        // The data folder lies in a folder every user can change.
        const QString open = testenv::SandboxDir() + "/open";
        QVERIFY(QDir().mkpath(open) && ::chmod(QFile::encodeName(open).constData(), 0777) == 0);
        qputenv("XDG_DATA_HOME", open.toUtf8());
        testenv::InitPathsInSandbox();
        QVERIFY(DataFolderRefused());
        QVERIFY2(g_packageDataDir.contains(platform::kRunFolderPrefix), qPrintable(g_packageDataDir));
        QVERIFY(platform::IsPrivateFolder(g_packageDataDir));
        const QString programDir = qEnvironmentVariable("ARVELO_PROGRAM_DIR");
        QVERIFY(!programDir.isEmpty());
        QString error;
        QVERIFY2(simset::Serve(served, programDir, &error), qPrintable(error));
        UpdateCheckSchedule::SetCheckIntervalsMs(3600000, 3600000);
        SetModalAnswerHook([](const ModalQuestion&) { return std::optional<ModalAnswer>(ModalAnswer{2, {}}); });
        QVERIFY(InstallSimulatedDevices());
        LoadLanguage(1, 1);
        MakeWindow();
        // Every simulated device connected with its package in place, in the run's folder.
        QVERIFY(QTest::qWaitFor(simset::AllConnectedWithPackages, 60000));
        QVERIFY(QFileInfo(g_packageDataDir + "/deviceresource/moravin").isDir());
        QVERIFY(!QFileInfo::exists(g_appDataDir + "/deviceresource"));
        SetModalAnswerHook(nullptr);
    }

    void cleanupTestCase()
    {
        delete window.data();
        g_mainWindow = nullptr;
        AudioDriver_ThxMgr::Release();
        DeviceMgr::Instance()->Shutdown();
        QVERIFY(testenv::WaitForGrpcThreadsToEnd());
        QVERIFY(testenv::WaitForPoolThreadsToEnd());
    }

    // A device's page opens, and then the quit asks nothing: the user changed nothing.
    void quitWithNothingChangedAsksNothing()
    {
        ScriptedModalAnswers answers;
        QPointer<QWidget> view = OpenView(QStringLiteral("moravin"));
        QVERIFY(view);
        delete view;
        window->RequestExit();
        QVERIFY2(answers.Asked().isEmpty(), qPrintable(answers.Asked().value(0).text));
        QTRY_VERIFY(window.isNull());
    }

    // What is set on the page reaches the device (its package is the run folder's).
    void settingReachesTheDevice()
    {
        MakeWindow();
        ScriptedModalAnswers answers;
        QPointer<QWidget> view = OpenView(QStringLiteral("moravin"));
        QVERIFY(view);
        ParamSynCenter* hub = HubOf(view);
        QVERIFY(hub);
        constexpr int kEqOpen = 11;
        for (bool on : {true, false, true}) {
            hub->SetValue(kEqOpen, on);
            QCOMPARE(hub->GetValue(kEqOpen, kEndpointDevice), QVariant(on));
        }
        delete view;
    }
};

QTEST_MAIN(TestRefusedDataFolder)
#include "tst_refused_data_folder.moc"
