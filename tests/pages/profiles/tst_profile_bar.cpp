// The profile selector and the profile bar inside a simulated headset settings view: which profile
// is current, what reaches the view's three callbacks and what ends up stored.
#include "ProfileFixture.h"

#include "DeviceConnecter/DeviceConnecter.h"
#include "common/ProcessPaths.h"
#include "pages/profiles/ConfigView.h"
#include "platform/SafeFile.h"
#include "profiles/ConfigMgr.h"
#include "registry/DeviceMgr.h"
#include "support/ScriptedNotifier.h"
#include "support/TestEnv.h"
#include "widgets/ACMessageBox.h"
#include "widgets/AutoFinishLineEdit.h"
#include "widgets/ImageView.h"
#include "widgets/ModalAnswerHook.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <unistd.h>

using namespace proffix;

namespace {
QString ProgramFolder() { return testenv::SandboxDir() + "/program"; }

// A device settings view as the audio and mouse views use the bar: one setting, "Volume", kept in
// the profile; applies the current profile once it is built and saves it when it closes.
class HeadsetView : public QWidget {
public:
    struct Call {
        QString what;
        QString fileName;
        bool isDefault = false;
        bool afterCopy = false;
    };

    explicit HeadsetView(int deviceIndex)
    {
        bar = new ConfigView(
            this, deviceIndex,
            [this](QJsonObject& profile, QString fileName) {
                calls.append({"save", fileName});
                profile.insert("Volume", volume);
                return true;
            },
            [this](const QJsonObject& profile, QString fileName, bool isDefault, bool afterCopy) {
                calls.append({"apply", fileName, isDefault, afterCopy});
                volume = profile.value("Volume").toInt(-1);
            },
            [this](QString fileName) {
                calls.append({"remove", fileName});
                return true;
            });
        bar->ApplyCurrentConfig();
    }
    ~HeadsetView() override { bar->SaveCurrentConfig(); }

    ComboBoxConfig* Selector() const { return bar->Selector(); }
    QString FileOf(int row) const { return Selector()->Configs().at(row).filename; }
    QStringList What() const
    {
        QStringList w;
        for (const Call& c : calls)
            w.append(c.what);
        return w;
    }

    ConfigView* bar = nullptr;
    int volume = -1;
    QList<Call> calls;
};

// The user picks a row: it becomes current, then the box reports the pick.
void Pick(ComboBoxConfig* box, int row)
{
    box->setCurrentIndex(row);
    emit box->activated(row);
}

QJsonObject Stored(const ConfigFileInfo& info)
{
    QJsonObject out;
    ConfigMgr::Instance()->LoadConfigFile(info, out);
    return out;
}

// The child of the restart test: opens the view, reports the volume the profile gave it, sets a new
// one when asked and closes the view.
int RunViewSession(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3 || !StartRegistry(ProgramFolder()))
        return 2;
    {
        HeadsetView view(kHeadset);
        std::printf("applied %d\n", view.volume);
        if (qstrcmp(argv[2], "-") != 0)
            view.volume = QByteArray(argv[2]).toInt();
    }
    g_settings->sync();
    std::fflush(stdout);
    return 0;
}
} // namespace

class TestProfileBar : public QObject {
    Q_OBJECT

    static void ClearStore()
    {
        QSqlQuery q(QSqlDatabase::database("ConfigDataBaseConnection"));
        for (const char* table : {"headset", "thxset", "device_any"})
            q.exec(QString("drop table if exists %1").arg(table));
        QDir folder(ConfigMgr::Instance()->Folder());
        for (const QString& f : folder.entryList({"*.json", "*.bak"}, QDir::Files))
            folder.remove(f);
        g_settings->clear();
    }

    // A view on the headset with the default profile and two more, "P1" current.
    static std::unique_ptr<HeadsetView> ViewWithTwoProfiles()
    {
        auto view = std::make_unique<HeadsetView>(kHeadset);
        view->Selector()->AddConfig("P1");
        view->Selector()->AddConfig("P2");
        Pick(view->Selector(), 1);
        view->calls.clear();
        return view;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(StartRegistry(ProgramFolder()));
        QVERIFY(ConfigMgr::Instance()->IsOpen());
    }
    void init()
    {
        ClearStore();
        QVERIFY(SetDefaultConfiguration(kHeadset, R"({"Volume": 50})"));
    }
    void cleanupTestCase() { DeviceMgr::Instance()->Shutdown(); }

