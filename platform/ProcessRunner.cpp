#include "platform/ProcessRunner.h"

#include "platform/SystemInfo.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
std::atomic<ProcessRunner*> g_testRunner{nullptr};
std::atomic<int> g_userUmask{-1};

// pkexec's own codes for a refused or impossible authorisation.
constexpr int kPkexecDismissed = 126;
constexpr int kPkexecNotAuthorized = 127;
constexpr int kKillWaitMs = 5000;
// How often a run with a cancel flag looks at it.
constexpr int kCancelPollMs = 50;

// Ends the program, and with its own process group whatever it started.
void KillGroup(QProcess& proc, bool ownGroup)
{
    const qint64 pid = proc.processId();
    if (ownGroup && pid > 0)
        ::kill(static_cast<pid_t>(-pid), SIGKILL);
    proc.kill();
    proc.waitForFinished(kKillWaitMs);
}

bool Cancelled(const ProcessRequest& request) { return request.cancel && request.cancel->load(); }

// Waits for the end within the request's finish limit, looking at its cancel flag meanwhile.
// False when the program still runs (time-out or cancel).
bool WaitForEnd(QProcess& proc, const ProcessRequest& request)
{
    if (!request.cancel)
        return proc.waitForFinished(request.finishTimeoutMs);
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        int slice = kCancelPollMs;
        if (request.finishTimeoutMs >= 0) {
            const qint64 left = request.finishTimeoutMs - clock.elapsed();
            if (left <= 0)
                return false;
            slice = static_cast<int>(std::min<qint64>(slice, left));
        }
        if (proc.waitForFinished(slice) || proc.state() == QProcess::NotRunning)
            return true;
        if (Cancelled(request))
            return false;
    }
}

QString ResolveProgram(const QString& program)
{
    if (program.contains(QLatin1Char('/')))
        return QFileInfo(program).absoluteFilePath();
    const QString found = QStandardPaths::findExecutable(program);
    return found.isEmpty() ? program : found;
}

// The errno-style reason a program cannot be started, as far as the file says it.
int StartFailureCause(const QString& program, const QString& workingDir)
{
    if (!workingDir.isEmpty() && !QFileInfo(workingDir).isDir())
        return ENOENT;
    const QString path = ResolveProgram(program);
    const QFileInfo fi(path);
    if (!fi.exists())
        return ENOENT;
    if (fi.isDir() || !fi.isExecutable())
        return EACCES;
    return ENOEXEC;
}
} // namespace

ProcessResult ProcessResult::Exited(int code, const QByteArray& out, const QByteArray& err)
{
    ProcessResult r;
    r.outcome = ProcessOutcome::Finished;
    r.exitCode = code;
    r.standardOutput = out;
    r.standardError = err;
    return r;
}

ProcessResult ProcessResult::NotStarted(int systemError, const QString& description)
{
    ProcessResult r;
    r.outcome = ProcessOutcome::FailedToStart;
    r.systemError = systemError;
    r.errorString = description;
    return r;
}

void UsePrivateUmask()
{
    const mode_t before = ::umask(077);
    int expected = -1;
    g_userUmask.compare_exchange_strong(expected, static_cast<int>(before));
}

int UserUmask() { return g_userUmask.load(); }

UserUmaskScope::UserUmaskScope()
{
    const int user = g_userUmask.load();
    if (user >= 0)
        restore = static_cast<int>(::umask(static_cast<mode_t>(user)));
}

UserUmaskScope::~UserUmaskScope()
{
    if (restore >= 0)
        ::umask(static_cast<mode_t>(restore));
}

LaunchCommand BuildLaunchCommand(const ProcessRequest& request)
{
    if (!request.elevated || IsProcessElevated())
        return {request.program, request.arguments, false};
    // pkexec wants an absolute program path.
    QStringList args{ResolveProgram(request.program)};
    args += request.arguments;
    return {QStringLiteral("pkexec"), args, true};
}

ProcessRunner& ProcessRunner::Instance()
{
    static SystemProcessRunner systemRunner;
    if (ProcessRunner* r = g_testRunner.load())
        return *r;
    return systemRunner;
}

void ProcessRunner::SetInstanceForTests(ProcessRunner* runner) { g_testRunner.store(runner); }

