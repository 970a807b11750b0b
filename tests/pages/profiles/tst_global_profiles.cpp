// The multi-device profile page and its widgets over a registry of simulated devices: two plain
// headsets whose connecters record what they are handed, a third that stays unplugged, a headset
// of the parameter protocol and a wired mouse on the stand-in mouse library.
#include "../../DeviceConnecter/HeadsetFixture.h"
#include "../../JMSDK/MouseTestSupport.h"
#include "ProfileFixture.h"

#include "DeviceConnecter/Connecter_Nebrill_Upgrades.h"
#include "DeviceConnecter/Connecter_Ravosk.h"
#include "JMSDK/JMMouseDeviceMessage.h"
#include "JMSDK/MouseProfile.h"
#include "common/ProcessPaths.h"
#include "pages/lighting/SelectedDevView.h"
#include "pages/profiles/CfgView.h"
#include "pages/profiles/ComboBoxConfig.h"
#include "pages/profiles/ComboBoxGBCfg.h"
#include "pages/profiles/DeviceProfileApplier.h"
#include "pages/profiles/EditCfgView.h"
#include "pages/profiles/GlobalCfgView.h"
#include "profiles/GlobalCfgInfo.h"
#include "registry/ConnecterFactory.h"
#include "support/ScriptedNotifier.h"
#include "widgets/ACToolTip.h"
#include "widgets/AutoFinishLineEdit.h"
#include "widgets/IconButton.h"
#include "widgets/ItemContainerView.h"
#include "widgets/ModalAnswerHook.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <memory>

using simheadset::SimHeadset;
using simheadset::SimHeadsetOptions;

namespace {
constexpr int kWait = 10000;
constexpr int kApplyDelayMs = 150;
constexpr int kPidA = 0x2101, kPidB = 0x2102, kPidC = 0x2103, kPidHeadset = 0x2104;
const char* const kMousePath = "usb/wired/globalcfg";
enum { kDevA, kDevB, kDevC, kHeadset, kMouse, kDeviceCount };

class RecordingConnecter : public DeviceConnecter {
public:
    using DeviceConnecter::DeviceConnecter;
    void ApplyConfig(const QJsonObject& profile) override { profiles << profile; }
    QList<QJsonObject> profiles;
};

QJsonObject PlainDescriptor(const QString& id, int pid)
{
    const QJsonObject info{{"vid", QString::number(hsfix::kVid, 16)},
                           {"pid", QString::number(pid, 16)},
                           {"hid_infos", QJsonArray{QJsonObject{{"hid_name", "hid_for_device"}}}}};
    return QJsonObject{{"id", id}, {"category", "HeadSet"}, {"displayName", id}, {"connect_infos", QJsonArray{info}}};
}

QJsonObject MouseDescriptor()
{
    const QJsonObject info{{"vid", QString::number(mousetest::kVid, 16)},
                           {"pid", QString::number(mousetest::kWiredPid, 16)},
                           {"wireless", false},
                           {"need_check_connected", false},
                           {"cid", mousetest::kCid},
                           {"mid", mousetest::kMid}};
    return QJsonObject{{"id", "nebrill_upgrades"}, {"category", "Mouse"}, {"connect_infos", QJsonArray{info}}};
}

std::shared_ptr<simhid::SimHidDevice> PlainDevice(int pid)
{
    auto dev = std::make_shared<simhid::SimHidDevice>(hsfix::kVid, pid);
    dev->AddInterface(3, -1, "ARVELO Device");
    return dev;
}

RecordingConnecter* Recorder(int index)
{
    return dynamic_cast<RecordingConnecter*>(DeviceMgr::Instance()->GetDevice(index)->connecter.get());
}

// A per-device profile with this content; its id.
int StoreDeviceProfile(int deviceIndex, const QString& name, QJsonObject content)
{
    QList<ConfigFileInfo> existing;
    ConfigMgr::Instance()->GetConfigFiles(deviceIndex, existing); // the table, as the selector makes it
    ConfigFileInfo info;
    info.deviceIndex = deviceIndex;
    info.name = name;
    return ConfigMgr::Instance()->CopyConfigFile(info, content) ? info.id : -1;
}

QString ActiveKey() { return ComboBoxConfig::CurrentKey(-1); }

QString TipText() { return ACToolTip::Current() ? ACToolTip::Current()->Text() : QString(); }

// Catches the editor the page hands to the main window.
struct EditorCatcher {
    explicit EditorCatcher(GlobalCfgView* page)
    {
        QObject::connect(page, &GlobalCfgView::displayView, page, [this](QWidget* w, bool stackOne) {
            editor = qobject_cast<EditCfgView*>(w);
            this->stackOne = stackOne;
        });
    }
    // The editor deletes itself on save and cancel; anything still open goes with the test.
    ~EditorCatcher() { delete editor.data(); }
    QPointer<EditCfgView> editor;
    bool stackOne = true;
};
} // namespace

class TestGlobalProfiles : public QObject {
    Q_OBJECT

