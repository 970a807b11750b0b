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
#include <QString>
#include <QTest>

namespace testenv {

// The threads of this process whose name (as the kernel keeps it, at most 15 bytes) is `name`.
inline int ThreadsNamed(const QByteArray& name)
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    int n = 0;
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name)
            ++n;
    }
    return n;
}

// True once no network manager's thread is left (its name cut to 15 bytes), false after
// `timeoutMs`.
inline bool WaitForNetworkThreadsToEnd(int timeoutMs = 10000)
{
    return QTest::qWaitFor([] { return ThreadsNamed(QByteArrayLiteral("QNetworkAccessM")) == 0; }, timeoutMs);
}

} // namespace testenv
