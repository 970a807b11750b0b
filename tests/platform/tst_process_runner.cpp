#include "platform/ProcessRunner.h"
#include "platform/SystemInfo.h"
#include "platform/SystemTools.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <future>
#include <memory>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::ProcessOutcome;
using platform::ProcessRequest;
using platform::ProcessResult;

namespace {
ProcessRequest Shell(const QString& script, int finishMs = 30000)
{
    ProcessRequest r;
    r.program = QStringLiteral("/bin/sh");
    r.arguments = {QStringLiteral("-c"), script};
    r.finishTimeoutMs = finishMs;
    return r;
}

bool ProcessGone(qint64 pid)
{
    // Gone, or at most a zombie nobody waits for any more.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray s = stat.readAll();
    const int close = s.lastIndexOf(')');
    return close > 0 && s.mid(close + 2, 1) == "Z";
}

// Runs the request on a QThread of its own. The result comes back through a promise: QThread::wait
// synchronises inside Qt, where ThreadSanitizer does not see it.
class WorkerRun {
public:
    explicit WorkerRun(const ProcessRequest& request)
        : m_thread(QThread::create([this, request] { m_done.set_value(platform::SystemProcessRunner().Run(request)); }))
    {
        m_thread->start();
    }
    ~WorkerRun() { m_thread->wait(); }
    WorkerRun(const WorkerRun&) = delete;
    WorkerRun& operator=(const WorkerRun&) = delete;

    // The result, or nothing when the run is still going after ms.
    std::optional<ProcessResult> Result(int ms)
    {
        if (m_result.wait_for(std::chrono::milliseconds(ms)) != std::future_status::ready)
            return std::nullopt;
        return m_result.get();
    }

private:
    std::promise<ProcessResult> m_done;
    std::future<ProcessResult> m_result = m_done.get_future();
    std::unique_ptr<QThread> m_thread;
};
} // namespace

