// The settings view: the start-with-the-system switch and its autostart entry, the log switch,
// the update-tip switch and its signal, the automatic version checks, what a finished check
// shows, and the feedback button while the diagnostics dialog is open.
#include "DeviceConnecter/HIDMgr.h"
#include "app/DiagnosisDlg.h"
#include "app/SettingView.h"
#include "app/UpdateCheckSchedule.h"
#include "common/Log.h"
#include "common/ProcessPaths.h"
#include "platform/AutoStart.h"
#include "registry/DeviceMgr.h"
#include "shell/Updater.h"
#include "support/NoDevicesBackend.h"
#include "support/TestEnv.h"
#include "widgets/IconTipButton.h"
#include "widgets/ModalAnswerHook.h"
#include "widgets/OpenInBrowser.h"
#include "widgets/TipCheckLabel.h"

#include "MakerServer.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <memory>

using makerserver::MakerServer;

namespace {
constexpr int kShippedRepeatMs = 72 * 3600 * 1000;
const QString kEntryName = "ARVELOConnect";

bool InfoEnabled()
{
    const el::Configuration* c
        = el::Loggers::getLogger("default")->configurations()->get(el::Level::Info, el::ConfigurationType::Enabled);
    return c && c->value() == "true";
}

QString ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
} // namespace

class TestSettingView : public QObject {
    Q_OBJECT
    std::unique_ptr<MakerServer> m_server;

    int AutomaticChecks() const { return m_server->RequestCount("version_auto"); }

private slots:
    void initTestCase()
    {
        testenv::InitPathsInSandbox();
        QVERIFY(HIDMgr::SetBackendForTesting(std::make_shared<NoDevicesBackend>()));
        QVERIFY(QDir().mkpath(testenv::SandboxDir() + "/server"));
        m_server = std::make_unique<MakerServer>(testenv::SandboxDir() + "/server");
        QVERIFY(m_server->Listen());
        const QString program = testenv::SandboxDir() + "/program";
        QVERIFY(QDir().mkpath(program + "/data/devices")); // the diagnostics dialog lists no device
        DeviceMgr::SetProgramFolder(program);
        QFile dat(program + "/server.dat");
        QVERIFY(dat.open(QIODevice::WriteOnly));
        dat.write(m_server->BaseUrl().toUtf8());
        dat.close();
        Updater::SetProgramFolder(program);
        QVERIFY(Updater::Instance());
    }

    void init()
    {
        g_settings->remove("IsAutoRun");
        g_settings->remove("UpdateTip");
        QFile::remove(platform::AutoStartEntryPath(kEntryName));
        m_server->ClearRecords();
    }

    void cleanupTestCase()
    {
        UpdateCheckSchedule::SetCheckIntervalsMs(6000, kShippedRepeatMs);
        DeviceMgr::Instance()->Shutdown();
        Updater::Release();
    }

    // As shipped the checks repeat every 72 hours; the first one comes after its own, shorter
    // interval, then the repeats follow. They run with no settings page made.
    void automaticVersionChecks()
    {
        {
            UpdateCheckSchedule checks;
            QCOMPARE(checks.RepeatTimer()->interval(), kShippedRepeatMs);
            QVERIFY(checks.RepeatTimer()->isActive());
        }
        {
            UpdateCheckSchedule::SetCheckIntervalsMs(20, 3600000);
            UpdateCheckSchedule checks;
            QCOMPARE(AutomaticChecks(), 0);
            QTRY_COMPARE(AutomaticChecks(), 1);
        }
        {
            UpdateCheckSchedule::SetCheckIntervalsMs(3600000, 30);
            UpdateCheckSchedule checks;
            QTRY_VERIFY(AutomaticChecks() >= 3);
            QCOMPARE(m_server->RequestCount("version"), 0); // never a manual one
        }
        UpdateCheckSchedule::SetCheckIntervalsMs(3600000, 3600000);
    }

