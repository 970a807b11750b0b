// The graphic equaliser page on the C-Media library's stand-in and on a hub of plain values:
// selection restore, binding, the band-gain rules, what reaches the device, the switch and the
// headset's scene mode, the user list and its file.
#include "EqPageFixture.h"
#include "common/UnsavedUserData.h"

#include "../audio/AudioPagesFixture.h"

#include "pages/eq/CustomEQItem.h"
#include "pages/eq/EqProfileSection.h"
#include "pages/eq/EqUserFile.h"
#include "pages/eq/SubEQItem.h"
#include "platform/SafeFile.h"
#include "registry/DeviceMgr.h"
#include "support/FullDisk.h"
#include "support/LogCapture.h"
#include "support/ScriptedNotifier.h"
#include "support/TestFiles.h"
#include "widgets/EQSlider.h"
#include "widgets/IconButton.h"
#include "widgets/ModalAnswerHook.h"
#include "widgets/TipCheckLabel.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <optional>

using namespace viewtest;
using eqpage::Page;

namespace {
// "EQ_enable", "EQ_open" and ten gains (or their microphone ids) on a hub of plain values.
void FillEqHub(FakeHub& h, bool capture = false, float gain = 0.0f)
{
    const int base = capture ? 153 : 10;
    h.Add(base, true);
    // The switch and the gains echo a change back to the page, as the chip drivers register them.
    h.Add(base + 1, false, true);
    for (int k = 0; k < 10; ++k)
        h.Add(base + 2 + k, gain, true);
}

int BandWrites(const FakeHub& h, bool capture = false)
{
    int n = 0;
    for (const auto& w : h.writes)
        n += w.first >= (capture ? 155 : 12) && w.first < (capture ? 165 : 22);
    return n;
}

QJsonArray FileEntries(const PropertyEQ* page)
{
    QFile f(EqUserFilePath(page->UserFileScope()));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object()["eqs"].toArray();
}

QAbstractButton* Preset(PropertyEQ* page, int type, int index) { return page->ListGroup(type)->buttons().value(index); }
} // namespace

class TestEqPage : public QObject {
    Q_OBJECT

    World world;
    ScriptedModalAnswers anyBox;

private slots:
    void initTestCase()
    {
        QVERIFY(world.Init());
        LogCapture::Install();
        QVERIFY(eqpage::InstallPresets(World::Rec(kCmPlain)->id));
        QVERIFY(eqpage::InstallPresets(World::Rec(kCmFull)->id));
        PropertyEQ::SetSwitchLockMsForTests(50);
    }
    void init()
    {
        eqpage::ClearSelectionSettings(kCmPlain);
        eqpage::ClearSelectionSettings(kCmFull);
        QDir(EqUserFolder()).removeRecursively();
        World::Connecter(kCmPlain)->sceneSets.clear();
        World::Connecter(kCmPlain)->sceneMode = -1;
    }
    void cleanup()
    {
        cmfix::Unbind(AudioDriver_CMedia::Instance());
        platform::SetWriteFunctionForTests(nullptr);
        unsaved::DiscardAll(); // what a failed test left held
    }

    void storedSelectionIsRestored_data()
    {
        QTest::addColumn<bool>("capture");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("stack");
        QTest::newRow("type 7: user list") << false << 7 << 3 << 1;
        QTest::newRow("type -2: Game") << false << -2 << 0 << 0;
        QTest::newRow("Movie") << false << 2 << 2 << 0;
        QTest::newRow("microphone: always the user list") << true << 1 << 3 << 1;
    }
    void storedSelectionIsRestored()
    {
        QFETCH(bool, capture);
        QFETCH(int, stored);
        QFETCH(int, type);
        QFETCH(int, stack);
        g_settings->setValue(eqpage::SettingKey("eq_mode_", kCmPlain, capture), stored);
        g_settings->setValue(eqpage::SettingKey("eq_index_", kCmPlain, capture), 0);
        FakeHub h;
        FillEqHub(h, capture);
        Page p(&h.hub, kCmPlain, capture);
        QCOMPARE(p.eq->SelectType(), type);
        QCOMPARE(p.eq->PageStack()->currentIndex(), stack);
        if (type < 3) {
            QCOMPARE(p.eq->ModeStack()->currentIndex(), type);
            QVERIFY(Preset(p.eq, type, 0)->isChecked());
            QCOMPARE(p.eq->ActiveType(), type);
        }
        QCOMPARE(p.eq->PresetTab()->isHidden(), capture);
        QVERIFY(h.writes.isEmpty()); // the restore sends nothing
    }

