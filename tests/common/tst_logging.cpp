#include "common/Log.h"
#include "common/LogSetup.h"
#include "common/Logging.h"
#include "common/ProcessPaths.h"
#include "support/FullDisk.h"
#include "support/TestEnv.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

class TestLogging : public QObject {
    Q_OBJECT

    QString TodayLogFile() const { return g_logDir + "/log_" + QDate::currentDate().toString("yyyyMMdd") + ".log"; }
    QString ReadLog() const
    {
        QFile f(TodayLogFile());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll());
    }
    static void Touch(const QString& path)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
    }
    // The day's log goes to `folder` until the returned guard goes; then the log's folder, its
    // roll-over size and the logger are as before.
    [[nodiscard]] static auto LogInto(const QString& folder)
    {
        const QString saved = g_logDir;
        g_logDir = folder;
        return qScopeGuard([saved] {
            SetLogFileLimitForTests(0);
            g_logDir = saved;
            ConfigureLogger();
        });
    }

private slots:
    void initTestCase()
    {
        testenv::InitPathsInSandbox();
        InitLogging();
        SetLogLevelEnabled(kLogInfo, false);
    }

    void fileNameAndLineFormat()
    {
        QCOMPARE(g_logDir, g_appDataDir + "/log");
        LOG(WARNING) << "format probe " << QString("with text");
        const int line = __LINE__ - 1;
        QVERIFY2(QFile::exists(TodayLogFile()), qPrintable(TodayLogFile()));
        const QRegularExpression re(
            QString("^\\[\\d{2}:\\d{2}:\\d{2},\\d{3} W\\] \\[tst_logging\\.cpp %1\\] format probe with text$").arg(line),
            QRegularExpression::MultilineOption);
        QVERIFY2(re.match(ReadLog()).hasMatch(), qPrintable(ReadLog()));
    }

    void levels()
    {
        SetLogLevelEnabled(kLogInfo, false); // a case that starts the logging again turns it on
        LOG(INFO) << "info while off";
        LOG(ERROR) << "error while info off";
        QVERIFY(!ReadLog().contains("info while off"));
        QVERIFY(ReadLog().contains("E] [tst_logging.cpp"));

        SetLogLevelEnabled(kLogInfo, true);
        LOG(INFO) << "info while on";
        QVERIFY(ReadLog().contains("I] [tst_logging.cpp"));
        QVERIFY(ReadLog().contains("info while on"));

        SetLogLevelEnabled(kLogInfo, false);
        SetLogLevelEnabled(kLogWarning, false); // cannot be switched off
        SetLogLevelEnabled(kLogError, false);
        LOG(INFO) << "info off again";
        LOG(WARNING) << "warning stays on";
        LOG(ERROR) << "error stays on";
        const QString text = ReadLog();
        QVERIFY(!text.contains("info off again"));
        QVERIFY(text.contains("warning stays on"));
        QVERIFY(text.contains("error stays on"));
    }

    // Qt's own warnings land in the log too; the handler before it still gets them (Qt Test's,
    // which checks the expected message here), and debug lines stay out of the log.
    void qtMessagesReachTheLog()
    {
        QTest::ignoreMessage(QtWarningMsg, "Failed to load module-null-sink probe");
        qWarning("Failed to load module-null-sink probe");
        QTest::ignoreMessage(QtCriticalMsg, "critical probe");
        qCritical("critical probe");
        qDebug("debug probe"); // not printed either: no debug mode
        // In debug mode the console shows debug lines; the log still leaves them out.
        g_debugMode = true;
        QTest::ignoreMessage(QtDebugMsg, "debug mode probe");
        qDebug("debug mode probe");
        g_debugMode = false;
        const QString text = ReadLog();
        QVERIFY2(text.contains(QRegularExpression("W\\] \\[\\S+ \\d+\\] Qt: Failed to load module-null-sink probe\n")),
                 qPrintable(text));
        QVERIFY(text.contains("E] ") && text.contains("Qt: critical probe"));
        QVERIFY(!text.contains("debug probe"));
        QVERIFY(!text.contains("debug mode probe"));
    }

    void prune_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("kept");
        QStringList twelve;
        for (int d = 1; d <= 12; ++d)
            twelve << QString("log_202601%1.log").arg(d, 2, 10, QChar('0'));
        QTest::newRow("twelve days") << twelve << twelve.mid(2);
        QTest::newRow("ten days") << twelve.mid(0, 10) << twelve.mid(0, 10);
        QTest::newRow("three days") << twelve.mid(0, 3) << twelve.mid(0, 3);
        // Only the names the log writes count and go: whatever else the user keeps there stays.
        QStringList withStray = twelve.mid(0, 10);
        withStray.prepend("0stray.txt");
        QTest::newRow("stray sorts first") << withStray << withStray;
        const QStringList users{"notes.txt", "log_20260101.log.bak", "log_20260101.old.log", "log_2026010x.log",
                                "log_20260101.12345.log"};
        QTest::newRow("the user's own files beyond the budget") << twelve + users << twelve.mid(2) + users;
        // A day that rolled over many times keeps only what the earlier days leave of the budget.
        QStringList rolled;
        for (int part = 0; part < 20; ++part)
            rolled << QString("log_20260112.%1.log").arg(100000000 + part * 1000);
        QTest::newRow("rolled parts give way to earlier days") << twelve + rolled << twelve.mid(2);
        QTest::newRow("rolled parts fill what days leave") << twelve.mid(9) + rolled << twelve.mid(9) + rolled.mid(13);
        // A day whose own file is gone is kept through its newest part.
        QTest::newRow("days of rolled parts alone")
            << twelve.mid(0, 9) + QStringList{"log_20260110.080000000.log"} + rolled
            << twelve.mid(1, 8) + QStringList{"log_20260110.080000000.log", rolled.last()};
    }
    void prune()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, kept);
        QTemporaryDir dir;
        for (const QString& f : files)
            Touch(dir.filePath(f));
        const QString saved = g_logDir;
        g_logDir = dir.path();
        PruneLogFiles();
        g_logDir = saved;
        kept.sort();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name), kept);
    }

    // Only the user's own regular files count and go: a link (to a file elsewhere) and a folder
    // stay and take no place of a log; a log folder that is a link is not pruned at all.
    void pruneLeavesLinksAndFolders()
    {
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath("log_20250101.log");
        Touch(target);
        QStringList days;
        for (int d = 1; d <= 12; ++d) {
            days << QString("log_202601%1.log").arg(d, 2, 10, QChar('0'));
            Touch(dir.filePath(days.last()));
        }
        QVERIFY(QFile::link(target, dir.filePath("log_20250101.log")));
        QVERIFY(QDir(dir.path()).mkdir("log_20250102.log"));
        const QString linked = elsewhere.filePath("linked");
        QVERIFY(QFile::link(dir.path(), linked));
        const auto restore = qScopeGuard([saved = g_logDir] { g_logDir = saved; });
        g_logDir = linked;
        PruneLogFiles();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name).size(), 13);
        g_logDir = dir.path();
        PruneLogFiles();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::NoSymLinks, QDir::Name), days.mid(2));
        QVERIFY(QFileInfo(dir.filePath("log_20250101.log")).isSymLink());
        QVERIFY(QFileInfo(dir.filePath("log_20250102.log")).isDir());
        QVERIFY(QFileInfo::exists(target));
    }

    // The log is the user's alone whatever the umask: a fresh folder and file, and ones an older
    // version left readable to everyone. A link at the day's name is never followed.
    void privateLogFiles_data()
    {
        QTest::addColumn<bool>("preExisting");
        QTest::newRow("fresh") << false;
        QTest::newRow("left open by an older version") << true;
    }
    void privateLogFiles()
    {
        QFETCH(bool, preExisting);
        const QString saved = g_logDir;
        const QString savedData = g_appDataDir;
        QTemporaryDir home;
        g_appDataDir = home.path();
        const QString folder = home.path() + "/log";
        const QString today = folder + "/log_" + QDate::currentDate().toString("yyyyMMdd") + ".log";
        if (preExisting) {
            QVERIFY(QDir().mkpath(folder));
            Touch(today);
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
            QVERIFY(::chmod(QFile::encodeName(today).constData(), 0644) == 0);
        }
        const mode_t old = ::umask(0);
        InitLogging();
        LOG(WARNING) << "private probe";
        ::umask(old);
        struct stat folderStat {};
        struct stat fileStat {};
        const bool folderOk = ::stat(QFile::encodeName(folder).constData(), &folderStat) == 0;
        const bool fileOk = ::stat(QFile::encodeName(today).constData(), &fileStat) == 0;
        const QString text = ReadLog();
        g_appDataDir = savedData;
        g_logDir = saved;
        ConfigureLogger();
        QVERIFY(folderOk && fileOk);
        QCOMPARE(folderStat.st_mode & 07777, mode_t(0700));
        QCOMPARE(fileStat.st_mode & 07777, mode_t(0600));
        QVERIFY(text.contains("private probe"));
    }

    void linkAtTheDaysNameIsNotFollowed()
    {
        const QString saved = g_logDir;
        QTemporaryDir dir;
        const QString target = dir.filePath("elsewhere");
        Touch(target);
        QVERIFY(::chmod(QFile::encodeName(target).constData(), 0644) == 0);
        const QString today = dir.path() + "/log_" + QDate::currentDate().toString("yyyyMMdd") + ".log";
        QVERIFY(QFile::link(target, today));
        g_logDir = dir.path();
        ConfigureLogger();
        g_logDir = saved;
        ConfigureLogger();
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(target).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0644));
    }

    // A log that cannot be written is said once on standard error and kept for the message at
    // start; the program goes on, and its lines still reach standard output.
    void unwritableLogIsReported_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("reason");
        QTest::newRow("the log folder is a file") << "file"
                                                  << "is not a folder";
        QTest::newRow("the day's name is a folder") << "folder"
                                                    << "Is a directory";
        QTest::newRow("the log folder is missing") << "missing"
                                                   << "does not exist";
        QTest::newRow("no rights in the folder") << "no rights"
                                                 << "";
    }
    void unwritableLogIsReported()
    {
        QFETCH(QString, what);
        QFETCH(QString, reason);
        const QString saved = g_logDir;
        QTemporaryDir dir;
        const QString folder = dir.filePath("log");
        const QString today = folder + "/log_" + QDate::currentDate().toString("yyyyMMdd") + ".log";
        std::unique_ptr<fulldisk::Disk> disk;
        if (what == "file") {
            Touch(folder);
        } else if (what == "folder") {
            QVERIFY(QDir().mkpath(today));
        } else if (what == "no rights") {
            QVERIFY(QDir().mkpath(folder));
            if (::geteuid() == 0) {
                // Root passes every permission check: a read-only file system stops it.
                if (const QString why = fulldisk::Unavailable(); !why.isEmpty())
                    QSKIP(qPrintable(why));
                disk = std::make_unique<fulldisk::Disk>(folder);
                QVERIFY2(disk->Error().isEmpty(), qPrintable(disk->Error()));
                QVERIFY(disk->MakeReadOnly());
                reason = QString::fromLocal8Bit(strerror(EROFS));
            } else {
                QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0500) == 0);
                reason = QString::fromLocal8Bit(strerror(EACCES));
            }
        }
        g_logDir = folder;
        // Standard error, caught in a file while the logger is set up twice.
        QTemporaryFile caught;
        QVERIFY(caught.open());
        std::fflush(stderr);
        const int savedError = ::dup(2);
        ::dup2(caught.handle(), 2);
        ConfigureLogger();
        ConfigureLogger();
        LOG(WARNING) << "still logging";
        std::fflush(stderr);
        ::dup2(savedError, 2);
        ::close(savedError);
        const QString problem = LogProblem();
        caught.seek(0);
        const QString said = QString::fromUtf8(caught.readAll());
        g_logDir = saved;
        ConfigureLogger();

        QVERIFY2(problem.contains(reason), qPrintable(problem));
        QVERIFY2(problem.contains(folder), qPrintable(problem));
        QCOMPARE(said.count("ARVELO: no log is written: " + problem + "\n"), 1);
        QVERIFY(LogProblem().isEmpty());
        if (what == "file")
            QVERIFY(QFileInfo(folder).isFile());
    }

    // A full disk keeps every line the day's file already holds: the lines that do not fit are
    // dropped, and once there is room again one line says how many.
    void fullDiskKeepsTheLog()
    {
        if (const QString why = fulldisk::Unavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        const QString saved = g_logDir;
        QTemporaryDir dir;
        const QString folder = dir.filePath("log");
        fulldisk::Disk disk(folder, 256 * 1024);
        QVERIFY2(disk.Error().isEmpty(), qPrintable(disk.Error()));
        g_logDir = folder;
        const auto restore = qScopeGuard([saved] {
            g_logDir = saved;
            ConfigureLogger();
        });
        ConfigureLogger();
        for (int i = 0; i < 10; ++i)
            LOG(WARNING) << "before the disk filled " << i;
        const QString today = TodayLogFile();
        const qint64 before = QFileInfo(today).size();
        QVERIFY(before > 0);
        QVERIFY(disk.Fill());
        for (int i = 0; i < 200; ++i)
            LOG(WARNING) << "while the disk is full " << i << QString(60, 'x');
        QVERIFY2(QFileInfo(today).size() >= before, qPrintable(ReadLog()));
        QVERIFY(ReadLog().contains("before the disk filled 9"));
        disk.Free();
        LOG(WARNING) << "room again";
        const QString text = ReadLog();
        QVERIFY2(text.contains("before the disk filled 0"), qPrintable(text));
        QVERIFY(text.contains("room again"));
        const QRegularExpression said("W\\] \\[LogSetup\\.cpp \\d+\\] (\\d+) log line\\(s\\) not written: (.+)$",
                                      QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = said.match(text);
        QVERIFY2(match.hasMatch(), qPrintable(text.right(2000)));
        QVERIFY(match.captured(1).toInt() > 0);
        QCOMPARE(match.captured(2), QString::fromLocal8Bit(strerror(ENOSPC)));
        QVERIFY(text.indexOf(match.captured(0)) < text.indexOf("room again"));
        // Each line starts a line of its own, the broken one's included.
        QVERIFY(text.contains("\n[") && !text.contains("x["));
    }

    // At its size limit the day's file is renamed aside and a new one begun: no line is lost, and
    // the names keep the order of the lines.
    void rollOverKeepsEveryLine()
    {
        QTemporaryDir dir;
        const auto restore = LogInto(dir.path());
        SetLogFileLimitForTests(2000);
        ConfigureLogger();
        for (int i = 0; i < 60; ++i)
            LOG(WARNING) << "line " << i << " end";
        const QStringList names = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
        QVERIFY2(names.size() >= 2, qPrintable(names.join(", ")));
        QCOMPARE(names.last(), QFileInfo(TodayLogFile()).fileName());
        QString all;
        for (const QString& name : names) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            QVERIFY2(bytes.size() < 2000 + 200, qPrintable(name));
            all += QString::fromUtf8(bytes);
        }
        int from = 0;
        for (int i = 0; i < 60; ++i) {
            const int at = static_cast<int>(all.indexOf(QString("] line %1 end\n").arg(i), from));
            QVERIFY2(at >= 0, qPrintable(QString("line %1 lost").arg(i)));
            from = at;
        }
    }

    // A day of many roll-overs: each roll-over prunes, so the folder never holds more than the
    // ten files, and every earlier day keeps its log; the rest of the budget holds the newest
    // parts of today, and no line after the last roll-over is lost.
    void rollOverPrunes_data()
    {
        QTest::addColumn<int>("earlierDays");
        QTest::addColumn<int>("keptDays");
        QTest::newRow("four earlier days") << 4 << 4;
        QTest::newRow("twelve earlier days") << 12 << 9;
    }
    void rollOverPrunes()
    {
        QFETCH(int, earlierDays);
        QFETCH(int, keptDays);
        QTemporaryDir dir;
        const auto restore = LogInto(dir.path());
        QStringList earlier;
        for (int d = earlierDays; d >= 1; --d)
            earlier << "log_" + QDate::currentDate().addDays(-d).toString("yyyyMMdd") + ".log";
        for (const QString& name : earlier)
            Touch(dir.filePath(name));
        // An earlier day's rolled part sorts with its day but gives way to today's.
        const QString earlierPart = earlier.last().chopped(4) + ".235959000.log";
        Touch(dir.filePath(earlierPart));
        SetLogFileLimitForTests(2000);
        ConfigureLogger();
        PruneLogFiles(); // as at start
        const QString today = QFileInfo(TodayLogFile()).fileName();
        int most = 0;
        for (int i = 0; i < 1500; ++i) {
            LOG(WARNING) << "flood " << i << " end";
            if (i % 10 == 0)
                most = std::max(most, int(QDir(dir.path()).entryList(QDir::Files).size()));
        }
        LOG(WARNING) << "the last line";
        const QStringList names = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
        QVERIFY2(most <= 10 && names.size() == 10, qPrintable(QString::number(most) + ": " + names.join(", ")));
        for (const QString& name : earlier.mid(earlier.size() - keptDays))
            QVERIFY2(names.contains(name), qPrintable(name + " gone: " + names.join(", ")));
        QVERIFY(!names.contains(earlierPart));
        QCOMPARE(names.last(), today);
        const int parts = 10 - 1 - keptDays;
        const QStringList rolled = names.filter(QRegularExpression("^" + today.chopped(4) + "\\.\\d+\\.log$"));
        QCOMPARE(rolled.size(), parts);
        QVERIFY(ReadLog().contains("] the last line\n"));
        if (parts > 0) {
            QFile newest(dir.filePath(rolled.last()));
            QVERIFY(newest.open(QIODevice::ReadOnly));
            QVERIFY(newest.readAll().contains("] flood 14"));
        }
    }

    void pruneMissingFolder()
    {
        const QString saved = g_logDir;
        g_logDir = testenv::SandboxDir() + "/no/such/folder";
        PruneLogFiles();
        g_logDir = saved;
        QVERIFY(!QFileInfo::exists(testenv::SandboxDir() + "/no/such/folder"));
    }
};

QTEST_GUILESS_MAIN(TestLogging)
#include "tst_logging.moc"
