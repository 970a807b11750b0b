// A file the user picks: read only when it is a regular file within its bound, refused at once
// with a reason in the user's language otherwise, and the refusal logged and told in a box.
#include "support/LogCapture.h"
#include "support/PickedFiles.h"
#include "tests/support/SecondUser.h"
#include "widgets/ModalAnswerHook.h"
#include "widgets/PickedFile.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

using pickedfiles::Kind;

namespace {
constexpr qint64 kBound = 64 * 1024;
} // namespace

class TestPickedFile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { LogCapture::Install(); }

    // Each refusal comes back at once (a FIFO nobody writes included), logged with the reader's
    // own words and told in the box with the file's name.
    void refused_data() { pickedfiles::AddRefusedRows(QStringLiteral("larger than 64 kB")); }
    void refused()
    {
        QFETCH(int, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath("x.eq.json");
        QVERIFY(pickedfiles::Make(Kind(kind), path, kBound));
        LogCapture::Clear();
        const pickedfile::Read read = pickedfile::ReadPicked(path, kBound);
        QVERIFY(!read.ok());
        QVERIFY(read.bytes.isEmpty());
        QVERIFY(read.readPath.isEmpty());
        QCOMPARE(read.reason, reason);
        QCOMPARE(LogCapture::Count("Chosen file " + path + " not read: "), 1);

        ScriptedModalAnswers answers;
        answers.Answer(2);
        QVERIFY(!pickedfile::ReadPickedOrTell("Import", path, kBound));
        QCOMPARE(answers.Asked().size(), 1);
        QCOMPARE(answers.Asked()[0].title, QString("Import"));
        QCOMPARE(answers.Asked()[0].text, "Cannot open x.eq.json: " + reason);
        QCOMPARE(answers.Asked()[0].type, 1);
        QVERIFY(answers.Asked()[0].cancelText.isEmpty());
    }

    void goodFileAtTheBound()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("good.mac");
        const QByteArray content(int(kBound), 'g');
        QVERIFY(pickedfiles::Make(Kind::Good, path, kBound, content));
        ScriptedModalAnswers answers;
        const std::optional<pickedfile::Read> read = pickedfile::ReadPickedOrTell("Import", path, kBound);
        QVERIFY(read);
        QCOMPARE(read->bytes, content);
        QCOMPARE(read->readPath, path);
        QVERIFY(read->reason.isEmpty());
        QVERIFY(answers.Asked().isEmpty());
    }

    void missing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("gone.png");
        ScriptedModalAnswers answers;
        QVERIFY(!pickedfile::ReadPickedOrTell("Pick", path, kBound, true));
        QVERIFY(answers.Asked().isEmpty());
        answers.Answer(2);
        QVERIFY(!pickedfile::ReadPickedOrTell("Pick", path, kBound));
        QCOMPARE(answers.Asked().size(), 1);
        QCOMPARE(answers.Asked()[0].text, QString("Cannot open gone.png: no such file"));
    }

    // A link the user made between folders of his own leads to its file, and says which.
    void ownLinkIsFollowed()
    {
        const bool root = ::geteuid() == 0;
        const uid_t me = root ? seconduser::FreeId() : ::geteuid();
        QVERIFY(me != 0);
        QTemporaryDir dir;
        QVERIFY(::chown(QFile::encodeName(dir.path()).constData(), me, static_cast<gid_t>(me)) == 0);
        seconduser::ActingAs user(me);
        const QString target = dir.filePath("real.eq.json");
        QVERIFY(pickedfiles::Make(Kind::Good, target, kBound, "{}"));
        QVERIFY(QFile::link(target, dir.filePath("link.eq.json")));
        const pickedfile::Read read = pickedfile::ReadPicked(dir.filePath("link.eq.json"), kBound);
        QVERIFY2(read.ok(), qPrintable(read.reason));
        QCOMPARE(read.bytes, QByteArray("{}"));
        QCOMPARE(read.readPath, target);

        // Through that link to a FIFO: what it leads to is named.
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("pipe")).constData(), 0600), 0);
        QVERIFY(QFile::link(dir.filePath("pipe"), dir.filePath("to-pipe.eq.json")));
        QCOMPARE(pickedfile::ReadPicked(dir.filePath("to-pipe.eq.json"), kBound).reason,
                 QString("not a regular file (a pipe, device or socket)"));
    }

    void chineseReasons_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("a FIFO") << int(Kind::Fifo) << QString("无法打开 x.dat：不是普通文件（管道、设备或套接字）");
        QTest::newRow("a folder") << int(Kind::Folder) << QString("无法打开 x.dat：是文件夹，不是文件");
        QTest::newRow("too large") << int(Kind::Oversized) << QString("无法打开 x.dat：大于 64 kB");
    }
    void chineseReasons()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QTranslator translator;
        QVERIFY(translator.load(":/Translation/zh-CN"));
        QCoreApplication::installTranslator(&translator);
        const auto restore = qScopeGuard([&translator] { QCoreApplication::removeTranslator(&translator); });
        QTemporaryDir dir;
        QVERIFY(pickedfiles::Make(Kind(kind), dir.filePath("x.dat"), kBound));
        ScriptedModalAnswers answers;
        answers.Answer(2);
        QVERIFY(!pickedfile::ReadPickedOrTell("导入", dir.filePath("x.dat"), kBound));
        QCOMPARE(answers.Asked().value(0).text, text);
        QCOMPARE(answers.Asked().value(0).okText, QString("确定"));
    }
};

QTEST_MAIN(TestPickedFile)
#include "tst_picked_file.moc"
