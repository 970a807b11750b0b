// The self-updater against the maker-server stand-in: version checks, installer download and
// verification, the installer record, the question and the start of the installer.
#include "common/ProcessPaths.h"
#include "common/ServerEndpoints.h"
#include "platform/ProcessRunner.h"
#include "shell/DownloadView.h"
#include "shell/Updater.h"
#include "shell/UpdaterSignature.h"
#include "support/FullDisk.h"
#include "support/LogCapture.h"
#include "support/TestEnv.h"
#include "widgets/ACProgressBar.h"
#include "widgets/BoxQueue.h"
#include "widgets/ModalAnswerHook.h"

#include "InstallerStatement.h"
#include "MakerServer.h"
#include "TestInstaller.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <memory>

using makerserver::Behaviour;
using makerserver::MakerServer;

namespace {

const char kInstallerPath[] = "files/setup.exe";
const char kStatementPath[] = "files/setup.exe.statement";

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size();
}

QString Md5(const QByteArray& data) { return QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex(); }

QByteArray Answer(const QString& version, const QString& md5, const QString& url = "${BASE}files/setup.exe",
                  const QByteArray& inner = {})
{
    return QStringLiteral("<Version MainVer=\"%1\" InstallerExeMd5=\"%2\" InstallerExeUrl=\"%3\">")
               .arg(version, md5, url)
               .toUtf8()
           + inner + "</Version>";
}

} // namespace

class TestUpdater : public QObject {
    Q_OBJECT

    QString m_program; // program folder with server.dat and ver.xml
    QString m_root;    // the server's tree
    std::unique_ptr<MakerServer> m_server;
    platform::RecordingProcessRunner m_runner;
    QByteArray m_installer;
    QByteArray m_statement; // the test installer's signed statement as version 2.0.0

    // A fresh updater that runs `running` (empty: no ver.xml, so "Unknown").
    Updater* Fresh(const QString& running)
    {
        Updater::Release();
        QFile::remove(m_program + "/ver.xml");
        if (!running.isEmpty())
            WriteFile(m_program + "/ver.xml", QStringLiteral("<Version MainVer=\"%1\"/>").arg(running).toUtf8());
        WriteFile(m_program + "/server.dat", m_server->BaseUrl().toUtf8());
        Updater::SetProgramFolder(m_program);
        return Updater::Instance();
    }

    void Serve(const QByteArray& answer) { QVERIFY(WriteFile(m_root + "/version.xml", answer)); }

    // Sends one check and waits for its answer to be handled.
    bool Check(Updater* u, bool manual)
    {
        u->CheckNewVersion(manual);
        const auto helpers = u->GetNetworkManager()->findChildren<DownloadHelper*>(Qt::FindDirectChildrenOnly);
        if (helpers.isEmpty())
            return false;
        QSignalSpy ended(helpers.last(), &DownloadHelper::downloadTaskEnded);
        return ended.wait(10000);
    }

    // The server names version 2.0.0 with the test installer.
    Updater* WithNewVersionKnown()
    {
        Serve(Answer("2.0.0", Md5(m_installer)));
        Updater* u = Fresh("1.0.0");
        [&] { QVERIFY(Check(u, true)); }();
        return u;
    }

    // An installer, its statement and its record as a finished download leaves them.
    void PlaceVerifiedInstaller(Updater* u, const QString& version, const QByteArray& statement)
    {
        const QString path = u->InstallerPath(version);
        QVERIFY(WriteFile(path, m_installer));
        if (!statement.isEmpty())
            QVERIFY(WriteFile(path + ".statement", statement));
        QVERIFY(WriteFile(
            u->GetInstallerDir() + "newversion.xml",
            QStringLiteral("<Version MainVer=\"%1\" InstallerExeMd5=\"%2\"/>").arg(version, Md5(m_installer)).toUtf8()));
    }

    QStringList InstallerFiles() const { return QDir(g_appDataDir + "/installer").entryList(QDir::Files); }

private slots:
    void initTestCase()
    {
        testenv::InitPathsInSandbox();
        LogCapture::Install();
        m_program = testenv::SandboxDir() + "/program";
        m_root = testenv::SandboxDir() + "/server";
        m_installer = ReadFile(makerserver::TestInstallerFile());
        m_statement = makerserver::SignedInstallerStatement(m_installer, "2.0.0");
        QVERIFY(!m_installer.isEmpty());
        QVERIFY(installersig::ParseStatement(m_statement));
        m_server = std::make_unique<MakerServer>(m_root);
        QVERIFY(m_server->Listen());
        platform::ProcessRunner::SetInstanceForTests(&m_runner);
    }

