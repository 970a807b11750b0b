// The copy of a package that other users may change into a private folder, and the bounded hash
// of a package file: only the listed files, only regular ones, none read past its listed size.
#include "platform/PackageFolder.h"
#include "platform/ResourcePackage.h"
#include "tests/support/SecondUser.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Md5(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
}

bool Write(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

QByteArray Entry(const QString& name, qint64 size, const QString& md5)
{
    return QString("<file><name>%1</name><size>%2</size><md5>%3</md5></file>").arg(name).arg(size).arg(md5).toUtf8();
}

QStringList FilesBelow(const QString& folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << it.next().mid(folder.size() + 1);
    names.sort();
    return names;
}

const QByteArray kA = "first file";
const QByteArray kB = "second file, in a folder";

} // namespace

class TestPackageCopy : public QObject {
    Q_OBJECT

private slots:
    void copiesOnlyWhatTheRecordedListNames_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("error"); // part of the refusal; empty: copied
        QTest::newRow("intact") << ""
                                << "";
        QTest::newRow("another list than the recorded one") << "unrecorded"
                                                            << "the file list is not the one";
        QTest::newRow("a file longer than listed") << "longer"
                                                   << "File miss: sub/b.bin";
        QTest::newRow("a FIFO for a file") << "fifo"
                                           << "File miss: sub/b.bin";
        QTest::newRow("a link for a file") << "link"
                                           << "File miss: sub/b.bin";
        QTest::newRow("a link for a folder") << "folderlink"
                                             << "File miss: sub/b.bin";
        QTest::newRow("a name leaving the folder") << "escape"
                                                   << "File miss: ../outside.bin";
        QTest::newRow("listed sizes over the ceiling") << "ceiling"
                                                       << "the package lists more than";
        QTest::newRow("the package folder a link") << "rootlink"
                                                   << "cannot open";
        QTest::newRow("the list a FIFO") << "listfifo"
                                         << "filelist.xml is no regular file";
    }
    void copiesOnlyWhatTheRecordedListNames()
    {
        QFETCH(QString, change);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString from = dir.filePath("shared/model");
        const QString to = dir.filePath("copy");
        QVERIFY(QDir().mkpath(to));
        QVERIFY(Write(from + "/a.bin", kA));
        QVERIFY(Write(from + "/sub/b.bin", kB));
        QVERIFY(Write(from + "/unlisted.bin", "not in the list"));
        QVERIFY(Write(dir.filePath("shared/outside.bin"), kA));
        QByteArray entries = Entry("a.bin", kA.size(), Md5(kA)) + Entry("sub\\b.bin", kB.size(), Md5(kB));
        if (change == "escape")
            entries += Entry("../outside.bin", kA.size(), Md5(kA));
        if (change == "ceiling")
            entries += Entry("a.bin.again", qint64(1) << 40, Md5(kA));
        const QByteArray list = "<filelist Device=\"model\" Version=\"1\">" + entries + "</filelist>";
        QVERIFY(Write(from + "/filelist.xml", list));
        QString recorded = Md5(list);
        const QByteArray b = QFile::encodeName(from + "/sub/b.bin");
        if (change == "unrecorded") {
            recorded = Md5("another list");
        } else if (change == "longer") {
            QVERIFY(Write(from + "/sub/b.bin", kB + "!"));
        } else if (change == "fifo") {
            QVERIFY(QFile::remove(from + "/sub/b.bin"));
            QCOMPARE(::mkfifo(b.constData(), 0600), 0);
        } else if (change == "link") {
            QVERIFY(QFile::rename(from + "/sub/b.bin", dir.filePath("b.bin")));
            QVERIFY(QFile::link(dir.filePath("b.bin"), from + "/sub/b.bin"));
        } else if (change == "folderlink") {
            QVERIFY(QFile::rename(from + "/sub", dir.filePath("sub")));
            QVERIFY(QFile::link(dir.filePath("sub"), from + "/sub"));
        } else if (change == "listfifo") {
            QVERIFY(QFile::remove(from + "/filelist.xml"));
            QCOMPARE(::mkfifo(QFile::encodeName(from + "/filelist.xml").constData(), 0600), 0);
        }
        QString source = from;
        if (change == "rootlink") {
            QVERIFY(QFile::link(from, dir.filePath("linked")));
            source = dir.filePath("linked");
        }

        const QString result = platform::CopyListedFiles(source, to, recorded, qint64(1) << 30);
        if (error.isEmpty()) {
            QCOMPARE(result, QString());
            QCOMPARE(FilesBelow(to), (QStringList{"a.bin", "filelist.xml", "sub/b.bin"}));
            QFile copied(to + "/sub/b.bin");
            QVERIFY(copied.open(QIODevice::ReadOnly));
            QCOMPARE(copied.readAll(), kB);
        } else {
            QVERIFY2(!result.isEmpty() && result.contains(error), qPrintable(result));
        }
    }

    // A hash reads at most the limit and one byte more: a longer file has no digest.
    void boundedHash_data()
    {
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<bool>("hashed");
        QTest::newRow("exactly the size") << qint64(kA.size()) << true;
        QTest::newRow("more than the size") << qint64(kA.size() + 100) << true;
        QTest::newRow("one byte less") << qint64(kA.size() - 1) << false;
        QTest::newRow("nothing allowed") << qint64(0) << false;
    }
    void boundedHash()
    {
        QFETCH(qint64, limit);
        QFETCH(bool, hashed);
        QTemporaryDir dir;
        QVERIFY(Write(dir.filePath("a.bin"), kA));
        QCOMPARE(platform::FileMd5(dir.filePath("a.bin"), limit), hashed ? Md5(kA) : QString());
    }

    // A huge sparse file is refused from its size at once, and a set cancel flag ends a hash.
    void hugeFileAndCancelledHash()
    {
        QTemporaryDir dir;
        const QString huge = dir.filePath("huge.bin");
        QVERIFY(Write(huge, QByteArray()));
        QCOMPARE(::truncate(QFile::encodeName(huge).constData(), qint64(1) << 40), 0);
        QElapsedTimer t;
        t.start();
        QCOMPARE(platform::FileMd5(huge, 1024), QString());
        const std::atomic<bool> cancel{true};
        QCOMPARE(platform::FileMd5(huge, qint64(1) << 40, &cancel), QString());
        QVERIFY(t.elapsed() < 5000);
    }

    // The clean-up of what an interrupted run left in a shared folder: another member fills the
    // folder with names, leftover-like or not; the clean-up reads and looks at a bounded part of
    // it, removes nothing of his, and says that it stopped.
    void leftoverCleanupIsBounded_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("count");
        QTest::addColumn<qsizetype>("read");
        QTest::addColumn<qsizetype>("examined");
        QTest::newRow("names like leftovers, more than are looked at")
            << ".vintrel.new-" << int(platform::kMaxLeftoversExamined * 4) << qsizetype(-1)
            << platform::kMaxLeftoversExamined;
        QTest::newRow("other names, more than are read")
            << "n-" << int(platform::kMaxLeftoverScan + 2000) << platform::kMaxLeftoverScan << qsizetype(0);
    }
    void leftoverCleanupIsBounded()
    {
        QFETCH(QString, prefix);
        QFETCH(int, count);
        QFETCH(qsizetype, read);
        QFETCH(qsizetype, examined);
        if (!seconduser::Unavailable().isEmpty())
            QSKIP(qPrintable(seconduser::Unavailable()));
        QTemporaryDir base(QStringLiteral("/tmp/arvelo-leftovers-XXXXXX"));
        QVERIFY(base.isValid());
        QCOMPARE(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
        const QString shared = base.filePath("deviceresource");
        QVERIFY(QDir().mkpath(shared));
        QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
        const seconduser::Result flooded = seconduser::Run(seconduser::FreeId(),
                                                           "cd \"$1\" && seq 1 $3 | sed \"s/^/$2/\" | xargs touch",
                                                           {shared, prefix, QString::number(count)});
        QVERIFY2(flooded.ran && flooded.exitCode == 0, qPrintable(flooded.output));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Leftovers looked for among the first \\d+ entries"));
        const platform::LeftoverSweep sweep = platform::RemoveLeftovers(shared, {".*.new-*", ".*.old-*"});
        QVERIFY(sweep.bounded);
        if (read >= 0)
            QCOMPARE(sweep.read, read);
        QCOMPARE(sweep.examined, examined);
        QCOMPARE(sweep.removed, qsizetype(0));
        QCOMPARE(QDir(shared).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), count);
    }

    // A link where the folder to clean is expected, to the user's home with files named like
    // leftovers: nothing there is removed, and the clean-up says why it did not look.
    void leftoverCleanupFollowsNoLink()
    {
        QTemporaryDir base;
        QVERIFY(base.isValid());
        const QString home = base.filePath("home");
        QVERIFY(Write(home + "/.x.old-1", "mine"));
        QVERIFY(Write(home + "/.y.new-2", "mine too"));
        QVERIFY(Write(home + "/.z.old-3/notes.txt", "kept"));
        const QString link = base.filePath("deviceresource");
        QVERIFY(QFile::link(home, link));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Leftovers not looked for in .*: it is a link"));
        const platform::LeftoverSweep sweep = platform::RemoveLeftovers(link + "/", {".*.new-*", ".*.old-*"});
        QCOMPARE(sweep.removed, qsizetype(0));
        QCOMPARE(QDir(home).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
                 QStringList({".x.old-1", ".y.new-2", ".z.old-3"}));
        QVERIFY(QFileInfo::exists(home + "/.z.old-3/notes.txt"));
        QVERIFY(!platform::RemoveTreeNoFollow(link + "/.x.old-1"));
        QVERIFY(QFileInfo::exists(home + "/.x.old-1"));
    }
};

QTEST_GUILESS_MAIN(TestPackageCopy)
#include "tst_package_copy.moc"
