// A quit signal during the start: a start stuck on something (here a FIFO nobody writes) ends
// by the signal within the bound; once the start has reached its loop, the signal is the loop's.
#include "platform/QuitSignals.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

class TestQuitSignals : public QObject {
    Q_OBJECT

private slots:
    void signalDuringAStuckStart_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("loopReached");
        QTest::newRow("SIGTERM, stuck") << int(SIGTERM) << false;
        QTest::newRow("SIGHUP, stuck") << int(SIGHUP) << false;
        QTest::newRow("SIGTERM, the loop reached") << int(SIGTERM) << true;
    }
    void signalDuringAStuckStart()
    {
        QFETCH(int, signal);
        QFETCH(bool, loopReached);
        QTemporaryDir dir;
        const QByteArray fifo = QFile::encodeName(dir.filePath("fifo"));
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
        int ready[2];
        QCOMPARE(::pipe(ready), 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            ::close(ready[0]);
            platform::CatchQuitSignals();
            if (loopReached)
                platform::StartReachedItsLoop();
            [[maybe_unused]] const ssize_t told = ::write(ready[1], "r", 1);
            // Blocks until someone opens the FIFO for writing: nobody does.
            const int fd = ::open(fifo.constData(), O_RDONLY);
            ::_exit(fd >= 0 ? 3 : 4);
        }
        ::close(ready[1]);
        char byte = 0;
        QCOMPARE(::read(ready[0], &byte, 1), ssize_t(1));
        ::close(ready[0]);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(::kill(child, signal), 0);
        int status = 0;
        pid_t ended = 0;
        while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && clock.elapsed() < 2500)
            QTest::qSleep(20);
        const qint64 took = clock.elapsed();
        if (ended == 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
        }
        if (loopReached) {
            // Nothing ends it but the loop, which this child never runs.
            QCOMPARE(ended, pid_t(0));
            return;
        }
        QCOMPARE(ended, child);
        QVERIFY2(took < 2000, qPrintable(QString::number(took)));
        QVERIFY2(took >= 1000, qPrintable(QString::number(took))); // the start had its time first
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), signal);
    }
};

QTEST_GUILESS_MAIN(TestQuitSignals)
#include "tst_quit_signals.moc"