ProcessResult SystemProcessRunner::Run(const ProcessRequest& request)
{
    const LaunchCommand cmd = BuildLaunchCommand(request);
    if (request.detached) {
        const QString dir = cmd.throughPkexec ? QString() : request.workingDirectory;
        const UserUmaskScope userUmask;
        if (QProcess::startDetached(cmd.program, cmd.arguments, dir))
            return ProcessResult::Exited(0);
        return ProcessResult::NotStarted(StartFailureCause(cmd.program, dir), QStringLiteral("cannot be started"));
    }
    QProcess proc;
    // A run that can be cancelled gets its own process group, so that a cancel also ends what the
    // program started (an installer's tools); the others stay in the caller's group.
    const bool ownGroup = request.cancel != nullptr;
    const int userUmask = g_userUmask.load();
    proc.setChildProcessModifier([ownGroup, userUmask] {
        if (ownGroup)
            ::setpgid(0, 0);
        if (userUmask >= 0)
            ::umask(static_cast<mode_t>(userUmask));
    });
    if (!request.workingDirectory.isEmpty() && !cmd.throughPkexec)
        proc.setWorkingDirectory(request.workingDirectory);
    proc.start(cmd.program, cmd.arguments, QIODevice::ReadWrite);

    ProcessResult result;
    if (!proc.waitForStarted(request.startTimeoutMs)) {
        result.errorString = proc.errorString();
        if (proc.error() == QProcess::Timedout) {
            result.outcome = ProcessOutcome::StartTimedOut;
            KillGroup(proc, ownGroup);
        } else {
            result.outcome = ProcessOutcome::FailedToStart;
            result.systemError = StartFailureCause(cmd.program,
                                                   cmd.throughPkexec ? QString() : request.workingDirectory);
        }
        return result;
    }
    // Nothing is ever written to the program: let a reader of its input see the end at once.
    proc.closeWriteChannel();

    if (!WaitForEnd(proc, request)) {
        result.errorString = proc.errorString();
        if (proc.state() != QProcess::NotRunning) {
            result.outcome = Cancelled(request) ? ProcessOutcome::Cancelled : ProcessOutcome::FinishTimedOut;
            KillGroup(proc, ownGroup);
            result.standardOutput = proc.readAllStandardOutput();
            result.standardError = proc.readAllStandardError();
            return result;
        }
        // It ended in the meantime (waitForFinished also fails for a program that crashed).
    }
    result.standardOutput = proc.readAllStandardOutput();
    result.standardError = proc.readAllStandardError();
    if (proc.exitStatus() == QProcess::CrashExit) {
        result.outcome = ProcessOutcome::Crashed;
        result.errorString = proc.errorString();
        return result;
    }
    result.exitCode = proc.exitCode();
    result.outcome = ProcessOutcome::Finished;
    if (cmd.throughPkexec && (result.exitCode == kPkexecDismissed || result.exitCode == kPkexecNotAuthorized)) {
        result.outcome = ProcessOutcome::ElevationRefused;
        result.systemError = result.exitCode;
        result.errorString = QStringLiteral("pkexec refused the elevation");
    }
    return result;
}

ProcessResult RecordingProcessRunner::Run(const ProcessRequest& request)
{
    Responder responder;
    {
        QMutexLocker l(&m_lock);
        m_requests.append(request);
        if (!m_queue.empty()) {
            ProcessResult r = m_queue.front();
            m_queue.pop_front();
            return r;
        }
        responder = m_responder;
    }
    return responder ? responder(request) : ProcessResult::Exited(0);
}

void RecordingProcessRunner::QueueResult(const ProcessResult& result)
{
    QMutexLocker l(&m_lock);
    m_queue.push_back(result);
}

void RecordingProcessRunner::SetResponder(Responder responder)
{
    QMutexLocker l(&m_lock);
    m_responder = std::move(responder);
}

QList<ProcessRequest> RecordingProcessRunner::Requests() const
{
    QMutexLocker l(&m_lock);
    return m_requests;
}

void RecordingProcessRunner::Clear()
{
    QMutexLocker l(&m_lock);
    m_requests.clear();
    m_queue.clear();
}

} // namespace platform