    std::shared_ptr<simhid::SimHidBackend> m_backend = std::make_shared<simhid::SimHidBackend>();
    std::shared_ptr<simhid::SimHidDevice> m_devA, m_devB, m_mouseUsb;
    std::shared_ptr<SimHeadset> m_headset;

    static void ClearStore()
    {
        QSqlQuery q(QSqlDatabase::database("ConfigDataBaseConnection"));
        for (int i = -1; i < kDeviceCount; ++i)
            q.exec(QString("drop table if exists %1").arg(DeviceMgr::Instance()->GetDeviceId(i)));
        QDir folder(ConfigMgr::Instance()->Folder());
        for (const QString& f : folder.entryList({"*.json", "*.bak"}, QDir::Files))
            folder.remove(f);
        g_settings->clear();
    }

    static void ClearRecords()
    {
        for (int i : {kDevA, kDevB, kDevC})
            Recorder(i)->profiles.clear();
    }

private slots:
    void initTestCase()
    {
        mousetest::UseStandInLibrary(40, 200);
        DeviceConnecter::SetConnectTiming(100, 5000);
        DeviceProfileApplier::SetApplyDelayMs(kApplyDelayMs);
        SetConnecterFactoryOverride([](DeviceMgr* owner, int index, const QJsonObject& descriptor, const QString& key,
                                       int category) -> std::shared_ptr<DeviceConnecter> {
            if (key == QLatin1String("ravosk"))
                return std::make_shared<Connecter_Ravosk>(owner, index, descriptor);
            if (category == kCategoryMouse)
                return std::make_shared<Connecter_Nebrill_Upgrades>(owner, index, descriptor);
            return std::make_shared<RecordingConnecter>(owner, index, descriptor);
        });
        const QList<QJsonObject> descriptors{
            PlainDescriptor("deva", kPidA), PlainDescriptor("devb", kPidB), PlainDescriptor("devc", kPidC),
            hsfix::Descriptor("ravosk", {hsfix::ConnectInfo(kPidHeadset, true, true, false)}), MouseDescriptor()};
        QVERIFY(hsfix::StartRegistry(m_backend, descriptors));
        DeviceMgr* mgr = DeviceMgr::Instance();
        for (int i = 0; i < kDeviceCount; ++i)
            mgr->GetDevice(i)->resourceState = kResourceDone;
        QVERIFY(Recorder(kDevA) && Recorder(kDevC));
        QVERIFY(hsfix::ConnecterOf<Connecter_Ravosk>(kHeadset));

        HIDUsbSim_Reset();
        HIDUsbSim_AddMouse(kMousePath, mousetest::kVid, mousetest::kWiredPid);
        m_mouseUsb = std::make_shared<simhid::SimHidDevice>(mousetest::kVid, mousetest::kWiredPid);
        m_mouseUsb->AddInterface(0, -1, "ARVELO Mouse");
        m_devA = PlainDevice(kPidA);
        m_devB = PlainDevice(kPidB);
        SimHeadsetOptions o;
        o.pid = kPidHeadset;
        o.ledInterface = false;
        m_headset = std::make_shared<SimHeadset>(o);
        for (const auto& dev : {m_devA, m_devB, m_mouseUsb, std::static_pointer_cast<simhid::SimHidDevice>(m_headset)})
            hsfix::Plug(*m_backend, dev);
        for (int i : {kDevA, kDevB, kHeadset, kMouse})
            QTRY_VERIFY_WITH_TIMEOUT(mgr->IsDeviceConnected(i), kWait);
        QVERIFY(!mgr->IsDeviceConnected(kDevC));
        QTRY_COMPARE_WITH_TIMEOUT(m_headset->PendingInputReports(SimHeadset::kDeviceInterface), size_t(0), kWait);
        QVERIFY(hsfix::WaitReportsHandled());
        QVERIFY(ConfigMgr::Instance()->IsOpen());
    }

    void init()
    {
        ClearStore();
        ClearRecords();
        LogCapture::Clear();
    }

    void cleanupTestCase()
    {
        m_backend->UnplugAll();
        DeviceMgr::Instance()->ScanDevices();
        QCoreApplication::processEvents();
        hsfix::StopRegistry();
        HIDUsbSim_Reset();
    }

