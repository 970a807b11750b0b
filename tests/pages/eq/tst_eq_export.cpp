// The equaliser export file and its import checks, and the store side of the equaliser profile
// section: pure functions over texts and JSON objects.
#include "pages/eq/EqExportFile.h"
#include "pages/eq/EqProfileSection.h"
#include "pages/eq/ParametricEqPage.h"

#include "common/ProcessPaths.h"
#include "device/HeadsetModels.h"
#include "support/LogCapture.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cstring>

namespace {
QJsonArray Fill(int n, const QJsonValue& v)
{
    QJsonArray a;
    for (int i = 0; i < n; ++i)
        a.append(v);
    return a;
}

// A file that passes every check of the Obelyx page; each row changes one thing.
QJsonObject GoodFile()
{
    QJsonObject eq{{"gain", Fill(10, 1.5)}, {"q", Fill(10, 0.7)}, {"frequency", Fill(10, 1000)}, {"globalGain", -3}};
    return QJsonObject{{"device_name", "obelyx"}, {"eq_config", eq}};
}

QByteArray Text(const QJsonObject& o) { return QJsonDocument(o).toJson(); }

QJsonObject WithEq(const char* key, const QJsonValue& value)
{
    QJsonObject o = GoodFile();
    QJsonObject eq = o.value("eq_config").toObject();
    if (value.isUndefined())
        eq.remove(key);
    else
        eq.insert(key, value);
    o.insert("eq_config", eq);
    return o;
}

QJsonArray With(QJsonArray a, int i, const QJsonValue& v)
{
    a[i] = v;
    return a;
}
} // namespace

