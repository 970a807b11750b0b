// The crash-report set-up: the report address, the install record, and a real crash of a child
// program leaving its report in the crash folder.
#include "app/CrashReportSetup.h"
#include "common/ProcessPaths.h"
#include "platform/CrashReporter.h"
#include "shell/Updater.h"
#include "support/LogCapture.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

namespace {
bool WriteFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size();
}
} // namespace

class TestCrashReport : public QObject {
    Q_OBJECT
    QString m_program;

private slots:
    void initTestCase()
    {
        testenv::InitPathsInSandbox();
        LogCapture::Install();
        m_program = testenv::SandboxDir() + "/program";
        QVERIFY(WriteFile(m_program + "/ver.xml", "<Version MainVer=\"4.5.6\"/>"));
    }
    void cleanup() { Updater::Release(); }

    void reportUrl_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("downgraded");
        QTest::newRow("https, no port") << "https://srv.example.com/api/"
                                        << "https://srv.example.com/api/crashrpt" << false;
        QTest::newRow("https, no port, no slash") << "https://srv.example.com/api"
                                                  << "https://srv.example.com/api/crashrpt" << false;
        QTest::newRow("https on 443") << "https://srv.example.com:443/"
                                      << "https://srv.example.com:443/crashrpt" << false;
        QTest::newRow("https on 8443") << "https://srv.example.com:8443/"
                                       << "http://srv.example.com:8444/crashrpt" << true;
        QTest::newRow("http keeps its port") << "http://srv.example.com:8000/"
                                             << "http://srv.example.com:8000/crashrpt" << false;
        QTest::newRow("http on 443 stays") << "http://srv.example.com:443/"
                                           << "http://srv.example.com:443/crashrpt" << false;
        QTest::newRow("blanks") << "  https://srv.example.com:8443/  "
                                << "http://srv.example.com:8444/crashrpt" << true;
        QTest::newRow("line break") << "http://127.0.0.1:8000/\r\n"
                                    << "http://127.0.0.1:8000/crashrpt" << false;
    }
    void reportUrl()
    {
        QFETCH(QString, base);
        QFETCH(QString, url);
        QFETCH(bool, downgraded);
        bool down = !downgraded;
        QCOMPARE(CrashReportUrl(base, &down), url);
        QCOMPARE(down, downgraded);
    }

    void installRecord_data()
    {
        QTest::addColumn<QByteArray>("serverFile");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("privacy");
        QTest::addColumn<int>("warnings");
        QTest::newRow("https elsewhere, line break")
            << QByteArray("https://srv.example.com:8443/\n") << "http://srv.example.com:8444/crashrpt"
            << "https://srv.example.com:8443/\narvelo/license" << 1;
        QTest::newRow("http") << QByteArray("http://127.0.0.1:8000/") << "http://127.0.0.1:8000/crashrpt"
                              << "http://127.0.0.1:8000/arvelo/license" << 0;
    }
    void installRecord()
    {
        QFETCH(QByteArray, serverFile);
        QFETCH(QString, url);
        QFETCH(QString, privacy);
        QFETCH(int, warnings);
        QVERIFY(WriteFile(m_program + "/server.dat", serverFile));
        Updater::SetProgramFolder(m_program);
        QDir(g_appDataDir + "/crash").removeRecursively();
        LogCapture::Clear();

        platform::RecordingCrashReporter reporter;
        platform::CrashReporter::SetInstanceForTests(&reporter);
        InstallCrashReporter();
        UninstallCrashReporter();
        platform::CrashReporter::SetInstanceForTests(nullptr);

        QCOMPARE(reporter.installs, 1);
        QCOMPARE(reporter.uninstalls, 1);
        const platform::CrashInstallInfo& r = reporter.last;
        QCOMPARE(r.cb, quint32(sizeof(platform::CrashInstallInfo)));
        QCOMPARE(r.appName, QString("ARVELO"));
        QCOMPARE(r.appVersion, QString("4.5.6"));
        QCOMPARE(r.emailSubject, QString("ARVELO 4.5.6 Error Report"));
        QCOMPARE(r.url, url);
        QCOMPARE(r.privacyPolicyUrl, privacy);
        QCOMPARE(r.crashSenderPath, QCoreApplication::applicationDirPath());
        QCOMPARE(r.priorities[platform::kCrashHttp], 3u);
        QCOMPARE(r.priorities[platform::kCrashSmtp], 2u);
        QCOMPARE(r.priorities[platform::kCrashSimpleMapi], 1u);
        QCOMPARE(r.flags, 0x51FFFu);
        QCOMPARE(r.debugHelpDll, QString("dbghelp.dll"));
        QCOMPARE(r.miniDumpType, 0u);
        QCOMPARE(r.errorReportSaveDir, g_appDataDir + "/crash");
        QVERIFY(QDir(r.errorReportSaveDir).exists());
        QCOMPARE(r.restartCmdLine, QString("/restart"));
        QVERIFY(r.emailTo.isEmpty() && r.emailText.isEmpty() && r.languageFile.isEmpty());
        QCOMPARE(r.restartTimeoutSec, 0);
        QCOMPARE(r.maxReportsPerDay, 0);
        QCOMPARE(LogCapture::Count("Crash reports go over plain http"), warnings);
    }

    void realReporterKeepsRecord()
    {
        platform::SignalCrashReporter reporter;
        platform::CrashInstallInfo info;
        QCOMPARE(reporter.Install(info), 1); // no folder for the reports
        QVERIFY(!reporter.Installed());
        QCOMPARE(reporter.Uninstall(), 1);
        info.appName = "ARVELO";
        info.errorReportSaveDir = testenv::SandboxDir() + "/crash-here";
        info.restartCmdLine = "/restart";
        QCOMPARE(reporter.Install(info), 0);
        QVERIFY(reporter.Installed());
        QCOMPARE(reporter.Installed()->errorReportSaveDir, info.errorReportSaveDir);
        QCOMPARE(reporter.Installed()->restartCmdLine, QString("/restart"));
        QCOMPARE(reporter.Uninstall(), 0);
        QVERIFY(!reporter.Installed());
    }

    void childCrashLeavesReport_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("signal");
        QTest::newRow("segmentation fault") << "segv"
                                            << "Signal: 11 SIGSEGV";
        QTest::newRow("abort") << "abort"
                               << "Signal: 6 SIGABRT";
    }
    void childCrashLeavesReport()
    {
        QFETCH(QString, mode);
        QFETCH(QString, signal);
        const QString data = testenv::SandboxDir() + "/child-" + mode;
        QDir(data).removeRecursively();
        QVERIFY(WriteFile(m_program + "/server.dat", "http://127.0.0.1:8000/"));

        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationDirPath() + "/crash_child", {mode, data, m_program});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit); // it still dies of its signal

        const QStringList reports = QDir(data + "/crash").entryList({"crash_*.txt"}, QDir::Files);
        QCOMPARE(reports.size(), 1);
        QFile f(data + "/crash/" + reports.first());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString report = QString::fromLocal8Bit(f.readAll());
        QVERIFY2(report.contains("Program: ARVELO\n"), qPrintable(report));
        QVERIFY2(report.contains("Version: 4.5.6\n"), qPrintable(report));
        QVERIFY2(report.contains(signal), qPrintable(report));
        QVERIFY2(report.contains("Backtrace:\n"), qPrintable(report));
        QVERIFY2(report.contains("crash_child"), qPrintable(report)); // frames of the program itself
        // The last lines of the log, the newest last; the oldest have left the ring.
        const qsizetype logAt = report.indexOf("Last log lines:\n");
        QVERIFY(logAt > 0);
        const QString log = report.mid(logAt);
        QVERIFY2(log.contains("child line 40"), qPrintable(log));
        QVERIFY(log.contains("child line 9\n"));
        QVERIFY(!log.contains("child line 8\n"));
        QVERIFY(log.indexOf("child line 39") < log.indexOf("child line 40"));
    }
};

QTEST_MAIN(TestCrashReport)
#include "tst_crash_report.moc"