    void bindingShowsDeviceGainsAndSendsNothing()
    {
        QVERIFY(world.ConnectChip(kCmFull));
        world.lib->Set(10, "EQ_Slider3", "4");
        world.lib->Set(10, "EQ_Slider10", "-6");
        world.lib->Set(10, "Enable_EQ_GFX", "0");
        g_settings->setValue(eqpage::SettingKey("eq_mode_", kCmFull, false), 1);
        g_settings->setValue(eqpage::SettingKey("eq_index_", kCmFull, false), 0);
        ParamSynCenter* hub = AudioDriver_CMedia::Instance()->GetParamSynCenter(kCmFull);
        Page p(hub, kCmFull, false);
        QCOMPARE(p.eq->CurrentGains()[2], 4.0f);
        QCOMPARE(p.eq->BandSliders()[2]->value(), 4);
        QCOMPARE(p.eq->BandSliders()[9]->value(), -6);
        QVERIFY(Preset(p.eq, 1, 0)->isChecked()); // Pop restored, its gains not sent
        for (int n = 1; n <= 10; ++n)
            QVERIFY2(world.lib->LastWrite(10, QString("EQ_Slider%1").arg(n)).isNull(), qPrintable(QString::number(n)));
        QVERIFY(world.lib->LastWrite(10, "Enable_EQ_GFX").isNull());
        QVERIFY(!p.eq->EqSwitch()->GetCheckBox()->isChecked());
        // No "eq" capability: the equaliser is unavailable, the band panel hidden.
        QVERIFY(p.right->isHidden());
        // A slider move reaches the chip.
        p.eq->BandSliders()[2]->setValue(7);
        QCOMPARE(world.lib->Get(10, "EQ_Slider3"), QString("7"));
    }

    void bandGainRule_data()
    {
        QTest::addColumn<float>("first");
        QTest::addColumn<float>("second");
        QTest::addColumn<float>("kept");
        QTest::addColumn<int>("slider");
        QTest::newRow("2.04 keeps 2.0") << 2.0f << 2.04f << 2.0f << 2;
        QTest::newRow("2.5 replaces 2.0") << 2.0f << 2.5f << 2.5f << 2;
        QTest::newRow("3.7 truncates") << 0.0f << 3.7f << 3.7f << 3;
        QTest::newRow("-3.7 truncates") << 0.0f << -3.7f << -3.7f << -3;
        QTest::newRow("beyond the range") << 0.0f << 500.0f << 500.0f << 20;
    }
    void bandGainRule()
    {
        QFETCH(float, first);
        QFETCH(float, second);
        QFETCH(float, kept);
        QFETCH(int, slider);
        FakeHub h;
        FillEqHub(h);
        Page p(&h.hub, kCmPlain, false);
        p.eq->SetBandGain(4, first);
        p.eq->SetBandGain(4, second);
        QCOMPARE(p.eq->GetBandGain(4), kept);
        QCOMPARE(p.eq->BandSliders()[4]->value(), slider);
        p.eq->SetBandGain(10, 1.0f); // outside the bands
        p.eq->SetBandGain(-1, 1.0f);
        QCOMPARE(p.eq->GetBandGain(10), 0.0f);
        QVERIFY(h.writes.isEmpty()); // the page's own slider moves send nothing
    }