    void cleanupTestCase()
    {
        Updater::Release();
        platform::ProcessRunner::SetInstanceForTests(nullptr);
    }

    void init()
    {
        m_server->ClearBehaviours();
        m_server->ClearRecords();
        m_runner.Clear();
        LogCapture::Clear();
        QDir(g_appDataDir + "/installer").removeRecursively();
        QVERIFY(WriteFile(m_root + "/" + kInstallerPath, m_installer));
        QVERIFY(WriteFile(m_root + "/" + kStatementPath, m_statement));
    }

    void versionCheck_data()
    {
        QTest::addColumn<QString>("running");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("manual");
        QTest::addColumn<int>("emitted"); // -1 nothing, else hasNew
        const QString md5 = "0123456789abcdef0123456789abcdef";
        QTest::newRow("unknown running, any version newer") << "" << Answer("1.0.0", md5) << false << 1;
        QTest::newRow("newer") << "1.0.0" << Answer("1.0.1", md5) << true << 1;
        QTest::newRow("equal, manual") << "1.2.3" << Answer("1.2.3", md5) << true << 0;
        QTest::newRow("older") << "1.2.3" << Answer("1.1.9", md5) << false << 0;
        QTest::newRow("no InstallerExeUrl")
            << "1.0.0" << QByteArray("<Version MainVer=\"2.0.0\" InstallerExeMd5=\"x\"/>") << true << -1;
        QTest::newRow("no InstallerExeMd5")
            << "1.0.0" << QByteArray("<Version MainVer=\"2.0.0\" InstallerExeUrl=\"http://127.0.0.1/x\"/>") << true
            << -1;
        QTest::newRow("MainVer with a path") << "1.0.0" << Answer("1.2.3/x", md5) << true << -1;
        QTest::newRow("MainVer with letters") << "1.0.0" << Answer("v1.2.3", md5) << true << -1;
        QTest::newRow("MainVer two parts") << "1.0.0" << Answer("1.2", md5) << true << -1;
        QTest::newRow("other root") << "1.0.0" << QByteArray("<Versions MainVer=\"2.0.0\"/>") << true << -1;
        QTest::newRow("not xml") << "1.0.0" << QByteArray("MainVer=2.0.0") << true << -1;
        QTest::newRow("file address") << "1.0.0" << Answer("2.0.0", md5, "file:///etc/passwd") << true << -1;
        QTest::newRow("ftp address") << "1.0.0" << Answer("2.0.0", md5, "ftp://127.0.0.1/setup.exe") << true << -1;
    }
    void versionCheck()
    {
        QFETCH(QString, running);
        QFETCH(QByteArray, answer);
        QFETCH(bool, manual);
        QFETCH(int, emitted);
        Serve(answer);
        Updater* u = Fresh(running);
        QSignalSpy spy(u, &Updater::newVersionCheckFinished);
        QSignalSpy failed(u, &Updater::newVersionCheckFailed);
        QVERIFY(Check(u, manual));
        QVERIFY(!u->IsManualCheckRunning());
        QCOMPARE(failed.count(), emitted < 0 ? 1 : 0);
        if (emitted < 0) {
            QCOMPARE(failed.at(0).at(0).toString(), QString("The server's answer could not be read."));
            QCOMPARE(failed.at(0).at(1).toBool(), manual);
            QCOMPARE(spy.count(), 0);
            QVERIFY(u->GetNewVersion().isEmpty());
            // A refused answer leaves nothing to download, write or run.
            u->DownloadNewVersion(true);
            QVERIFY(!u->GetView());
            QCOMPARE(InstallerFiles(), QStringList());
            u->RunInstaller();
            QVERIFY(m_runner.Requests().isEmpty());
        } else {
            QCOMPARE(spy.count(), 1);
            QCOMPARE(spy.at(0).at(0).toBool(), emitted == 1);
            QCOMPARE(spy.at(0).at(1).toBool(), manual);
        }
        // The request names the endpoint and the running version as it stands.
        const makerserver::Request request = m_server->Requests().last();
        QCOMPARE(request.path, manual ? QString("version") : QString("version_auto"));
        QCOMPARE(request.query.queryItemValue("current_version"), running.isEmpty() ? QString("Unknown") : running);
    }

