// Maker preset file: its choice, sections, categories, names by language and the band-set rules
// of the three page kinds; the entries' band set in use; the record's JSON form.
#include "SimPresetEq.h"
#include "common/ProcessPaths.h"
#include "pages/eq/EqPresetFile.h"
#include "registry/DeviceMgr.h"
#include "support/LogCapture.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QTest>

#include <cmath>

#include <sys/stat.h>

namespace {
QString Fixture(const QString& name) { return testenv::SourceDir() + "/tests/pages/eq/presets/" + name; }

QJsonObject ReadObject(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

QJsonObject FullDocument()
{
    QFile file(Fixture("full.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// One preset in the "render" section's game list, with the section values given.
QByteArray OnePreset(const QJsonObject& preset, QJsonObject section = {{"band_count", 10}, {"precision", 10}})
{
    section.insert("eq_game", QJsonArray{preset});
    return QJsonDocument(QJsonObject{{"render", section}}).toJson();
}

EqPresetSet Parse(const QByteArray& json, EqPageKind kind, int language = 1, const QString& endpoint = "render")
{
    EqPresetSet set;
    QString failure;
    if (!ParseEqPresets(json, kind, endpoint, language, set, &failure))
        qWarning("parse refused: %s", qPrintable(failure));
    return set;
}

QString WriteFile(const QString& relative, const QByteArray& content)
{
    const QString path = testenv::SandboxDir() + "/" + relative;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
    return path;
}
} // namespace

class TestEqPresets : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        LogCapture::Install();
        QVERIFY(!FullDocument().isEmpty());
    }
    void init() { LogCapture::Clear(); }

    void fileChoice()
    {
        g_deviceResourceDir = testenv::SandboxDir() + "/deviceresource/";
        DeviceMgr::SetProgramFolder(testenv::SandboxDir() + "/program");
        const QString fallback = testenv::SandboxDir() + "/program/data/preseteq/default.json";
        QCOMPARE(EqPresetFilePath("ravosk"), fallback);

        // Neither file: the defaults, no presets, nothing reported.
        EqPresetSet set;
        QVERIFY(!LoadEqPresetFile(EqPresetFilePath("ravosk"), EqPageKind::Graphic, "render", 0, set));
        QCOMPARE(set.bandCount, 10);
        QCOMPARE(set.precision, 10);
        QCOMPARE(set.maxDb, 20);
        QCOMPARE(set.bandLabels,
                 QStringList({"30Hz", "60Hz", "120Hz", "250Hz", "500Hz", "1KHz", "2KHz", "4KHz", "8KHz", "16KHz"}));
        for (const auto& list : set.entries)
            QVERIFY(list.isEmpty());
        QVERIFY(LogCapture::Lines().isEmpty());

        // The program's default file, then the model's own package file before it.
        WriteFile("program/data/preseteq/default.json", OnePreset({{"name_en", "Default"}}));
        QVERIFY(LoadEqPresetFile(EqPresetFilePath("ravosk"), EqPageKind::Graphic, "render", 1, set));
        QCOMPARE(set.entries[0].first().name, QString("Default"));
        const QString packaged = WriteFile(DeviceMgr::PackageFolder("ravosk").mid(testenv::SandboxDir().size() + 1)
                                               + "preseteq.json",
                                           OnePreset({{"name_en", "Packaged"}}));
        QCOMPARE(EqPresetFilePath("ravosk"), packaged);
        QVERIFY(LoadEqPresetFile(EqPresetFilePath("ravosk"), EqPageKind::Graphic, "render", 1, set));
        QCOMPARE(set.entries[0].first().name, QString("Packaged"));
        QCOMPARE(EqPresetFilePath("other"), fallback);
    }

    void graphicFullFile()
    {
        QFile file(Fixture("full.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray json = file.readAll();

        const EqPresetSet render = Parse(json, EqPageKind::Graphic, 0);
        QCOMPARE(render.bandCount, 10);
        QCOMPARE(render.precision, 5);
        QCOMPARE(render.maxDb, 12);
        QCOMPARE(render.bandLabels.first(), QString("31Hz"));
        QCOMPARE(render.entries[0].size(), 2);
        QCOMPARE(render.entries[1].size(), 1);
        QCOMPARE(render.entries[2].size(), 1);
        const EqEntry& fps = render.entries[0][0];
        QCOMPARE(fps.name, QString("射击"));
        QCOMPARE(fps.nameEn, QString("FPS"));
        QCOMPARE(fps.nameZh, QString("射击"));
        QCOMPARE(fps.subNames, QStringList({"脚步", "枪声"}));
        QCOMPARE(fps.currentSub, 0);
        QCOMPARE(fps.gainSets.size(), 2);
        QCOMPARE(fps.gainSets[1], QList<float>({1.5f, 1.5f, 0, 0, 0, 0, 0, 0, -1.5f, -3}));
        QVERIFY(fps.configs.isEmpty());
        // A preset without "eq_name_zh" read in Chinese keeps no band-set names.
        QVERIFY(render.entries[0][1].subNames.isEmpty());
        QCOMPARE(render.entries[2][0].gainSets.size(), 3);

        // The English names from language index 1 on; index 3 too on this page.
        for (int language : {1, 3}) {
            const EqPresetSet english = Parse(json, EqPageKind::Graphic, language);
            QCOMPARE(english.entries[0][0].name, QString("FPS"));
            QCOMPARE(english.entries[0][0].subNames, QStringList({"Footsteps", "Gunfire"}));
            QCOMPARE(english.entries[0][1].subNames, QStringList({"Default"}));
        }

        // The microphone page reads the "capture" section of the same file.
        const EqPresetSet capture = Parse(json, EqPageKind::Graphic, 1, "capture");
        QCOMPARE(capture.precision, 10);
        QCOMPARE(capture.maxDb, 6);
        QCOMPARE(capture.bandLabels.first(), QString("100Hz"));
        QVERIFY(capture.entries[0].isEmpty());
        QCOMPARE(capture.entries[1].first().name, QString("Voice"));
        QVERIFY(capture.entries[2].isEmpty());
    }

    // The graphic page has ten sliders and divides by the precision: other scales fall back.
    void graphicScaleFallback_data()
    {
        QTest::addColumn<QJsonObject>("section");
        QTest::addColumn<bool>("fallsBack");
        const QJsonArray labels{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
        QTest::newRow("ten bands, precision 1")
            << QJsonObject{{"band_count", 10}, {"precision", 1}, {"max_db", 12}, {"band_value", labels}} << false;
        QTest::newRow("band_count 9")
            << QJsonObject{{"band_count", 9}, {"precision", 10}, {"max_db", 12}, {"band_value", labels}} << true;
        QTest::newRow("band_count 12")
            << QJsonObject{{"band_count", 12}, {"precision", 10}, {"max_db", 12}, {"band_value", labels}} << true;
        QTest::newRow("precision 0")
            << QJsonObject{{"band_count", 10}, {"precision", 0}, {"max_db", 12}, {"band_value", labels}} << true;
        QTest::newRow("precision 11")
            << QJsonObject{{"band_count", 10}, {"precision", 11}, {"max_db", 12}, {"band_value", labels}} << true;
        QTest::newRow("no section values") << QJsonObject{} << true;
    }
    void graphicScaleFallback()
    {
        QFETCH(QJsonObject, section);
        QFETCH(bool, fallsBack);
        const QJsonArray twelve{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        const EqPresetSet set = Parse(OnePreset({{"name_en", "Rock"}, {"eqs", QJsonArray() << twelve}}, section),
                                      EqPageKind::Graphic);
        QCOMPARE(set.bandCount, 10);
        QCOMPARE(set.precision, fallsBack ? 10 : 1);
        QCOMPARE(set.maxDb, fallsBack ? 20 : 12);
        const QStringList fromFile{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
        QCOMPARE(set.bandLabels, fallsBack ? DefaultEqBandLabels() : fromFile);
        QCOMPARE(LogCapture::Count("not supported"), fallsBack ? 1 : 0);
        // The presets are read all the same, with one gain per slider.
        QCOMPARE(set.entries[0].first().gainSets.first(), QList<float>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    }

    // A missing, zero or negative range would give sliders of 0..0: the shipped 20 dB stays.
    void graphicRangeFallback_data()
    {
        QTest::addColumn<QJsonValue>("maxDb"); // undefined: the key is left out
        QTest::addColumn<int>("expected");
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 20;
        QTest::newRow("zero") << QJsonValue(0) << 20;
        QTest::newRow("negative") << QJsonValue(-6) << 20;
        QTest::newRow("not a number") << QJsonValue("12") << 20;
        QTest::newRow("one") << QJsonValue(1) << 1;
    }
    void graphicRangeFallback()
    {
        QFETCH(QJsonValue, maxDb);
        QFETCH(int, expected);
        QJsonObject section{{"band_count", 10}, {"precision", 5}};
        if (!maxDb.isUndefined())
            section.insert("max_db", maxDb);
        const EqPresetSet set = Parse(OnePreset({{"name_en", "Rock"}}, section), EqPageKind::Graphic);
        QCOMPARE(set.maxDb, expected);
        QCOMPARE(set.precision, 5); // the rest of the section is read as it stands
        QCOMPARE(LogCapture::Count("max_db"), expected == 20 ? 1 : 0);
        QCOMPARE(set.entries[0].size(), 1);
    }

    // Only the user's own checked copy of the package is read, never the shared one, which another
    // member of the sharing group can change; a FIFO or an oversized file holds up nothing.
    void onlyTheOwnCopyAndThatReadWithCare()
    {
        g_deviceResourceDir = testenv::SandboxDir() + "/deviceresource/";
        const QString savedAppData = g_appDataDir, savedPackageData = g_packageDataDir;
        g_appDataDir = g_packageDataDir = testenv::SandboxDir() + "/own";
        DeviceMgr::SetProgramFolder(testenv::SandboxDir() + "/program");
        const QString shared = WriteFile("deviceresource/kelvar/preseteq.json", OnePreset({{"name_en", "Shared"}}));
        QCOMPARE(EqPresetFilePath("kelvar"), testenv::SandboxDir() + "/program/data/preseteq/default.json");
        const QString own = WriteFile("own/deviceresource/kelvar/preseteq.json", OnePreset({{"name_en", "Own"}}));
        QCOMPARE(EqPresetFilePath("kelvar"), own);

        EqPresetSet set;
        QVERIFY(QFile::remove(shared));
        QCOMPARE(::mkfifo(QFile::encodeName(shared).constData(), 0600), 0);
        QVERIFY(!LoadEqPresetFile(shared, EqPageKind::Graphic, "render", 0, set));
        QCOMPARE(LogCapture::Count("a FIFO"), 1);
        QVERIFY(QFile::remove(shared));
        WriteFile("deviceresource/kelvar/preseteq.json", QByteArray(5 * 1024 * 1024, ' '));
        QVERIFY(!LoadEqPresetFile(shared, EqPageKind::Graphic, "render", 0, set));
        QCOMPARE(LogCapture::Count("more than"), 1);
        g_appDataDir = savedAppData;
        g_packageDataDir = savedPackageData;
    }

    void graphicMissingLabelsReadError()
    {
        const EqPresetSet set
            = Parse(OnePreset({}, {{"band_count", 10}, {"precision", 10}, {"band_value", QJsonArray{"A", "B", "C"}}}),
                    EqPageKind::Graphic);
        QCOMPARE(set.bandLabels,
                 QStringList({"A", "B", "C", "Error", "Error", "Error", "Error", "Error", "Error", "Error"}));
    }

    void unparsableFileReadsAsEmpty()
    {
        const QString path = WriteFile("broken.json", "{\"render\": {\"band_count\": 10,");
        EqPresetSet set;
        set.maxDb = 7; // to see it replaced by the defaults
        QVERIFY(LoadEqPresetFile(path, EqPageKind::Graphic, "render", 0, set));
        QCOMPARE(set.maxDb, 20);
        QCOMPARE(set.bandLabels, DefaultEqBandLabels());
        for (const auto& list : set.entries)
            QVERIFY(list.isEmpty());
        QCOMPARE(LogCapture::Count("does not parse"), 1);
    }

    void shortRows()
    {
        const QJsonObject preset{{"eqs", QJsonArray() << QJsonArray{1, 2, 3, 4, 5}}};
        const EqPresetSet graphic = Parse(OnePreset(preset), EqPageKind::Graphic);
        QCOMPARE(graphic.entries[0][0].gainSets[0], QList<float>({1, 2, 3, 4, 5, 0, 0, 0, 0, 0}));

        // Obelyx: "qsvalue" for the bands a row sets; the rest keep the constructed Q.
        const EqPresetSet obelyx = Parse(OnePreset(preset, {{"band_count", 10}, {"qsvalue", 1.0}}), EqPageKind::Obelyx);
        const EqConfig& o = obelyx.entries[0][0].configs.at(0);
        const EqConfig alternative(false);
        for (int band = 0; band < 10; ++band) {
            QCOMPARE(o.gains[band], band < 5 ? float(band + 1) : 0.0f);
            QCOMPARE(o.qs[band], band < 5 ? 1.0f : 0.7f);
            QCOMPARE(o.frequencies[band], alternative.frequencies[band]);
        }
        QCOMPARE(o.globalGain, 0.0f);
        // Without "qsvalue" the bands a row sets take 0.7.
        const EqPresetSet plain = Parse(OnePreset(preset, {{"band_count", 10}}), EqPageKind::Obelyx);
        QCOMPARE(plain.entries[0][0].configs.at(0).qs[0], 0.7f);

        // THX: standard-layout records, no "qsvalue", no band-count rule.
        const EqPresetSet thx = Parse(OnePreset(preset, {}), EqPageKind::Thx);
        const EqConfig& t = thx.entries[0][0].configs.at(0);
        QCOMPARE(t.gains[4], 5.0f);
        QCOMPARE(t.gains[5], 0.0f);
        QCOMPARE(t.qs[0], 1.4f);
        QCOMPARE(t.frequencies[9], quint16(16000));
        QCOMPARE(t.globalGain, 12.0f);
    }

    void parametricBandValues()
    {
        QFile file(Fixture("full.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const EqPresetSet set = Parse(file.readAll(), EqPageKind::Thx, 1);
        const EqEntry& fps = set.entries[0][0];
        QVERIFY(fps.gainSets.isEmpty());
        QCOMPARE(fps.configs.size(), 2);
        QCOMPARE(fps.configs[1].frequencies[9], quint16(12000));
        QCOMPARE(fps.configs[0].qs[5], 1.0f);
        QCOMPARE(fps.configs[1].qs[0], 2.0f);
        QCOMPARE(fps.configs[0].globalGain, -3.0f);
        QCOMPARE(fps.configs[1].globalGain, 1.5f);
        QCOMPARE(fps.configs[1].gains[9], -3.0f);
        // No "frequency", "q" or "globalGain": the layout's own.
        EqConfig moba(true);
        const float gains[10] = {3, 2, 1, 0, 0, 0, 1, 2, 3, 4};
        std::copy(std::begin(gains), std::end(gains), moba.gains.begin());
        QCOMPARE(set.entries[0][1].configs[0], moba);
    }

    // Downloaded values held to what the pages can show and send; rows without a band set skipped.
    void parametricValuesClamped_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("frequency");
        QTest::addColumn<double>("q");
        QTest::addColumn<int>("storedFrequency");
        QTest::addColumn<float>("storedQ");
        const int obelyx = int(EqPageKind::Obelyx), thx = int(EqPageKind::Thx);
        QTest::newRow("1000.9 Hz is 1000") << thx << 1000.9 << 2.0 << 1000 << 2.0f;
        QTest::newRow("1000.9 Hz is 1000, Obelyx") << obelyx << 1000.9 << 2.0 << 1000 << 2.0f;
        QTest::newRow("70000 Hz does not wrap") << thx << 70000.0 << 2.0 << 20000 << 2.0f;
        QTest::newRow("70000 Hz does not wrap, Obelyx") << obelyx << 70000.0 << 2.0 << 16000 << 2.0f;
        QTest::newRow("1e300 Hz") << thx << 1e300 << 2.0 << 20000 << 2.0f;
        QTest::newRow("0 Hz") << thx << 0.0 << 2.0 << 20 << 2.0f;
        QTest::newRow("negative Hz, Obelyx") << obelyx << -5.0 << 2.0 << 32 << 2.0f;
        QTest::newRow("Q 0") << thx << 1000.0 << 0.0 << 1000 << 0.1f;
        QTest::newRow("Q 0, Obelyx") << obelyx << 1000.0 << 0.0 << 1000 << 0.3f;
        QTest::newRow("Q 50") << thx << 1000.0 << 50.0 << 1000 << 10.0f;
        QTest::newRow("Q 0.1 kept") << thx << 1000.0 << 0.1 << 1000 << 0.1f;
    }
    void parametricValuesClamped()
    {
        QFETCH(int, kind);
        QFETCH(double, frequency);
        QFETCH(double, q);
        QFETCH(int, storedFrequency);
        QFETCH(float, storedQ);
        const QJsonObject preset{{"eqs", QJsonArray() << QJsonArray{1, 1}},
                                 {"frequency", QJsonArray{QJsonArray{frequency}, QJsonArray{500}, QJsonArray{600}}},
                                 {"q", QJsonArray{QJsonArray{q}, QJsonArray{3}}},
                                 {"globalGain", QJsonArray{2, 4, 6}}};
        const EqPresetSet set = Parse(OnePreset(preset), EqPageKind(kind));
        const QList<EqConfig>& configs = set.entries[0][0].configs;
        QCOMPARE(configs.size(), 1);
        QCOMPARE(configs[0].frequencies[0], quint16(storedFrequency));
        QCOMPARE(configs[0].qs[0], storedQ);
        QCOMPARE(configs[0].globalGain, 2.0f);
    }

    void thxNames_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("name");
        const QStringList names{"射击",       "FPS",  "Tir",      "Disparos", "Tiro",   "Σκοποβολή", "Шутер",
                                "Strzelanka", "슈팅", "Bắn súng", "ยิงปืน",     "Tembak", "シューター"};
        for (int i = 0; i < names.size(); ++i)
            QTest::addRow("language %d", i) << i << names[i];
        QTest::newRow("beyond the table") << 13 << "FPS";
        QTest::newRow("negative") << -1 << "FPS";
    }
    void thxNames()
    {
        QFETCH(int, language);
        QFETCH(QString, name);
        QFile file(Fixture("full.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const EqPresetSet set = Parse(file.readAll(), EqPageKind::Thx, language);
        QCOMPARE(set.entries[0][0].name, name);
        QCOMPARE(set.entries[0][0].subNames,
                 language == 0 ? QStringList({"脚步", "枪声"}) : QStringList({"Footsteps", "Gunfire"}));
    }

    void thxEmptyLanguageNameFallsBackToEnglish()
    {
        for (const QJsonObject& preset :
             {QJsonObject{{"name_en", "Racing"}, {"name_el", ""}}, QJsonObject{{"name_en", "Racing"}}}) {
            const EqPresetSet set = Parse(OnePreset(preset), EqPageKind::Thx, 5);
            QCOMPARE(set.entries[0][0].name, QString("Racing"));
        }
    }

    void obelyxRefusesOtherBandCounts_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("band_count 9") << OnePreset({{"name_en", "X"}}, {{"band_count", 9}});
        QTest::newRow("no render section") << QByteArray(R"({"capture": {"band_count": 10}})");
        QTest::newRow("unparsable") << QByteArray("not json");
    }
    void obelyxRefusesOtherBandCounts()
    {
        QFETCH(QByteArray, json);
        const QString path = WriteFile("obelyx.json", json);
        EqPresetSet set;
        QVERIFY(!LoadEqPresetFile(path, EqPageKind::Obelyx, "render", 1, set));
        for (const auto& list : set.entries)
            QVERIFY(list.isEmpty());
        QCOMPARE(LogCapture::Errors(),
                 QStringList{QStringLiteral("Error loading device file: %1, Band count not equals to 10").arg(path)});
    }

    void selectedSubEq()
    {
        EqEntry entry;
        entry.standardBands = true;
        EqConfig& created = entry.SelectedSubEq();
        QCOMPARE(entry.configs.size(), 1);
        QCOMPARE(created, EqConfig(true));
        created.gains[0] = 5.0f; // the reference is the stored band set
        QCOMPARE(entry.configs[0].gains[0], 5.0f);

        EqConfig second;
        second.gains[1] = 2.0f;
        entry.configs.append(second);
        entry.currentSub = 1;
        QCOMPARE(entry.SelectedSubEq().gains[1], 2.0f);
        for (int out : {-1, 2, 7}) {
            entry.currentSub = out;
            QCOMPARE(entry.SelectedSubEq().gains[0], 5.0f);
            QCOMPARE(entry.currentSub, 0);
            QCOMPARE(entry.configs.size(), 2);
        }

        EqEntry obelyx; // the alternative layout when made on the Obelyx page
        QCOMPARE(obelyx.SelectedSubEq().qs[0], 0.7f);
    }

    // The program's default file, and the simulated packages made from it in the form of each
    // model's page: several presets per category, named in both languages, one name per band set,
    // gains inside the page's range.
    void shippedPresets_data()
    {
        QTest::addColumn<QString>("descriptor"); // empty: the default file itself
        QTest::addColumn<int>("page");
        QTest::newRow("default, graphic") << QString() << int(EqPageKind::Graphic);
        QTest::newRow("default, obelyx") << QString() << int(EqPageKind::Obelyx);
        QTest::newRow("default, thx") << QString() << int(EqPageKind::Thx);
        QTest::newRow("chip headset package") << "009_strelvo.json" << int(EqPageKind::Graphic);
        QTest::newRow("obelyx package") << "006_obelyx.json" << int(EqPageKind::Obelyx);
        QTest::newRow("thx package") << "007_brenlowthx.json" << int(EqPageKind::Thx);
    }
    void shippedPresets()
    {
        QFETCH(QString, descriptor);
        QFETCH(int, page);
        const auto kind = EqPageKind(page);
        QFile file(testenv::SourceDir() + "/data/preseteq/default.json");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray json = file.readAll();
        const QJsonObject defaults = QJsonDocument::fromJson(json).object();
        QVERIFY(!defaults.isEmpty());
        if (!descriptor.isEmpty()) {
            const QJsonObject d = ReadObject(testenv::SourceDir() + "/data/devices/" + descriptor);
            QVERIFY(!d.isEmpty());
            json = simresources::PresetEqFile(simresources::PresetEqFormOf(d), defaults);
        }
        for (int language : {0, 1}) {
            EqPresetSet set;
            QString failure;
            QVERIFY2(ParseEqPresets(json, kind, "render", language, set, &failure), qPrintable(failure));
            const float range = kind == EqPageKind::Graphic ? float(set.maxDb) : 12.0f;
            for (int type = 0; type < EqPresetSet::kCategories; ++type) {
                QVERIFY(set.entries[type].size() >= 3);
                for (const EqEntry& e : set.entries[type]) {
                    QVERIFY(!e.nameEn.isEmpty() && !e.nameZh.isEmpty());
                    QCOMPARE(e.name, language == 0 ? e.nameZh : e.nameEn);
                    const qsizetype sets = kind == EqPageKind::Graphic ? e.gainSets.size() : e.configs.size();
                    QVERIFY2(sets >= 1 && sets <= 3, qPrintable(e.nameEn)); // three sub-preset buttons
                    QCOMPARE(e.subNames.size(), sets);
                    for (const QString& sub : e.subNames)
                        QVERIFY(!sub.isEmpty());
                    for (const QList<float>& gains : e.gainSets)
                        for (float g : gains)
                            QVERIFY(std::abs(g) <= range);
                    for (const EqConfig& c : e.configs)
                        for (float g : c.gains)
                            QVERIFY(std::abs(g) <= range);
                }
            }
            // The flat equaliser is no preset: switching on must change the sound.
            const EqEntry& first = set.entries[0][0];
            if (kind == EqPageKind::Graphic)
                QVERIFY(first.gainSets[0] != QList<float>(10, 0.0f));
        }
        const EqPresetSet english = Parse(json, kind);
        const EqEntry& fps = english.entries[0][0];
        if (kind == EqPageKind::Graphic) {
            QCOMPARE(english.precision, 10); // whole dB, as the chips take them
            QCOMPARE(english.maxDb, 12);
            QCOMPARE(english.bandLabels.first(), QString(descriptor.isEmpty() ? "30Hz" : "31Hz"));
            const EqPresetSet capture = Parse(json, kind, 1, "capture");
            QCOMPARE(capture.bandCount, 10);
            QCOMPARE(capture.bandLabels.first(), QString("100Hz"));
        } else if (!descriptor.isEmpty()) {
            // The package's own band layout, Q and global gain reach the page.
            const EqConfig constructed(kind == EqPageKind::Thx);
            const EqConfig& c = fps.configs[0];
            QCOMPARE(c.frequencies, constructed.frequencies);
            QVERIFY(c.qs != constructed.qs);
            QCOMPARE(c.globalGain, kind == EqPageKind::Thx ? 12.0f : -2.0f);
        }
    }

    void packageFormFollowsTheEqualiserPage_data()
    {
        QTest::addColumn<QJsonObject>("descriptor");
        QTest::addColumn<int>("form");
        const auto model = [](const char* provider, QJsonObject caps) {
            return QJsonObject{{"api", QJsonObject{{"provider", provider}}}, {"capabilities", caps}};
        };
        using simresources::PresetEqForm;
        QTest::newRow("c_media") << model("c_media", {{"eq", true}}) << int(PresetEqForm::Graphic);
        QTest::newRow("cm_xear") << model("cm_xear", {{"eq", true}}) << int(PresetEqForm::Graphic);
        QTest::newRow("thx") << model("thx", {{"eq", true}}) << int(PresetEqForm::Thx);
        QTest::newRow("thx, local") << model("thx", {{"eq", true}, {"Local_eq", true}}) << int(PresetEqForm::Obelyx);
        QTest::newRow("no driver") << model("", {{"eq", true}}) << int(PresetEqForm::Obelyx);
        QTest::newRow("no equaliser") << model("c_media", {{"main_volume", true}}) << int(PresetEqForm::None);
    }
    void packageFormFollowsTheEqualiserPage()
    {
        QFETCH(QJsonObject, descriptor);
        QFETCH(int, form);
        const auto found = simresources::PresetEqFormOf(descriptor);
        QCOMPARE(int(found), form);
        QCOMPARE(simresources::PresetEqFile(found, {{"render", QJsonObject{}}}).isEmpty(),
                 found == simresources::PresetEqForm::None);
    }

    void recordJson()
    {
        EqConfig c(true);
        c.gains[2] = -3.5f;
        const QByteArray text = QJsonDocument(EqConfigToJson(c)).toJson(QJsonDocument::Compact);
        QCOMPARE(text, QByteArray(R"({"frequency":[32,63,125,250,500,1000,2000,4000,8000,16000],)"
                                  R"("gain":[0,0,-3.5,0,0,0,0,0,0,0],"globalGain":12,)"
                                  R"("q":[1.399999976158142,1.399999976158142,1.399999976158142,)"
                                  R"(1.399999976158142,1.399999976158142,1.399999976158142,1.399999976158142,)"
                                  R"(1.399999976158142,1.399999976158142,1.399999976158142]})"));
        QVERIFY(QJsonDocument(EqConfigToJson(EqConfig())).toJson().contains("0.699999988079071"));
    }
};

QTEST_GUILESS_MAIN(TestEqPresets)
#include "tst_eq_presets.moc"