class TstEqExport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        testenv::InitPathsInSandbox();
        LogCapture::Install();
    }

    void exportRoundTripIsBitIdentical()
    {
        EqConfig c(false);
        c.gains = {0.1f, -11.9f, 3.3f, 0, 12, -12, 0.05f, 7.77f, -0.3f, 1};
        c.qs = {0.3f, 0.7f, 10, 1.1f, 2.2f, 3.3f, 4.4f, 5.5f, 6.6f, 9.99f};
        c.frequencies = {32, 87, 158, 301, 541, 1001, 1851, 3431, 6351, 16000};
        c.globalGain = -12.0f;
        const QByteArray text = EqExportDocument("obelyx", c);
        // Sorted keys, indented, whole numbers without a fraction, floats widened to double.
        QVERIFY(text.indexOf("\"device_name\"") < text.indexOf("\"eq_config\""));
        QVERIFY(text.indexOf("\"frequency\"") < text.indexOf("\"gain\""));
        QVERIFY(text.indexOf("\"globalGain\"") < text.indexOf("\"q\""));
        QVERIFY(text.contains("0.699999988079071"));
        QVERIFY(text.contains("\"globalGain\": -12,\n"));
        QVERIFY(text.endsWith("}\n"));

        EqConfig back(false);
        QString reason;
        QVERIFY2(ParseEqImport(text, "obelyx", EqImportRanges::ForLayout(false), EqConfig(false), &back, &reason),
                 qPrintable(reason));
        QCOMPARE(std::memcmp(back.gains.data(), c.gains.data(), sizeof c.gains), 0);
        QCOMPARE(std::memcmp(back.qs.data(), c.qs.data(), sizeof c.qs), 0);
        QCOMPARE(back.frequencies, c.frequencies);
        QCOMPARE(std::memcmp(&back.globalGain, &c.globalGain, sizeof(float)), 0);

        QVERIFY(!ParseEqImport(text, "ravosk", EqImportRanges::ForLayout(false), EqConfig(false), &back, &reason));
        QCOMPARE(reason, QString("Device name mismatch (file: obelyx, current: ravosk)"));
    }

    void failingChecks_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("thx");
        QTest::addColumn<QString>("reason");
        const QJsonObject good = GoodFile();
        const QJsonArray gains = Fill(10, 1.5), qs = Fill(10, 0.7), freqs = Fill(10, 1000);
        QTest::newRow("empty file") << QByteArray() << false << "Invalid JSON format";
        QTest::newRow("not json") << QByteArray("{\"device_name\":") << false << "Invalid JSON format";
        QTest::newRow("top-level array") << QByteArray("[1,2]") << false << "Missing device name in file";
        QJsonObject o = good;
        o.insert("device_name", 5);
        QTest::newRow("name not a string") << Text(o) << false << "Missing device name in file";
        o = good;
        o.insert("device_name", "Obelyx");
        QTest::newRow("name case") << Text(o) << false << "Device name mismatch (file: Obelyx, current: obelyx)";
        o = good;
        o.insert("eq_config", QJsonArray());
        QTest::newRow("eq_config array") << Text(o) << false << "Missing eq_config data";
        QTest::newRow("no gain") << Text(WithEq("gain", QJsonValue::Undefined)) << false << "Missing gain data";
        QTest::newRow("nine gains") << Text(WithEq("gain", Fill(9, 0))) << false
                                    << "Gain array size mismatch (expected 10, got 9)";
        QTest::newRow("gain 12.01") << Text(WithEq("gain", With(gains, 3, 12.01))) << false
                                    << "Gain[3]=12.01 out of range [-12.0, 12.0]";
        // Beyond the float range: reported, not narrowed.
        QTest::newRow("gain 1e39") << Text(WithEq("gain", With(gains, 0, 1e39))) << false
                                   << "Gain[0]=1e+39 out of range [-12.0, 12.0]";
        QTest::newRow("no q") << Text(WithEq("q", QJsonValue::Undefined)) << false << "Missing q data";
        QTest::newRow("eleven qs") << Text(WithEq("q", Fill(11, 1))) << false
                                   << "Q array size mismatch (expected 10, got 11)";
        QTest::newRow("q 0.2 obelyx") << Text(WithEq("q", With(qs, 0, 0.2))) << false
                                      << "Q[0]=0.2 out of range [0.3, 10.0]";
        QTest::newRow("q 0.05 thx") << Text(WithEq("q", With(qs, 2, 0.05))) << true
                                    << "Q[2]=0.05 out of range [0.1, 10.0]";
        QTest::newRow("no frequency") << Text(WithEq("frequency", "x")) << false << "Missing frequency data";
        QTest::newRow("frequency count") << Text(WithEq("frequency", Fill(3, 100))) << false
                                         << "Frequency array size mismatch (expected 10, got 3)";
        QTest::newRow("frequency 1000.5 reads 0")
            << Text(WithEq("frequency", With(freqs, 4, 1000.5))) << false << "Frequency[4]=0 out of range [32, 16000]";
        QTest::newRow("frequency 31 obelyx")
            << Text(WithEq("frequency", With(freqs, 0, 31))) << false << "Frequency[0]=31 out of range [32, 16000]";
        QTest::newRow("frequency 20001 thx") << Text(WithEq("frequency", With(freqs, 9, 20001))) << true
                                             << "Frequency[9]=20001 out of range [20, 20000]";
        QTest::newRow("frequency 19 thx")
            << Text(WithEq("frequency", With(freqs, 1, 19))) << true << "Frequency[1]=19 out of range [20, 20000]";
        QTest::newRow("global gain") << Text(WithEq("globalGain", 12.5)) << false
                                     << "GlobalGain=12.5 out of range [-12.0, 12.0]";
    }
    void failingChecks()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, thx);
        QFETCH(QString, reason);
        QByteArray t = text;
        if (thx)
            t.replace("\"obelyx\"", "\"brenlowthx\"");
        EqConfig out(thx);
        out.gains[0] = 5.0f;
        QString why;
        QVERIFY(!ParseEqImport(t, thx ? "brenlowthx" : "obelyx", EqImportRanges::ForLayout(thx), EqConfig(thx), &out,
                               &why));
        QCOMPARE(why, reason);
        QCOMPARE(out.gains[0], 5.0f); // untouched on failure
    }

    void passingBounds_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("thx");
        const QJsonArray gains = Fill(10, 0), qs = Fill(10, 1), freqs = Fill(10, 1000);
        QTest::newRow("gains 12 and -12") << Text(WithEq("gain", With(With(gains, 0, 12), 9, -12))) << false;
        QTest::newRow("global -12") << Text(WithEq("globalGain", -12)) << false;
        QTest::newRow("q 0.3 obelyx") << Text(WithEq("q", With(qs, 0, 0.3))) << false;
        QTest::newRow("q 0.1 thx") << Text(WithEq("q", With(qs, 0, 0.1))) << true;
        QTest::newRow("q 0.2 thx") << Text(WithEq("q", With(qs, 0, 0.2))) << true;
        QTest::newRow("q 10") << Text(WithEq("q", With(qs, 0, 10))) << false;
        QTest::newRow("frequencies 32 and 16000")
            << Text(WithEq("frequency", With(With(freqs, 0, 32), 9, 16000))) << false;
        QTest::newRow("frequencies 20 and 20000 thx")
            << Text(WithEq("frequency", With(With(freqs, 0, 20), 9, 20000))) << true;
        QTest::newRow("gain as string reads 0") << Text(WithEq("gain", With(gains, 2, "loud"))) << false;
    }
    void passingBounds()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, thx);
        QByteArray t = text;
        if (thx)
            t.replace("\"obelyx\"", "\"brenlowthx\"");
        EqConfig out(thx);
        QString why;
        QVERIFY2(ParseEqImport(t, thx ? "brenlowthx" : "obelyx", EqImportRanges::ForLayout(thx), EqConfig(thx), &out,
                               &why),
                 qPrintable(why));
    }

    void missingGlobalGainImportsZero()
    {
        EqConfig out(true);
        QVERIFY(ParseEqImport(Text(WithEq("globalGain", QJsonValue::Undefined)), "obelyx",
                              EqImportRanges::ForLayout(false), EqConfig(true), &out, nullptr));
        QCOMPARE(out.globalGain, 0.0f);
        QCOMPARE(out.gains[0], 1.5f);
    }

    void exportProposalStaysInFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("plain") << "Bass"
                               << "Bass";
        QTest::newRow("separators") << "a/b\\c"
                                    << "a_b_c";
        QTest::newRow("parent") << "../../etc/x"
                                << "._._etc_x";
        QTest::newRow("only dots") << ".."
                                   << "eq";
        QTest::newRow("empty") << ""
                               << "eq";
    }
    void exportProposalStaysInFolder()
    {
        QFETCH(QString, name);
        QFETCH(QString, proposed);
        QCOMPARE(SafeExportFileName(name), proposed);
    }

    void exportSuffix_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("typed bare") << "/d/MyAction"
                                    << "/d/MyAction.eq.json";
        QTest::newRow("kept") << "/d/Rock.eq.json"
                              << "/d/Rock.eq.json";
        QTest::newRow("kept in capitals") << "/d/Rock.EQ.JSON"
                                          << "/d/Rock.EQ.JSON";
        QTest::newRow("plain json") << "/d/Rock.json"
                                    << "/d/Rock.eq.json";
        QTest::newRow("other dots") << "/d/my.rock"
                                    << "/d/my.rock.eq.json";
        QTest::newRow("trailing dot") << "/d/Rock."
                                      << "/d/Rock.eq.json";
        QTest::newRow("cancelled") << ""
                                   << "";
    }
    void exportSuffix()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QCOMPARE(WithExportSuffix(chosen), written);
    }

    void roundFrequency_data()
    {
        QTest::addColumn<float>("x");
        QTest::addColumn<int>("hz");
        QTest::newRow("1000.5") << 1000.5f << 1000;
        QTest::newRow("1000.6") << 1000.6f << 1001;
        QTest::newRow("1000.51") << 1000.51f << 1001;
        QTest::newRow("999.99") << 999.99f << 1000;
        QTest::newRow("-2.7") << -2.7f << -2;
        QTest::newRow("1999.7") << 1999.7f << 2000;
        QTest::newRow("1e20 stays defined") << 1e20f << 2147483647;
    }
    void roundFrequency()
    {
        QFETCH(float, x);
        QFETCH(int, hz);
        QCOMPARE(ParametricEqPage::RoundFrequency(x), hz);
    }

    void modelNotes_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("thxNote"); // 0 none, 1 onboard, 2 game channel
        QTest::addColumn<int>("obelyxNote");
        QTest::newRow("ravosk") << "ravosk" << 1 << 1;
        QTest::newRow("sorvikthx") << "sorvikthx" << 1 << 1;
        QTest::newRow("brenlowthx") << "brenlowthx" << 1 << 0;
        QTest::newRow("obelyx") << "obelyx" << 0 << 1;
        QTest::newRow("zentho") << "zentho" << 2 << 2;
        QTest::newRow("miravo") << "miravo" << 2 << 0;
        QTest::newRow("case differs") << "Obelyx" << 0 << 0;
        QTest::newRow("other") << "cmplain" << 0 << 0;
    }
    void modelNotes()
    {
        QFETCH(QString, key);
        QFETCH(int, thxNote);
        QFETCH(int, obelyxNote);
        auto kind = [](const QString& note) { return note.isEmpty() ? 0 : note.contains("game channel") ? 2 : 1; };
        QCOMPARE(kind(ParametricEqPage::DescriptionNoteSource(ModelTraitsFor(key).eqNote)), thxNote);
        QCOMPARE(kind(ParametricEqPage::DescriptionNoteSource(ModelTraitsFor(key).localEqNote)), obelyxNote);
    }

    void profileKeys()
    {
        QJsonObject p;
        QCOMPARE(eqprofile::ReadSelection(p, false).type, 0);
        QCOMPARE(eqprofile::ReadNewProfile(p), false);
        eqprofile::MarkNewProfile(p);
        QVERIFY(!p.contains("newProfile")); // never added
        p.insert("newProfile", false);
        eqprofile::MarkNewProfile(p);
        QCOMPARE(p.value("newProfile").toBool(), true);

        eqprofile::WriteSelection(p, {3, 1, 2}, true);
        QCOMPARE(p.value("EQ_mic_select_type").toInt(), 3);
        QCOMPARE(p.value("EQ_mic_select_index").toInt(), 1);
        QCOMPARE(p.value("EQ_mic_select_sub_index").toInt(), 2);
        QVERIFY(!p.contains("EQ_select_type"));
        p.insert("EQ_select_type", "two"); // the wrong type reads as 0
        QCOMPARE(eqprofile::ReadSelection(p, false).type, 0);
        QCOMPARE(eqprofile::ReadSelection(p, true).sub, 2);
    }

    void currentEqTakesOnlyWholeArrays()
    {
        EqConfig c(false);
        QJsonObject p{
            {"current_eq",
             QJsonObject{{"gain", Fill(9, 5)}, {"q", Fill(10, 2)}, {"frequency", With(Fill(10, 500), 2, 70000)}}}};
        QVERIFY(eqprofile::ReadCurrentEq(p, c, 0.3f, 10.0f, 32, 16000));
        QCOMPARE(c.gains[0], 0.0f); // nine gains: kept
        QCOMPARE(c.qs[5], 2.0f);
        QCOMPARE(c.frequencies[0], quint16(500));
        QCOMPARE(c.frequencies[2], quint16(16000)); // clamped, not wrapped to 4464
        p.insert("current_eq", QJsonObject{{"q", Fill(10, 0)}});
        QVERIFY(eqprofile::ReadCurrentEq(p, c, 0.3f, 10.0f, 32, 16000));
        QCOMPARE(c.qs[0], 0.3f);
        QVERIFY(!eqprofile::ReadCurrentEq(QJsonObject{{"current_eq", 3}}, c, 0.3f, 10.0f, 32, 16000));
    }

    void deleteProfileFile()
    {
        QDir(g_appDataDir + "/SelfDefineEq").removeRecursively();
        EqUserFileScope scope;
        scope.kind = EqPageKind::Obelyx;
        scope.deviceId = "obelyx";
        scope.profileKey = "p1.json";
        LogCapture::Clear();
        QVERIFY(!eqprofile::DeleteSelfDefineEqFile(scope, g_appDataDir));
        QVERIFY(LogCapture::Contains(QStringLiteral("文件不存在：SelfDefineEq_obelyx_p1.json_render.json")));

        QVERIFY(QDir().mkpath(g_appDataDir + "/SelfDefineEq"));
        QFile f(g_appDataDir + "/SelfDefineEq/SelfDefineEq_obelyx_p1.json_render.json");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(eqprofile::DeleteSelfDefineEqFile(scope, g_appDataDir));
        QVERIFY(!f.exists());

        // A key that could leave the folder is refused before anything is touched.
        QFile outside(g_appDataDir + "/victim_render.json");
        QVERIFY(outside.open(QIODevice::WriteOnly));
        outside.close();
        for (const char* key : {"../victim", "a/b", "a\\b", ".."}) {
            scope.profileKey = key;
            QVERIFY(!eqprofile::DeleteSelfDefineEqFile(scope, g_appDataDir));
        }
        QVERIFY(outside.exists());
    }
};

QTEST_MAIN(TstEqExport)
#include "tst_eq_export.moc"