    // What a check found before the page was made is kept for it.
    void scheduleKeepsWhatAnAutomaticCheckFound()
    {
        UpdateCheckSchedule checks;
        QVERIFY(!checks.NewVersionFound());
        emit Updater::Instance()->newVersionCheckFinished(false, false);
        QVERIFY(!checks.NewVersionFound());
        emit Updater::Instance()->newVersionCheckFinished(true, false);
        emit Updater::Instance()->newVersionCheckFinished(false, false); // a later answer does not undo it
        QVERIFY(checks.NewVersionFound());
        SettingView view(nullptr);
        QVERIFY(view.CheckUpdateButton()->icon().isNull());
        view.MarkNewVersion();
        QVERIFY(!view.CheckUpdateButton()->icon().isNull());
    }

    void autoRunSwitchKeepsTheEntry()
    {
        const QString entry = platform::AutoStartEntryPath(kEntryName);
        {
            SettingView view(nullptr);
            QCheckBox* box = view.AutoRunSwitch()->GetCheckBox();
            QVERIFY(!box->isChecked());
            QVERIFY(!QFile::exists(entry));
            box->click();
            QVERIFY(g_settings->value("IsAutoRun").toBool());
            const QString text = ReadAll(entry);
            QVERIFY2(text.contains("Exec=\"" + QCoreApplication::applicationFilePath() + "\" -startup\n"),
                     qPrintable(text));
        }
        // Read back as stored; building the view writes nothing.
        QFile::remove(entry);
        SettingView view(nullptr);
        QCheckBox* box = view.AutoRunSwitch()->GetCheckBox();
        QVERIFY(box->isChecked());
        QVERIFY(!QFile::exists(entry));
        box->click();
        box->click();
        QVERIFY(QFile::exists(entry));
        box->click();
        QVERIFY(!g_settings->value("IsAutoRun", true).toBool());
        QVERIFY(!QFile::exists(entry));
    }

    void logSwitchTurnsInformationLinesOnAndOff()
    {
        SettingView view(nullptr);
        QCheckBox* box = view.LogSwitch()->GetCheckBox();
        QVERIFY(!box->isChecked());
        box->click();
        QVERIFY(InfoEnabled());
        box->click();
        QVERIFY(!InfoEnabled());
        box->click();
        QVERIFY(InfoEnabled());
    }

    void updateTipSwitchStoresAndSignals()
    {
        g_settings->setValue("UpdateTip", true);
        SettingView view(nullptr);
        QCheckBox* box = view.UpdateTipSwitch()->GetCheckBox();
        QVERIFY(box->isChecked());
        QSignalSpy tip(&view, &SettingView::needUpdateTip);
        box->click();
        QVERIFY(!g_settings->value("UpdateTip", true).toBool());
        box->click();
        QVERIFY(g_settings->value("UpdateTip").toBool());
        QCOMPARE(tip.size(), 2);
        QCOMPARE(tip[0][0].toBool(), false);
        QCOMPARE(tip[1][0].toBool(), true);
    }

    void finishedCheck_data()
    {
        QTest::addColumn<bool>("found");
        QTest::addColumn<bool>("manual");
        QTest::addColumn<QString>("box"); // the title of the one box, empty for none
        QTest::newRow("manual, new version") << true << true << "New Version Found []";
        QTest::newRow("manual, up to date") << false << true << "You have installed the latest version";
        QTest::newRow("automatic, new version") << true << false << "";
        QTest::newRow("automatic, up to date") << false << false << "";
    }
    void finishedCheck()
    {
        QFETCH(bool, found);
        QFETCH(bool, manual);
        QFETCH(QString, box);
        SettingView view(nullptr);
        IconTipButton* check = view.CheckUpdateButton();
        QVERIFY(check->icon().isNull());
        check->setEnabled(false); // as while a manual check runs
        ScriptedModalAnswers answers;
        if (!box.isEmpty())
            answers.Answer(1); // "Later" on the new-version box
        emit Updater::Instance()->newVersionCheckFinished(found, manual);
        // The network's answer is told in the box's turn, from the event loop.
        QTRY_COMPARE(answers.Asked().size(), box.isEmpty() ? 0 : 1);
        QTest::qWait(20);
        QCOMPARE(answers.Asked().size(), box.isEmpty() ? 0 : 1);
        if (!box.isEmpty()) {
            QCOMPARE(answers.Asked()[0].title, box);
            if (found) {
                QCOMPARE(answers.Asked()[0].text, QString("A new version has been found, do you want to update now?"));
                QCOMPARE(answers.Asked()[0].okText, QString("Update Now"));
                QCOMPARE(answers.Asked()[0].cancelText, QString("Later"));
            }
        }
        QCOMPARE(check->isEnabled(), manual); // a manual check gives the button back
        QCOMPARE(!check->icon().isNull(), found);
        QVERIFY(!Updater::Instance()->GetView()); // "Later": nothing downloads
    }