    // A check against a server that holds the connection says that it waits, and ends within the
    // bound with the network reason.
    void stalledCheckFailsWithTheReason_data()
    {
        QTest::addColumn<bool>("manual");
        QTest::newRow("manual") << true;
        QTest::newRow("automatic") << false;
    }
    void stalledCheckFailsWithTheReason()
    {
        QFETCH(bool, manual);
        const int shipped = DownloadHelper::StallTimeoutMs();
        DownloadHelper::SetStallTimeoutMs(400);
        const auto restore = qScopeGuard([shipped] { DownloadHelper::SetStallTimeoutMs(shipped); });
        Behaviour hold;
        hold.delayMs = 60000;
        m_server->SetBehaviour(manual ? "version" : "version_auto", hold);
        Updater* u = Fresh("1.0.0");
        QSignalSpy started(u, &Updater::newVersionCheckStarted);
        QSignalSpy finished(u, &Updater::newVersionCheckFinished);
        QSignalSpy failed(u, &Updater::newVersionCheckFailed);
        u->CheckNewVersion(manual);
        QCOMPARE(started.count(), 1);
        QCOMPARE(started.at(0).at(0).toBool(), manual);
        QCOMPARE(u->IsManualCheckRunning(), manual);
        QVERIFY(failed.wait(20000));
        QCOMPARE(failed.at(0).at(0).toString(), QString("Network Error: The server sent nothing for 0.4 s"));
        QCOMPARE(failed.at(0).at(1).toBool(), manual);
        QCOMPARE(finished.count(), 0);
        QVERIFY(!u->IsManualCheckRunning());
    }

    void updateDetails()
    {
        Serve(Answer("2.0.0", "m", "${BASE}files/setup.exe",
                     "<Notes><UpdateDetails><item>Faster start</item><group><item>Fixed pairing</item></group>"
                     "</UpdateDetails></Notes><UpdateDetails><item>ignored</item></UpdateDetails>"));
        Updater* u = Fresh("1.0.0");
        QVERIFY(Check(u, true));
        QCOMPARE(u->GetUpdateDetails(), QStringList({"Faster start", "Fixed pairing"}));
        // An answer without details leaves the lines; a refused one changes nothing at all.
        Serve(Answer("2.0.1", "m"));
        QVERIFY(Check(u, true));
        QCOMPARE(u->GetNewVersion(), QString("2.0.1"));
        QCOMPARE(u->GetUpdateDetails(), QStringList({"Faster start", "Fixed pairing"}));
        Serve(Answer("2.0.2/x", "m", "${BASE}files/setup.exe", "<UpdateDetails><item>new</item></UpdateDetails>"));
        QVERIFY(Check(u, true));
        QCOMPARE(u->GetNewVersion(), QString("2.0.1"));
        QCOMPARE(u->GetUpdateDetails(), QStringList({"Faster start", "Fixed pairing"}));
        QCOMPARE(LogCapture::Count("not a plain version"), 1);
    }

