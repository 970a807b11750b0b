#pragma once
// Qt's network manager speaks HTTP(S) on a thread of its own, started detached. Its destructor
// returns once that thread's event loop ended, while the thread itself is still ending: OpenSSL
// frees the thread's error queue and random generators only in the thread's exit handlers. When
// the process exits first (a loaded machine leaves the thread waiting), that state is lost
// unfreed and LeakSanitizer reports it. A suite that used TLS waits here, after its last manager
// went, until those threads are gone.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QTest>
#include <QThreadPool>

namespace testenv {

// The threads of this process with one of these names (as the kernel keeps them, at most 15 bytes).
inline int ThreadsNamed(const QList<QByteArray>& names)
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    int n = 0;
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && names.contains(comm.readAll().trimmed()))
            ++n;
    }
    return n;
}

// True once no network manager's thread is left (its name cut to 15 bytes), false after
// `timeoutMs`.
inline bool WaitForNetworkThreadsToEnd(int timeoutMs = 10000)
{
    return QTest::qWaitFor([] { return ThreadsNamed({QByteArrayLiteral("QNetworkAccessM")}) == 0; }, timeoutMs);
}

// LeakSanitizer's check at exit can crash (its tracer reads the ranges of a thread being torn
// down) when a thread starts or ends under it. gRPC (the THX client) starts and ends threads of
// its own for as long as a channel is open; once the THX sessions are released it shuts down:
// true once its threads are gone, false after `timeoutMs`.
inline bool WaitForGrpcThreadsToEnd(int timeoutMs = 10000)
{
    static const QList<QByteArray> names = {"event_engine",    "timer_manager",   "grpc_global_tim",
                                            "default-executo", "resolver-execut", "grpc_shutdown"};
    return QTest::qWaitFor([] { return ThreadsNamed(names) == 0; }, timeoutMs);
}

// Qt's global pool ends its threads only when the application object goes, and those threads,
// too, go on ending after Qt has waited for them: a suite that used it empties it before the end
// and waits until its threads are gone.
inline bool WaitForPoolThreadsToEnd(int timeoutMs = 10000)
{
    QThreadPool::globalInstance()->waitForDone(timeoutMs);
    return QTest::qWaitFor([] { return ThreadsNamed({QByteArrayLiteral("Thread (pooled)")}) == 0; }, timeoutMs);
}

} // namespace testenv
