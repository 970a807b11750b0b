// The macro manager page over a sandboxed macro folder and the fake input source: the list and
// its files, recording from injected events, inserting, moving and editing actions, and the key
// capture dialog.
#include "DeviceConnecter/HIDMgr.h"
#include "pages/macro/InsertKeyDialog.h"
#include "pages/macro/KeyboardHook.h"
#include "pages/macro/PropertyMacroMgr.h"
#include "platform/GlobalInput.h"
#include "platform/SafeFile.h"
#include "registry/DeviceMgr.h"
#include "widgets/MacroActionTableView.h"
#include "widgets/MacroDelegates.h"
#include "widgets/ModalAnswerHook.h"
#include "widgets/ReQLineEdit.h"
#include "widgets/UnitQLineEdit.h"

#include "common/StoredFile.h"
#include "common/UnsavedUserData.h"
#include "support/HoverEvents.h"
#include "support/LogCapture.h"
#include "support/NoDevicesBackend.h"
#include "support/PickedFiles.h"
#include "support/ScriptedNotifier.h"
#include "support/TestEnv.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <memory>

using namespace globalinput;

namespace {

GlobalKeyRecord KeyRec(quint32 vk, quint32 scan, quint32 flags, quint32 time = 0) { return {vk, scan, flags, time, 0}; }

GlobalMouseRecord MouseRec(quint32 time)
{
    GlobalMouseRecord r;
    r.time = time;
    return r;
}

QByteArray MacroJson(const QString& name, int play, const QList<KeyAction>& actions = {})
{
    QJsonArray bytes;
    for (uchar c : name.toUtf8())
        bytes.append(int(c));
    QJsonArray context;
    for (const KeyAction& a : actions)
        context.append(QJsonObject{{"delay", qint64(a.delay)},
                                   {"keyState", a.keyState},
                                   {"type", a.type},
                                   {"value_0", a.value_0},
                                   {"value_1", a.value_1}});
    return QJsonDocument(QJsonObject{{"PlayType", play},
                                     {"name", bytes},
                                     {"nameLenth", int(name.toUtf8().size())},
                                     {"context", context},
                                     {"contextCount", int(actions.size())}})
        .toJson();
}

bool Put(const QString& path, const QByteArray& content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

QByteArray Get(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QJsonObject ReadJson(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
}

} // namespace

class TestMacroPage : public QObject {
    Q_OBJECT
private:
    FakeGlobalInput* fake = nullptr;
    PropertyMacroMgr* page = nullptr;
    QString folder;

    PropertyMacroMgr* MakePage()
    {
        auto* p = new PropertyMacroMgr(nullptr, 0);
        p->InitUI();
        p->InitExtraUI();
        p->LoadMacros();
        return p;
    }

    MacroKey Macro(int index) const
    {
        MacroKey k;
        std::memset(&k, 0, sizeof k);
        int play = 0;
        page->GetMacroData(index, &k, &play);
        return k;
    }
    int Play(int index) const
    {
        int play = -1;
        page->GetMacroData(index, nullptr, &play);
        return play;
    }
    QStringList Names() const
    {
        QList<QString> names;
        page->GetMacroNames(names);
        return names;
    }
    int Rows() const { return page->ActionModel()->rowCount(); }
    QString Cell(int row, int column) const { return page->ActionModel()->item(row, column)->text(); }
    void SelectRow(int row)
    {
        page->ActionTable()->selectionModel()->select(page->ActionModel()->index(row, 0),
                                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Starts a recording on the selected macro with the pointer then leaving the record button.
    void StartCapturing()
    {
        page->RecordButton()->click();
        QVERIFY(page->IsRecording());
        hover::Leave(page->RecordButton());
        QVERIFY(page->IsCapturing());
    }
    void StopRecording()
    {
        hover::Enter(page->RecordButton());
        page->RecordButton()->click();
        QVERIFY(!page->IsRecording());
    }
    static void CompareAction(const KeyAction& a, int keyState, int type, int v0, int v1, quint32 delay)
    {
        QCOMPARE(int(a.keyState), keyState);
        QCOMPARE(int(a.type), type);
        QCOMPARE(int(a.value_0), v0);
        QCOMPARE(int(a.value_1), v1);
        QCOMPARE(a.delay, delay);
    }

private slots:
    void initTestCase()
    {
        testenv::InitPathsInSandbox();
        LogCapture::Install();
        QVERIFY(HIDMgr::SetBackendForTesting(std::make_shared<NoDevicesBackend>()));
        JMHidMessage::Instance();
    }

    void init()
    {
        fake = new FakeGlobalInput(this);
        SetGlobalInputForTesting(fake);
        page = MakePage();
        folder = page->Folder();
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
    }

    void cleanup()
    {
        delete page;
        page = nullptr;
        unsaved::DiscardAll(); // what a failed test left held
        SetGlobalInputForTesting(nullptr);
        delete fake;
        QDir(folder).removeRecursively();
    }

    // --- the list and its files ---

    void newMacrosGetUniqueNames()
    {
        QSignalSpy names(page, &PropertyMacroMgr::OnSetMacroName);
        page->NewMacro(QString());
        page->NewMacro(QString());
        page->ListButtons()[0]->click();
        QCOMPARE(Names(), (QStringList{"macro", "macro_1", "macro_2"}));
        QCOMPARE(names.size(), 3);
        QCOMPARE(names[0][0].toString(), QString());
        for (const QString& n : Names())
            QVERIFY(QFile::exists(folder + n + ".mac"));
        QCOMPARE(ReadJson(folder + "macro_1.mac").value("PlayType").toInt(), 1);
        QCOMPARE(page->MacroList()->currentRow(), 3);
        QCOMPARE(Play(2), 1);
    }

    void limitOfFiftyMacros()
    {
        for (int k = 0; k < 52; ++k)
            page->NewMacro(QString());
        QCOMPARE(Names().size(), 50);
        QTemporaryDir outside;
        QVERIFY(Put(outside.path() + "/in.mac", MacroJson("in", 3)));
        ScriptedModalAnswers answers;
        answers.AnswerText(outside.path() + "/in.mac");
        page->ImportMacro();
        QCOMPARE(answers.Pending(), 0);
        QCOMPARE(Names().size(), 50);
    }

    // A damaged macro file never shows as an empty macro and is never lost: it is kept aside with
    // a Warning and the user is told once; a macro whose name survived stays, with what had the
    // right type. The other macros and their files are untouched.
    void damagedMacroFiles_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: 50 MB
        QTest::addColumn<QString>("why");
        QTest::addColumn<QStringList>("names");
        const QByteArray good = MacroJson("bee", 2);
        QTest::newRow("garbage") << QByteArray("\x7f"
                                               "ELF\x02\x01\0\0garbage")
                                 << "(not a macro file)" << QStringList{"ay"};
        QTest::newRow("cut in half") << good.left(good.size() / 2) << "(not a macro file)" << QStringList{"ay"};
        QTest::newRow("50 MB") << QByteArray() << "more than" << QStringList{"ay"};
        QTest::newRow("wrong types, no name left")
            << QByteArray(R"({"PlayType":"x","context":{"a":1},"contextCount":"2","name":"bee","nameLenth":"3"})")
            << "fields of the wrong type: nameLenth, contextCount, PlayType, name, context; no name left"
            << QStringList{"ay"};
        QTest::newRow("wrong types, name kept")
            << QByteArray(R"({"PlayType":"x","context":[{"delay":"slow","keyState":1,"type":1,"value_0":4,)"
                          R"("value_1":0},7],"contextCount":2,"name":[98,101,101],"nameLenth":3})")
            << "fields of the wrong type: PlayType, context[0].delay, context[1]" << QStringList{"ay", "bee"};
    }
    void damagedMacroFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, why);
        QFETCH(QStringList, names);
        delete page;
        page = nullptr;
        const QByteArray other = MacroJson("ay", 1);
        QVERIFY(Put(folder + "ay.mac", other));
        const QString path = folder + "bee.mac";
        if (content.isEmpty()) {
            QVERIFY(Put(path, "{}"));
            QVERIFY(QFile(path).resize(50 * 1024 * 1024));
        } else {
            QVERIFY(Put(path, content));
        }
        LogCapture::Clear();
        ScriptedNotifier notifier;
        page = MakePage();
        QCOMPARE(Names(), names);
        const QStringList kept = QDir(folder).entryList({"bee.mac" + QString(kDamagedSuffix) + "*"}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        if (content.isEmpty())
            QCOMPARE(QFileInfo(folder + kept.first()).size(), 50 * 1024 * 1024);
        else
            QCOMPARE(Get(folder + kept.first()), content);
        const QString warnings = LogCapture::Lines(el::Level::Warning).join('\n');
        QVERIFY2(warnings.contains("The macro file " + path + " cannot be used (") && warnings.contains(why),
                 qPrintable(warnings));
        QCOMPARE(notifier.Told().size(), 1);
        QVERIFY(notifier.Told()[0].text.contains(QDir::toNativeSeparators(folder + kept.first())));
        QCOMPARE(Get(folder + "ay.mac"), other);
        if (names.contains("bee")) {
            // Stored anew under its name, with the defaults where the types were wrong.
            QCOMPARE(ReadJson(path).value("PlayType").toInt(), 0);
            QCOMPARE(ReadJson(path).value("context").toArray().size(), 2);
            QCOMPARE(Macro(1).context[0].delay, 0u);
            QCOMPARE(Macro(1).context[0].value_0, uint8_t(4));
        } else {
            QVERIFY(!QFile::exists(path));
        }
        // Told once: the next start meets the kept copy no more.
        delete page;
        page = MakePage();
        QCOMPARE(Names(), names);
        QCOMPARE(notifier.Told().size(), 1);
    }

    void loadOrderAndDeviceMacros()
    {
        delete page;
        QVERIFY(Put(folder + "b.mac", MacroJson("bee", 2)));
        QVERIFY(Put(folder + "A.mac", MacroJson("ay", 254)));
        QVERIFY(Put(folder + "c.MAC", MacroJson("bee", 5)));
        page = MakePage();
        QCOMPARE(Names(), (QStringList{"ay", "bee", "bee"}));
        QCOMPARE(Play(0), 254);
        QCOMPARE(page->MacroList()->currentRow(), 3); // the last file read is selected

        auto block = std::make_unique<MouseFlashDataMap>();
        std::memset(block.get(), 0, sizeof *block);
        const auto put = [&](int slot, const char* name, int param2) {
            block->MacroKeys[slot].nameLength = uint8_t(std::strlen(name));
            std::memcpy(block->MacroKeys[slot].name, name, std::strlen(name));
            block->MacroKeys[slot].contextCount = 90;
            block->Keys[slot].param2 = uint8_t(param2);
        };
        put(2, "dev", 7);
        put(5, "ay", 9);  // listed already
        put(6, "dev", 3); // the first one wins
        QSignalSpy names(page, &PropertyMacroMgr::OnSetMacroName);
        emit JMHidMessage::Instance()->deviceUpeateUIStatue(block.get());
        QCOMPARE(Names(), (QStringList{"ay", "bee", "bee", "dev"}));
        QCOMPARE(Play(3), 7);
        QCOMPARE(int(Macro(3).contextCount), 70);
        QCOMPARE(names.size(), 1);
        QVERIFY(!QFile::exists(folder + "dev.mac")); // a macro of the mouse gets its file with its first change

        // It has no file to rename yet.
        ScriptedModalAnswers answers;
        answers.Answer(2);
        page->MacroList()->item(4)->setText("devnew");
        QCOMPARE(answers.Asked().size(), 1);
        QCOMPARE(answers.Asked()[0].text, QString("Failed to rename macro file."));
        QCOMPARE(page->MacroList()->item(4)->text(), QString("dev"));
        QCOMPARE(Names()[3], QString("dev"));
    }

    // A macro of the mouse whose name no file may have keeps that name in the list and gets a
    // plain file name: its edits are kept, also after a restart.
    void deviceMacroWithNameNoFileMayHave()
    {
        page->NewMacro("a_b_c"); // the plain form of the mouse's name is taken already
        auto block = std::make_unique<MouseFlashDataMap>();
        std::memset(block.get(), 0, sizeof *block);
        const char* name = "a/b.c";
        block->MacroKeys[1].nameLength = uint8_t(std::strlen(name));
        std::memcpy(block->MacroKeys[1].name, name, std::strlen(name));
        block->MacroKeys[1].contextCount = 2;
        block->Keys[1].param2 = 1;
        emit JMHidMessage::Instance()->deviceUpeateUIStatue(block.get());
        QCOMPARE(Names(), (QStringList{"a_b_c", "a/b.c"}));
        QCOMPARE(page->MacroList()->item(2)->text(), QString("a/b.c"));

        ScriptedModalAnswers answers;
        page->MacroList()->setCurrentRow(2);
        page->CycleGroup()->button(1)->click();
        QCOMPARE(answers.Asked().size(), 0);
        const QString file = folder + "a_b_c_1.mac";
        QVERIFY(QFile::exists(file));
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 2);
        QCOMPARE(ReadJson(file).value("name").toArray().size(), int(std::strlen(name))); // the mouse's name
        QCOMPARE(ReadJson(file).value("PlayType").toInt(), 255);

        // After a restart the macro is listed once, under its name, and still saved to its file.
        delete page;
        page = MakePage();
        emit JMHidMessage::Instance()->deviceUpeateUIStatue(block.get());
        QCOMPARE(Names(), (QStringList{"a_b_c", "a/b.c"}));
        page->MacroList()->setCurrentRow(2);
        page->CycleGroup()->button(2)->click();
        QCOMPARE(ReadJson(file).value("PlayType").toInt(), 253);
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 2);

        // Renamed to a plain name, it moves to that file.
        page->MacroList()->item(2)->setText("renamed");
        QCOMPARE(answers.Asked().size(), 0);
        QCOMPARE(Names()[1], QString("renamed"));
        QVERIFY(QFile::exists(folder + "renamed.mac"));
        QVERIFY(!QFile::exists(file));
    }

