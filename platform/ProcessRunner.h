#pragma once
#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <atomic>
#include <deque>
#include <functional>

namespace platform {

// The program's own files are private from their creation: main sets the umask 077 before anything
// is made. The programs it starts (a browser, an installer) get back the umask the user started it
// with, for what they make is not the program's.
void UsePrivateUmask();
// The umask the user started the program with; -1 before UsePrivateUmask.
int UserUmask();
// While it lives the process has the user's umask again, so that a program started meanwhile
// inherits it (a detached start runs no code in the child). Nothing before UsePrivateUmask.
class UserUmaskScope {
public:
    UserUmaskScope();
    ~UserUmaskScope();
    UserUmaskScope(const UserUmaskScope&) = delete;
    UserUmaskScope& operator=(const UserUmaskScope&) = delete;

private:
    int restore = -1;
};

// Wait without a time limit (ProcessRequest time limits).
inline constexpr int kNoTimeLimit = -1;

// One program start: the stand-in for CreateProcessW and ShellExecuteExW "runas".
struct ProcessRequest {
    QString program;             // a path, or a bare name looked up on PATH
    QStringList arguments;       // handed over one by one; no shell is involved
    QString workingDirectory;    // empty: the caller's current folder
    bool elevated = false;       // with full rights: directly when the caller has them, else through pkexec
    int startTimeoutMs = 30000;  // kNoTimeLimit waits for ever
    int finishTimeoutMs = 30000; // counted from the moment the program has started
    bool detached = false;       // start only, do not wait: Finished with exit code 0 once started
    // When set and it turns true while the program runs, the program (and what it started) is
    // ended and the run answers Cancelled within a fraction of a second.
    const std::atomic<bool>* cancel = nullptr;
};

enum class ProcessOutcome {
    Finished,         // ran to its end; exitCode is valid
    Crashed,          // ended by a signal
    FailedToStart,    // could not be started; systemError says why
    StartTimedOut,    // not started within startTimeoutMs
    FinishTimedOut,   // started but not ended within finishTimeoutMs; it has been killed
    ElevationRefused, // the user refused the elevation or it is not allowed (pkexec 126/127)
    Cancelled,        // ended early through the request's cancel flag
};

struct ProcessResult {
    ProcessOutcome outcome = ProcessOutcome::FailedToStart;
    int exitCode = 0;    // Finished: the program's exit code (0..255 on this system)
    int systemError = 0; // FailedToStart: errno-style cause (ENOENT, EACCES, ...); ElevationRefused: pkexec's code
    QString errorString; // description of the failure by the process layer
    QByteArray standardOutput; // whole, also what a killed program wrote before
    QByteArray standardError;

    bool Started() const
    {
        return outcome != ProcessOutcome::FailedToStart && outcome != ProcessOutcome::StartTimedOut;
    }
    bool Finished() const { return outcome == ProcessOutcome::Finished; }

    static ProcessResult Exited(int code, const QByteArray& out = {}, const QByteArray& err = {});
    static ProcessResult NotStarted(int systemError, const QString& description);
};

// What is really started for a request: the request itself, or pkexec in front of it when the
// request is elevated and the caller lacks full rights (pkexec starts in the target user's
// home folder, so an elevated start ignores workingDirectory).
struct LaunchCommand {
    QString program;
    QStringList arguments;
    bool throughPkexec = false;
};
LaunchCommand BuildLaunchCommand(const ProcessRequest& request);

// Starts a program, waits within the request's time limits and collects its outcome. Run may be
// called from any thread; each call blocks its thread until the program ended or a limit passed.
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    virtual ProcessResult Run(const ProcessRequest& request) = 0;

    // The runner the program uses: the system one unless a test has put another in its place.
    static ProcessRunner& Instance();
    // Test seam: nullptr restores the system runner. The caller keeps ownership.
    static void SetInstanceForTests(ProcessRunner* runner);
};

// The real runner over QProcess.
class SystemProcessRunner : public ProcessRunner {
public:
    ProcessResult Run(const ProcessRequest& request) override;
};

// A fake for tests: records every request and answers from a queue of results, then from a
// responder (by default: finished with exit code 0). Thread-safe.
class RecordingProcessRunner : public ProcessRunner {
public:
    using Responder = std::function<ProcessResult(const ProcessRequest&)>;

    ProcessResult Run(const ProcessRequest& request) override;

    void QueueResult(const ProcessResult& result);
    void SetResponder(Responder responder);
    QList<ProcessRequest> Requests() const;
    void Clear();

private:
    mutable QMutex m_lock;
    QList<ProcessRequest> m_requests;
    std::deque<ProcessResult> m_queue;
    Responder m_responder;
};

} // namespace platform