    void presetSendsTenAndSliderOne()
    {
        FakeHub h;
        FillEqHub(h);
        h.device[11] = true;
        Page p(&h.hub, kCmPlain, false);
        QSignalSpy many(p.eq, &PropertyEQ::changeEQs);
        QSignalSpy one(p.eq, &PropertyEQ::changeEQ);
        h.writes.clear();
        Preset(p.eq, 0, 1)->click(); // MOBA
        QCOMPARE(many.count(), 1);
        QCOMPARE(BandWrites(h), 10);
        QCOMPARE(h.device[12].toFloat(), 3.0f);
        QVERIFY(World::Connecter(kCmPlain)->sceneSets.contains(0));
        // The same preset again: equal gains send nothing.
        h.writes.clear();
        Preset(p.eq, 0, 1)->click();
        QCOMPARE(many.count(), 1);
        QVERIFY(h.writes.isEmpty());
        // One slider: one value, and the hint for the changed preset.
        p.eq->BandSliders()[0]->setValue(-5);
        QCOMPARE(one.count(), 1);
        QCOMPARE(h.writes.size(), 1);
        QCOMPARE(h.writes[0], qMakePair(12, QVariant(-5.0f)));
        QVERIFY(p.eq->SaveAsButton()->isVisibleTo(p.right));
        QVERIFY(p.eq->HintRow()->maximumWidth() > 1);
        // Restore puts the preset back and hides the hint.
        p.eq->RestoreButton()->click();
        QCOMPARE(h.device[12].toFloat(), 3.0f);
        QVERIFY(!p.eq->SaveAsButton()->isVisibleTo(p.right));
        QCOMPARE(p.eq->HintRow()->maximumWidth(), 1);
    }