class TestProcessRunner : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void cleanup()
    {
        platform::ClearPrivilegeOverrides();
        platform::ProcessRunner::SetInstanceForTests(nullptr);
    }

    void exitCodeAndOutputs_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");
        QTest::newRow("silent success") << "exit 0" << 0 << QByteArray() << QByteArray();
        QTest::newRow("both streams") << "printf 'o\\r\\n'; printf e >&2; exit 7" << 7 << QByteArray("o\r\n")
                                      << QByteArray("e");
        QTest::newRow("code 255") << "exit 255" << 255 << QByteArray() << QByteArray();
        // The program's input is closed at once, so a reader of it ends.
        QTest::newRow("reads its input") << "cat; echo done" << 0 << QByteArray("done\n") << QByteArray();
    }
    void exitCodeAndOutputs()
    {
        QFETCH(QString, script);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        const ProcessResult r = platform::SystemProcessRunner().Run(Shell(script));
        QCOMPARE(r.outcome, ProcessOutcome::Finished);
        QVERIFY(r.Started());
        QCOMPARE(r.exitCode, exitCode);
        QCOMPARE(r.standardOutput, out);
        QCOMPARE(r.standardError, err);
    }

    void argumentsOneByOneAndWorkingFolder()
    {
        const QString calls = m_dir.filePath("calls.jsonl");
        qputenv("ARVELO_STANDIN_CALLS", calls.toUtf8());
        ProcessRequest r;
        r.program = qEnvironmentVariable("ARVELO_STANDINS_BIN") + "/scripted-program";
        r.arguments = {"a b", "", "$HOME", "*", "x\"y"};
        r.workingDirectory = m_dir.path();
        const ProcessResult res = platform::SystemProcessRunner().Run(r);
        qunsetenv("ARVELO_STANDIN_CALLS");
        QCOMPARE(res.outcome, ProcessOutcome::Finished);
        QFile f(calls);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QJsonObject call = QJsonDocument::fromJson(f.readLine()).object();
        QCOMPARE(call.value("args").toArray().toVariantList(), QVariantList({"a b", "", "$HOME", "*", "x\"y"}));
        QCOMPARE(QFileInfo(call.value("cwd").toString()).canonicalFilePath(),
                 QFileInfo(m_dir.path()).canonicalFilePath());
    }

    void startFailures_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("workingDir");
        QTest::addColumn<int>("cause");
        QFile plain(m_dir.filePath("plain.txt"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.write("not a program");
        plain.close();
        QTest::newRow("missing program") << m_dir.filePath("nothing-here") << QString() << ENOENT;
        QTest::newRow("missing on PATH") << "arvelo-no-such-tool" << QString() << ENOENT;
        QTest::newRow("not executable") << m_dir.filePath("plain.txt") << QString() << EACCES;
        QTest::newRow("a folder") << m_dir.path() << QString() << EACCES;
        QTest::newRow("missing working folder") << "/bin/true" << m_dir.filePath("no-folder") << ENOENT;
    }
    void startFailures()
    {
        QFETCH(QString, program);
        QFETCH(QString, workingDir);
        QFETCH(int, cause);
        ProcessRequest r;
        r.program = program;
        r.workingDirectory = workingDir;
        const ProcessResult res = platform::SystemProcessRunner().Run(r);
        QCOMPARE(res.outcome, ProcessOutcome::FailedToStart);
        QVERIFY(!res.Started());
        QCOMPARE(res.systemError, cause);
        QVERIFY(!res.errorString.isEmpty());
    }

    void finishTimeLimitKillsTheProgram()
    {
        QElapsedTimer t;
        t.start();
        const ProcessResult r = platform::SystemProcessRunner().Run(Shell("echo $$; exec sleep 120", 500));
        QCOMPARE(r.outcome, ProcessOutcome::FinishTimedOut);
        QVERIFY(r.Started());
        QVERIFY2(t.elapsed() < 20000, qPrintable(QString::number(t.elapsed())));
        const qint64 pid = r.standardOutput.trimmed().toLongLong();
        QVERIFY(pid > 0);
        QTRY_VERIFY_WITH_TIMEOUT(ProcessGone(pid), 10000);
    }

    // A cancel ends the program and what it started, without waiting out any limit.
    void cancelEndsProgramAndItsChildren()
    {
        std::atomic<bool> cancel{false};
        const QString pidFile = m_dir.filePath("child.pid");
        QFile::remove(pidFile);
        ProcessRequest request = Shell("sleep 120 & echo $! > " + pidFile + ".tmp; mv " + pidFile + ".tmp " + pidFile
                                           + "; wait",
                                       platform::kNoTimeLimit);
        request.cancel = &cancel;
        QElapsedTimer t;
        t.start();
        WorkerRun run(request);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(pidFile), 20000);
        cancel = true;
        const std::optional<ProcessResult> r = run.Result(20000);
        QVERIFY(r);
        QVERIFY2(t.elapsed() < 20000, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(r->outcome, ProcessOutcome::Cancelled);
        QFile f(pidFile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const qint64 child = f.readAll().trimmed().toLongLong();
        QVERIFY(child > 0);
        QTRY_VERIFY_WITH_TIMEOUT(ProcessGone(child), 10000);
    }

    void crashIsNotAFinish()
    {
        const ProcessResult r = platform::SystemProcessRunner().Run(Shell("kill -SEGV $$"));
        QCOMPARE(r.outcome, ProcessOutcome::Crashed);
        QVERIFY(r.Started());
        QVERIFY(!r.Finished());
    }

    void noTimeLimit()
    {
        ProcessRequest r = Shell("exit 3", platform::kNoTimeLimit);
        r.startTimeoutMs = platform::kNoTimeLimit;
        QCOMPARE(platform::SystemProcessRunner().Run(r).exitCode, 3);
    }

    void runsOnAWorkerThread()
    {
        WorkerRun run(Shell("exit 9"));
        const std::optional<ProcessResult> r = run.Result(60000);
        QVERIFY(r);
        QCOMPARE(r->exitCode, 9);
    }

    void launchCommand_data()
    {
        QTest::addColumn<bool>("elevatedRequest");
        QTest::addColumn<bool>("callerElevated");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        const QString abs = QDir::current().absoluteFilePath("bin/Calvenor");
        QTest::newRow("plain") << false << false << "bin/Calvenor" << QStringList{"-install", "dev"};
        QTest::newRow("plain while elevated") << false << true << "bin/Calvenor" << QStringList{"-install", "dev"};
        QTest::newRow("elevated by a full-rights caller")
            << true << true << "bin/Calvenor" << QStringList{"-install", "dev"};
        QTest::newRow("elevated through pkexec") << true << false << "pkexec" << QStringList{abs, "-install", "dev"};
    }
    void launchCommand()
    {
        QFETCH(bool, elevatedRequest);
        QFETCH(bool, callerElevated);
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        platform::PrivilegeOverrides o;
        o.elevated = callerElevated;
        platform::SetPrivilegeOverrides(o);
        ProcessRequest r;
        r.program = "bin/Calvenor";
        r.arguments = {"-install", "dev"};
        r.elevated = elevatedRequest;
        const platform::LaunchCommand c = platform::BuildLaunchCommand(r);
        QCOMPARE(c.program, program);
        QCOMPARE(c.arguments, arguments);
        QCOMPARE(c.throughPkexec, program == "pkexec");
    }

    void recordingFakeAndSeam()
    {
        platform::RecordingProcessRunner fake;
        fake.QueueResult(ProcessResult::NotStarted(ENOENT, "gone"));
        fake.SetResponder([](const ProcessRequest& r) { return ProcessResult::Exited(r.arguments.size(), "out"); });
        platform::ProcessRunner::SetInstanceForTests(&fake);
        QCOMPARE(&platform::ProcessRunner::Instance(), static_cast<platform::ProcessRunner*>(&fake));

        ProcessRequest r;
        r.program = "/x/Calvenor";
        r.arguments = {"-install", "dev"};
        r.elevated = true;
        r.finishTimeoutMs = platform::kNoTimeLimit;
        const ProcessResult first = platform::ProcessRunner::Instance().Run(r);
        QCOMPARE(first.outcome, ProcessOutcome::FailedToStart);
        QCOMPARE(first.systemError, ENOENT);
        const ProcessResult second = platform::ProcessRunner::Instance().Run(r);
        QCOMPARE(second.exitCode, 2);
        QCOMPARE(second.standardOutput, QByteArray("out"));

        const QList<ProcessRequest> seen = fake.Requests();
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen.at(1).program, QString("/x/Calvenor"));
        QCOMPARE(seen.at(1).arguments, QStringList({"-install", "dev"}));
        QVERIFY(seen.at(1).elevated);
        QCOMPARE(seen.at(1).finishTimeoutMs, platform::kNoTimeLimit);

        platform::ProcessRunner::SetInstanceForTests(nullptr);
        QVERIFY(dynamic_cast<platform::SystemProcessRunner*>(&platform::ProcessRunner::Instance()));
    }

    // An elevated run started by pkexec works in the invoking user's home, as Windows keeps the
    // user's profile across an elevation.
    void invokingUserHome_data()
    {
        QTest::addColumn<QByteArray>("pkexecUid");
        QTest::addColumn<bool>("adopted");
        QTest::newRow("another user") << QByteArray("65534") << true;
        QTest::newRow("root itself") << QByteArray("0") << false;
        QTest::newRow("not a number") << QByteArray("x") << false;
        QTest::newRow("not started by pkexec") << QByteArray() << false;
    }
    void invokingUserHome()
    {
        QFETCH(QByteArray, pkexecUid);
        QFETCH(bool, adopted);
        if (geteuid() != 0)
            QSKIP("only a root process adopts another user's home");
        const passwd* pw = getpwuid(65534);
        if (!pw || !pw->pw_dir || pw->pw_dir[0] != '/')
            QSKIP("no user 65534 here");
        const QByteArray home = qgetenv("HOME");
        if (pkexecUid.isEmpty())
            qunsetenv("PKEXEC_UID");
        else
            qputenv("PKEXEC_UID", pkexecUid);
        const bool changed = platform::AdoptInvokingUserHome();
        const QByteArray now = qgetenv("HOME");
        qputenv("HOME", home);
        qunsetenv("PKEXEC_UID");
        QCOMPARE(changed, adopted);
        QCOMPARE(now, adopted ? QByteArray(pw->pw_dir) : home);
    }

    void toolLocations()
    {
        QCOMPARE(platform::PnPUtilPath(), QCoreApplication::applicationDirPath() + "/tools/pnputil");
        platform::SetToolsDirForTests("/opt/x/tools/");
        QCOMPARE(platform::PnPUtilPath(), QString("/opt/x/tools/pnputil"));
        const ProcessRequest stop = platform::AudioServiceStopRequest();
        QCOMPARE(stop.program, QString("/opt/x/tools/powershell"));
        QCOMPARE(stop.arguments, QStringList({"-Command", "Stop-Service -InputObject Audiosrv -Force"}));
        QCOMPARE(stop.finishTimeoutMs, platform::kNoTimeLimit);
        QCOMPARE(platform::AudioServiceStartRequest().arguments, QStringList({"-Command", "Start-Service Audiosrv"}));
        platform::SetToolsDirForTests(QString());
        QCOMPARE(platform::PowerShellPath(), QCoreApplication::applicationDirPath() + "/tools/powershell");
    }

    // The program's own files are private from their creation; the programs it starts, waited for
    // or not, keep the umask the user started it with.
    void privateUmaskForTheProgramOnly()
    {
        const mode_t before = ::umask(022);
        platform::UsePrivateUmask();
        QCOMPARE(platform::UserUmask(), 022);
        const auto modeOf = [](const QString& path) {
            struct stat st {};
            return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
        };
        QVERIFY(QDir().mkpath(m_dir.filePath("made/below")));
        QCOMPARE(modeOf(m_dir.filePath("made")), 0700);
        QCOMPARE(modeOf(m_dir.filePath("made/below")), 0700);
        QFile file(m_dir.filePath("made/file"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QCOMPARE(modeOf(file.fileName()), 0600);

        const ProcessResult waited = platform::SystemProcessRunner().Run(Shell("umask"));
        QCOMPARE(waited.standardOutput, QByteArray("0022\n"));
        ProcessRequest detached = Shell("umask > \"$0\"");
        detached.arguments << m_dir.filePath("detached");
        detached.detached = true;
        QVERIFY(platform::SystemProcessRunner().Run(detached).Started());
        QTRY_VERIFY(QFileInfo(m_dir.filePath("detached")).size() > 0);
        QFile seen(m_dir.filePath("detached"));
        QVERIFY(seen.open(QIODevice::ReadOnly));
        QCOMPARE(seen.readAll(), QByteArray("0022\n"));
        {
            const platform::UserUmaskScope user;
            const mode_t inside = ::umask(0);
            ::umask(inside);
            QCOMPARE(int(inside), 022);
        }
        const mode_t after = ::umask(0);
        QCOMPARE(int(after), 077);
        ::umask(before);
    }
};

QTEST_GUILESS_MAIN(TestProcessRunner)
#include "tst_process_runner.moc"