    // Every save of a macro the user makes that fails is told at that action, with the macro's name
    // and the reason, and the list marks it visibly (the delegate draws the mark after the name);
    // the retries are silent, and once there is room the macro is written and the mark goes.
    void failedMacroSavesAreTold_data()
    {
        QTest::addColumn<QStringList>("made");
        QTest::addColumn<bool>("changedAgain");
        QTest::newRow("one macro") << QStringList{"m"} << false;
        QTest::newRow("a second macro") << QStringList{"m", "n"} << false;
        QTest::newRow("a second save of the same macro") << QStringList{"m"} << true;
    }
    void failedMacroSavesAreTold()
    {
        QFETCH(QStringList, made);
        QFETCH(bool, changedAgain);
        for (const QString& name : made)
            QVERIFY(QDir().mkpath(folder + name + ".mac")); // a folder where the file would go
        ScriptedNotifier notifier;
        ScriptedModalAnswers answers;
        for (const QString& name : made)
            page->NewMacro(name);
        if (changedAgain) {
            page->MacroList()->setCurrentRow(1);
            page->CycleGroup()->button(2)->click();
        }
        const QList<UserMessage> told = notifier.Told();
        QCOMPARE(told.size(), made.size() + (changedAgain ? 1 : 0));
        for (int i = 0; i < told.size(); ++i) {
            const QString name = made[std::min<int>(i, made.size() - 1)];
            QVERIFY2(told[i].text.startsWith("The macro " + name + " cannot be saved.\n"), qPrintable(told[i].text));
            QVERIFY2(told[i].text.contains("Is a directory"), qPrintable(told[i].text));
        }
        QCOMPARE(answers.Asked().size(), 0);
        QCOMPARE(Names(), made);
        for (int i = 0; i < made.size(); ++i) {
            QListWidgetItem* item = page->MacroList()->item(i + 1);
            QCOMPARE(item->text(), made[i]); // what a rename edits stays the name
            QCOMPARE(item->data(kNotSavedMarkRole).toString(), QString(" (not saved)"));
            QVERIFY(item->toolTip().startsWith("Not saved: "));
        }
        // Once there is room again the macros are written, silently, and the marks go.
        for (const QString& name : made)
            QVERIFY(QDir(folder + name + ".mac").removeRecursively());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder + made.last() + ".mac"), 10000);
        QTRY_VERIFY(QFile::exists(folder + made.first() + ".mac"));
        if (changedAgain)
            QCOMPARE(ReadJson(folder + "m.mac").value("PlayType").toInt(), 253);
        for (int i = 0; i < made.size(); ++i) {
            QCOMPARE(page->MacroList()->item(i + 1)->toolTip(), QString());
            QVERIFY(page->MacroList()->item(i + 1)->data(kNotSavedMarkRole).isNull());
        }
        QCOMPARE(notifier.Told().size(), told.size());
    }

    // What could not be saved is the program's, not the page's: it outlives the page, is listed
    // marked when a page opens again (the held state over its file's), is named by the quit
    // question, and is written once it can be, with or without a page.
    void unsavedMacrosOutliveThePage()
    {
        ScriptedNotifier notifier;
        QVERIFY(Put(folder + "n.mac", MacroJson("n", 1)));
        page->LoadMacros();
        QCOMPARE(Names(), QStringList{"n"});
        QVERIFY(QDir().mkpath(folder + "m.mac")); // a folder where the file would go
        page->NewMacro("m");
        QVERIFY(QFile::remove(folder + "n.mac"));
        QVERIFY(QDir().mkpath(folder + "n.mac"));
        page->MacroList()->setCurrentRow(1);
        page->CycleGroup()->button(2)->click(); // n's play type 253, not written
        const QList<UserMessage> told = notifier.Told();
        QCOMPARE(told.size(), 2);
        for (const UserMessage& m : told)
            QVERIFY2(m.text.endsWith("The program keeps it, marked as not saved, and saves it as soon as that is "
                                     "possible again."),
                     qPrintable(m.text));
        delete page;
        page = nullptr;
        QVERIFY(QDir().rmdir(folder + "n.mac"));
        QVERIFY(Put(folder + "n.mac", MacroJson("n", 1))); // the older file
        page = MakePage();
        QCOMPARE(Names(), (QStringList{"n", "m"}));
        QCOMPARE(Play(0), 253);
        for (int row = 1; row <= 2; ++row)
            QCOMPARE(page->MacroList()->item(row)->data(kNotSavedMarkRole).toString(), QString(" (not saved)"));
        const QStringList left = unsaved::RetryAll();
        QCOMPARE(left.size(), 1); // n was written over its file: there was room for it
        QVERIFY2(left[0].startsWith("macro m: ") && left[0].contains("Is a directory"), qPrintable(left[0]));
        QCOMPARE(ReadJson(folder + "n.mac").value("PlayType").toInt(), 253);
        QTRY_VERIFY(page->MacroList()->item(1)->data(kNotSavedMarkRole).isNull());
        QVERIFY(!page->MacroList()->item(2)->data(kNotSavedMarkRole).isNull());

        // No page at all: written once there is room.
        delete page;
        page = nullptr;
        QCOMPARE(unsaved::RetryAll().size(), 1); // the quit question names it without its page
        QVERIFY(QDir().rmdir(folder + "m.mac"));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(folder + "m.mac").isFile(), 10000);
        QVERIFY(unsaved::RetryAll().isEmpty());
        page = MakePage();
        QCOMPARE(Names(), (QStringList{"m", "n"}));
        QVERIFY(page->MacroList()->item(1)->data(kNotSavedMarkRole).isNull());

        // Deleting a macro not saved is the user's own discard: nothing of it is written later.
        QVERIFY(QDir().mkpath(folder + "o.mac"));
        page->NewMacro("o");
        page->DeleteMacro();
        QVERIFY(QDir().rmdir(folder + "o.mac"));
        QVERIFY(unsaved::RetryAll().isEmpty());
        QVERIFY(!QFile::exists(folder + "o.mac"));
        QCOMPARE(notifier.Told().size(), 3); // the retries are silent
    }

    // A macro folder that cannot be made: told in sentences, with the system's reason.
    void folderThatCannotBeMade()
    {
        ScriptedNotifier notifier;
        const QString place = QDir::cleanPath(folder);
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(Put(place, "not a folder"));
        auto restore = qScopeGuard([&] {
            QFile::remove(place);
            QDir().mkpath(folder);
        });
        page->NewMacro(QString());
        QCOMPARE(notifier.Told().size(), 1);
        const QString text = notifier.Told()[0].text;
        QVERIFY2(text.startsWith("The macro macro cannot be saved.\nThe folder ")
                     && text.contains(" cannot be made: Not a directory. The program keeps it"),
                 qPrintable(text));
    }

    // Every name that becomes a path is a plain name; others are refused with the name-rule
    // message and touch no file.
    void renameGuard_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("message");
        QTest::newRow("plain") << "my macro"
                               << "my macro" << false;
        QTest::newRow("taken") << "other"
                               << "other_1" << false;
        QTest::newRow("dash underscore cjk") << QString::fromUtf8("a-b_宏") << QString::fromUtf8("a-b_宏") << false;
        QTest::newRow("hash") << "a#b"
                              << "m" << true;
        QTest::newRow("parent path") << "../escape"
                                     << "m" << true;
        QTest::newRow("dot") << "x.y"
                             << "m" << true;
        QTest::newRow("slash") << "sub/dir"
                               << "m" << true;
        QTest::newRow("empty") << ""
                               << "m" << true;
        QTest::newRow("unchanged") << "m"
                                   << "m" << false;
    }
    void renameGuard()
    {
        QFETCH(QString, typed);
        QFETCH(QString, result);
        QFETCH(bool, message);
        page->NewMacro("other");
        page->NewMacro("m");
        QSignalSpy names(page, &PropertyMacroMgr::OnSetMacroName);
        ScriptedModalAnswers answers;
        if (message)
            answers.Answer(2);
        page->MacroList()->item(2)->setText(typed);
        QCOMPARE(page->MacroList()->item(2)->text(), result);
        QCOMPARE(Names()[1], result);
        QCOMPARE(answers.Asked().size(), message ? 1 : 0);
        QVERIFY(QFile::exists(folder + result + ".mac"));
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 2);
        QCOMPARE(QDir(folder + "..").entryList({"*.mac"}, QDir::Files).size(), 0);
        if (result != "m") {
            QCOMPARE(names.size(), 1);
            QCOMPARE(names[0][0].toString(), QString("m"));
            QVERIFY(!QFile::exists(folder + "m.mac"));
            QCOMPARE(ReadJson(folder + result + ".mac").value("name").toArray().size(), result.toUtf8().size());
        } else {
            QCOMPARE(names.size(), 0);
        }
    }

    void deleteMacro()
    {
        page->NewMacro("one");
        page->NewMacro("two");
        page->MacroList()->setCurrentRow(1);
        const QString twoPath = folder + "two.mac";
        // Play types stay with their macros.
        page->CycleGroup()->button(1)->click();
        QCOMPARE(Play(0), 255);
        QSignalSpy deleted(page, &PropertyMacroMgr::DeleteMacroKey);
        QSignalSpy names(page, &PropertyMacroMgr::OnSetMacroName);
        page->DeleteMacro();
        QCOMPARE(Names(), QStringList{"two"});
        QCOMPARE(Play(0), 1);
        QCOMPARE(deleted.size(), 1);
        QCOMPARE(QByteArray(deleted[0][0].value<MacroKey>().name, 3), QByteArray("one"));
        QCOMPARE(names[0][0].toString(), QString("one"));
        QVERIFY(!QFile::exists(folder + "one.mac"));
        QVERIFY(page->MacroList()->currentRow() <= 0); // nothing selected
        page->MacroList()->setCurrentRow(1);
        page->ListButtons()[4]->click();
        QVERIFY(Names().isEmpty());
        QVERIFY(!QFile::exists(twoPath));
        QCOMPARE(Rows(), 0);
    }

    void importAndExport()
    {
        QTemporaryDir outside;
        QVERIFY(Put(outside.path() + "/in.mac",
                    MacroJson("macro", 7, {KeyAction{0, 1, 4, 0, 50}, KeyAction{1, 1, 4, 0, 90}})));
        QVERIFY(Put(outside.path() + "/bad.mac", "{ not json"));
        QVERIFY(Put(outside.path() + "/evil.mac", MacroJson("../../evil", 1)));
        page->NewMacro(QString());
        QSignalSpy names(page, &PropertyMacroMgr::OnSetMacroName);
        // A path for each open-file question, OK for the message.
        ScriptedModalAnswers script;
        script.AnswerText(outside.path() + "/in.mac");
        page->ImportMacro();
        QCOMPARE(Names(), (QStringList{"macro", "macro_1"}));
        QCOMPARE(Play(1), 7);
        QCOMPARE(int(Macro(1).contextCount), 2);
        QCOMPARE(ReadJson(folder + "macro_1.mac").value("PlayType").toInt(), 7);
        QCOMPARE(names.size(), 1);

        script.AnswerText(outside.path() + "/bad.mac").Answer(2);
        page->ImportMacro(); // adds no empty macro, and says why
        QCOMPARE(Names().size(), 2);
        QCOMPARE(script.Asked().last().title, QString("Error"));
        QCOMPARE(script.Asked().last().text, QString("bad.mac is not a macro file that can be imported."));

        script.AnswerText(outside.path() + "/evil.mac").Answer(2);
        page->ImportMacro();
        QCOMPARE(Names().size(), 2);
        QCOMPARE(script.Asked().last().title, QString("Hint"));
        QVERIFY(!QFile::exists(QDir(folder).absoluteFilePath("../../evil.mac")));

        script.AnswerText(QString()); // cancelled
        page->ImportMacro();
        QCOMPARE(Names().size(), 2);

        QTemporaryDir target;
        script.AnswerText(target.path()).Answer(2);
        page->ExportMacro();
        QCOMPARE(ReadJson(target.path() + "/macro_1.mac").value("PlayType").toInt(), 7);
        QCOMPARE(script.Asked().last().text, "Exported to " + target.path() + "/macro_1.mac");
        QCOMPARE(script.Unexpected(), 0);
    }

    // A chosen file that is no macro file to read is refused at once and said why; nothing is
    // added, and a good file is imported after it.
    void importRefusesWhatIsNoFile_data() { pickedfiles::AddRefusedRows(QStringLiteral("larger than 1 MB")); }
    void importRefusesWhatIsNoFile()
    {
        QFETCH(int, kind);
        QFETCH(QString, reason);
        QTemporaryDir outside;
        const QString path = outside.filePath("x.mac");
        QVERIFY(pickedfiles::Make(pickedfiles::Kind(kind), path, MacroFile::kMaxFileSize));
        const QStringList before = Names();
        ScriptedModalAnswers script;
        script.AnswerText(path).Answer(2);
        page->ImportMacro();
        QCOMPARE(Names(), before);
        QCOMPARE(script.Asked().size(), 2);
        QCOMPARE(script.Asked()[1].title, QString("Error"));
        QCOMPARE(script.Asked()[1].text, "x.mac cannot be imported: " + reason + ".");

        QVERIFY(pickedfiles::Make(pickedfiles::Kind::Good, outside.filePath("good.mac"), MacroFile::kMaxFileSize,
                                  MacroJson("good", 3)));
        script.AnswerText(outside.filePath("good.mac"));
        page->ImportMacro();
        QCOMPARE(Names(), before + QStringList{"good"});
        QCOMPARE(script.Unexpected(), 0);
    }

    // A file of that name is replaced only when the user agrees; every export ends with a box
    // that says where the file went, or that it could not be written (the old file kept).
    void exportAsksAndTells()
    {
        page->NewMacro(QString());
        QTemporaryDir target;
        const QString path = target.path() + "/macro.mac";
        QVERIFY(Put(path, "mine"));
        ScriptedModalAnswers script;
        script.AnswerText(target.path()).Answer(1);
        page->ExportMacro();
        QCOMPARE(script.Asked().size(), 2);
        QCOMPARE(script.Asked()[1].title, QString("Export Macro"));
        QCOMPARE(script.Asked()[1].text, path + " already exists. Do you want to replace it?");
        QCOMPARE(Get(path), QByteArray("mine"));

        script.AnswerText(target.path()).Answer(2);
        platform::SetWriteFunctionForTests([](int, const void*, size_t) -> ssize_t {
            errno = ENOSPC;
            return -1;
        });
        auto restore = qScopeGuard([] { platform::SetWriteFunctionForTests(nullptr); });
        LogCapture::Clear();
        script.Answer(2);
        page->ExportMacro();
        platform::SetWriteFunctionForTests(nullptr);
        QCOMPARE(script.Asked().size(), 5);
        QCOMPARE(script.Asked()[4].title, QString("Export Failed"));
        // With the reason.
        QCOMPARE(script.Asked()[4].text.section('\n', 0, 0), "Unable to write file: " + path);
        QVERIFY2(script.Asked()[4].text.contains("No space left on device"), qPrintable(script.Asked()[4].text));
        QVERIFY(LogCapture::Contains("No space left on device"));
        QCOMPARE(Get(path), QByteArray("mine"));
        QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"macro.mac"});

        script.AnswerText(target.path()).Answer(2).Answer(2);
        page->ExportMacro();
        QCOMPARE(script.Asked().size(), 8);
        QCOMPARE(script.Asked()[7].title, QString("Export Macro"));
        QCOMPARE(script.Asked()[7].text, "Exported to " + path);
        QCOMPARE(ReadJson(path).value("PlayType").toInt(), 1);
        QCOMPARE(script.Unexpected(), 0);
    }

    // A name made unique past 30 bytes: the list, the names and the file keep it whole, the record
    // its first 30 bytes; renaming it moves the right file.
    void longNames()
    {
        const QString name30 = "abcdefghijklmnopqrstuvwxyz0123";
        page->NewMacro(name30);
        QTemporaryDir outside;
        QVERIFY(Put(outside.path() + "/long.mac", MacroJson(name30, 2, {KeyAction{0, 4, 1, 0, 50}})));
        ScriptedModalAnswers script;
        script.AnswerText(outside.path() + "/long.mac");
        page->ImportMacro();
        const QString name32 = name30 + "_1";
        QCOMPARE(Names(), (QStringList{name30, name32}));
        QCOMPARE(page->MacroList()->item(2)->text(), name32);
        QCOMPARE(int(Macro(1).nameLength), 30);
        QCOMPARE(QByteArray(Macro(1).name, 30), name30.toUtf8());
        QCOMPARE(int(Macro(1).contextCount), 1);
        QVERIFY(QFile::exists(folder + name32 + ".mac"));

        page->MacroList()->item(2)->setText("short");
        QCOMPARE(Names()[1], QString("short"));
        QVERIFY(QFile::exists(folder + "short.mac"));
        QVERIFY(!QFile::exists(folder + name32 + ".mac"));
        QVERIFY(QFile::exists(folder + name30 + ".mac"));
    }

    void cycleOptions_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("play");
        QTest::addColumn<QString>("shown");
        QTest::newRow("released") << 0 << "1" << 254 << "1";
        QTest::newRow("any key") << 1 << "1" << 255 << "1";
        QTest::newRow("pressed again") << 2 << "1" << 253 << "1";
        QTest::newRow("count 0") << 3 << "0" << 1 << "1";
        QTest::newRow("count abc") << 3 << "abc" << 1 << "1";
        QTest::newRow("count 12") << 3 << "12" << 12 << "12";
        QTest::newRow("count 300 bounded") << 3 << "300" << 250 << "250";
    }
    void cycleOptions()
    {
        QFETCH(int, id);
        QFETCH(QString, count);
        QFETCH(int, play);
        QFETCH(QString, shown);
        page->NewMacro("m");
        QSignalSpy changes(page, &PropertyMacroMgr::MacroKeyChange);
        page->CountField()->setText(count);
        page->CycleGroup()->button(id)->click();
        QCOMPARE(Play(0), play);
        QCOMPARE(page->CountField()->text(), shown);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes[0][1].toInt(), play);
        QCOMPARE(ReadJson(folder + "m.mac").value("PlayType").toInt(), play);
        // Shown again from the stored play type.
        page->NewMacro("n");
        page->MacroList()->setCurrentRow(1);
        QCOMPARE(page->CycleGroup()->checkedId(), id);
    }

    void countEditWithoutWrite()
    {
        page->NewMacro("m");
        page->CycleGroup()->button(3)->click();
        QSignalSpy changes(page, &PropertyMacroMgr::MacroKeyChange);
        page->CountField()->setText("40");
        emit page->CountField()->editingFinished();
        QCOMPARE(Play(0), 40);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(ReadJson(folder + "m.mac").value("PlayType").toInt(), 1);
    }

    // --- recording ---

    void recordDelays_data()
    {
        QTest::addColumn<bool>("useDefault");
        QTest::addColumn<quint32>("t0");
        QTest::addColumn<quint32>("t1");
        QTest::addColumn<quint32>("releaseDelay");
        QTest::newRow("measured") << false << 1000u << 1300u << 300u;
        QTest::newRow("across the clock wrap") << false << 0xFFFFFF00u << 0x64u << 0x164u;
        QTest::newRow("default 120") << true << 1000u << 1300u << 120u;
    }
    void recordDelays()
    {
        QFETCH(bool, useDefault);
        QFETCH(quint32, t0);
        QFETCH(quint32, t1);
        QFETCH(quint32, releaseDelay);
        page->NewMacro("m");
        if (useDefault) {
            page->DelayField()->setText("120");
            page->DelayGroup()->button(1)->click();
        }
        QSignalSpy rec(page, &PropertyMacroMgr::RECMacro);
        StartCapturing();
        QCOMPARE(rec.size(), 1);
        QVERIFY(!page->MacroList()->isEnabled());
        QVERIFY(fake->InjectMouse(kLButtonDown, MouseRec(t0)));
        QVERIFY(fake->InjectMouse(kLButtonUp, MouseRec(t1)));
        QTRY_COMPARE(Rows(), 2);
        CompareAction(Macro(0).context[0], 0, 4, 1, 0, 50);
        CompareAction(Macro(0).context[1], 1, 4, 1, 0, releaseDelay);
        QCOMPARE(Cell(0, 0), QString("Left Key-mouse"));
        QCOMPARE(Cell(0, 1), QString("Down"));
        QCOMPARE(Cell(0, 2), QString("50"));
        QCOMPARE(Cell(1, 1), QString("Up"));
        QCOMPARE(Cell(1, 2), QString::number(releaseDelay));
        QSignalSpy changes(page, &PropertyMacroMgr::MacroKeyChange);
        StopRecording();
        QCOMPARE(rec.size(), 2);
        QCOMPARE(rec[1][0].toBool(), false);
        QVERIFY(page->MacroList()->isEnabled());
        QCOMPARE(changes.size(), 1);
        QCOMPARE(int(changes[0][0].value<MacroKey>().contextCount), 2);
        QCOMPARE(ReadJson(folder + "m.mac").value("contextCount").toInt(), 2);
        // The hooks are gone with the recording.
        QCOMPARE(fake->Users(GlobalInputSource::Keyboard), 0);
        QCOMPARE(fake->Users(GlobalInputSource::Mouse), 0);
    }

    void recordingStates()
    {
        page->NewMacro("m");
        page->RecordButton()->click(); // armed: keys only
        QVERIFY(page->IsRecording() && !page->IsCapturing());
        // The first event starts the clock: a release first is stored with 0.
        fake->InjectKey(kKeyUp, KeyRec(65, 30, kFlagUp, 5000));
        fake->InjectMouse(kLButtonDown, MouseRec(5100));
        fake->InjectKey(kKeyDown, KeyRec(66, 48, 0, 5200));
        QTRY_COMPARE(Rows(), 2);
        CompareAction(Macro(0).context[0], 1, 1, 4, 0, 0);
        CompareAction(Macro(0).context[1], 0, 1, 5, 0, 50);
        QCOMPARE(Cell(0, 0), QString("A-keyboard"));

        hover::Leave(page->RecordButton()); // capturing
        fake->InjectKey(kKeyUp, KeyRec(66, 48, kFlagUp, 5500));
        QTRY_COMPARE(Rows(), 3);
        QCOMPARE(Macro(0).context[2].delay, 300u); // the dropped mouse event moved the clock too

        hover::Enter(page->RecordButton()); // paused: hooks off, nothing stored
        QCOMPARE(fake->Users(GlobalInputSource::Keyboard), 0);
        QVERIFY(!fake->InjectKey(kKeyDown, KeyRec(65, 30, 0, 5600)));
        // Unknown keys, Alt-modified keys without a row and other buttons are dropped.
        hover::Leave(page->RecordButton());
        fake->InjectKey(kKeyDown, KeyRec(65, 30, kFlagAltDown, 5700));
        fake->InjectKey(kKeyDown, KeyRec(250, 99, 0, 5800));
        fake->InjectMouse(kMouseWheel, MouseRec(5900));
        fake->InjectMouse(kXButtonDown, [] {
            GlobalMouseRecord r;
            r.mouseData = 1u << 16;
            r.time = 6000;
            return r;
        }());
        QTRY_COMPARE(Rows(), 4);
        CompareAction(Macro(0).context[3], 0, 4, 8, 0, 50);
        QCOMPARE(Cell(3, 0), QString("Back Key-mouse"));

        // The clicks on the record button itself never reach the macro.
        StopRecording();
        QCoreApplication::processEvents();
        QCOMPARE(Rows(), 4);
        QCOMPARE(int(Macro(0).contextCount), 4);
    }

    void recordingLimitAndOtherPages()
    {
        page->NewMacro("m");
        PropertyMacroMgr* other = MakePage(); // same model, same folder
        QCOMPARE(other->ActionModel()->rowCount(), 0);
        other->MacroList()->setCurrentRow(1);
        StartCapturing();
        for (int k = 0; k < 71; ++k)
            fake->InjectMouse(k % 2 ? kRButtonUp : kRButtonDown, MouseRec(100 + quint32(k)));
        QTRY_COMPARE(int(Macro(0).contextCount), 70);
        QCoreApplication::processEvents();
        QCOMPARE(Rows(), 70);
        // The other page, not recording, took nothing.
        MacroKey o;
        other->GetMacroData(0, &o, nullptr);
        QCOMPARE(int(o.contextCount), 0);
        StopRecording();
        delete other;
    }

    void recordingWithoutMacro()
    {
        ScriptedModalAnswers answers;
        answers.Answer(2).Answer(2);
        page->RecordButton()->click();
        page->NewMacro("m");
        page->MacroList()->setCurrentRow(0);
        page->RecordButton()->click();
        QVERIFY(!page->IsRecording());
        QCOMPARE(answers.Asked().size(), 2);
        QCOMPARE(answers.Asked()[0].text,
                 QString("The macro list is empty. Please create a macro first, and then select it."));
        QCOMPARE(answers.Asked()[1].text, QString("Please select a macro."));
        QCOMPARE(fake->Users(GlobalInputSource::Keyboard), 0);
    }

    void hidingEndsRecording()
    {
        page->NewMacro("m");
        page->InitUI()->show();
        StartCapturing();
        QSignalSpy rec(page, &PropertyMacroMgr::RECMacro);
        page->InitUI()->hide();
        QVERIFY(!page->IsRecording());
        QCOMPARE(rec.size(), 1);
        QCOMPARE(fake->Users(GlobalInputSource::Keyboard), 0);
        QCOMPARE(fake->Users(GlobalInputSource::Mouse), 0);
    }

    // The view goes while a recording runs: widgets first, or the page first.
    void destroyedWhileRecording_data()
    {
        QTest::addColumn<bool>("widgetsFirst");
        QTest::newRow("widgets first") << true;
        QTest::newRow("page first") << false;
    }
    void destroyedWhileRecording()
    {
        QFETCH(bool, widgetsFirst);
        auto* host = new QWidget;
        page->InitUI()->setParent(host);
        page->InitExtraUI()->setParent(host);
        host->show();
        page->NewMacro("m");
        StartCapturing();
        if (widgetsFirst) {
            delete host;
            delete page;
        } else {
            delete page;
            delete host;
        }
        page = nullptr;
        QCOMPARE(fake->Users(GlobalInputSource::Keyboard), 0);
        QCOMPARE(fake->Users(GlobalInputSource::Mouse), 0);
        page = MakePage();
    }

    // --- inserting and editing ---

    void insertMouseButtonAfterSelectedRow()
    {
        page->NewMacro("m");
        page->RemoveAllActions();
        StartCapturing();
        for (quint32 t : {10u, 20u, 30u, 40u})
            fake->InjectMouse(t % 20 ? kLButtonDown : kLButtonUp, MouseRec(t));
        QTRY_COMPARE(Rows(), 4);
        StopRecording();
        page->DelayField()->setText("77");
        SelectRow(1);
        QSignalSpy changes(page, &PropertyMacroMgr::MacroKeyChange);
        page->InsertBox()->setCurrentIndex(1); // Right Key
        QCOMPARE(page->InsertBox()->currentIndex(), -1);
        QCOMPARE(Rows(), 6);
        QCOMPARE(Cell(2, 0), QString("Right Key-mouse"));
        QCOMPARE(Cell(2, 1), QString("Down"));
        QCOMPARE(Cell(3, 1), QString("Up"));
        QCOMPARE(Cell(3, 2), QString("77"));
        CompareAction(Macro(0).context[2], 0, 4, 2, 0, 77);
        CompareAction(Macro(0).context[3], 1, 4, 2, 0, 77);
        CompareAction(Macro(0).context[4], 0, 4, 1, 0, 50);
        QCOMPARE(changes.size(), 2);
        QCOMPARE(ReadJson(folder + "m.mac").value("contextCount").toInt(), 6);

        // With no row selected both go to the front.
        page->ActionTable()->clearSelection();
        page->InsertBox()->setCurrentIndex(4);
        QCOMPARE(Cell(0, 0), QString("Forward Key-mouse"));
        QCOMPARE(Cell(1, 1), QString("Up"));
        CompareAction(Macro(0).context[0], 0, 4, 16, 0, 77);
        CompareAction(Macro(0).context[1], 1, 4, 16, 0, 77);
    }

    void insertNeedsTwoFreeSlots()
    {
        page->NewMacro("m");
        StartCapturing();
        for (int k = 0; k < 69; ++k)
            fake->InjectMouse(k % 2 ? kLButtonUp : kLButtonDown, MouseRec(quint32(k + 1)));
        QTRY_COMPARE(Rows(), 69);
        StopRecording();
        page->InsertBox()->setCurrentIndex(0);
        QCOMPARE(int(Macro(0).contextCount), 69);
        QCOMPARE(Rows(), 69);
    }

    void insertWithoutSelection()
    {
        ScriptedModalAnswers answers;
        answers.Answer(2);
        page->MacroList()->setCurrentRow(-1);
        page->InsertBox()->setCurrentIndex(0);
        QCOMPARE(answers.Asked().size(), 1);
        QCOMPARE(answers.Asked()[0].text, QString("Please select a macro."));
        QCOMPARE(page->InsertBox()->currentIndex(), -1);
    }

    void insertCapturedKeys_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<bool>("release");
        QTest::addColumn<bool>("save");
        QTest::addColumn<int>("inserted");
        QTest::newRow("key down") << 5 << true << true << 1;
        QTest::newRow("key up") << 6 << true << true << 1;
        QTest::newRow("key up without release") << 6 << false << true << 0;
        QTest::newRow("cancelled") << 5 << true << false << 0;
    }
    void insertCapturedKeys()
    {
        QFETCH(int, item);
        QFETCH(bool, release);
        QFETCH(bool, save);
        QFETCH(int, inserted);
        page->NewMacro("m");
        QSignalSpy mask(DeviceMgr::Instance(), &DeviceMgr::ShowMask);
        const auto previous = InsertKeyDialog::SetRunHookForTesting([&](InsertKeyDialog& d) {
            fake->InjectKey(kKeyDown, KeyRec(163, 29, kFlagExtended)); // right Ctrl
            if (release)
                fake->InjectKey(kKeyUp, KeyRec(163, 29, kFlagExtended | kFlagUp));
            if (!QTest::qWaitFor([&] { return d.GetKeyDown().label == "RCtrl"; }))
                return int(QDialog::Rejected);
            if (release && !QTest::qWaitFor([&] { return d.GetKeyUp().label == "RCtrl"; }))
                return int(QDialog::Rejected);
            (save ? d.SaveButton() : d.CancelButton())->click();
            return d.result();
        });
        page->DelayField()->setText("33");
        page->InsertBox()->setCurrentIndex(item);
        InsertKeyDialog::SetRunHookForTesting(previous);
        QCOMPARE(mask.size(), 2);
        QCOMPARE(mask[0][0].toBool(), true);
        QCOMPARE(mask[1][0].toBool(), false);
        QCOMPARE(int(Macro(0).contextCount), inserted);
        QCOMPARE(Rows(), inserted);
        if (inserted) {
            CompareAction(Macro(0).context[0], item == 5 ? 0 : 1, 0, 16, 0, 33);
            QCOMPARE(Cell(0, 0), QString("RCtrl-keyboard"));
        }
        QCOMPARE(fake->Users(GlobalInputSource::Keyboard), 0);
    }

    void movesAndDeletes()
    {
        page->NewMacro("m");
        StartCapturing();
        // Actions A..E, told apart by their codes.
        const quint32 vks[5] = {65, 66, 67, 68, 69};
        const quint32 scans[5] = {30, 48, 46, 32, 18};
        for (int k = 0; k < 5; ++k)
            fake->InjectKey(kKeyDown, KeyRec(vks[k], scans[k], 0, quint32(k + 1)));
        QTRY_COMPARE(Rows(), 5);
        StopRecording();
        const auto order = [this] {
            QString s;
            for (int r = 0; r < Rows(); ++r) {
                const QString cell = Cell(r, 0).left(1);
                const int code = Macro(0).context[r].value_0;
                const QString fromAction = QString(QChar(code == 4   ? 'A'
                                                         : code == 5 ? 'B'
                                                         : code == 6 ? 'C'
                                                         : code == 7 ? 'D'
                                                                     : 'E'));
                s += cell == fromAction ? cell : QStringLiteral("?");
            }
            return s;
        };
        QCOMPARE(order(), QString("ABCDE"));
        QSignalSpy changes(page, &PropertyMacroMgr::MacroKeyChange);
        SelectRow(3);
        page->MoveActionToTop();
        QCOMPARE(order(), QString("DABCE"));
        page->MoveActionUp(); // row 0: nothing
        QCOMPARE(order(), QString("DABCE"));
        SelectRow(1);
        page->MoveActionToBottom();
        QCOMPARE(order(), QString("DBCEA"));
        page->MoveActionDown(); // last row: nothing
        QCOMPARE(order(), QString("DBCEA"));
        SelectRow(1);
        page->MoveActionDown();
        QCOMPARE(order(), QString("DCBEA"));
        page->MoveActionUp();
        QCOMPARE(order(), QString("DBCEA"));
        QCOMPARE(changes.size(), 4);

        SelectRow(0);
        page->DeleteAction();
        QCOMPARE(order(), QString("BCEA"));
        QCOMPARE(page->ActionTable()->selectionModel()->selectedRows().value(0).row(), 0);
        SelectRow(2);
        page->DeleteAction();
        QCOMPARE(order(), QString("BCA"));
        QCOMPARE(page->ActionTable()->selectionModel()->selectedRows().value(0).row(), 1);
        QCOMPARE(int(Macro(0).contextCount), 3);
        QCOMPARE(ReadJson(folder + "m.mac").value("contextCount").toInt(), 3);

        page->RemoveAllActions();
        QCOMPARE(Rows(), 0);
        QCOMPARE(int(Macro(0).contextCount), 0);
        QCOMPARE(Macro(0).context[0].value_0, uint8_t(0));
    }

    void delayEdits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<quint32>("stored");
        QTest::newRow("number") << "250" << 250u;
        QTest::newRow("text") << "abc" << 0u;
        QTest::newRow("negative") << "-5" << 0u;
        QTest::newRow("largest") << "4294967295" << 4294967295u;
        QTest::newRow("too large") << "4294967296" << 0u;
    }
    void delayEdits()
    {
        QFETCH(QString, typed);
        QFETCH(quint32, stored);
        page->NewMacro("m");
        page->DelayField()->setText("10");
        page->InsertBox()->setCurrentIndex(0);
        QSignalSpy changes(page, &PropertyMacroMgr::MacroKeyChange);
        page->ActionModel()->item(1, 2)->setText(typed);
        QCOMPARE(Macro(0).context[1].delay, stored);
        QCOMPARE(Cell(1, 2), QString::number(stored));
        QCOMPARE(changes.size(), 0);
        QCOMPARE(ReadJson(folder + "m.mac").value("context").toArray()[1].toObject().value("delay").toInteger(),
                 qint64(stored));
    }

    // One row per action, also for codes the tables cannot name.
    void unknownActionsKeepTheirRows()
    {
        delete page;
        QVERIFY(Put(folder + "x.mac", MacroJson("x", 1,
                                                {KeyAction{0, 1, 0x77, 0x01, 50}, KeyAction{0, 4, 1, 0, 50},
                                                 KeyAction{1, 0, 2, 0, 60}})));
        page = MakePage();
        QCOMPARE(Rows(), 3);
        QCOMPARE(Cell(1, 0), QString("Left Key-mouse"));
        QCOMPARE(Cell(2, 0), QString("LShift-keyboard"));
        QCOMPARE(Cell(2, 2), QString("60"));
        SelectRow(2);
        page->MoveActionToTop();
        QCOMPARE(Macro(0).context[0].type, uint8_t(0));
        QCOMPARE(Cell(0, 0), QString("LShift-keyboard"));
    }

    // --- the key capture dialog ---

    void captureDialog()
    {
        InsertKeyDialog dialog(nullptr);
        QCOMPARE(fake->Users(GlobalInputSource::Keyboard), 1);
        dialog.SaveButton()->click(); // nothing pressed
        QCOMPARE(dialog.result(), int(QDialog::Rejected));

        fake->InjectKey(kKeyDown, KeyRec(65, 30, 0));
        fake->InjectKey(kKeyDown, KeyRec(66, 48, 0));
        QTRY_COMPARE(dialog.KeyField()->text(), QString("B"));
        QCOMPARE(dialog.GetKeyDown().label, QString("B"));
        QVERIFY(dialog.GetKeyUp().label.isEmpty()); // press only

        // The extended flag must match: Home (extended) is no row without it.
        fake->InjectKey(kKeyDown, KeyRec(36, 71, 0));
        fake->InjectKey(kKeyUp, KeyRec(65, 30, kFlagUp));
        QTRY_COMPARE(dialog.GetKeyUp().label, QString("A"));
        QCOMPARE(dialog.GetKeyDown().label, QString("B"));
        QCOMPARE(dialog.KeyField()->text(), QString("B"));
        fake->InjectKey(kKeyDown, KeyRec(36, 71, kFlagExtended));
        QTRY_COMPARE(dialog.GetKeyDown().label, QString("Home"));

        dialog.SaveButton()->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.GetKeyDown().hidUsage, 74);
    }

    void captureDialogHookGoesWithIt()
    {
        {
            InsertKeyDialog dialog(nullptr);
            dialog.show();
            QCOMPARE(fake->Users(GlobalInputSource::Keyboard), 1);
            dialog.CancelButton()->click();
            QCOMPARE(fake->Users(GlobalInputSource::Keyboard), 0);
        }
        ScriptedModalAnswers answers;
        answers.Answer(2);
        fake->refuseKeyboard = true;
        InsertKeyDialog refused(nullptr);
        QCOMPARE(answers.Asked().size(), 1);
        QCOMPARE(answers.Asked()[0].text, QString("Failed to set hook"));
        refused.SaveButton()->click();
        QCOMPARE(refused.result(), int(QDialog::Rejected));
    }
};

QTEST_MAIN(TestMacroPage)
#include "tst_macro_page.moc"