    void installerAddressRule_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("installer");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https anywhere") << "https://updates.example.com/"
                                        << "https://cdn.example.com/a.exe" << true;
        QTest::newRow("http from a remote server") << "https://updates.example.com/"
                                                   << "http://cdn.example.com/a.exe" << false;
        QTest::newRow("http, loopback server") << "http://127.0.0.1:8000/"
                                               << "http://127.0.0.1:8000/a.exe" << true;
        QTest::newRow("http, localhost server") << "http://localhost:8000/\r\n"
                                                << "http://localhost/a.exe" << true;
        QTest::newRow("http, ipv6 loopback server") << "http://[::1]:8000/"
                                                    << "http://[::1]/a.exe" << true;
        QTest::newRow("http, private address") << "http://192.168.1.5/"
                                               << "http://192.168.1.5/a.exe" << false;
        QTest::newRow("https named by a plain-http remote server") << "http://updates.example.com/"
                                                                   << "https://cdn.example.com/a.exe" << false;
        QTest::newRow("http elsewhere named by a loopback server") << "http://127.0.0.1:8000/"
                                                                   << "http://192.168.1.5/a.exe" << false;
        QTest::newRow("file, loopback server") << "http://127.0.0.1/"
                                               << "file:///tmp/a.exe" << false;
        QTest::newRow("no address") << "http://127.0.0.1/"
                                    << "" << false;
    }
    void installerAddressRule()
    {
        QFETCH(QString, server);
        QFETCH(QString, installer);
        QFETCH(bool, allowed);
        QCOMPARE(CodeUrlRefusal(QUrl::fromUserInput(installer), server).isEmpty(), allowed);
    }

    // The statement binds the signature to the installer's bytes and to one version, newer than
    // the running one.
    void statementCheck_data()
    {
        QTest::addColumn<QByteArray>("statement");
        QTest::addColumn<QString>("announced");
        QTest::addColumn<QString>("running");
        QTest::addColumn<bool>("otherKey");
        QTest::addColumn<bool>("changedInstaller");
        QTest::addColumn<QString>("refusal"); // part of the reason; empty: accepted
        const QByteArray good = makerserver::SignedInstallerStatement(m_installer, "2.0.0");
        const QByteArray old = makerserver::SignedInstallerStatement(m_installer, "1.0.0");
        QByteArray versionEdited = good;
        versionEdited.replace("version=2.0.0", "version=9.9.9");
        QByteArray shaUpper = good;
        const qsizetype at = shaUpper.indexOf("sha256=") + 7;
        shaUpper.replace(at, 64, shaUpper.mid(at, 64).toUpper());
        QTest::newRow("signed, newer") << good << "2.0.0"
                                       << "1.0.0" << false << false << "";
        QTest::newRow("unknown running version") << good << "2.0.0"
                                                 << "Unknown" << false << false << "";
        QTest::newRow("old installer announced as 9.9.9") << old << "9.9.9"
                                                          << "1.5.0" << false << false << "signed version is 1.0.0";
        QTest::newRow("version line edited") << versionEdited << "9.9.9"
                                             << "1.0.0" << false << false << "signature does not verify";
        QTest::newRow("signed, the running version") << good << "2.0.0"
                                                     << "2.0.0" << false << false << "not newer";
        QTest::newRow("signed, older than running") << old << "1.0.0"
                                                    << "1.5.0" << false << false << "not newer";
        QTest::newRow("installer changed") << good << "2.0.0"
                                           << "1.0.0" << false << true << "SHA-256 differs";
        QTest::newRow("another key") << good << "2.0.0"
                                     << "1.0.0" << true << false << "signature does not verify";
        QTest::newRow("no line end") << good.chopped(1) << "2.0.0"
                                     << "1.0.0" << false << false << "expected form";
        QTest::newRow("digest in capitals") << shaUpper << "2.0.0"
                                            << "1.0.0" << false << false << "expected form";
        QTest::newRow("extra line") << good + "note=x\n"
                                    << "2.0.0"
                                    << "1.0.0" << false << false << "expected form";
        QTest::newRow("empty") << QByteArray() << "2.0.0"
                               << "1.0.0" << false << false << "expected form";
    }
    void statementCheck()
    {
        QFETCH(QByteArray, statement);
        QFETCH(QString, announced);
        QFETCH(QString, running);
        QFETCH(bool, otherKey);
        QFETCH(bool, changedInstaller);
        QFETCH(QString, refusal);
        const QString path = testenv::SandboxDir() + "/statement-check.exe";
        QVERIFY(WriteFile(path, changedInstaller ? m_installer + "#" : m_installer));
        const QByteArray key = otherKey ? QByteArray(installersig::kPublicKeyBytes, '\x11') : installersig::PublicKey();
        const QString why = installersig::StatementRefusal(key, statement, path, announced, running);
        if (refusal.isEmpty())
            QVERIFY2(why.isEmpty(), qPrintable(why));
        else
            QVERIFY2(why.contains(refusal), qPrintable(why));
    }

    void logNamesTheKey()
    {
        Fresh("1.0.0");
        const QString fingerprint
            = QCryptographicHash::hash(installersig::PublicKey(), QCryptographicHash::Sha256).toHex();
        QCOMPARE(LogCapture::Count("Installers are checked with key SHA-256 " + fingerprint + " (development key)"), 1);
    }

    void downloadVerifyAcceptRun()
    {
        Updater* u = WithNewVersionKnown();
        u->DownloadNewVersion(true);
        QVERIFY(u->GetView());
        QPointer<DownloadView> view = u->GetView();
        // Interactive: the verified installer is accepted at once and the dialog goes.
        QTRY_VERIFY_WITH_TIMEOUT(u->IsInstallPending(), 10000);
        QVERIFY(!u->GetView());
        QTRY_VERIFY(view.isNull());
        const QString path = u->InstallerPath("2.0.0");
        QCOMPARE(ReadFile(path), m_installer);
        QVERIFY(!QFile::exists(u->GetInstallerDir() + "newversion.xml")); // removed on acceptance
        QCOMPARE(m_server->RequestCount(kStatementPath), 1);
        QVERIFY(m_runner.Requests().isEmpty()); // started only by RunInstaller, at the end

        u->RunInstaller();
        QCOMPARE(m_runner.Requests().size(), 1);
        const platform::ProcessRequest run = m_runner.Requests().first();
        QCOMPARE(run.program, path);
        QCOMPARE(run.arguments, QStringList({"/SILENT"}));
        QVERIFY(run.elevated); // no prompt on this account: "runas"
        QVERIFY(run.detached);
    }

    void elevationFollowsPromptRule()
    {
        Updater* u = Fresh("1.0.0");
        PlaceVerifiedInstaller(u, "2.0.0", m_statement);
        QVERIFY(u->CheckDownloadedInstaller(Updater::Accept));
        platform::SetPrivilegeOverrides(testenv::PromptRequired());
        u->RunInstaller();
        platform::ClearPrivilegeOverrides();
        QCOMPARE(m_runner.Requests().size(), 1);
        QVERIFY(!m_runner.Requests().first().elevated); // the prompt comes from the installer itself
    }

    void refusedInstallers_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("status"); // how the view's status begins: with the reason
        const QString notAnnounced = "Download Failed: the installer is not the one the server announced";
        const QString notVouched = "Download Failed: the installer's signed statement does not vouch for it";
        QTest::newRow("wrong MD5") << "md5" << notAnnounced;
        QTest::newRow("MD5 in other letter case") << "md5case" << notAnnounced;
        QTest::newRow("installer changed, MD5 of the answer matches") << "signature" << notVouched;
        QTest::newRow("no statement") << "nosig" << notVouched;
        QTest::newRow("old signed installer announced as newer") << "old" << notVouched;
        QTest::newRow("installer missing") << "404"
                                           << "Download Failed: Network Error: ";
    }
    void refusedInstallers()
    {
        QFETCH(QString, fault);
        QByteArray served = m_installer;
        QString md5 = Md5(served);
        if (fault == "signature") {
            served.append("tampered\n"); // the MD5 of the answer matches, the signature does not
            md5 = Md5(served);
            QVERIFY(WriteFile(m_root + "/" + kInstallerPath, served));
        } else if (fault == "md5") {
            md5 = Md5("something else");
        } else if (fault == "md5case") {
            md5 = md5.toUpper();
        } else if (fault == "nosig") {
            QVERIFY(QFile::remove(m_root + "/" + kStatementPath));
        } else if (fault == "old") {
            // Signed as what it is, the running version; the answer calls it 2.0.0.
            QVERIFY(
                WriteFile(m_root + "/" + kStatementPath, makerserver::SignedInstallerStatement(m_installer, "1.0.0")));
        } else if (fault == "404") {
            QVERIFY(QFile::remove(m_root + "/" + kInstallerPath));
        }
        Serve(Answer("2.0.0", md5));
        Updater* u = Fresh("1.0.0");
        QVERIFY(Check(u, true));
        u->DownloadNewVersion(true);
        DownloadView* view = u->GetView();
        QVERIFY(view);
        QTRY_VERIFY_WITH_TIMEOUT(view->StatusLabel()->text().startsWith("Download Failed"), 10000);
        QFETCH(QString, status);
        QVERIFY2(view->StatusLabel()->text().startsWith(status), qPrintable(view->StatusLabel()->text()));
        if (fault != "404")
            QCOMPARE(view->ProgressBar()->value(), 100);
        QVERIFY(!u->IsInstallPending());
        QCOMPARE(InstallerFiles(), QStringList()); // nothing written, nothing kept
        QVERIFY(!u->CheckDownloadedInstaller(Updater::Report));
        const bool statementFault = fault == "signature" || fault == "nosig" || fault == "old";
        QCOMPARE(LogCapture::Count("Installer refused: "), statementFault ? 1 : 0);
        u->RunInstaller();
        QVERIFY(m_runner.Requests().isEmpty());
        view->close();
    }

    // The statement or the record the disk does not take fails the download: nothing is kept and
    // nothing would run.
    void unstoredStatementOrRecordFailsTheDownload_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("statement") << "statement";
        QTest::newRow("record") << "record";
    }
    void unstoredStatementOrRecordFailsTheDownload()
    {
        QFETCH(QString, file);
        Updater* u = WithNewVersionKnown();
        const QString installer = QFileInfo(u->InstallerPath("2.0.0")).fileName();
        fulldisk::FailWritesOf(file == "statement" ? installer + ".statement" : QString("newversion.xml"));
        auto stop = qScopeGuard([] { fulldisk::FailWritesOf(QString()); });
        LogCapture::Clear();
        u->DownloadNewVersion(true);
        DownloadView* view = u->GetView();
        QVERIFY(view);
        QTRY_VERIFY_WITH_TIMEOUT(view->StatusLabel()->text().startsWith("Download Failed"), 10000);
        const QString text = view->StatusLabel()->text();
        if (file == "statement")
            QVERIFY2(text.startsWith("Download Failed: the installer cannot be stored: ")
                         && text.contains("No space left on device"),
                     qPrintable(text));
        else
            QCOMPARE(text, QString("Download Failed: the installer's record cannot be stored"));
        QVERIFY(!u->IsInstallPending());
        QCOMPARE(InstallerFiles(), QStringList());
        QVERIFY(LogCapture::Count("No space left on device") >= 1);
        view->close();
    }

    // A server error, or a server that stops sending within the transfer bound; the user can then
    // start the download again.
    void downloadErrorShown_data()
    {
        QTest::addColumn<bool>("stalled");
        QTest::newRow("server error") << false;
        QTest::newRow("server stops sending") << true;
    }
    void downloadErrorShown()
    {
        QFETCH(bool, stalled);
        Behaviour b;
        if (stalled)
            b.pauseAfterBytes = 10;
        else
            b.status = 500;
        m_server->SetBehaviour(kInstallerPath, b);
        Updater* u = WithNewVersionKnown();
        const int shipped = DownloadHelper::StallTimeoutMs();
        DownloadHelper::SetStallTimeoutMs(stalled ? 400 : shipped);
        const auto restore = qScopeGuard([shipped] { DownloadHelper::SetStallTimeoutMs(shipped); });
        u->DownloadNewVersion(true);
        DownloadView* view = u->GetView();
        QVERIFY(view);
        // The error text shows first; "Download Failed" with the same reason, as the update check
        // gives its own, replaces it when the task ends.
        QString atError;
        connect(u->GetNetworkManager()->findChildren<DownloadHelper*>().last(), &DownloadHelper::errorOccurred, this,
                [&] { atError = view->StatusLabel()->text(); });
        QTRY_VERIFY_WITH_TIMEOUT(view->StatusLabel()->text().startsWith("Download Failed"), 10000);
        QVERIFY2(atError.startsWith("Download error: Network Error: "), qPrintable(atError));
        QCOMPARE(view->StatusLabel()->text(), "Download Failed: " + atError.mid(int(qstrlen("Download error: "))));
        if (stalled)
            QCOMPARE(view->StatusLabel()->text(),
                     QString("Download Failed: Network Error: The server sent nothing for 0.4 s"));
        QCOMPARE(InstallerFiles(), QStringList());
        // Asked again, it downloads once the server answers.
        DownloadHelper::SetStallTimeoutMs(shipped);
        m_server->ClearBehaviours();
        m_server->Resume();
        u->DownloadNewVersion(true);
        QTRY_VERIFY_WITH_TIMEOUT(u->IsInstallPending(), 20000);
        QCOMPARE(ReadFile(u->InstallerPath("2.0.0")), m_installer);
    }

    void secondDownloadOnlyShowsDialog_closingKeepsDownloading()
    {
        Behaviour b;
        b.pauseAfterBytes = 10;
        m_server->SetBehaviour(kInstallerPath, b);
        Updater* u = WithNewVersionKnown();
        QSignalSpy paused(m_server.get(), &MakerServer::answerPaused);
        u->DownloadNewVersion(true);
        QVERIFY(paused.wait(10000));
        DownloadView* first = u->GetView();
        first->hide();
        u->DownloadNewVersion(true);
        QCOMPARE(u->GetView(), first);
        QVERIFY(first->isVisible());
        QCOMPARE(m_server->RequestCount(kInstallerPath), 1);

        first->close(); // the dialog goes, the download goes on
        QVERIFY(!u->GetView());
        m_server->Resume();
        QTRY_VERIFY_WITH_TIMEOUT(u->IsInstallPending(), 10000); // still accepted: it was interactive
        QCOMPARE(m_server->RequestCount(kInstallerPath), 1);
    }

    void quietDownloadOnlyRecords()
    {
        Updater* u = WithNewVersionKnown();
        u->DownloadNewVersion(false);
        QVERIFY(!u->GetView());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(u->GetInstallerDir() + "newversion.xml"), 10000);
        QVERIFY(!u->IsInstallPending());
        QVERIFY(u->CheckDownloadedInstaller(Updater::Report));
        const QByteArray record = ReadFile(u->GetInstallerDir() + "newversion.xml");
        QCOMPARE(record,
                 QStringLiteral("<Version MainVer=\"2.0.0\" InstallerExeMd5=\"%1\"/>\n").arg(Md5(m_installer)).toUtf8());
    }

    void installerOnDiskNoDownload()
    {
        Updater* u = WithNewVersionKnown();
        PlaceVerifiedInstaller(u, "2.0.0", m_statement);
        m_server->ClearRecords();
        u->DownloadNewVersion(true);
        QVERIFY(u->IsInstallPending()); // at once, without a request
        QVERIFY(!u->GetView());
        QCOMPARE(m_server->Requests().size(), 0);
    }

    void question_data()
    {
        QTest::addColumn<QString>("recorded"); // version in the record
        QTest::addColumn<bool>("isSigned");
        QTest::addColumn<int>("answer"); // -1: no question expected
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("filesKept");
        QTest::newRow("newer, accepted") << "2.0.0" << true << 2 << true << true;
        QTest::newRow("newer, declined") << "2.0.0" << true << 1 << false << true;
        QTest::newRow("newer, box closed") << "2.0.0" << true << 0 << false << true;
        QTest::newRow("running version") << "1.0.0" << true << -1 << false << false;
        QTest::newRow("older version") << "0.9.0" << true << -1 << false << false;
        QTest::newRow("no statement beside it") << "2.0.0" << false << -1 << false << false;
        QTest::newRow("version with a path") << "2.0.0/x" << true << -1 << false << false;
        QTest::newRow("version with a line end") << "2.0.0\n" << true << -1 << false << false;
    }
    void question()
    {
        QFETCH(QString, recorded);
        QFETCH(bool, isSigned);
        QFETCH(int, answer);
        QFETCH(bool, result);
        QFETCH(bool, filesKept);
        Updater* u = Fresh("1.0.0");
        // The record's version goes into the path only after the check; place by hand.
        const QString safe = IsPlainVersion(recorded) ? recorded : QString("2.0.0");
        PlaceVerifiedInstaller(u, safe,
                               isSigned ? makerserver::SignedInstallerStatement(m_installer, safe) : QByteArray());
        QVERIFY(WriteFile(u->GetInstallerDir() + "newversion.xml",
                          QStringLiteral("<Version MainVer=\"%1\" InstallerExeMd5=\"%2\"/>")
                              .arg(recorded, Md5(m_installer))
                              .toUtf8()));
        QVERIFY(WriteFile(u->GetInstallerDir() + "stray.txt", "x"));
        const QStringList before = InstallerFiles();

        ScriptedModalAnswers answers;
        if (answer >= 0)
            answers.Answer(answer);
        QCOMPARE(u->CheckDownloadedInstaller(Updater::Ask), result);
        QCOMPARE(answers.Asked().size(), answer >= 0 ? 1 : 0);
        QCOMPARE(answers.Unexpected(), 0);
        if (answer >= 0) {
            QCOMPARE(answers.Asked().first().title, QString("ARVELO Updater"));
            QCOMPARE(answers.Asked().first().text,
                     QString("A new version has been downloaded., do you want to install now?"));
            QCOMPARE(answers.Asked().first().focus, 1);
        }
        QCOMPARE(u->IsInstallPending(), result);
        if (result) {
            QStringList left = before;
            left.removeAll("newversion.xml");
            QCOMPARE(InstallerFiles(), left);
        } else {
            QCOMPARE(InstallerFiles(), filesKept ? before : QStringList());
        }
    }

    // Asked while another box is open, the question waits its turn; its answer counts then.
    void questionDuringAnotherBoxWaitsItsTurn_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("pending");
        QTest::newRow("OK") << 2 << true;
        QTest::newRow("Cancel") << 1 << false;
    }
    void questionDuringAnotherBoxWaitsItsTurn()
    {
        QFETCH(int, answer);
        QFETCH(bool, pending);
        Updater* u = Fresh("1.0.0");
        PlaceVerifiedInstaller(u, "2.0.0", m_statement);
        const QStringList before = InstallerFiles();
        ScriptedModalAnswers answers;
        answers.Answer(answer);
        auto other = std::make_unique<boxqueue::OpenBox>();
        QVERIFY(!u->CheckDownloadedInstaller(Updater::Ask));
        QTest::qWait(20);
        QCOMPARE(answers.Asked().size(), 0);
        QCOMPARE(boxqueue::Waiting(), 1);
        QVERIFY(!u->IsInstallPending());
        other.reset();
        QTRY_COMPARE(answers.Asked().size(), 1);
        QCOMPARE(answers.Asked().first().text,
                 QString("A new version has been downloaded., do you want to install now?"));
        QCOMPARE(answers.Asked().first().cancelText, QString("Cancel"));
        QCOMPARE(u->IsInstallPending(), pending);
        QStringList left = before;
        if (pending)
            left.removeAll("newversion.xml");
        QCOMPARE(InstallerFiles(), left);
    }

    void installerAlteredAfterAcceptance()
    {
        Updater* u = Fresh("1.0.0");
        PlaceVerifiedInstaller(u, "2.0.0", m_statement);
        QVERIFY(u->CheckDownloadedInstaller(Updater::Accept));
        QVERIFY(WriteFile(u->InstallerPath("2.0.0"), m_installer + "#"));
        u->RunInstaller();
        QVERIFY(m_runner.Requests().isEmpty());
        QCOMPARE(LogCapture::Count("Installer not started"), 1);
        QVERIFY(!QFile::exists(u->InstallerPath("2.0.0")));
    }

    // Whatever the answer says, an equal or older version is neither downloaded nor run.
    void notNewerVersionIsNotDownloaded()
    {
        QVERIFY(WriteFile(m_root + "/" + kStatementPath, makerserver::SignedInstallerStatement(m_installer, "1.0.0")));
        Serve(Answer("1.0.0", Md5(m_installer)));
        Updater* u = Fresh("1.0.0");
        QVERIFY(Check(u, true));
        m_server->ClearRecords();
        u->DownloadNewVersion(true);
        QVERIFY(!u->GetView());
        QCOMPARE(m_server->Requests().size(), 0);
        QCOMPARE(LogCapture::Count("is not newer than the running 1.0.0"), 1);
        // Placed by hand, it is not offered either.
        PlaceVerifiedInstaller(u, "1.0.0", makerserver::SignedInstallerStatement(m_installer, "1.0.0"));
        QVERIFY(!u->CheckDownloadedInstaller(Updater::Accept));
        QVERIFY(!u->IsInstallPending());
    }

    void nothingPendingRunsNothing()
    {
        Updater* u = Fresh("1.0.0");
        u->RunInstaller();
        u->DownloadNewVersion(true); // no version known yet
        QVERIFY(!u->GetView());
        QVERIFY(m_runner.Requests().isEmpty());
        QCOMPARE(m_server->Requests().size(), 0);
    }
};

QTEST_MAIN(TestUpdater)
#include "tst_updater.moc"