    // A check the user asked for against a server that holds the connection: the button says it
    // waits, and once the bound has passed a box says why it failed.
    void stalledManualCheckWaitsThenFails()
    {
        const int shipped = DownloadHelper::StallTimeoutMs();
        DownloadHelper::SetStallTimeoutMs(400);
        const auto restore = qScopeGuard([this, shipped] {
            DownloadHelper::SetStallTimeoutMs(shipped);
            m_server->ClearBehaviours();
        });
        makerserver::Behaviour hold;
        hold.delayMs = 60000;
        m_server->SetBehaviour("version", hold);
        SettingView view(nullptr);
        IconTipButton* check = view.CheckUpdateButton();
        ScriptedModalAnswers answers;
        answers.Answer(2);
        QSignalSpy failed(Updater::Instance(), &Updater::newVersionCheckFailed);
        check->click();
        QCOMPARE(check->text(), QString("Checking…"));
        QVERIFY(!check->isEnabled());
        QVERIFY(failed.wait(20000));
        QCOMPARE(answers.Asked().size(), 0); // not inside the network handler
        QTRY_COMPARE(answers.Asked().size(), 1);
        QCOMPARE(answers.Asked()[0].title, QString("Check Update"));
        QCOMPARE(answers.Asked()[0].text,
                 QString("The update check failed: Network Error: The server sent nothing for 0.4 s"));
        QCOMPARE(check->text(), QString("Check Update"));
        QVERIFY(check->isEnabled());
    }

    void licenseOpensOrGivesTheAddress_data()
    {
        QTest::addColumn<bool>("browser");
        QTest::newRow("browser starts") << true;
        QTest::newRow("no browser") << false;
    }
    // The licence opens in the browser; where none starts, a message gives the address instead of
    // a click that does nothing.
    void licenseOpensOrGivesTheAddress()
    {
        QFETCH(bool, browser);
        QList<QUrl> opened;
        SetBrowserOpenerForTests([&](const QUrl& url) {
            opened << url;
            return browser;
        });
        const auto restore = qScopeGuard([] { SetBrowserOpenerForTests({}); });
        ScriptedModalAnswers answers;
        answers.Answer(2);
        SettingView view(nullptr);
        view.LicenseButton()->click();
        const QString address = Updater::Instance()->GetServerUrl() + "arvelo/license";
        QCOMPARE(opened, QList<QUrl>{QUrl(address)});
        QCOMPARE(answers.Asked().size(), browser ? 0 : 1);
        if (!browser) {
            QCOMPARE(answers.Asked()[0].title, QString("Cannot open a web browser"));
            QVERIFY2(answers.Asked()[0].text.endsWith("\n" + address), qPrintable(answers.Asked()[0].text));
        }
    }

    void feedbackDisabledWhileDiagnosticsRun()
    {
        SettingView view(nullptr);
        int seen = 0;
        bool enabledMeanwhile = true;
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<DiagnosisDlg*>(w);
                if (dialog && dialog->isVisible()) {
                    ++seen;
                    enabledMeanwhile = view.FeedbackButton()->isEnabled();
                    dialog->reject();
                }
            }
        });
        poll.start();
        QVERIFY(view.FeedbackButton()->isEnabled());
        view.FeedbackButton()->click();
        poll.stop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the closed dialog
        QCOMPARE(seen, 1);
        QVERIFY(!enabledMeanwhile);
        QVERIFY(view.FeedbackButton()->isEnabled());
    }
};

QTEST_MAIN(TestSettingView)
#include "tst_setting_view.moc"
