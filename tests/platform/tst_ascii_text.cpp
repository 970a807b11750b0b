// The ASCII character checks and the platform rules built on them: only ASCII digits and letters
// count (not "٣", "é" or the fullwidth forms), and a line end is never part of a name or number.
#include "platform/AsciiText.h"
#include "platform/ResourcePackage.h"
#include "platform/SystemInfo.h"

#include <QTest>

using namespace platform;

namespace {
const QString kHex32 = QStringLiteral("0123456789abcdef0123456789abcdef");
}

class TestAsciiText : public QObject {
    Q_OBJECT
private slots:
    void modelKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("valid");
        QTest::newRow("letters, digits, _ and -") << "Ravo_K3-pro" << true;
        QTest::newRow("one character") << "a" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("trailing line end") << "abc\n" << false;
        QTest::newRow("leading line end") << "\nabc" << false;
        QTest::newRow("carriage return") << "abc\r" << false;
        QTest::newRow("blank") << "a b" << false;
        QTest::newRow("dot") << "a.b" << false;
        QTest::newRow("parent") << ".." << false;
        QTest::newRow("separator") << "a/b" << false;
        QTest::newRow("accented letter") << QString::fromUtf8("café") << false;
        QTest::newRow("arabic digit") << QString::fromUtf8("key٣") << false;
        QTest::newRow("fullwidth letter") << QString::fromUtf8("ａbc") << false;
    }
    void modelKeys()
    {
        QFETCH(QString, key);
        QFETCH(bool, valid);
        QCOMPARE(IsValidModelKey(key), valid);
    }

    void hexDigits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("anyCase"); // IsAsciiHex(text, 32)
        QTest::addColumn<bool>("lower");   // IsLowerHex(text, 32)
        QTest::newRow("lower case") << kHex32 << true << true;
        QTest::newRow("upper case") << kHex32.toUpper() << true << false;
        QTest::newRow("one upper digit") << kHex32.left(31) + "F" << true << false;
        QTest::newRow("31 digits") << kHex32.left(31) << false << false;
        QTest::newRow("33 digits") << kHex32 + "0" << false << false;
        QTest::newRow("empty") << "" << false << false;
        QTest::newRow("trailing line end") << kHex32 + "\n" << false << false;
        QTest::newRow("line end for the last digit") << kHex32.left(31) + "\n" << false << false;
        QTest::newRow("past f") << kHex32.left(31) + "g" << false << false;
        QTest::newRow("arabic digit") << kHex32.left(31) + QString::fromUtf8("٣") << false << false;
        QTest::newRow("fullwidth digit") << kHex32.left(31) + QString::fromUtf8("０") << false << false;
    }
    void hexDigits()
    {
        QFETCH(QString, text);
        QFETCH(bool, anyCase);
        QFETCH(bool, lower);
        QCOMPARE(IsAsciiHex(text, 32), anyCase);
        QCOMPARE(IsLowerHex(text, 32), lower);
    }

    void words_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<bool>("word");     // IsAsciiWord(text, extra)
        QTest::addColumn<bool>("sixAlnum"); // IsAsciiAlnumOfLength(text, 6)
        QTest::newRow("six letters and digits") << "aZ09bY"
                                                << "" << true << true;
        QTest::newRow("an extra character") << "a_b"
                                            << "_" << true << false;
        QTest::newRow("extra not allowed") << "a_b"
                                           << "-" << false << false;
        QTest::newRow("only extras") << "__"
                                     << "_" << true << false;
        QTest::newRow("empty") << ""
                               << "_" << false << false;
        QTest::newRow("five") << "abcde"
                              << "" << true << false;
        QTest::newRow("six with a line end") << "abcde\n"
                                             << "" << false << false;
        QTest::newRow("accented") << QString::fromUtf8("abcdé") + "f"
                                  << "" << false << false;
    }
    void words()
    {
        QFETCH(QString, text);
        QFETCH(QString, extra);
        QFETCH(bool, word);
        QFETCH(bool, sixAlnum);
        const QByteArray latin1 = extra.toLatin1();
        QCOMPARE(IsAsciiWord(text, QLatin1StringView(latin1)), word);
        QCOMPARE(IsAsciiAlnumOfLength(text, 6), sixAlnum);
    }

    void digitRuns_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("run");
        QTest::newRow("leading digits") << "12ab3" << 0 << 2;
        QTest::newRow("from inside") << "ab345c" << 2 << 3;
        QTest::newRow("to the end") << "ab345" << 3 << 2;
        QTest::newRow("none") << "ab" << 0 << 0;
        QTest::newRow("arabic digit stops it") << QString::fromUtf8("1٣2") << 0 << 1;
        QTest::newRow("at the end") << "12" << 2 << 0;
        QTest::newRow("past the end") << "12" << 5 << 0;
        QTest::newRow("before the start") << "12" << -1 << 0;
    }
    void digitRuns()
    {
        QFETCH(QString, text);
        QFETCH(int, from);
        QFETCH(int, run);
        QCOMPARE(AsciiDigitRun(text, from), qsizetype(run));
    }

    void wordsWithoutCase_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("at");
        QTest::addColumn<QString>("word"); // lower case
        QTest::addColumn<bool>("found");
        QTest::newRow("same case") << "vid_35de" << 0 << "vid_" << true;
        QTest::newRow("upper case") << "xVID_" << 1 << "vid_" << true;
        QTest::newRow("text too short") << "vid" << 0 << "vid_" << false;
        QTest::newRow("runs past the end") << "xvi" << 1 << "vid" << false;
        QTest::newRow("before the start") << "vid" << -1 << "vid" << false;
        // Unicode folds these to "k" and "s"; they are no ASCII letters.
        QTest::newRow("kelvin sign") << QString::fromUtf8("\u212Aey") << 0 << "key" << false;
        QTest::newRow("long s") << QString::fromUtf8("\u017Fet") << 0 << "set" << false;
        QTest::newRow("dotted capital I") << QString::fromUtf8("\u0130nf") << 0 << "inf" << false;
    }
    void wordsWithoutCase()
    {
        QFETCH(QString, text);
        QFETCH(int, at);
        QFETCH(QString, word);
        QFETCH(bool, found);
        const QByteArray latin1 = word.toLatin1();
        QCOMPARE(HasAsciiNoCaseAt(text, at, QLatin1StringView(latin1)), found);
    }

    void versionPrefixes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("read");
        QTest::addColumn<uint>("major");
        QTest::addColumn<uint>("minor");
        QTest::addColumn<uint>("build");
        QTest::newRow("distribution kernel") << "6.1.0-18-amd64" << true << 6u << 1u << 0u;
        QTest::newRow("four parts") << "5.15.167.4-microsoft-standard" << true << 5u << 15u << 167u;
        QTest::newRow("two parts") << "6.8" << true << 6u << 8u << 0u;
        QTest::newRow("dot without build") << "6.8.x" << true << 6u << 8u << 0u;
        QTest::newRow("suffix on the minor") << "6.8-rc1" << true << 6u << 8u << 0u;
        QTest::newRow("line end after it") << "10.2.3\n" << true << 10u << 2u << 3u;
        QTest::newRow("one part") << "6" << false << 0u << 0u << 0u;
        QTest::newRow("no minor") << "6." << false << 0u << 0u << 0u;
        QTest::newRow("leading dot") << ".6.1" << false << 0u << 0u << 0u;
        QTest::newRow("leading letter") << "v6.1" << false << 0u << 0u << 0u;
        QTest::newRow("empty") << "" << false << 0u << 0u << 0u;
        QTest::newRow("arabic major") << QString::fromUtf8("٦.1.0") << false << 0u << 0u << 0u;
        QTest::newRow("arabic minor") << QString::fromUtf8("6.١.0") << false << 0u << 0u << 0u;
        QTest::newRow("arabic build") << QString::fromUtf8("6.1.٠") << true << 6u << 1u << 0u;
    }
    void versionPrefixes()
    {
        QFETCH(QString, text);
        QFETCH(bool, read);
        QFETCH(uint, major);
        QFETCH(uint, minor);
        QFETCH(uint, build);
        quint32 gotMajor = 99, gotMinor = 99, gotBuild = 99;
        QCOMPARE(ReadVersionPrefix(text, gotMajor, gotMinor, gotBuild), read);
        if (!read) { // untouched
            major = minor = build = 99;
        }
        QCOMPARE(gotMajor, major);
        QCOMPARE(gotMinor, minor);
        QCOMPARE(gotBuild, build);
    }

    void runningKernelVersionIsRead()
    {
        quint32 major = 0, minor = 0, build = 0;
        QVERIFY(QueryOsVersion(major, minor, build));
        QVERIFY(major > 0);
    }
};

QTEST_GUILESS_MAIN(TestAsciiText)
#include "tst_ascii_text.moc"
