#include "common/StoredFile.h"
#include "common/SystemHelpers.h"
#include "platform/AutoStart.h"
#include "platform/ProcessRunner.h"
#include "platform/SystemInfo.h"

#include <QCoreApplication>
#include <cerrno>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TestSystemHelpers : public QObject {
    Q_OBJECT
private slots:
    void versionIntToString_data()
    {
        QTest::addColumn<int>("packed");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << "-.-.-";
        QTest::newRow("1.2.3") << ((1 << 16) | (2 << 8) | 3) << "1.2.3";
        QTest::newRow("fields above 255 keep their low bits") << ((0x1FF << 16) | (0x102 << 8) | 0x1FE) << "255.3.254";
    }
    void versionIntToString()
    {
        QFETCH(int, packed);
        QFETCH(QString, text);
        QCOMPARE(VersionIntToString(packed), text);
    }

    void versionStringToInt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("packed");
        QTest::newRow("two parts") << "1.2" << 0;
        QTest::newRow("four parts") << "1.2.3.4" << 0;
        QTest::newRow("letters removed") << "V2.10.7" << ((2 << 16) | (10 << 8) | 7);
        QTest::newRow("beta suffix") << "V1.2.3 (beta)" << ((1 << 16) | (2 << 8) | 3);
        // Only ASCII letters, brackets and blanks go: the part left is no number.
        QTest::newRow("accented letter stays") << QString::fromUtf8("é1.2.3") << ((2 << 8) | 3);
        QTest::newRow("spill") << "1.2.300" << ((1 << 16) | (3 << 8) | 44);
        QTest::newRow("empty part") << "1..3" << ((1 << 16) | 3);
        QTest::newRow("empty") << "" << 0;
    }
    void versionStringToInt()
    {
        QFETCH(QString, text);
        QFETCH(int, packed);
        QCOMPARE(VersionStringToInt(text), packed);
    }

    void isVersionValid_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "1.2.3" << true;
        QTest::newRow("empty middle") << "1..3" << false;
        QTest::newRow("letters only") << "a.b.c" << false;
        QTest::newRow("letter inside") << "1.x2.3" << true;
        QTest::newRow("two parts") << "1.2" << false;
        QTest::newRow("unknown") << "Unknown" << false;
    }
    void isVersionValid()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(IsVersionValid(text), valid);
    }

    void compareVersion_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("result");
        QTest::newRow("newer by numbers, not text") << "1.2.10"
                                                    << "1.2.9" << 2;
        QTest::newRow("older") << "1.2.9"
                               << "1.2.10" << 3;
        QTest::newRow("equal") << "V1.0.0"
                               << "1.0.0" << 1;
        QTest::newRow("empty part counts as 0") << "1..3"
                                                << "1.0.3" << 1;
        QTest::newRow("two parts") << "1.2"
                                   << "1.2.0" << 0;
        QTest::newRow("second unusable") << "1.2.3"
                                         << "x" << 0;
    }
    void compareVersion()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, result);
        QCOMPARE(CompareVersion(first, second), result);
    }

    // The digest is of a regular file within its bound only: a FIFO is never waited on, a link
    // never followed, a file past the bound not read to its end.
    void fileMd5_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("bound");
        QTest::addColumn<QString>("md5");
        QTest::newRow("empty") << "empty" << qint64(10) << "d41d8cd98f00b204e9800998ecf8427e";
        QTest::newRow("abc") << "abc" << qint64(3) << "900150983cd24fb0d6963f7d28e17f72";
        QTest::newRow("past the bound") << "abc" << qint64(2) << "";
        QTest::newRow("missing") << "missing" << qint64(10) << "";
        QTest::newRow("FIFO") << "fifo" << qint64(10) << "";
        QTest::newRow("link to a file") << "link" << qint64(10) << "";
    }
    void fileMd5()
    {
        QFETCH(QString, kind);
        QFETCH(qint64, bound);
        QFETCH(QString, md5);
        QTemporaryDir dir;
        const QString abc = dir.filePath("abc.bin");
        QFile g(abc);
        QVERIFY(g.open(QIODevice::WriteOnly));
        g.write("abc");
        g.close();
        QString path = dir.filePath(kind);
        if (kind == "abc")
            path = abc;
        else if (kind == "empty")
            QVERIFY(QFile(path).open(QIODevice::WriteOnly));
        else if (kind == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == "link")
            QVERIFY(QFile::link(abc, path));
        QCOMPARE(GetFileMd5(path, bound), md5);
    }

    // A damaged stored file is renamed beside itself, never over an earlier kept copy.
    void storedFileMovedAside()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("LedCache_X.json"));
        QStringList kept;
        for (const QByteArray& content : {QByteArray("first"), QByteArray("second")}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
            file.close();
            const QString target = MoveStoredFileAside(path, QStringLiteral("LED cache"), QStringLiteral("garbage"));
            QVERIFY(!target.isEmpty());
            QVERIFY(target.startsWith(path + QLatin1String(kDamagedSuffix)));
            QVERIFY(!QFile::exists(path));
            QFile moved(target);
            QVERIFY(moved.open(QIODevice::ReadOnly));
            QCOMPARE(moved.readAll(), content);
            kept << target;
        }
        QVERIFY(kept[0] != kept[1]);
        QVERIFY(MoveStoredFileAside(path, QStringLiteral("LED cache"), QStringLiteral("gone")).isEmpty());
    }

    void ensureDirExists()
    {
        QTemporaryDir dir;
        const QString deep = dir.filePath("a/b/c");
        QVERIFY(EnsureDirExists(deep));
        QVERIFY(QFileInfo(deep).isDir());
        QVERIFY(EnsureDirExists(deep));
        QFile blocker(dir.filePath("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(!EnsureDirExists(dir.filePath("file/sub")));
    }

    void autoRunEntry()
    {
        const QString name = "ARVELOConnect";
        const QString data = "\"\\opt\\ARVELO\\ARVELO\" -startup";
        QVERIFY(!SetAutoRun(false, name, data)); // nothing to remove yet
        QVERIFY(SetAutoRun(true, name, data));
        QFile entry(platform::AutoStartEntryPath(name));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(entry.readAll());
        entry.close();
        QVERIFY(text.startsWith("[Desktop Entry]\n"));
        QVERIFY2(text.contains("\nExec=\"/opt/ARVELO/ARVELO\" -startup\n"), qPrintable(text));
        QVERIFY(SetAutoRun(false, name, data));
        QVERIFY(!entry.exists());
        QVERIFY(!SetAutoRun(true, "../escape", data));
    }

    void windowsVersion()
    {
        quint32 major = 0xDEAD, build = 0xDEAD;
        QVERIFY(GetWindowsVersion(major, build));
        QVERIFY(major > 0 && major != 0xDEAD);
        QVERIFY(build <= 0xFFFF);
    }

    // polkit is asked through the process runner; the stand-in answers as pkcheck would.
    void uacPrompt_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("osSupportsPrompt");
        QTest::addColumn<int>("pkcheck"); // exit code; -1 does not start, -2 does not finish
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("prompt");
        QTest::newRow("admin never prompts") << true << true << 1 << false << false;
        QTest::newRow("old system") << false << false << 1 << false << false;
        QTest::newRow("polkit authorises") << false << true << 0 << true << false;
        QTest::newRow("polkit refuses") << false << true << 1 << true << true;
        QTest::newRow("polkit wants authentication") << false << true << 2 << true << true;
        QTest::newRow("no pkcheck") << false << true << -1 << true << true;
        QTest::newRow("pkcheck hangs") << false << true << -2 << true << true;
    }
    void uacPrompt()
    {
        QFETCH(bool, admin);
        QFETCH(bool, osSupportsPrompt);
        QFETCH(int, pkcheck);
        QFETCH(bool, asked);
        QFETCH(bool, prompt);
        platform::RecordingProcessRunner polkit;
        if (pkcheck == -1)
            polkit.QueueResult(platform::ProcessResult::NotStarted(ENOENT, "No such file"));
        else if (pkcheck == -2) {
            platform::ProcessResult hung;
            hung.outcome = platform::ProcessOutcome::FinishTimedOut;
            polkit.QueueResult(hung);
        } else
            polkit.QueueResult(platform::ProcessResult::Exited(pkcheck));
        platform::ProcessRunner::SetInstanceForTests(&polkit);
        platform::PrivilegeOverrides o;
        o.elevated = admin;
        o.osSupportsPrompt = osSupportsPrompt;
        platform::SetPrivilegeOverrides(o);
        QCOMPARE(IsRunAsAdmin(), admin);
        QCOMPARE(IsUacPromptRequired(), prompt);
        platform::ClearPrivilegeOverrides();
        platform::ProcessRunner::SetInstanceForTests(nullptr);

        const QList<platform::ProcessRequest> requests = polkit.Requests();
        QCOMPARE(requests.size(), asked ? 1 : 0);
        if (asked) {
            // Asked without interaction: the question itself never shows a dialog.
            QCOMPARE(requests.at(0).program, QString("pkcheck"));
            QCOMPARE(requests.at(0).arguments,
                     QStringList({"--action-id", "org.freedesktop.policykit.exec", "--process",
                                  QString::number(QCoreApplication::applicationPid())}));
            QVERIFY(!requests.at(0).elevated);
            QVERIFY(requests.at(0).finishTimeoutMs > 0);
        }
    }
};

QTEST_GUILESS_MAIN(TestSystemHelpers)
#include "tst_system_helpers.moc"
