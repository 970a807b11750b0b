// The user-equaliser file, the commands on the user list and the edit history, over a small page
// that implements the shared interface.
#include "pages/eq/CustomEQItem.h"
#include "pages/eq/EqEditHistory.h"
#include "pages/eq/EqUserCommands.h"
#include "pages/eq/EqUserFile.h"

#include "common/ProcessPaths.h"
#include "common/StoredFile.h"
#include "support/LogCapture.h"
#include "support/ScriptedNotifier.h"
#include "support/TestEnv.h"
#include "widgets/ModalAnswerHook.h"

#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QSpacerItem>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace {
// A page of any kind: its user list, the list's widgets and counters of what it was asked to do.
class FakePage : public QObject, public EqParametricHost {
public:
    explicit FakePage(EqPageKind kind) : kind(kind), current(kind == EqPageKind::Thx)
    {
        group = new QButtonGroup(this);
        layout = new QVBoxLayout(&panel);
        layout->addStretch();
        scope.kind = kind;
        scope.deviceId = "dev";
        scope.profileKey = "k";
    }
    QObject* HostObject() override { return this; }
    EqPageKind HostKind() const override { return kind; }
    QList<EqEntry>& UserEntries() override { return entries; }
    QButtonGroup* UserButtonGroup() const override { return group; }
    QBoxLayout* UserListLayout() const override { return layout; }
    EqEntry NewUserEntry(const QString& name) const override
    {
        EqEntry e;
        e.name = name;
        e.gainSets.append(gains);
        e.configs.append(current);
        return e;
    }
    void UserSelectionChanged(bool apply) override
    {
        selections.append(apply);
        selectIndex = -1;
        if (group->checkedButton())
            selectIndex = group->buttons().indexOf(group->checkedButton());
    }
    void SaveSelfDefineEQ(EqSave kind = EqSave::Action) override
    {
        ++saves;
        WriteEqUserFile(scope, entries, {}, kind);
    }
    EqConfig& CurrentConfig() override { return current; }
    int SelectType() const override { return selectType; }
    int SelectIndex() const override { return selectIndex; }
    void ShowAppliedConfig() override { ++shows; }
    void WriteAllBands() override { ++writes; }

    CustomEQItem* Item(int i) const { return static_cast<CustomEQItem*>(group->buttons().value(i)); }
    QStringList Names() const
    {
        QStringList n;
        for (const EqEntry& e : entries)
            n.append(e.name);
        return n;
    }

    EqPageKind kind;
    QWidget panel;
    QButtonGroup* group;
    QVBoxLayout* layout;
    QList<EqEntry> entries;
    QList<float> gains = QList<float>(10, 0.0f);
    EqConfig current;
    EqUserFileScope scope;
    int selectType = 3;
    int selectIndex = -1;
    QList<bool> selections;
    int saves = 0, shows = 0, writes = 0;
};

QString UserFolder() { return g_appDataDir + "/SelfDefineEq/"; }

bool WriteText(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

QByteArray ReadText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QJsonArray ArrayOf(const QString& path, const char* key)
{
    return QJsonDocument::fromJson(ReadText(path)).object().value(key).toArray();
}

// The one copy MoveStoredFileAside kept of `path`; empty when there is none or more than one.
QString KeptCopy(const QString& path)
{
    const QFileInfo info(path);
    const QStringList kept = info.dir().entryList({info.fileName() + kDamagedSuffix + "*"}, QDir::Files);
    return kept.size() == 1 ? info.dir().filePath(kept.first()) : QString();
}

EqEntry GraphicEntry(const QString& name, int count, float gain)
{
    EqEntry e;
    e.name = name;
    e.gainSets.append(QList<float>(count, gain));
    return e;
}
} // namespace