    void readsOnlyWellFormedDevices_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("pairs");
        QTest::newRow("mixed") << QByteArray(
            R"({"Devices":[{"device_type":1,"config_id":"2"},7,{"device_type":3,"config_id":4}]})")
                               << "3:4";
        QTest::newRow("order kept") << QByteArray(
            R"({"Devices":[{"device_type":2,"config_id":9},{"device_type":0,"config_id":5}]})")
                                    << "2:9 0:5";
        QTest::newRow("no key") << QByteArray(R"({"Other":[]})") << "";
        QTest::newRow("not an array") << QByteArray(R"({"Devices":{"device_type":1,"config_id":2}})") << "";
        QTest::newRow("missing id") << QByteArray(R"({"Devices":[{"device_type":1}]})") << "";
        QTest::newRow("fractional position names no device")
            << QByteArray(R"({"Devices":[{"device_type":1.5,"config_id":2}]})") << "-1:2";
    }
    void readsOnlyWellFormedDevices()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, pairs);
        QStringList got;
        for (const auto& [device, id] : ReadGlobalDevices(QJsonDocument::fromJson(body).object()))
            got << QString("%1:%2").arg(device).arg(id);
        QCOMPARE(got.join(' '), pairs);
        QCOMPARE(ReadGlobalDevices(GlobalDevicesBody(ReadGlobalDevices(QJsonDocument::fromJson(body).object()))),
                 ReadGlobalDevices(QJsonDocument::fromJson(body).object()));
    }

    void emptyPageShowsTheHint()
    {
        GlobalCfgView page(nullptr);
        page.resize(1800, 900);
        QCOMPARE(page.CardContainer()->width(), 564);
        QCOMPARE(page.CardContainer()->ItemCount(), 0);
        const auto labels = page.CardContainer()->widget()->findChildren<QLabel*>();
        QVERIFY(std::any_of(labels.begin(), labels.end(), [](QLabel* l) {
            return l->text() == "Please add a global configuration file" && !l->isHidden();
        }));
    }

    void containerColumnsFollowThePageWidth_data()
    {
        QTest::addColumn<int>("cards");
        QTest::addColumn<int>("pageWidth");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("three cards, 1773") << 3 << 1773 << 1692 << 303;
        QTest::newRow("three cards, 1772") << 3 << 1772 << 1128 << 636;
        QTest::newRow("two cards, 1209") << 2 << 1209 << 1128 << 303;
        QTest::newRow("two cards, 1208") << 2 << 1208 << 564 << 636;
        QTest::newRow("three cards in one column are cut to the page") << 3 << 900 << 564 << 650;
        QTest::newRow("one card, wide page") << 1 << 1900 << 564 << 303;
    }
    void containerColumnsFollowThePageWidth()
    {
        QFETCH(int, cards);
        QFETCH(int, pageWidth);
        QFETCH(int, width);
        QFETCH(int, height);
        for (int i = 0; i < cards; ++i)
            QVERIFY(proffix::StoreGlobalProfile(QString("G%1").arg(i), {}) > 0);
        GlobalCfgView page(nullptr);
        QCOMPARE(page.Cards().size(), cards);
        page.resize(pageWidth, 900);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(page.CardContainer()->width(), width);
        QCOMPARE(page.CardContainer()->height(), height);
    }

    void activatingAppliesEveryStoredDeviceProfile()
    {
        const int a = StoreDeviceProfile(kDevA, "A1", {{"Volume", 11}});
        const int b = StoreDeviceProfile(kDevB, "B1", {{"Volume", 22}});
        const int c = StoreDeviceProfile(kDevC, "C1", {{"Volume", 33}});
        const int gone = StoreDeviceProfile(kDevB, "B2", {{"Volume", 44}});
        ConfigFileInfo doomed;
        QVERIFY(ConfigMgr::Instance()->GetConfigFile(kDevB, gone, doomed));
        QVERIFY(ConfigMgr::Instance()->DeleteConfigFile(doomed));
        g_settings->setValue(ComboBoxConfig::CurrentKey(kDevB), b);
        const int first = proffix::StoreGlobalProfile("First", {{kDevA, a}, {99, a}, {kDevB, gone}, {kDevC, c}});
        const int second = proffix::StoreGlobalProfile("Second", {{kDevB, b}});
        GlobalCfgView page(nullptr);
        QCOMPARE(page.ActiveId(), 0);

        page.Cards().at(0)->ApplyButton()->click();
        QCOMPARE(g_settings->value(ActiveKey()).toInt(), first);
        QCOMPARE(Recorder(kDevA)->profiles, (QList<QJsonObject>{QJsonObject{{"Volume", 11}}}));
        QVERIFY(Recorder(kDevB)->profiles.isEmpty()); // its profile was deleted
        QVERIFY(Recorder(kDevC)->profiles.isEmpty()); // not connected: the registry applies nothing
        QCOMPARE(g_settings->value(ComboBoxConfig::CurrentKey(kDevA)).toInt(), a);
        QCOMPARE(g_settings->value(ComboBoxConfig::CurrentKey(kDevB)).toInt(), b);
        QCOMPARE(g_settings->value(ComboBoxConfig::CurrentKey(kDevC)).toInt(), c);
        QVERIFY(!g_settings->contains(ComboBoxConfig::CurrentKey(99)));
        QCOMPARE(LogCapture::Count("device position 99 is not in the registry"), 1);
        QVERIFY(page.Cards().at(0)->IsActive());
        QVERIFY(!page.Cards().at(1)->IsActive());

        page.Cards().at(1)->ApplyButton()->click();
        QCOMPARE(page.ActiveId(), second);
        QCOMPARE(Recorder(kDevB)->profiles.size(), 1);
        QVERIFY(!page.Cards().at(0)->IsActive());
        QVERIFY(page.Cards().at(1)->IsActive());
    }

    void deletingAsksAndClearsTheActiveProfile_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("closed") << 0 << false;
        QTest::newRow("cancel") << 1 << false;
        QTest::newRow("delete") << 2 << true;
    }
    void deletingAsksAndClearsTheActiveProfile()
    {
        QFETCH(int, answer);
        QFETCH(bool, deleted);
        const int keep = proffix::StoreGlobalProfile("Keep", {});
        const int doomed = proffix::StoreGlobalProfile("Doomed", {});
        g_settings->setValue(ActiveKey(), doomed);
        GlobalCfgView page(nullptr);
        page.resize(1800, 900);
        QVERIFY(page.Cards().at(1)->IsActive());
        ScriptedModalAnswers answers;
        answers.Answer(answer);
        page.Cards().at(1)->DeleteButton()->click();
        QCOMPARE(answers.Asked().size(), 1);
        QCOMPARE(answers.Asked().first().title, QString("Delete Configuration"));
        QCOMPARE(answers.Asked().first().type, 2);
        QCOMPARE(page.Records().size(), deleted ? 1 : 2);
        QCOMPARE(page.Cards().size(), deleted ? 1 : 2);
        QCOMPARE(g_settings->value(ActiveKey()).toInt(), deleted ? 0 : doomed);
        QCOMPARE(page.Records().first()->id, keep);
        QVERIFY(!page.Cards().first()->IsActive());
        QList<ConfigFileInfo> stored;
        ConfigMgr::Instance()->GetConfigFiles(-1, stored);
        QCOMPARE(stored.size(), deleted ? 1 : 2);
        if (deleted)
            QCOMPARE(page.CardContainer()->width(), 564);
    }

    void savingTheActiveProfileAppliesItAgain_data()
    {
        QTest::addColumn<bool>("active");
        QTest::newRow("active") << true;
        QTest::newRow("inactive") << false;
    }
    void savingTheActiveProfileAppliesItAgain()
    {
        QFETCH(bool, active);
        const int a = StoreDeviceProfile(kDevA, "A1", {{"Volume", 5}});
        const int id = proffix::StoreGlobalProfile("Mine", {{kDevA, a}});
        if (active)
            g_settings->setValue(ActiveKey(), id);
        GlobalCfgView page(nullptr);
        EditorCatcher catcher(&page);
        page.Cards().first()->EditButton()->click();
        QVERIFY(catcher.editor);
        QCOMPARE(catcher.stackOne, true); // the window's title buttons stay over the editor
        catcher.editor->NameEntry()->setText("Renamed");
        catcher.editor->SaveButton()->click();
        QCOMPARE(Recorder(kDevA)->profiles.size(), active ? 1 : 0);
        QCOMPARE(page.Records().first()->name, QString("Renamed"));
        QCOMPARE(page.Cards().first()->NameLabel()->text(), QString("Renamed"));
        ConfigFileInfo row;
        QVERIFY(ConfigMgr::Instance()->GetConfigFile(-1, id, row));
        QCOMPARE(row.name, QString("Renamed"));
        QTRY_VERIFY(!catcher.editor); // deletes itself after a passed save
    }

    // A new name the store does not take leaves the old one on the card, and the user hears why.
    void refusedRenameKeepsTheOldName()
    {
        ScriptedNotifier notifier;
        const int a = StoreDeviceProfile(kDevA, "A1", {{"Volume", 5}});
        const int id = proffix::StoreGlobalProfile("Mine", {{kDevA, a}});
        GlobalCfgView page(nullptr);
        EditorCatcher catcher(&page);
        QSqlQuery q(QSqlDatabase::database("ConfigDataBaseConnection"));
        QVERIFY(q.exec("create trigger refuse before update on device_any begin select raise(abort, 'refused'); end"));
        auto drop = qScopeGuard([&q] { q.exec("drop trigger refuse"); });
        page.Cards().first()->EditButton()->click();
        QVERIFY(catcher.editor);
        catcher.editor->NameEntry()->setText("Renamed");
        catcher.editor->SaveButton()->click();
        QCOMPARE(page.Records().first()->name, QString("Mine"));
        QCOMPARE(page.Cards().first()->NameLabel()->text(), QString("Mine"));
        ConfigFileInfo row;
        QVERIFY(ConfigMgr::Instance()->GetConfigFile(-1, id, row));
        QCOMPARE(row.name, QString("Mine"));
        QVERIFY(!notifier.Told().isEmpty());
        QVERIFY2(notifier.Told().last().text.startsWith("The configuration could not be renamed: refused"),
                 qPrintable(notifier.Told().last().text));
    }

    // The device row keeps room at both sides of the page; a row wider than the page shows whole
    // choosers and scrolls to the others, one that fits is centred at its own width.
    void editorRowKeepsItsSides_data()
    {
        QTest::addColumn<int>("pageWidth");
        QTest::addColumn<int>("shown"); // whole choosers in view
        QTest::newRow("all fit") << 1800 << 4;
        QTest::newRow("three of four") << 1300 << 3;
        QTest::newRow("one of four") << 800 << 1;
    }
    void editorRowKeepsItsSides()
    {
        QFETCH(int, pageWidth);
        QFETCH(int, shown);
        GlobalCfgView page(nullptr);
        EditorCatcher catcher(&page);
        page.AddButton()->click();
        QVERIFY(catcher.editor);
        catcher.editor->resize(pageWidth, 1000);
        catcher.editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(catcher.editor));
        QCOMPARE(catcher.editor->width(), pageWidth);
        ItemContainerView* row = catcher.editor->DeviceList();
        QCOMPARE(row->ItemCount(), 4);
        QTRY_COMPARE(row->width(), shown * 340 + (shown - 1) * 30);
        QVERIFY2(row->x() >= 60, qPrintable(QString::number(row->x())));
        QVERIFY(row->geometry().right() < pageWidth - 60);
        QVERIFY(qAbs(row->x() - (pageWidth - row->geometry().right() - 1)) <= 1); // centred
        QCOMPARE(row->horizontalScrollBar()->maximum() > 0, shown < 4);
    }

    void newProfileIsStoredWithItsDevices()
    {
        const int b = StoreDeviceProfile(kDevB, "B1", {});
        GlobalCfgView page(nullptr);
        EditorCatcher catcher(&page);
        page.AddButton()->click();
        QVERIFY(catcher.editor);
        // Only connected devices, none selected, no profile chosen.
        QList<int> offered;
        for (DevSelectView* d : catcher.editor->Choosers()) {
            const DevSelectView::Selection s = d->GetSelection();
            offered << s.deviceIndex;
            QVERIFY(!s.selected);
            QCOMPARE(d->Chooser()->currentIndex(), -1);
            QCOMPARE(d->Chooser()->placeholderText(), QString("Select configuration"));
        }
        QCOMPARE(offered, (QList<int>{kDevA, kDevB, kHeadset, kMouse}));
        DevSelectView* devB = catcher.editor->Choosers().at(1);
        QTest::mouseClick(devB->Tile(), Qt::LeftButton);
        devB->Chooser()->setCurrentIndex(devB->Chooser()->findData(b));
        catcher.editor->NameEntry()->setText("Set");
        catcher.editor->SaveButton()->click();
        QCOMPARE(page.Records().size(), 1);
        const GlobalCfgInfo* r = page.Records().first();
        QCOMPARE(r->devices, (QList<QPair<int, int>>{{kDevB, b}}));
        QJsonObject body;
        QVERIFY(ConfigMgr::Instance()->LoadConfigFile(*r, body));
        QCOMPARE(body, GlobalDevicesBody({{kDevB, b}}));
        QVERIFY(Recorder(kDevB)->profiles.isEmpty()); // a new profile is not active
    }

    void saveChecksInOrder()
    {
        GlobalCfgView page(nullptr);
        EditorCatcher catcher(&page);
        page.AddButton()->click();
        QSignalSpy finished(catcher.editor.data(), &EditCfgView::finish);
        catcher.editor->show();
        catcher.editor->NameEntry()->clear();
        catcher.editor->SaveButton()->click();
        QCOMPARE(TipText(), QString("Please input the name"));

        catcher.editor->NameEntry()->setText("X");
        catcher.editor->SaveButton()->click();
        QCOMPARE(TipText(), QString("Please select at least one device."));

        QTest::mouseClick(catcher.editor->Choosers().first()->Tile(), Qt::LeftButton);
        catcher.editor->SaveButton()->click();
        QCOMPARE(TipText(), QString("Please select a configuration"));
        QVERIFY(finished.isEmpty());
        QVERIFY(catcher.editor); // stays open after every failed check
        QVERIFY(page.Records().isEmpty());
    }

    // A profile chosen in a device's box takes that device in; only its tile takes it out again.
    void choosingAProfileSelectsItsDevice()
    {
        const int b = StoreDeviceProfile(kDevB, "B1", {});
        GlobalCfgView page(nullptr);
        EditorCatcher catcher(&page);
        page.AddButton()->click();
        QVERIFY(catcher.editor);
        catcher.editor->show();
        DevSelectView* devB = catcher.editor->Choosers().at(1);
        QCOMPARE(devB->GetSelection().deviceIndex, kDevB);
        devB->Chooser()->setCurrentIndex(devB->Chooser()->findData(b));
        QVERIFY(devB->GetSelection().selected);
        QVERIFY(!catcher.editor->Choosers().at(0)->GetSelection().selected);
        catcher.editor->NameEntry()->setText("Chosen");
        QSignalSpy finished(catcher.editor.data(), &EditCfgView::finish);
        catcher.editor->SaveButton()->click();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(page.Records().first()->devices, (QList<QPair<int, int>>{{kDevB, b}}));
    }

    void editorShowsListedDevicesFirst()
    {
        const int c = StoreDeviceProfile(kDevC, "C1", {});
        const int a = StoreDeviceProfile(kDevA, "A1", {});
        ConfigFileInfo doomed;
        QVERIFY(ConfigMgr::Instance()->GetConfigFile(kDevA, a, doomed));
        QVERIFY(ConfigMgr::Instance()->DeleteConfigFile(doomed));
        proffix::StoreGlobalProfile("A name much longer than sixteen", {{kDevC, c}, {42, c}, {kDevA, a}});
        GlobalCfgView page(nullptr);
        EditorCatcher catcher(&page);
        page.Cards().first()->EditButton()->click();
        QCOMPARE(catcher.editor->NameEntry()->text(), QString("A name much long"));
        const QList<DevSelectView*> choosers = catcher.editor->Choosers();
        QList<int> offered;
        for (DevSelectView* d : choosers)
            offered << d->GetSelection().deviceIndex;
        // The unplugged listed device first, the unknown position left out, then the connected ones.
        QCOMPARE(offered, (QList<int>{kDevC, kDevA, kDevB, kHeadset, kMouse}));
        QCOMPARE(LogCapture::Count("device position 42 is not in the registry"), 1);
        QCOMPARE(choosers[0]->GetSelection().configId, c);
        QVERIFY(choosers[0]->GetSelection().selected);
        QVERIFY(choosers[1]->GetSelection().selected);
        QCOMPARE(choosers[1]->Chooser()->currentIndex(), -1); // its profile is gone
        QVERIFY(!choosers[2]->GetSelection().selected);
        catcher.editor->show();
        catcher.editor->SaveButton()->click();
        QCOMPARE(TipText(), QString("Please select a configuration"));

        // The name rule: no colon, at most 16 characters.
        QLineEdit* entry = catcher.editor->NameEntry();
        entry->clear();
        entry->setFocus();
        QTest::keyClicks(entry, "ab:cdefghijklmnopqr");
        QCOMPARE(entry->text(), QString("abcdefghijklmnop"));
    }

    void duplicateAddsACopy_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("copyName");
        QTest::newRow("suffix") << "Gaming"
                                << "Gaming Copy";
        QTest::newRow("75 + 5 fits") << QString(75, 'n') << QString(75, 'n') + " Copy";
        QTest::newRow("76 + 5 does not") << QString(76, 'n') << QString(76, 'n');
    }
    void duplicateAddsACopy()
    {
        QFETCH(QString, name);
        QFETCH(QString, copyName);
        const int a = StoreDeviceProfile(kDevA, "A1", {});
        const int id = proffix::StoreGlobalProfile(name, {{kDevA, a}});
        GlobalCfgView page(nullptr);
        page.Cards().first()->DuplicateButton()->click();
        QCOMPARE(page.Records().size(), 2);
        const GlobalCfgInfo* copy = page.Records().at(1);
        QCOMPARE(copy->name, copyName);
        QVERIFY(copy->id != id && copy->id > 0);
        QVERIFY(copy->filename != page.Records().at(0)->filename);
        QCOMPARE(copy->devices, page.Records().at(0)->devices);
        QJsonObject body;
        QVERIFY(ConfigMgr::Instance()->LoadConfigFile(*copy, body));
        QCOMPARE(ReadGlobalDevices(body), copy->devices);
    }

    void renamingOnTheCard()
    {
        const int id = proffix::StoreGlobalProfile("Old", {});
        GlobalCfgView page(nullptr);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        CfgView* card = page.Cards().first();
        RenamedLabel* label = card->NameLabel();
        QSignalSpy renames(card, &CfgView::rename);

        QTest::mouseClick(label, Qt::LeftButton);
        QVERIFY(!label->Overlay()->isHidden());
        QVERIFY(label->Entry()->text().isEmpty());
        // Nothing of the old name shows beside the entry: the overlay covers the whole label.
        QTRY_COMPARE(label->Overlay()->geometry(), label->rect());
        QTest::keyClick(label->Entry(), Qt::Key_Return);
        QVERIFY(label->Overlay()->isHidden());
        QVERIFY(renames.isEmpty());

        QTest::mouseClick(label, Qt::LeftButton);
        QTest::keyClicks(label->Entry(), "New");
        QTest::keyClick(label->Entry(), Qt::Key_Return);
        QCOMPARE(renames.size(), 1); // not again when the hidden entry loses the focus
        QCOMPARE(renames.first().at(0).toInt(), id);
        QCOMPARE(label->text(), QString("New"));
        ConfigFileInfo row;
        QVERIFY(ConfigMgr::Instance()->GetConfigFile(-1, id, row));
        QCOMPARE(row.name, QString("New"));
    }

    // A card made before the language changed shows the entry's placeholder in the new language.
    void renameEntryFollowsTheLanguage()
    {
        proffix::StoreGlobalProfile("Old", {});
        GlobalCfgView page(nullptr);
        RenamedLabel* label = page.Cards().first()->NameLabel();
        QCOMPARE(label->Entry()->placeholderText(), QString("Configuration name"));
        QTranslator chinese;
        QVERIFY(chinese.load(":/Translation/zh-CN"));
        QCoreApplication::installTranslator(&chinese);
        QTRY_COMPARE(label->Entry()->placeholderText(), QString("配置名称"));
        QCoreApplication::removeTranslator(&chinese);
        QTRY_COMPARE(label->Entry()->placeholderText(), QString("Configuration name"));
    }

    void cardsShowTheirDevices()
    {
        proffix::StoreGlobalProfile("None", {});
        proffix::StoreGlobalProfile("Two", {{kDevC, 1}, {kDevA, 1}, {77, 1}});
        GlobalCfgView page(nullptr);
        QCOMPARE(page.Cards().at(0)->DeviceStrip()->ItemCount(), 0);
        QCOMPARE(page.Cards().at(1)->DeviceStrip()->ItemCount(), 2); // unplugged too, unknown not
    }

    void deviceProfileAppliedAfterTheDelay_data()
    {
        QTest::addColumn<int>("profiles");
        QTest::addColumn<int>("current"); // -1 no key; else the row (0-based) stored under the key
        QTest::addColumn<bool>("applied");
        QTest::newRow("one profile, no key") << 1 << -1 << true;
        QTest::newRow("two profiles, no key") << 2 << -1 << false;
        QTest::newRow("two profiles, current key") << 2 << 1 << true;
    }
    void deviceProfileAppliedAfterTheDelay()
    {
        QFETCH(int, profiles);
        QFETCH(int, current);
        QFETCH(bool, applied);
        QList<ConfigFileInfo> stored;
        ConfigMgr::Instance()->GetConfigFiles(kDevA, stored); // the default profile
        for (int i = 1; i < profiles; ++i)
            StoreDeviceProfile(kDevA, QString("A%1").arg(i), {{"Volume", i}});
        ConfigMgr::Instance()->GetConfigFiles(kDevA, stored);
        QCOMPARE(stored.size(), profiles);
        if (current >= 0)
            g_settings->setValue(ComboBoxConfig::CurrentKey(kDevA), stored[current].id);

        DeviceProfileApplier applier; // no profile page: the applier alone
        hsfix::Unplug(*m_backend, m_devA);
        QTRY_VERIFY(!DeviceMgr::Instance()->IsDeviceConnected(kDevA));
        QElapsedTimer sincePlug; // at least as long as the applier's wait has run
        sincePlug.start();
        hsfix::Plug(*m_backend, m_devA);
        QTRY_VERIFY(DeviceMgr::Instance()->IsDeviceConnected(kDevA));
        // A coarse timer may end up to 5 % early.
        if (sincePlug.elapsed() < kApplyDelayMs * 9 / 10)
            QVERIFY(Recorder(kDevA)->profiles.isEmpty());
        // A marker started after the applier's wait ends after it.
        QSignalSpy marker(&applier, &QObject::objectNameChanged);
        QTimer::singleShot(2 * kApplyDelayMs, &applier, [&applier] { applier.setObjectName("waited"); });
        if (applied) {
            QTRY_COMPARE_WITH_TIMEOUT(Recorder(kDevA)->profiles.size(), 1, kWait);
            QVERIFY(sincePlug.elapsed() >= kApplyDelayMs * 95 / 100);
            QJsonObject expected;
            QVERIFY(ConfigMgr::Instance()->LoadConfigFile(stored[std::max(current, 0)], expected));
            QCOMPARE(Recorder(kDevA)->profiles.first(), expected);
        }
        // The marker may already have fired while the apply was awaited.
        QTRY_COMPARE_WITH_TIMEOUT(marker.size(), 1, kWait);
        QCOMPARE(Recorder(kDevA)->profiles.size(), applied ? 1 : 0);
        QVERIFY(!g_settings->contains(ActiveKey())); // nothing written
    }

    void nothingAppliedAfterAnEarlyDisconnect()
    {
        QList<ConfigFileInfo> stored;
        ConfigMgr::Instance()->GetConfigFiles(kDevA, stored);
        // Room for the unplug to land inside the wait on a loaded machine.
        constexpr int kLongerMs = 4 * kApplyDelayMs;
        DeviceProfileApplier::SetApplyDelayMs(kLongerMs);
        DeviceProfileApplier applier; // no profile page: the applier alone
        hsfix::Unplug(*m_backend, m_devA);
        QTRY_VERIFY(!DeviceMgr::Instance()->IsDeviceConnected(kDevA));
        hsfix::Plug(*m_backend, m_devA);
        QTRY_VERIFY(DeviceMgr::Instance()->IsDeviceConnected(kDevA));
        hsfix::Unplug(*m_backend, m_devA);
        QTRY_VERIFY(!DeviceMgr::Instance()->IsDeviceConnected(kDevA));
        QSignalSpy marker(&applier, &QObject::objectNameChanged);
        QTimer::singleShot(2 * kLongerMs, &applier, [&applier] { applier.setObjectName("waited"); });
        QVERIFY(marker.wait(kWait));
        DeviceProfileApplier::SetApplyDelayMs(kApplyDelayMs);
        QVERIFY(Recorder(kDevA)->profiles.isEmpty());
        hsfix::Plug(*m_backend, m_devA);
        QTRY_VERIFY(DeviceMgr::Instance()->IsDeviceConnected(kDevA));
        QTRY_COMPARE_WITH_TIMEOUT(Recorder(kDevA)->profiles.size(), 1, kWait); // connected again
    }

    void resourceAndDriverEndsApplyToo_data()
    {
        QTest::addColumn<bool>("driverSignal");
        QTest::addColumn<int>("resourceState");
        QTest::addColumn<bool>("applied");
        QTest::newRow("resource done") << false << int(kResourceDone) << true;
        QTest::newRow("resource failed") << false << int(kResourceFailed) << false;
        QTest::newRow("driver install ended") << true << int(kResourceDone) << true;
        QTest::newRow("driver install ended, resource missing") << true << int(kResourceDownloading) << false;
    }
    void resourceAndDriverEndsApplyToo()
    {
        QFETCH(bool, driverSignal);
        QFETCH(int, resourceState);
        QFETCH(bool, applied);
        QList<ConfigFileInfo> stored;
        ConfigMgr::Instance()->GetConfigFiles(kDevB, stored);
        DeviceProfileApplier applier; // no profile page: the applier alone
        DeviceMgr* mgr = DeviceMgr::Instance();
        mgr->GetDevice(kDevB)->resourceState = resourceState;
        if (driverSignal)
            emit mgr->driverInstallThreadFinished(kDevB);
        else
            emit mgr->deviceResourceStateChanged(kDevB);
        // Ready by the time the wait ends: only the state at the signal decides.
        mgr->GetDevice(kDevB)->resourceState = kResourceDone;
        QSignalSpy marker(&applier, &QObject::objectNameChanged);
        QTimer::singleShot(2 * kApplyDelayMs, &applier, [&applier] { applier.setObjectName("waited"); });
        QVERIFY(marker.wait(kWait));
        QCOMPARE(Recorder(kDevB)->profiles.size(), applied ? 1 : 0);
    }

    void headsetAndMouseTakeTheirStoredProfiles()
    {
        const QJsonObject headsetProfile = QJsonDocument::fromJson(R"({"EQ_open":true,"eq_gain":-3.5,"current_eq":{
            "gain":[-3.5,0,12.5,6,-1,1,2,3,4,5],"q":[0.7,1.4,0.7,0.7,0.7,0.7,0.7,0.7,0.7,2.0],
            "frequency":[32,87,158,301,541,1001,1851,3431,6351,11761]}})")
                                               .object();
        const int h = StoreDeviceProfile(kHeadset, "Music", headsetProfile);
        Connecter_Nebrill_Upgrades* mouse = hsfix::ConnecterOf<Connecter_Nebrill_Upgrades>(kMouse);
        QVERIFY(mouse && mouse->GetCurrentMouse());
        const MouseFlashDataMap wanted = mousetest::PatternBlock(5);
        QJsonObject mouseProfile;
        WriteMouseProfile(wanted, mouseProfile);
        const int m = StoreDeviceProfile(kMouse, "Aim", mouseProfile);
        const int id = proffix::StoreGlobalProfile("Desk", {{kHeadset, h}, {kMouse, m}});

        GlobalCfgView page(nullptr);
        page.ActiveConfig(id);
        const MouseFlashDataMap now = mousetest::StoredBlock(kMousePath);
        QCOMPARE(now.reportRate, wanted.reportRate);
        QCOMPARE(mousetest::Bytes(now).mid(48, 107), mousetest::Bytes(wanted).mid(48, 107));
        QTRY_VERIFY_WITH_TIMEOUT(!hsfix::ConnecterOf<Connecter_Ravosk>(kHeadset)->EqWritesPending(), kWait);
        const auto bands = m_headset->EqBands();
        QCOMPARE(bands.front().frequency, 32);
        QCOMPARE(bands.front().gainA, 0x83);
        QCOMPARE(bands.back().frequency, 11761);
        QCOMPARE(bands.back().q, 20);
        QCOMPARE(g_settings->value(ComboBoxConfig::CurrentKey(kHeadset)).toInt(), h);
        QCOMPARE(g_settings->value(ComboBoxConfig::CurrentKey(kMouse)).toInt(), m);
        QTRY_COMPARE_WITH_TIMEOUT(m_headset->PendingInputReports(SimHeadset::kDeviceInterface), size_t(0), kWait);
        QVERIFY(hsfix::WaitReportsHandled());
    }

    void multiDeviceSelectorEndsInAJump()
    {
        ComboBoxGBCfg box(nullptr);
        QCOMPARE(box.objectName(), QString("dev_config"));
        QSignalSpy jumps(&box, &ComboBoxGBCfg::jump2Mgr);
        box.addItem("Desk");
        box.resize(300, 40);
        box.show();
        box.showPopup();
        ComboGBCfgListView* list = box.ListView();
        QTRY_VERIFY(list->isVisible());
        const int w = list->width(), h = list->height();
        QCOMPARE(list->JumpButton()->geometry(), QRect(5, h - 50, w - 10, 45));
        QCOMPARE(list->Separator()->geometry(), QRect(10, h - 51, w - 20, 1));
        box.ListView()->JumpButton()->click();
        QCOMPARE(jumps.size(), 1);
    }

    // The opened menu pushes the page aside: its title stays.
    void expandingKeepsTheTitle()
    {
        GlobalCfgView page(nullptr);
        page.OnExpandChanged(true);
        QCOMPARE(page.TitleLabel()->text(), QString("Configuration file manage"));
        page.OnExpandChanged(false);
        QCOMPARE(page.TitleLabel()->text(), QString("Configuration file manage"));
    }
};

QTEST_MAIN(TestGlobalProfiles)
#include "tst_global_profiles.moc"