    void changeEQsSendsAtMostTen_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("sent");
        QTest::newRow("twelve") << 12 << 10;
        QTest::newRow("three") << 3 << 3;
        QTest::newRow("none") << 0 << 0;
    }
    void changeEQsSendsAtMostTen()
    {
        QFETCH(int, count);
        QFETCH(int, sent);
        FakeHub h;
        FillEqHub(h);
        h.Add(22, 0.0f); // the next id must never be written
        h.Add(23, 0.0f);
        Page p(&h.hub, kCmPlain, false);
        h.writes.clear();
        emit p.eq->changeEQs(QList<float>(count, 1.0f));
        QCOMPARE(BandWrites(h), sent);
        QCOMPARE(h.WritesOf(22) + h.WritesOf(23), 0);
    }

    void sceneModeTurnsTheSwitchOff_data()
    {
        QTest::addColumn<bool>("capture");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("off");
        QTest::newRow("mode 2") << false << 2 << true;
        QTest::newRow("mode 0") << false << 0 << false;
        QTest::newRow("microphone page") << true << 2 << false;
    }
    void sceneModeTurnsTheSwitchOff()
    {
        QFETCH(bool, capture);
        QFETCH(int, mode);
        QFETCH(bool, off);
        FakeHub h;
        FillEqHub(h, capture);
        const int open = capture ? 154 : 11;
        h.device[open] = true;
        Page p(&h.hub, kCmPlain, capture);
        QCheckBox* box = p.eq->EqSwitch()->GetCheckBox();
        QVERIFY(box->isChecked());
        QTRY_VERIFY(box->isEnabled()); // the binding's change locked it for a moment
        World::Connecter(kCmPlain)->sceneSets.clear();
        h.writes.clear();
        emit World::Connecter(kCmPlain)->sceneModeChanged(mode);
        QCoreApplication::processEvents(); // the connection is queued
        QCOMPARE(box->isChecked(), !off);
        QCOMPARE(h.device[open].toBool(), !off);
        QCOMPARE(h.WritesOf(open), off ? 1 : 0);
        QVERIFY(box->isEnabled());                                // no lock
        QVERIFY(World::Connecter(kCmPlain)->sceneSets.isEmpty()); // nothing sent back
    }

    void switchIsLockedAfterAChange()
    {
        FakeHub h;
        FillEqHub(h, false, 1.0f);
        Page p(&h.hub, kCmPlain, false);
        QCheckBox* box = p.eq->EqSwitch()->GetCheckBox();
        box->click();
        QCOMPARE(h.device[11].toBool(), true);
        QVERIFY(!box->isEnabled());
        box->click(); // refused while locked
        QCOMPARE(h.device[11].toBool(), true);
        QTRY_VERIFY(box->isEnabled());
        QCOMPARE(World::Connecter(kCmPlain)->sceneSets, QList<int>{0});
        box->click();
        QCOMPARE(h.device[11].toBool(), false);
        QCOMPARE(World::Connecter(kCmPlain)->sceneSets, (QList<int>{0, 1}));
    }

    void switchOnWithFlatGainsPicksFirstGame_data()
    {
        QTest::addColumn<float>("gain");
        QTest::addColumn<bool>("picked");
        QTest::newRow("flat") << 0.0f << true;
        QTest::newRow("not flat") << 0.5f << false;
    }
    void switchOnWithFlatGainsPicksFirstGame()
    {
        QFETCH(float, gain);
        QFETCH(bool, picked);
        FakeHub h;
        FillEqHub(h);
        h.device[17] = gain;
        Page p(&h.hub, kCmPlain, false);
        QVERIFY(!Preset(p.eq, 0, 0)->isChecked());
        p.eq->EqSwitch()->GetCheckBox()->click();
        QCOMPARE(Preset(p.eq, 0, 0)->isChecked(), picked);
        QCOMPARE(h.device[12].toFloat(), picked ? -2.0f : 0.0f);
    }

    void availabilityHidesAndDisables()
    {
        FakeHub h;
        FillEqHub(h);
        h.device[10] = false;
        Page p(&h.hub, kCmPlain, false);
        QVERIFY(p.right->isHidden());
        QVERIFY(!p.left->isEnabled());
        p.right->show();
        h.Push(10, true);
        QVERIFY(p.left->isEnabled());
        h.Push(10, false);
        QVERIFY(p.right->isHidden());
        // The microphone page disables but does not hide.
        FakeHub m;
        FillEqHub(m, true);
        m.device[153] = false;
        Page mic(&m.hub, kCmPlain, true);
        QVERIFY(!mic.right->isHidden());
        QVERIFY(!mic.right->isEnabled());
    }

    void selectionSurvivesReopening()
    {
        FakeHub h;
        FillEqHub(h);
        h.device[11] = true;
        {
            Page p(&h.hub, kCmPlain, false);
            p.eq->ModeButton(2)->click();
            Preset(p.eq, 2, 0)->click(); // Cinema
            p.eq->SubButton(2)->click();
            QCOMPARE(h.device[16].toFloat(), 2.0f);
            // Leaving for the user list without choosing keeps Cinema as the active entry; the
            // sub-equaliser stored is the selection's, 0 with nothing checked.
            p.eq->UserTab()->click();
            QCOMPARE(p.eq->SelectType(), 3);
            QCOMPARE(p.eq->SelectSubIndex(), 0);
            QJsonObject profile;
            p.eq->SaveProfile(profile, QString());
            const EqProfileSelection stored = eqprofile::ReadSelection(profile, false);
            QCOMPARE(stored.type, 2);
            QCOMPARE(stored.index, 0);
            QCOMPARE(stored.sub, 0);
        }
        QCOMPARE(g_settings->value(eqpage::SettingKey("eq_index_sub_", kCmPlain, false)).toInt(), 0);
        Page again(&h.hub, kCmPlain, false);
        QCOMPARE(again.eq->SelectType(), 2);
        QCOMPARE(again.eq->SelectIndex(), 0);
        QCOMPARE(again.eq->SelectSubIndex(), 0);
        QVERIFY(again.eq->SubButton(0)->isChecked());
        QCOMPARE(again.eq->SubButton(1)->text().isEmpty(), false);
    }

    // The selection is kept for the next start as it is chosen, not first when the page goes
    // (after the quit question): on a full disk the settings hold it, the question names it, and
    // once there is room it is written on the settings' own retries.
    void selectionKeptWhenChosenOnAFullDisk()
    {
        FakeHub h;
        FillEqHub(h);
        h.device[11] = true;
        const QString path = g_settings->fileName();
        auto restore = qScopeGuard([] { fulldisk::FailWritesOf(QString()); });
        Page p(&h.hub, kCmPlain, false);
        QVERIFY(g_settings->Save());
        fulldisk::FailWritesOf(QFileInfo(path).fileName());
        Preset(p.eq, 0, 1)->click(); // MOBA
        const std::optional<QString> why = g_settings->Unwritten();
        QVERIFY(why.has_value());
        QVERIFY2(why->contains(QString::fromLocal8Bit(std::strerror(ENOSPC))), qPrintable(*why));
        fulldisk::FailWritesOf(QString());
        const QByteArray key = eqpage::SettingKey("eq_index_", kCmPlain, false).toUtf8();
        QTRY_VERIFY_WITH_TIMEOUT(testenv::ReadFile(path).contains("\n" + key + "=1\n"), 30000);
        QCOMPARE(g_settings->Unwritten(), std::nullopt);
    }

    void subPresetCaptions()
    {
        FakeHub h;
        FillEqHub(h);
        h.device[11] = true;
        Page p(&h.hub, kCmPlain, false);
        Preset(p.eq, 0, 0)->click(); // FPS: named sub-equalisers
        QVERIFY(!p.eq->SubButton(0)->isHidden());
        QVERIFY(!p.eq->SubButton(1)->isHidden());
        QVERIFY(p.eq->SubButton(2)->isHidden());
        QVERIFY(!p.eq->SubButton(0)->IsEditable());
        p.eq->ModeButton(2)->click();
        Preset(p.eq, 2, 0)->click(); // Cinema: unnamed ones
        QVERIFY(!p.eq->SubButton(2)->isHidden());
    }

    void userListOnThePage()
    {
        FakeHub h;
        FillEqHub(h);
        h.device[11] = true;
        Page p(&h.hub, kCmPlain, false);
        p.eq->SetUserFileProfile("prof", false, false);
        QVERIFY(EqUserFilePath(p.eq->UserFileScope()).endsWith("/SelfDefineEq/SelfDefineEq_cmplain_prof_render.json"));
        // Save As on a modified preset: the new, checked entry holds the modified gains; nothing is sent.
        Preset(p.eq, 0, 1)->click();
        p.eq->BandSliders()[1]->setValue(9);
        h.writes.clear();
        ScriptedModalAnswers answers;
        answers.AnswerText("Mine");
        p.eq->SaveAsButton()->click();
        QCOMPARE(p.eq->SelectType(), 3);
        QCOMPARE(p.eq->SelectIndex(), 0);
        QVERIFY(h.writes.isEmpty());
        QCOMPARE(FileEntries(p.eq).size(), 1);
        QCOMPARE(FileEntries(p.eq)[0].toObject()["values"].toArray()[1].toDouble(), 9.0);
        QVERIFY(p.eq->SubButton(0)->IsEditable());
        // A slider on a user equaliser edits it in place and rewrites the file.
        p.eq->BandSliders()[2]->setValue(-4);
        QCOMPARE(p.eq->Entries()[3][0].gainSets[0][2], -4.0f);
        QCOMPARE(FileEntries(p.eq)[0].toObject()["values"].toArray()[2].toDouble(), -4.0);
        // Rename through the sub-preset button reaches the list button and the file.
        emit p.eq->SubButton(0)->rename("Renamed");
        QCOMPARE(p.eq->Entries()[3][0].name, QString("Renamed"));
        QCOMPARE(FileEntries(p.eq)[0].toObject()["name"].toString(), QString("Renamed"));
        // Deleting the checked entry sends nothing and leaves nothing selected.
        h.writes.clear();
        auto* item = static_cast<CustomEQItem*>(p.eq->ListGroup(3)->buttons()[0]);
        emit item->deleteSelf(item);
        QVERIFY(h.writes.isEmpty());
        QCOMPARE(p.eq->SelectIndex(), -1);
        QVERIFY(p.eq->SubButton(0)->isHidden());
        QCOMPARE(FileEntries(p.eq).size(), 0);
    }

    // Every save of the list the user makes that fails is told at that action, with the reason, and
    // what is not in the file shows so in the list; once the disk takes the list again the marks go.
    void failedSavesAreToldAndMarked_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("profileFirst");
        QTest::newRow("disk full, two Save As") << "write" << false;
        QTest::newRow("disk full, a profile saved, then Save As") << "write" << true;
        QTest::newRow("rename refused, two Save As") << "rename" << false;
    }
    void failedSavesAreToldAndMarked()
    {
        QFETCH(QString, fault);
        QFETCH(bool, profileFirst);
        FakeHub h;
        FillEqHub(h);
        h.device[11] = true;
        Page p(&h.hub, kCmPlain, false);
        p.eq->SetUserFileProfile("prof", false, false);
        ScriptedModalAnswers answers;
        answers.AnswerText("Kept");
        p.eq->SaveAsButton()->click(); // written while there is room
        ScriptedNotifier notifier;
        if (fault == "write")
            platform::SetWriteFunctionForTests([](int, const void*, size_t) -> ssize_t {
                errno = ENOSPC;
                return -1;
            });
        else
            platform::SetRenameFunctionForTests([](int, const char*, int, const char*) {
                errno = EIO;
                return -1;
            });
        auto restore = qScopeGuard([] {
            platform::SetWriteFunctionForTests(nullptr);
            platform::SetRenameFunctionForTests(nullptr);
        });
        const QString reason = fault == "write" ? "No space left on device" : "Input/output error";
        if (profileFirst) {
            QJsonObject profile;
            p.eq->SaveProfile(profile, "prof");
        } else {
            answers.AnswerText("First");
            p.eq->SaveAsButton()->click();
        }
        answers.AnswerText("Mine");
        p.eq->SaveAsButton()->click();
        const QList<UserMessage> told = notifier.Told();
        QCOMPARE(told.size(), 2);
        for (const UserMessage& m : told)
            QVERIFY2(m.text.startsWith("Your custom EQs could not be saved: ") && m.text.contains(reason),
                     qPrintable(m.text));
        const QList<QAbstractButton*> buttons = p.eq->ListGroup(3)->buttons();
        QCOMPARE(buttons.size(), profileFirst ? 2 : 3);
        // The entry in the file stays unmarked; the new ones say they are not saved.
        QCOMPARE(buttons[0]->text(), QString("Kept"));
        for (int i = 1; i < buttons.size(); ++i)
            QVERIFY2(buttons[i]->text().endsWith(" (not saved)"), qPrintable(buttons[i]->text()));
        QVERIFY(buttons.last()->text().startsWith("Mine"));
        QVERIFY(buttons.last()->toolTip().contains(reason));
        QCOMPARE(FileEntries(p.eq).size(), 1);

        // Room again: the next edit writes the whole list and the marks go.
        restore.dismiss();
        platform::SetWriteFunctionForTests(nullptr);
        platform::SetRenameFunctionForTests(nullptr);
        p.eq->BandSliders()[2]->setValue(-3);
        QCOMPARE(FileEntries(p.eq).size(), buttons.size());
        for (QAbstractButton* b : buttons)
            QVERIFY2(!b->text().contains("(not saved)"), qPrintable(b->text()));
        QCOMPARE(notifier.Told().size(), 2);
    }

    // A list that could not be saved is the program's, not the page's: a page of the same file opened
    // later shows it, marked; the quit question names it without its page; once there is room it is
    // written, with no page at all.
    void unsavedListOutlivesThePage()
    {
        FakeHub h;
        FillEqHub(h);
        h.device[11] = true;
        ScriptedModalAnswers answers;
        ScriptedNotifier notifier;
        const auto full = [] {
            platform::SetWriteFunctionForTests([](int, const void*, size_t) -> ssize_t {
                errno = ENOSPC;
                return -1;
            });
        };
        QString path;
        {
            Page p(&h.hub, kCmPlain, false);
            p.eq->SetUserFileProfile("prof", false, false);
            path = EqUserFilePath(p.eq->UserFileScope());
            answers.AnswerText("Kept");
            p.eq->SaveAsButton()->click();
            full();
            answers.AnswerText("Mine");
            p.eq->SaveAsButton()->click();
        }
        QCOMPARE(notifier.Told().size(), 1);
        const auto opened = [&](Page& p) {
            p.eq->SetUserFileProfile("prof", false, false);
            p.eq->LoadSelfDefineEQ();
            return p.eq->ListGroup(3)->buttons();
        };
        {
            Page p(&h.hub, kCmPlain, false);
            const QList<QAbstractButton*> buttons = opened(p);
            QCOMPARE(buttons.size(), 2);
            QCOMPARE(buttons[0]->text(), QString("Kept"));
            QVERIFY2(buttons[1]->text().startsWith("Mine") && buttons[1]->text().endsWith(" (not saved)"),
                     qPrintable(buttons[1]->text()));
        }
        const QStringList left = unsaved::RetryAll();
        QCOMPARE(left.size(), 1);
        QVERIFY2(left[0].startsWith("custom EQs: ") && left[0].contains("No space left on device"),
                 qPrintable(left[0]));
        platform::SetWriteFunctionForTests(nullptr);
        const auto entries = [&path] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object()["eqs"].toArray()
                                               : QJsonArray();
        };
        QTRY_COMPARE_WITH_TIMEOUT(entries().size(), 2, 10000);
        QVERIFY(unsaved::RetryAll().isEmpty());
        Page p(&h.hub, kCmPlain, false);
        const QList<QAbstractButton*> buttons = opened(p);
        QCOMPARE(buttons.size(), 2);
        QCOMPARE(buttons[1]->text(), QString("Mine"));
        QCOMPARE(notifier.Told().size(), 1); // the retries are silent
    }

    // A profile saved on a full disk by a device without custom equalisers says nothing of them and
    // leaves nothing for the quit question.
    void profileSaveWithoutUserEqsSaysNothingOfThem()
    {
        FakeHub h;
        FillEqHub(h);
        Page p(&h.hub, kCmPlain, false);
        p.eq->SetUserFileProfile("none", false, false);
        p.eq->LoadSelfDefineEQ();
        ScriptedNotifier notifier;
        platform::SetWriteFunctionForTests([](int, const void*, size_t) -> ssize_t {
            errno = ENOSPC;
            return -1;
        });
        QJsonObject profile;
        p.eq->SaveProfile(profile, "none");
        platform::SetWriteFunctionForTests(nullptr);
        QCOMPARE(notifier.Told().size(), 0);
        QVERIFY(unsaved::RetryAll().isEmpty());
    }

    void userListLoadsPerEndpoint()
    {
        FakeHub h;
        FillEqHub(h);
        FillEqHub(h, true);
        const QString id = World::Rec(kCmPlain)->id;
        EqUserFileScope render{EqPageKind::Graphic, id, "prof", false, false, false, 10};
        EqUserFileScope capture = render;
        capture.capture = true;
        EqEntry a;
        a.name = "R";
        a.gainSets = {QList<float>(10, 1.0f)};
        QVERIFY(WriteEqUserFile(render, {a}));
        a.name = "C";
        QVERIFY(WriteEqUserFile(capture, {a}));
        Page out(&h.hub, kCmPlain, false);
        Page mic(&h.hub, kCmPlain, true);
        out.eq->SetUserFileProfile("prof", false, false);
        mic.eq->SetUserFileProfile("prof", false, false);
        out.eq->LoadSelfDefineEQ();
        mic.eq->LoadSelfDefineEQ();
        QCOMPARE(out.eq->Entries()[3][0].name, QString("R"));
        QCOMPARE(mic.eq->Entries()[3][0].name, QString("C"));
        QCOMPARE(mic.eq->ListGroup(3)->buttons().size(), 1);
        // The microphone page writes its own file.
        mic.eq->BandSliders()[0]->setValue(3); // no entry checked: the file keeps C as it was
        QCOMPARE(h.device[155].toFloat(), 3.0f);
        QVERIFY(!QFile::exists(EqUserFilePath(render) + ".bad"));
    }

    void sliderScaleFollowsThePresetFile_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<float>("gainOfSeven");
        QTest::newRow("precision 5") << int(kCmWire) << QByteArray(R"("precision":5,"max_db":20)") << 40 << 3.5f;
        QTest::newRow("huge maximum") << int(kObelyx) << QByteArray(R"("precision":10,"max_db":2147483647)")
                                      << (1 << 20) << 7.0f;
    }
    void sliderScaleFollowsThePresetFile()
    {
        QFETCH(int, device);
        QFETCH(QByteArray, section);
        QFETCH(int, maximum);
        QFETCH(float, gainOfSeven);
        const QString folder = DeviceMgr::PackageFolder(World::Rec(device)->id);
        QDir().mkpath(folder);
        QFile f(folder + "/preseteq.json");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{\"render\":{\"band_count\":10," + section + "}}");
        f.close();
        FakeHub h;
        FillEqHub(h);
        Page p(&h.hub, device, false);
        QCOMPARE(p.eq->BandSliders()[0]->maximum(), maximum);
        QCOMPARE(p.eq->BandSliders()[0]->minimum(), -maximum);
        p.eq->BandSliders()[0]->setValue(7);
        QCOMPARE(p.eq->CurrentGains()[0], gainOfSeven);
        QCOMPARE(h.device[12].toFloat(), gainOfSeven);
    }

    // A driver that could not be created hands no hub: the page still works on its own.
    void pageWithoutHub()
    {
        Page p(nullptr, kCmPlain, false);
        QVERIFY(!p.eq->IsHubEqFlat());
        Preset(p.eq, 0, 1)->click();
        QCOMPARE(p.eq->CurrentGains()[0], 3.0f);
        p.eq->BandSliders()[0]->setValue(4);
        p.eq->EqSwitch()->GetCheckBox()->click();
        QCOMPARE(p.eq->CurrentGains()[0], 4.0f);
    }

    void textsFollowTheModel()
    {
        FakeHub h;
        FillEqHub(h);
        FillEqHub(h, true);
        Page out(&h.hub, kCmPlain, false);
        Page mic(&h.hub, kCmPlain, true);
        QCOMPARE(out.eq->GetTitle(), QString("EQ"));
        QCOMPARE(out.eq->PageKind(), 1);
        QVERIFY(out.eq->DescriptionLabel()->isHidden()); // no note for this model
        QVERIFY(mic.eq->DescriptionLabel()->isHidden());
        QCOMPARE(out.eq->ModeButton(1)->text(), QString("Music"));
        QCOMPARE(out.eq->EqSwitch()->GetTextLabel()->text(), QString("Equalizer"));
    }
};

QTEST_MAIN(TestEqPage)
#include "tst_eq_page.moc"