class TestEqUser : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        testenv::InitPathsInSandbox();
        LogCapture::Install();
    }
    void init()
    {
        // What an earlier case told the user reaches no later case's notifier.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        QDir(g_appDataDir).removeRecursively();
        QDir().mkpath(g_appDataDir);
        LogCapture::Clear();
    }

    // --- the file -----------------------------------------------------------------------------

    void fileNames_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("capture");
        QTest::addColumn<bool>("newProfile");
        QTest::addColumn<bool>("isDefault");
        QTest::addColumn<QStringList>("names");
        const QString n = "SelfDefineEq/SelfDefineEq_dev_k_render.json";
        const QString o1 = "SelfDefineEq/SelfDefineEq_dev_render.json";
        const QString o2 = "dev/SelfDefineEq.json";
        QTest::newRow("graphic render") << int(EqPageKind::Graphic) << false << false << false << QStringList{n, o2};
        QTest::newRow("graphic capture") << int(EqPageKind::Graphic) << true << false << false
                                         << QStringList{"SelfDefineEq/SelfDefineEq_dev_k_capture.json",
                                                        "dev/SelfDefineEq_mic.json"};
        QTest::newRow("graphic new profile") << int(EqPageKind::Graphic) << false << true << false << QStringList{n};
        QTest::newRow("graphic new default profile")
            << int(EqPageKind::Graphic) << false << true << true << QStringList{n, o2};
        QTest::newRow("obelyx") << int(EqPageKind::Obelyx) << false << false << false << QStringList{n, o1};
        // The parametric pages have no microphone form: their endpoint word stays "render".
        QTest::newRow("thx capture flag") << int(EqPageKind::Thx) << true << false << false << QStringList{n, o1, o2};
    }
    void fileNames()
    {
        QFETCH(int, kind);
        QFETCH(bool, capture);
        QFETCH(bool, newProfile);
        QFETCH(bool, isDefault);
        QFETCH(QStringList, names);
        EqUserFileScope scope{EqPageKind(kind), "dev", "k", capture, newProfile, isDefault, 10};
        QStringList got;
        for (const auto& c : EqUserFileCandidates(scope))
            got.append(c.path.mid(g_appDataDir.size() + 1));
        QCOMPARE(got, names);
    }

    void unsafeKeysTouchNoFile_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("slash") << "../x/y";
        QTest::newRow("backslash") << "a\\b";
        QTest::newRow("dots") << "a..b";
        QTest::newRow("empty") << "";
    }
    void unsafeKeysTouchNoFile()
    {
        QFETCH(QString, key);
        EqUserFileScope scope{EqPageKind::Graphic, "dev", key, false, false, false, 10};
        QVERIFY(EqUserFilePath(scope).isEmpty());
        QVERIFY(!WriteEqUserFile(scope, {GraphicEntry("A", 10, 1)}));
        QVERIFY(!QDir(UserFolder()).exists() || QDir(UserFolder()).isEmpty());
        EqUserFileContent content;
        QVERIFY(ReadEqUserFile(scope, content));
        QVERIFY(content.entries.isEmpty());
    }

    void olderFileIsReadAndNeverWritten()
    {
        const QByteArray older = R"({"eqs":[{"name":"Old","values":[1,2,3,4,5,6,7,8,9,10]}]})";
        const QString olderPath = g_appDataDir + "/dev/SelfDefineEq.json";
        QVERIFY(WriteText(olderPath, older));
        EqUserFileScope scope{EqPageKind::Graphic, "dev", "k", false, false, false, 10};
        EqUserFileContent content;
        QVERIFY(ReadEqUserFile(scope, content));
        QCOMPARE(content.entries.size(), 1);
        QCOMPARE(content.entries[0].gainSets[0][9], 10.0f);
        QVERIFY(WriteEqUserFile(scope, content.entries));
        QCOMPARE(ReadText(olderPath), older);
        QCOMPARE(ArrayOf(EqUserFilePath(scope), "eqs").size(), 1);
        // A new profile ignores the older file even though it exists.
        scope.newProfile = true;
        scope.profileKey = "k2";
        QVERIFY(ReadEqUserFile(scope, content));
        QVERIFY(content.entries.isEmpty());
    }

    void graphicEntriesAreFilteredAndMismatchedKept()
    {
        const QByteArray text = R"({"eqs":[
            {"name":"Ten","values":[1,2,3,4,5,6,7,8,9,"x"]},
            {"name":"Five","values":[1,2,3,4,5]},
            {"values":[1,2,3,4,5,6,7,8,9,10]},
            {"name":"Empty","values":[]},
            {"name":"Huge","values":[1e300,0,0,0,0,0,0,0,0,0]}, 7]})";
        EqUserFileContent content;
        QVERIFY(ParseEqUserFile(text, EqPageKind::Graphic, EqUserFileFormat::Graphic, 10, content));
        QCOMPARE(content.entries.size(), 2);
        QCOMPARE(content.entries[0].gainSets[0][9], 0.0f); // a non-number reads as 0
        QVERIFY(std::isfinite(content.entries[1].gainSets[0][0]));
        QCOMPARE(content.mismatched.size(), 1);
        // Written back after the shown entries, with its own count.
        const QJsonArray eqs = QJsonDocument::fromJson(
                                   EqUserFileText(EqPageKind::Graphic, content.entries, content.mismatched))
                                   .object()["eqs"]
                                   .toArray();
        QCOMPARE(eqs.size(), 3);
        QCOMPARE(eqs[2].toObject()["name"].toString(), QString("Five"));
        QCOMPARE(eqs[2].toObject()["values"].toArray().size(), 5);
    }

    void parametricEntries()
    {
        const QByteArray text = R"({"preseteqs":[
            {"gain":[1,1,1,1,1,1,1,1,1,1,1],"q":[2,2,2,2,2,2,2,2,2,2],"globalGain":3,
             "frequency":[10,20,30,40,50,60,70,80,90,1.5]}]})";
        EqUserFileContent thx, obelyx;
        QVERIFY(ParseEqUserFile(text, EqPageKind::Thx, EqUserFileFormat::Parametric, 10, thx));
        QVERIFY(ParseEqUserFile(text, EqPageKind::Obelyx, EqUserFileFormat::Parametric, 10, obelyx));
        QCOMPARE(thx.entries.size(), 1);
        const EqConfig& t = thx.entries[0].configs[0];
        QCOMPARE(thx.entries[0].name, QString()); // taken with an empty name
        QCOMPARE(t.gains[0], 0.0f);               // eleven gains: the constructed ones stay
        QCOMPARE(t.qs[0], 2.0f);
        QCOMPARE(t.frequencies[0], quint16(10));
        QCOMPARE(t.frequencies[9], quint16(0)); // not a whole number
        QCOMPARE(t.globalGain, 12.0f);          // the THX page does not read it
        QCOMPARE(obelyx.entries[0].configs[0].globalGain, 3.0f);
        // Written as 32-bit values widened, integers for frequencies.
        const QJsonObject o = QJsonDocument::fromJson(EqUserFileText(EqPageKind::Thx, thx.entries))
                                  .object()["preseteqs"]
                                  .toArray()[0]
                                  .toObject();
        QCOMPARE(o.keys(), (QStringList{"frequency", "gain", "globalGain", "name", "q"}));
        QCOMPARE(o["globalGain"].toDouble(), 12.0);
    }

    void thxReadsOlderGraphicFile()
    {
        QVERIFY(WriteText(
            g_appDataDir + "/dev/SelfDefineEq.json",
            R"({"eqs":[{"name":"Ten","values":[1,2,3,4,5,6,7,8,9,10]},{"name":"Nine","values":[1,2,3,4,5,6,7,8,9]}]})"));
        EqUserFileScope scope{EqPageKind::Thx, "dev", "k", false, false, false, 10};
        EqUserFileContent content;
        QVERIFY(ReadEqUserFile(scope, content));
        QCOMPARE(content.entries.size(), 1);
        QCOMPARE(content.entries[0].configs[0].gains[9], 10.0f);
        QCOMPARE(content.entries[0].configs[0].frequencies[9], quint16(16000));
    }

    void unparsableFileIsKept()
    {
        ScriptedNotifier notifier;
        EqUserFileScope scope{EqPageKind::Graphic, "dev", "k", false, false, false, 10};
        const QString path = EqUserFilePath(scope);
        const QByteArray broken = "{\"eqs\":[{\"name\":\"A\",";
        QVERIFY(WriteText(path, broken));
        EqUserFileContent content;
        QVERIFY(!ReadEqUserFile(scope, content));
        QVERIFY(content.entries.isEmpty());
        QVERIFY(LogCapture::Contains("Parse file " + path + ", error: "));
        const QString kept = KeptCopy(path);
        QCOMPARE(ReadText(kept), broken);
        QCOMPARE(notifier.Told().size(), 1);
        // The next write starts a fresh file; the moved copy stays.
        QVERIFY(WriteEqUserFile(scope, {GraphicEntry("B", 10, 1)}));
        QCOMPARE(ReadText(kept), broken);
        // When it cannot be moved aside, it is never written over.
        QVERIFY(WriteText(path, broken));
        QVERIFY(!WriteEqUserFile(scope, {GraphicEntry("C", 10, 1)}));
        QCOMPARE(ReadText(path), broken);
    }

    // A damaged current file never loses what it held: it is kept aside with a Warning, the page
    // shows what had the right type, the user is told once, and nothing else stored changes.
    void damagedFile_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("content"); // empty: 50 MB
        QTest::addColumn<QString>("why");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("told");
        const QString none = "Your custom EQs could not be read.";
        const QString some = "Part of your custom EQ file could not be read; what could be read is shown.";
        const int graphic = int(EqPageKind::Graphic);
        const int obelyx = int(EqPageKind::Obelyx);
        QTest::newRow("garbage") << graphic << QByteArray("\x1f\x8b\x08\0garbage\xff") << "parse error" << QStringList{}
                                 << none;
        const QByteArray good = R"({"eqs":[{"name":"A","values":[1,2,3,4,5,6,7,8,9,10]},)"
                                R"({"name":"B","values":[1,2,3,4,5,6,7,8,9,10]}]})";
        QTest::newRow("cut in half") << graphic << good.left(good.size() / 2) << "parse error" << QStringList{} << none;
        QTest::newRow("50 MB") << graphic << QByteArray() << "more than" << QStringList{} << none;
        QTest::newRow("graphic, wrong types")
            << graphic
            << QByteArray(R"({"eqs":[{"name":"A","values":[1,2,3,4,5,6,7,8,9,10]},{"name":12345,"values":[1]},)"
                          R"({"name":"C","values":[1,"2",3,4,5,6,7,8,9,10]},"D"]})")
            << "fields of the wrong type: eqs[1].name, eqs[2].values, eqs[3]" << QStringList{"A", "C"} << some;
        QTest::newRow("graphic, list of the wrong type") << graphic << QByteArray(R"({"eqs":{"name":"A"}})")
                                                         << "fields of the wrong type: eqs" << QStringList{} << some;
        QTest::newRow("parametric, wrong types")
            << obelyx
            << QByteArray(R"({"preseteqs":[{"name":"P","gain":[1,1,1,1,1,1,1,1,1,1],"globalGain":"loud"},)"
                          R"({"name":"Q","q":"sharp","frequency":[1,2,3,4,5,6,7,8,9,true]}]})")
            << "preseteqs[0].globalGain, preseteqs[1].q, preseteqs[1].frequency" << QStringList{"P", "Q"} << some;
    }
    void damagedFile()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, content);
        QFETCH(QString, why);
        QFETCH(QStringList, names);
        QFETCH(QString, told);
        ScriptedNotifier notifier;
        EqUserFileScope scope{EqPageKind(kind), "dev", "k", false, false, false, 10};
        const QString path = EqUserFilePath(scope);
        if (content.isEmpty()) {
            QVERIFY(WriteText(path, "{}"));
            QFile big(path);
            QVERIFY(big.resize(50 * 1024 * 1024));
        } else {
            QVERIFY(WriteText(path, content));
        }
        const QString other = UserFolder() + "SelfDefineEq_dev_other_render.json";
        const QByteArray otherText = R"({"eqs":[{"name":"O","values":[0,0,0,0,0,0,0,0,0,0]}]})";
        QVERIFY(WriteText(other, otherText));

        EqUserFileContent read;
        QCOMPARE(ReadEqUserFile(scope, read), !names.isEmpty() || why.startsWith("fields"));
        QStringList shown;
        for (const EqEntry& e : read.entries)
            shown << e.name;
        QCOMPARE(shown, names);
        const QString kept = KeptCopy(path);
        QVERIFY(!QFile::exists(path));
        if (content.isEmpty())
            QCOMPARE(QFileInfo(kept).size(), 50 * 1024 * 1024);
        else
            QCOMPARE(ReadText(kept), content);
        const QString warnings = LogCapture::Lines(el::Level::Warning).join('\n');
        QVERIFY2(warnings.contains("The equaliser file " + path + " cannot be used (") && warnings.contains(why),
                 qPrintable(warnings));
        QCOMPARE(notifier.Told().size(), 1);
        QVERIFY2(notifier.Told()[0].text.startsWith(told), qPrintable(notifier.Told()[0].text));
        QVERIFY(notifier.Told()[0].text.contains(QDir::toNativeSeparators(kept)));

        // What was read is written back under the current name; the kept copy and the other file stay.
        QVERIFY(WriteEqUserFile(scope, read.entries, read.mismatched));
        EqUserFileContent again;
        QVERIFY(ReadEqUserFile(scope, again));
        QCOMPARE(again.entries.size(), names.size());
        QCOMPARE(notifier.Told().size(), 1);
        QCOMPARE(ReadText(other), otherText);
        QCOMPARE(QFileInfo(path).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    }

    // An older file is read only: one with fields of the wrong type is read for what it holds,
    // logged, and left where it is.
    void olderFileWithWrongTypesStays()
    {
        ScriptedNotifier notifier;
        const QString older = g_appDataDir + "/dev/SelfDefineEq.json";
        const QByteArray text = R"({"eqs":[{"name":"A","values":[1,2,3,4,5,6,7,8,9,10]},{"name":7,"values":[1]}]})";
        QVERIFY(WriteText(older, text));
        EqUserFileScope scope{EqPageKind::Graphic, "dev", "k", false, false, false, 10};
        EqUserFileContent content;
        QVERIFY(ReadEqUserFile(scope, content));
        QCOMPARE(content.entries.size(), 1);
        QCOMPARE(ReadText(older), text);
        QVERIFY(
            LogCapture::Contains("The older equaliser file " + older + " has fields of the wrong type: eqs[1].name"));
        QVERIFY(notifier.Told().isEmpty());
    }

    void loadDoesNotDependOnTheDeviceFolder()
    {
        EqUserFileScope scope{EqPageKind::Graphic, "dev", "k", false, false, false, 10};
        QVERIFY(WriteEqUserFile(scope, {GraphicEntry("A", 10, 2)}));
        QVERIFY(WriteText(g_appDataDir + "/dev", "a file where the folder would be"));
        EqUserFileContent content;
        QVERIFY(ReadEqUserFile(scope, content));
        QCOMPARE(content.entries.size(), 1);
    }

    // --- the commands ---------------------------------------------------------------------------

    void copyNames_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("copy");
        QTest::newRow("free") << QStringList{"Rock"} << "Bass"
                              << "Bass";
        QTest::newRow("first") << QStringList{"Bass"} << "Bass"
                               << "Bass(1)";
        QTest::newRow("second") << QStringList{"Bass", "Bass(1)"} << "Bass"
                                << "Bass(2)";
        QTest::newRow("gap") << QStringList{"Bass", "Bass(2)"} << "Bass"
                             << "Bass(1)";
        QTest::newRow("of a copy") << QStringList{"Bass", "Bass(1)"} << "Bass(1)"
                                   << "Bass(1)(1)";
        QTest::newRow("case") << QStringList{"bass"} << "Bass"
                              << "Bass";
        // A name holding a place marker keeps it: the number fills only the copy's own.
        QTest::newRow("place marker in the name") << QStringList{"EQ %1"} << "EQ %1"
                                                  << "EQ %1(1)";
    }
    void copyNames()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, name);
        QFETCH(QString, copy);
        QList<EqEntry> entries;
        for (const QString& n : existing)
            entries.append(GraphicEntry(n, 10, 0));
        QCOMPARE(equser::MakeCopyName(entries, name), copy);
    }

    void addPlacesCheckedItemBeforeStretch()
    {
        FakePage page(EqPageKind::Graphic);
        ScriptedModalAnswers answers;
        answers.AnswerText("A").AnswerText("B");
        page.gains[0] = 4.0f;
        QVERIFY(equser::AddSelfDefineEq(page, QString()));
        QVERIFY(equser::AddSelfDefineEq(page, QString()));
        QCOMPARE(answers.Asked()[1].existingNames, QStringList{"A"});
        QCOMPARE(answers.Asked()[1].title, QString("Add Custom EQ"));
        QCOMPARE(page.Names(), (QStringList{"A", "B"}));
        QCOMPARE(page.layout->count(), 3);
        QCOMPARE(page.layout->itemAt(1)->widget(), page.Item(1));
        QVERIFY(page.layout->itemAt(2)->spacerItem());
        QVERIFY(page.Item(1)->isChecked());
        QCOMPARE(page.selections, (QList<bool>{false, false}));
        QCOMPARE(ArrayOf(EqUserFilePath(page.scope), "eqs")[1].toObject()["values"].toArray()[0].toDouble(), 4.0);
        // Cancelled: nothing.
        QVERIFY(!equser::AddSelfDefineEq(page, QString()));
        QCOMPARE(page.entries.size(), 2);
        QCOMPARE(page.saves, 2);
    }

    void copyProposesFreeNameAndStoresCurrent()
    {
        FakePage page(EqPageKind::Graphic);
        page.entries = {GraphicEntry("A", 10, 1), GraphicEntry("B", 10, 2)};
        equser::AddCustomEqItem(page, "A", true);
        equser::AddCustomEqItem(page, "B", false);
        page.gains = QList<float>(10, 7.0f); // what A applied and the user changed since
        ScriptedModalAnswers answers;
        answers.AnswerText("B(1)"); // the proposal, unchanged
        emit page.Item(1)->sigCopyEq(page.Item(1));
        QCOMPARE(answers.Asked()[0].initialText, QString("B(1)"));
        QCOMPARE(page.Names(), (QStringList{"A", "B", "B(1)"}));
        QCOMPARE(page.entries[2].gainSets[0][0], 7.0f);
        QVERIFY(page.Item(2)->isChecked());
    }

    void copyOfUnknownItemFails()
    {
        FakePage page(EqPageKind::Thx);
        CustomEQItem stray(nullptr);
        ScriptedModalAnswers answers;
        answers.Answer(2);
        equser::CopyEq(page, &stray);
        QCOMPARE(answers.Asked().size(), 1);
        QCOMPARE(answers.Asked()[0].title, QString("Copy Failed"));
        QCOMPARE(answers.Asked()[0].text, QString("No custom EQ config selected."));
        QCOMPARE(answers.Asked()[0].cancelText, QString());
        QCOMPARE(answers.Asked()[0].focus, 1);
        QVERIFY(page.entries.isEmpty());
    }

    void deleteRemovesAndSaves()
    {
        FakePage page(EqPageKind::Graphic);
        page.entries = {GraphicEntry("A", 10, 1), GraphicEntry("B", 10, 2)};
        equser::AddCustomEqItem(page, "A", false);
        equser::AddCustomEqItem(page, "B", true);
        page.UserSelectionChanged(false);
        QPointer<CustomEQItem> b = page.Item(1);
        emit b->deleteSelf(b);
        QCOMPARE(page.Names(), QStringList{"A"});
        QCOMPARE(page.group->buttons().size(), 1);
        QCOMPARE(page.selectIndex, -1);
        QCOMPARE(ArrayOf(EqUserFilePath(page.scope), "eqs").size(), 1);
        QTRY_VERIFY(b.isNull());
        // Unknown or null buttons are ignored.
        equser::DeleteSelfDefineEq(page, nullptr);
        CustomEQItem stray(nullptr);
        equser::DeleteSelfDefineEq(page, &stray);
        QCOMPARE(page.entries.size(), 1);
    }

    void loadListsEntriesInFileOrder()
    {
        FakePage page(EqPageKind::Graphic);
        QVERIFY(WriteEqUserFile(page.scope, {GraphicEntry("A", 10, 1), GraphicEntry("B", 10, 2),
                                             GraphicEntry("C", 10, 3), GraphicEntry("Short", 4, 1)}));
        equser::AddCustomEqItem(page, "stale", true);
        QList<EqEntry> mismatched;
        equser::LoadSelfDefineEq(page, page.scope, &mismatched);
        QCOMPARE(page.Names(), (QStringList{"A", "B", "C"}));
        QCOMPARE(mismatched.size(), 1);
        QCOMPARE(page.group->buttons().size(), 3);
        QCOMPARE(page.layout->count(), 4);
        QCOMPARE(page.layout->itemAt(2)->widget(), page.Item(2));
        QVERIFY(page.layout->itemAt(3)->spacerItem());
        QVERIFY(!page.group->checkedButton());
    }

    // --- apply, reset and history ---------------------------------------------------------------

    void resetOnEqualBandSetDoesNothing_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("thx") << int(EqPageKind::Thx);
        QTest::newRow("obelyx") << int(EqPageKind::Obelyx);
    }
    void resetOnEqualBandSetDoesNothing()
    {
        QFETCH(int, kind);
        FakePage page{EqPageKind(kind)};
        EqEditHistory history(&page);
        history.SetEnabled(true);
        QSignalSpy undo(&history, &EqEditHistory::sigUndoAvailable);
        page.current = equser::ResetConfig(page.kind);
        equser::ResetEq(page, &history);
        QCOMPARE(history.UndoCount(), 0);
        QCOMPARE(undo.count(), 0);
        QCOMPARE(page.writes, 0);
        page.current.gains[3] = 5.0f;
        equser::ResetEq(page, &history);
        QCOMPARE(history.UndoCount(), 1);
        QCOMPARE(page.writes, 1);
        QCOMPARE(page.current.globalGain, 12.0f);
        history.onUndo();
        QCOMPARE(page.current.gains[3], 5.0f);
    }

    void elevenEditsAllowTenUndos()
    {
        FakePage page(EqPageKind::Thx);
        page.selectType = 0;
        EqEditHistory history(&page);
        history.SetEnabled(true);
        for (int i = 1; i <= 11; ++i) {
            history.RecordHistoryPoint();
            page.current.gains[0] = float(i);
        }
        int undos = 0;
        while (history.CanUndo()) {
            history.onUndo();
            ++undos;
        }
        QCOMPARE(undos, 10);
        QCOMPARE(page.current.gains[0], 1.0f); // before the second edit; the first is gone
        QCOMPARE(history.RedoCount(), 10);
        QCOMPARE(page.saves, 0); // a preset is selected: no file
    }

    void buttonStatesThroughEditUndoRedo()
    {
        FakePage page(EqPageKind::Obelyx);
        EqEditHistory history(&page);
        QSignalSpy undo(&history, &EqEditHistory::sigUndoAvailable);
        QSignalSpy redo(&history, &EqEditHistory::sigRedoAvailable);
        history.RecordHistoryPoint(); // before binding: nothing
        QCOMPARE(undo.count(), 0);
        history.SetEnabled(true);
        history.RecordHistoryPoint();
        page.current.gains[1] = 3.0f;
        QCOMPARE(undo.last().at(0).toBool(), true);
        QCOMPARE(redo.last().at(0).toBool(), false);
        history.onUndo();
        QCOMPARE(page.current.gains[1], 0.0f);
        QCOMPARE(undo.last().at(0).toBool(), false);
        QCOMPARE(redo.last().at(0).toBool(), true);
        history.onRedo();
        QCOMPARE(page.current.gains[1], 3.0f);
        QCOMPARE(undo.last().at(0).toBool(), true);
        QCOMPARE(redo.last().at(0).toBool(), false);
        // Undo, then a new edit: redo is gone.
        history.onUndo();
        history.RecordHistoryPoint();
        page.current.gains[1] = 6.0f;
        QCOMPARE(redo.last().at(0).toBool(), false);
        const int redoSignals = redo.count();
        history.onRedo();
        QCOMPARE(page.current.gains[1], 6.0f);
        QCOMPARE(redo.count(), redoSignals + 1);
        QCOMPARE(undo.last().at(0).toBool(), true);
        // An equal point adds nothing and says nothing.
        const int undoSignals = undo.count();
        history.RecordHistoryPoint();
        history.RecordHistoryPoint();
        QCOMPARE(history.UndoCount(), 2);
        QCOMPARE(undo.count(), undoSignals + 1);
        history.ClearHistory();
        QCOMPARE(undo.last().at(0).toBool(), false);
        QCOMPARE(redo.last().at(0).toBool(), false);
        // A stale Undo only says it cannot.
        const int redoBefore = redo.count();
        history.onUndo();
        QCOMPARE(undo.last().at(0).toBool(), false);
        QCOMPARE(redo.count(), redoBefore);
    }

    void undoOnUserEqualiserRewritesFile()
    {
        FakePage page(EqPageKind::Thx);
        page.entries = {page.NewUserEntry("U")};
        equser::AddCustomEqItem(page, "U", true);
        page.UserSelectionChanged(false);
        EqEditHistory history(&page);
        history.SetEnabled(true);
        history.RecordHistoryPoint();
        page.current.gains[2] = 9.0f;
        page.entries[0].SelectedSubEq() = page.current;
        history.onUndo();
        QCOMPARE(page.entries[0].configs[0].gains[2], 0.0f);
        QCOMPARE(page.saves, 1);
        QCOMPARE(page.writes, 1);
        QCOMPARE(ArrayOf(EqUserFilePath(page.scope), "preseteqs")[0].toObject()["gain"].toArray()[2].toDouble(), 0.0);
    }
};

QTEST_MAIN(TestEqUser)
#include "tst_eq_user.moc"