    void startsOnTheDefaultWhenTheStoredIdIsStale_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("no key") << QVariant();
        QTest::newRow("deleted id") << QVariant(4711);
    }
    void startsOnTheDefaultWhenTheStoredIdIsStale()
    {
        QFETCH(QVariant, stored);
        const QString key = ComboBoxConfig::CurrentKey(kHeadset);
        if (stored.isValid())
            g_settings->setValue(key, stored);
        HeadsetView view(kHeadset);
        QCOMPARE(view.Selector()->currentIndex(), 0);
        QCOMPARE(view.Selector()->CurrentId(), view.Selector()->Configs().at(0).id);
        QCOMPARE(g_settings->value(key), stored);
        QCOMPARE(view.What(), QStringList{"apply"});
        QVERIFY(view.calls[0].isDefault);
        QCOMPARE(view.calls[0].fileName, view.FileOf(0));
        QCOMPARE(view.volume, 50);
        QVERIFY(view.Selector()->toolTip().isEmpty());
    }

    void startsOnTheStoredProfile()
    {
        int id = 0;
        {
            auto view = ViewWithTwoProfiles();
            id = view->Selector()->CurrentId();
        }
        HeadsetView again(kHeadset);
        QCOMPARE(again.Selector()->currentIndex(), 1);
        QCOMPARE(again.Selector()->CurrentId(), id);
        QCOMPARE(again.calls[0].fileName, again.FileOf(1));
    }

    void switchingSavesThenApplies()
    {
        auto view = ViewWithTwoProfiles();
        ComboBoxConfig* box = view->Selector();
        view->volume = 61;
        Pick(box, 2);
        QCOMPARE(view->What(), (QStringList{"save", "apply"}));
        QCOMPARE(view->calls[0].fileName, view->FileOf(1));
        QCOMPARE(view->calls[1].fileName, view->FileOf(2));
        QCOMPARE(Stored(box->Configs().at(1)).value("Volume").toInt(), 61);
        QCOMPARE(g_settings->value(ComboBoxConfig::CurrentKey(kHeadset)).toInt(), box->Configs().at(2).id);
        QCOMPARE(view->volume, 50); // a new profile starts from the device's default configuration
        QCOMPARE(box->toolTip(), QString("Right-click to rename the configuration."));

        // Picking the row that is already current saves it and applies it again.
        view->calls.clear();
        view->volume = 73;
        Pick(box, 2);
        QCOMPARE(view->What(), (QStringList{"save", "apply"}));
        QCOMPARE(view->calls[0].fileName, view->FileOf(2));
        QCOMPARE(view->calls[1].fileName, view->FileOf(2));
        QCOMPARE(view->volume, 73);
    }

    void addAndDuplicate()
    {
        HeadsetView view(kHeadset);
        ComboBoxConfig* box = view.Selector();
        view.volume = 20;
        view.calls.clear();
        box->AddConfig("Game");
        QCOMPARE(view.What(), (QStringList{"save", "apply"}));
        QCOMPARE(Stored(box->Configs().at(0)).value("Volume").toInt(), 20);
        QCOMPARE(box->count(), 2);
        QCOMPARE(box->currentText(), QString("Game"));
        QCOMPARE(view.volume, 50);

        view.volume = 33;
        view.calls.clear();
        QScopedPointer<QMenu> menu(view.bar->BuildMenu());
        menu->actions().at(3)->trigger(); // Duplicate
        QCOMPARE(box->currentText(), QString("Game-Copy"));
        QCOMPARE(view.What(), (QStringList{"save", "apply"}));
        QVERIFY(view.calls[1].afterCopy);
        QVERIFY(!view.calls[1].isDefault);
        QCOMPARE(view.calls[1].fileName, view.FileOf(2));
        QCOMPARE(view.volume, 33);
        QCOMPARE(g_settings->value(ComboBoxConfig::CurrentKey(kHeadset)).toInt(), box->CurrentId());
    }

    void duplicatingTheDefaultNamesTheCopyAfterIt()
    {
        HeadsetView view(kHeadset);
        QScopedPointer<QMenu> menu(view.bar->BuildMenu());
        menu->actions().at(3)->trigger();
        QCOMPARE(view.Selector()->currentText(), QString("Default-Copy"));
    }

    void renaming()
    {
        auto view = ViewWithTwoProfiles();
        ComboBoxConfig* box = view->Selector();
        const ConfigFileInfo p1 = box->Configs().at(1);
        // Renamed behind the selector's back: a store call would show as the stored name changing.
        ConfigFileInfo behind = p1;
        behind.name = "Elsewhere";
        QVERIFY(ConfigMgr::Instance()->RenameConfigFile(behind));
        ConfigFileInfo row;
        for (const QString& text : {QString("P1"), QString()}) {
            QVERIFY(box->BeginRename());
            QVERIFY(!box->RenamePanel()->isHidden());
            QCOMPARE(box->RenameEditor()->text(), QString("P1"));
            box->RenameEditor()->setText(text);
            emit box->RenameEditor()->editingFinished();
            QVERIFY(box->RenamePanel()->isHidden());
            QVERIFY(ConfigMgr::Instance()->GetConfigFile(kHeadset, p1.id, row));
            QCOMPARE(row.name, QString("Elsewhere"));
            QCOMPARE(box->itemText(1), QString("P1"));
        }
        QVERIFY(box->BeginRename());
        box->RenameEditor()->setText("Music");
        emit box->RenameEditor()->editingFinished();
        QVERIFY(ConfigMgr::Instance()->GetConfigFile(kHeadset, p1.id, row));
        QCOMPARE(row.name, QString("Music"));
        QCOMPARE(box->itemText(1), QString("Music"));
        QVERIFY(view->calls.isEmpty());

        // The editor refuses characters that file names cannot carry.
        box->RenameEditor()->clear();
        QTest::keyClicks(box->RenameEditor(), "a/b:c*d?e<f>g|h");
        QCOMPARE(box->RenameEditor()->text(), QString("abcdefgh"));
        QTest::keyClicks(box->RenameEditor(), "0123456789abcdefgh");
        QCOMPARE(box->RenameEditor()->text().size(), 16);

        // The default profile cannot be renamed, also not by a right click.
        ScriptedModalAnswers answers;
        answers.Answer(2);
        Pick(box, 0);
        QTest::mouseClick(box, Qt::RightButton);
        QCOMPARE(answers.Asked().size(), 1);
        QCOMPARE(answers.Asked()[0].text, QString("The default configuration file cannot be renamed!"));
        QVERIFY(box->RenamePanel()->isHidden());
    }

    // A profile that cannot be made, copied or renamed leaves the list as it was, and the user hears
    // why at each of these actions.
    void failuresAreTold()
    {
        ScriptedNotifier notifier;
        auto view = ViewWithTwoProfiles();
        ComboBoxConfig* box = view->Selector();
        const int rows = box->count();
        platform::SetWriteFunctionForTests([](int, const void*, size_t) -> ssize_t {
            errno = ENOSPC;
            return -1;
        });
        // One action, one box: the one that says why (the failed save of the current profile before
        // it is only logged).
        box->AddConfig("Full");
        QCOMPARE(notifier.Told().size(), 1);
        QScopedPointer<QMenu> menu(view->bar->BuildMenu());
        menu->actions().at(3)->trigger(); // Duplicate
        QCOMPARE(notifier.Told().size(), 2);
        platform::SetWriteFunctionForTests(nullptr);
        QCOMPARE(box->count(), rows);
        QCOMPARE(box->currentText(), QString("P1"));
        for (const UserMessage& m : notifier.Told())
            QVERIFY2(m.text.startsWith("The configuration could not be made: ")
                         && m.text.contains("No space left on device"),
                     qPrintable(m.text));

        QSqlQuery q(QSqlDatabase::database("ConfigDataBaseConnection"));
        QVERIFY(q.exec("create trigger refuse before update on headset begin select raise(abort, 'refused'); end"));
        QVERIFY(box->BeginRename());
        box->RenameEditor()->setText("Music");
        emit box->RenameEditor()->editingFinished();
        QVERIFY(q.exec("drop trigger refuse"));
        QCOMPARE(box->itemText(1), QString("P1"));
        // The reason once, SQLite's own, without the driver's words after it.
        QCOMPARE(notifier.Told().last().text, QString("The configuration could not be renamed: refused. It keeps its "
                                                      "previous name."));
    }

    // Enter ends the rename and hides its panel, which takes the focus from the editor: the one
    // rename the store refuses is told once.
    void aRefusedRenameByEnterIsToldOnce()
    {
        ScriptedNotifier notifier;
        auto view = ViewWithTwoProfiles();
        view->show();
        view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
        ComboBoxConfig* box = view->Selector();
        QSqlQuery q(QSqlDatabase::database("ConfigDataBaseConnection"));
        QVERIFY(q.exec("create trigger refuse before update on headset begin select raise(abort, 'refused'); end"));
        auto drop = qScopeGuard([&q] { q.exec("drop trigger refuse"); });
        QVERIFY(box->BeginRename());
        QTRY_VERIFY(box->RenameEditor()->hasFocus());
        box->RenameEditor()->clear();
        QTest::keyClicks(box->RenameEditor(), "Music");
        const int before = notifier.Told().size();
        QTest::keyClick(box->RenameEditor(), Qt::Key_Return);
        QVERIFY(box->RenamePanel()->isHidden());
        QVERIFY(!box->RenameEditor()->hasFocus());
        QCOMPARE(notifier.Told().size(), before + 1);
        QVERIFY(notifier.Told().last().text.startsWith("The configuration could not be renamed: refused"));
        QCOMPARE(box->itemText(1), QString("P1"));
    }

    // The current profile's save fails (the disk full for just that write) and the user copies
    // it: the copy holds the settings as they are on the page, not the older stored ones, and the
    // profile itself keeps what it had.
    void aCopyAfterAFailedSaveTakesTheSettingsAsTheyAre()
    {
        auto view = ViewWithTwoProfiles();
        ComboBoxConfig* box = view->Selector();
        ScriptedNotifier notifier;
        view->volume = 33; // "P1" is stored with the default configuration's 50
        // Every write of P1's file (its copy aside and its new content) finds the disk full.
        static QByteArray p1;
        static std::atomic<int> failed;
        p1 = QFileInfo(view->FileOf(1)).completeBaseName().toUtf8();
        failed = 0;
        platform::SetWriteFunctionForTests([](int fd, const void* data, size_t size) -> ssize_t {
            if (QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd)).toUtf8().contains(p1)) {
                ++failed;
                errno = ENOSPC;
                return -1;
            }
            return ::write(fd, data, size);
        });
        const auto restore = qScopeGuard([] { platform::SetWriteFunctionForTests(nullptr); });
        QScopedPointer<QMenu> menu(view->bar->BuildMenu());
        menu->actions().at(3)->trigger(); // Duplicate
        QVERIFY(failed > 0);
        QCOMPARE(box->currentText(), QString("P1-Copy"));
        QCOMPARE(Stored(box->Configs().at(box->currentIndex())).value("Volume").toInt(), 33);
        QCOMPARE(view->volume, 33);
        QCOMPARE(Stored(box->Configs().at(1)).value("Volume").toInt(), 50);
        QCOMPARE(notifier.Told().size(), 1); // the failed save, once
    }

    // The default profile the store could not make has nothing stored to copy: a copy of it says so.
    void copyOfADefaultNeverStoredIsTold()
    {
        ScriptedNotifier notifier;
        platform::SetWriteFunctionForTests([](int, const void*, size_t) -> ssize_t {
            errno = ENOSPC;
            return -1;
        });
        HeadsetView view(kHeadset);
        platform::SetWriteFunctionForTests(nullptr);
        QCOMPARE(view.Selector()->Configs().at(0).id, 0);
        const int before = notifier.Told().size();
        QScopedPointer<QMenu> menu(view.bar->BuildMenu());
        menu->actions().at(3)->trigger(); // Duplicate
        QCOMPARE(notifier.Told().size(), before + 1);
        QVERIFY2(notifier.Told().last().text.startsWith("The configuration could not be copied: "),
                 qPrintable(notifier.Told().last().text));
        QCOMPARE(view.Selector()->count(), 1);
    }

    // A box shown while the rename editor is open (a failed save told just then) takes the window's
    // focus, not the editor: the rename goes on once the box has gone.
    void renameOutlivesABox()
    {
        auto view = ViewWithTwoProfiles();
        ComboBoxConfig* box = view->Selector();
        view->show();
        view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
        QVERIFY(box->BeginRename());
        QTRY_VERIFY(box->RenameEditor()->hasFocus());
        QWidget message;
        message.setWindowModality(Qt::ApplicationModal);
        message.show();
        message.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&message));
        QVERIFY(!box->RenamePanel()->isHidden());
        message.close();
        view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
        QTRY_VERIFY(box->RenameEditor()->hasFocus());
        box->RenameEditor()->setText("Music");
        emit box->RenameEditor()->editingFinished();
        QVERIFY(box->RenamePanel()->isHidden());
        QCOMPARE(box->itemText(1), QString("Music"));
    }

    void deleting()
    {
        auto view = ViewWithTwoProfiles();
        ComboBoxConfig* box = view->Selector();
        const QString key = ComboBoxConfig::CurrentKey(kHeadset);
        ScriptedModalAnswers answers;

        // Row 0 is refused before anything is asked or called.
        answers.Answer(2);
        box->DeleteConfig(0);
        QCOMPARE(answers.Asked().last().text, QString("The default configuration file cannot be deleted!"));
        QCOMPARE(box->count(), 3);

        // Cancelled: nothing happens.
        answers.Answer(1);
        box->DeleteConfig(2);
        QCOMPARE(answers.Asked().last().text, QString("Are you sure you want to delete this configuration?"));
        QCOMPARE(answers.Asked().last().type, 2);
        QCOMPARE(box->count(), 3);
        QVERIFY(view->calls.isEmpty());

        // A row that is not current: the current profile stays.
        const ConfigFileInfo p1 = box->Configs().at(1);
        const ConfigFileInfo p2 = box->Configs().at(2);
        answers.Answer(2);
        box->DeleteConfig(2);
        QCOMPARE(view->What(), QStringList{"remove"});
        QCOMPARE(view->calls[0].fileName, p2.filename);
        QVERIFY(!QFile::exists(ConfigMgr::Instance()->Folder() + p2.filename + ".json"));
        QCOMPARE(box->CurrentId(), p1.id);
        QCOMPARE(box->count(), 2);

        // The current row: the row above is applied, the deleted one is not saved, the key stays.
        view->calls.clear();
        answers.Answer(2);
        box->DeleteConfig(-1);
        QCOMPARE(view->What(), (QStringList{"remove", "apply"}));
        QCOMPARE(view->calls[0].fileName, p1.filename);
        QCOMPARE(view->calls[1].fileName, view->FileOf(0));
        QCOMPARE(box->currentIndex(), 0);
        QCOMPARE(box->CurrentId(), box->Configs().at(0).id);
        QCOMPARE(g_settings->value(key).toInt(), p1.id);
        QCOMPARE(box->Configs().size(), 1);
        QCOMPARE(answers.Unexpected(), 0);
    }

    void deleteIconKeepsThePopupOpen()
    {
        auto view = ViewWithTwoProfiles();
        ComboBoxConfig* box = view->Selector();
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        box->showPopup();
        QListView* list = box->ListView();
        QTRY_VERIFY(list->isVisible());
        ScriptedModalAnswers answers;
        answers.Answer(2);
        const QRect row0 = list->visualRect(box->model()->index(0, 0));
        const QPoint icon = box->Delegate()->IconRect(row0).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, icon);
        QCOMPARE(answers.Asked().size(), 1);
        QCOMPARE(answers.Asked()[0].text, QString("The default configuration file cannot be deleted!"));
        QTRY_VERIFY(list->isVisible());
        QCOMPARE(box->count(), 3);
        box->hidePopup();
    }

    void popupAddStrip()
    {
        HeadsetView view(kHeadset);
        ComboConfigListView* list = view.Selector()->ListView();
        QVERIFY(list->AddPanel()->isHidden());
        list->AddButton()->click();
        QVERIFY(!list->AddPanel()->isHidden());
        QVERIFY(list->AddButton()->isHidden());
        emit list->AddEditor()->editingFinished(); // empty: nothing added
        QVERIFY(list->AddPanel()->isHidden());
        QCOMPARE(view.Selector()->count(), 1);
        list->AddButton()->click();
        QTest::keyClicks(list->AddEditor(), "Movie");
        emit list->AddEditor()->editingFinished();
        QCOMPARE(view.Selector()->count(), 2);
        QCOMPARE(view.Selector()->currentText(), QString("Movie"));
        QVERIFY(list->AddEditor()->text().isEmpty());
        QVERIFY(!list->AddButton()->isHidden());
    }

    void emptyListOffersToAdd()
    {
        // The multi-device index has no default profile, so its list starts empty.
        HeadsetView view(-1);
        ComboBoxConfig* box = view.Selector();
        QCOMPARE(box->count(), 0);
        QCOMPARE(box->currentIndex(), -1);
        QCOMPARE(box->placeholderText(), QString("Add configuration"));
        QVERIFY(view.calls.isEmpty()); // nothing to apply
        QVERIFY(!view.bar->Selector()->Label()->isHidden());

        QScopedPointer<QMenu> menu(view.bar->BuildMenu());
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions()[0]->text(), QString("New"));

        ScriptedModalAnswers answers;
        answers.AnswerText("Mine");
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(answers.Asked().size(), 1);
        QCOMPARE(answers.Asked()[0].title, QString("New Configuration"));
        QCOMPARE(answers.Asked()[0].maxLength, 16);
        QCOMPARE(box->count(), 1);
        QCOMPARE(box->currentText(), QString("Mine"));
        QCOMPARE(box->placeholderText(), QString("Select configuration"));
        QVERIFY(box->Label()->isHidden());
        QCOMPARE(view.What(), QStringList{"apply"});
        QCOMPARE(view.calls[0].fileName, view.FileOf(0));
        box->hidePopup();
    }

    void restore()
    {
        auto view = ViewWithTwoProfiles();
        const ConfigFileInfo p1 = view->Selector()->Configs().at(1);
        view->volume = 90;

        // Without the file nothing happens.
        QVERIFY(SetDefaultConfiguration(kHeadset, QByteArray()));
        view->bar->RestoreButton()->click();
        QVERIFY(view->calls.isEmpty());
        QVERIFY(SetDefaultConfiguration(kHeadset, "{not json"));
        view->bar->RestoreDefault();
        QVERIFY(view->calls.isEmpty());

        QVERIFY(SetDefaultConfiguration(kHeadset, R"({"Volume": 12})"));
        view->bar->RestoreButton()->click();
        QCOMPARE(view->What(), QStringList{"apply"});
        QCOMPARE(view->calls[0].fileName, p1.filename);
        QCOMPARE(view->volume, 12);
        QCOMPARE(Stored(p1).value("Volume").toInt(), 50); // nothing written yet

        // A device reset reported by its connecter restores the same way.
        view->volume = 91;
        view->calls.clear();
        QVERIFY(SetDefaultConfiguration(kHeadset, R"({"Volume": 14})"));
        emit DeviceMgr::Instance()->GetDevice(kHeadset)->connecter->SetDevDefault();
        QCOMPARE(view->What(), QStringList{"apply"});
        QCOMPARE(view->volume, 14);

        // Closing the view stores the restored values in the current profile.
        view.reset();
        QCOMPARE(Stored(p1).value("Volume").toInt(), 14);
    }

    void settingSurvivesARestart()
    {
        const auto session = [](const QString& volume) {
            QProcess child;
            child.setProgram(QCoreApplication::applicationFilePath());
            child.setArguments({"--view-session", volume});
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start();
            child.waitForFinished(60000);
            // The console log shares the output: the report is its own line.
            const QStringList lines = QString::fromLatin1(child.readAllStandardOutput()).split('\n');
            for (const QString& line : lines) {
                if (child.exitCode() == 0 && line.startsWith("applied"))
                    return line.trimmed();
            }
            return QString("failed");
        };
        QCOMPARE(session("77"), QString("applied 50"));
        QCOMPARE(session("-"), QString("applied 77"));
    }
};

int main(int argc, char** argv)
{
    if (argc >= 2 && qstrcmp(argv[1], "--view-session") == 0)
        return RunViewSession(argc, argv);
    QApplication app(argc, argv);
    TestProfileBar test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_profile_bar.moc"
