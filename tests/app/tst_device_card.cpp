// The device card over the registry with simulated devices: status, battery and connection texts
// from the connecter and resource states, the link actions and the opening of a device, every box
// answered through the hook.
#include "app/ConnectDialog.h"
#include "app/DeviceCardLinks.h"
#include "app/DeviceItemView.h"
#include "platform/ProcessRunner.h"
#include "widgets/BoxQueue.h"
#include "widgets/ImageView.h"
#include "widgets/MarqueeLabel.h"
#include "widgets/ModalAnswerHook.h"
#include "widgets/TextHelpers.h"

#include "HomeFixture.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace hometest;

namespace {
const QString kPower = ":/ARVELOConnect/resource/power/";
const QString kBoxA = "Please ensure that the device is powered on and correctly connected to the computer.";
const QString kBoxB
    = "Please make sure the device is powered on, switched to 2.4G or wired mode, and properly connected to "
      "the computer. You can also try updating the device's firmware for the best experience.";
const QString kBoxC = "The application version may be too old to be compatible with the latest device firmware, please "
                      "try updating the application.";
const QString kBoxD
    = "Please make sure the device is powered on, switched to 2.4G or wired mode, and properly connected to "
      "the computer.";

void AddDriver(int device, int state) { Registry::AddDriver(device, state); }
} // namespace

class TestDeviceCard : public QObject {
    Q_OBJECT

    Registry m_registry;
    ScriptedDriver m_driver;
    platform::RecordingProcessRunner m_runner;
    std::unique_ptr<ScriptedModalAnswers> m_boxes; // no box may block a headless run
    QList<int> m_upgradeRequired;
    QWidget m_viewOwner; // the views the links hand out go with the suite
    int m_audioViews = 0;
    int m_mouseViews = 0;
    int m_diagnosis = 0;

    std::unique_ptr<DeviceItemView> MakeCard(int device, int arrangement = 1)
    {
        auto card = std::make_unique<DeviceItemView>(nullptr, device);
        card->setFixedSize(arrangement == 1 ? QSize(860, 160) : QSize(340, 445));
        card->SetLayoutMode(arrangement, false);
        card->show();
        return card;
    }

    // Clicks the card away from its status line; the card acts once the click has been handled.
    static void ClickCard(DeviceItemView* card)
    {
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(3, 3));
        QCoreApplication::processEvents();
    }
    static void ActivateLink(DeviceItemView* card)
    {
        emit card->StatusLine()->linkActivated(QStringLiteral("https://example.invalid/"));
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        m_boxes = std::make_unique<ScriptedModalAnswers>();
        QVERIFY(m_registry.Init());
        QVERIFY(
            m_registry.Plug({kHeadset, kThx, kMouse, kKeyboard, kTws, kSpeaker, kTestDevice, kRavosk, kPlainHeadset}));
        platform::ProcessRunner::SetInstanceForTests(&m_runner);
        for (const char* p : {"c_media", "thx", "cm_xear"})
            SetAudioDriverOverride(p, &m_driver);
        ConnectDialog::SetTickIntervalMs(5);
        DeviceCardLinks* links = DeviceCardLinks::Instance();
        links->isUpgradeRequired = [this](int i) { return m_upgradeRequired.contains(i); };
        links->createAudioView = [this](int) {
            ++m_audioViews;
            return new QWidget(&m_viewOwner);
        };
        links->createMouseView = [this](int) {
            ++m_mouseViews;
            return new QWidget(&m_viewOwner);
        };
        links->showDiagnosis = [this] { ++m_diagnosis; };
    }

    void init()
    {
        m_driver.Reset();
        m_runner.Clear();
        m_upgradeRequired.clear();
        m_boxes.reset(); // restores the hook before a fresh one takes over
        m_boxes = std::make_unique<ScriptedModalAnswers>();
        m_audioViews = m_mouseViews = m_diagnosis = 0;
        for (int i = 0; i < kCount; ++i) {
            Registry::Connecter(i)->ResetReadings();
            Registry::SetComplete(i);
            if (Registry::Connecter(i)->GetConnectState() != kDeviceConnected)
                Registry::Connecter(i)->Force(kDeviceConnected);
        }
        DeviceCardLinks::Instance()->readMouseBattery = nullptr;
    }

    void batteryLevels_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("image");

        QTest::newRow("no reading") << -1 << "5%"
                                    << "20%.png";
        QTest::newRow("empty") << 0 << "5%"
                               << "20%.png";
        QTest::newRow("over 100") << 150 << "100%"
                                  << "100%.png";
        QTest::newRow("100") << 100 << "100%"
                             << "100%.png";
        QTest::newRow("99") << 99 << "99%"
                            << "80%.png";
        QTest::newRow("80") << 80 << "80%"
                            << "80%.png";
        QTest::newRow("79") << 79 << "79%"
                            << "60%.png";
        QTest::newRow("60") << 60 << "60%"
                            << "60%.png";
        QTest::newRow("59") << 59 << "59%"
                            << "40%.png";
        QTest::newRow("20") << 20 << "20%"
                            << "40%.png";
        QTest::newRow("19") << 19 << "19%"
                            << "20%.png";
    }

    void batteryLevels()
    {
        QFETCH(int, level);
        QFETCH(QString, text);
        QFETCH(QString, image);

        auto card = MakeCard(kHeadset);
        Registry::Connecter(kHeadset)->battery = level;
        emit Registry::Connecter(kHeadset)->batteryUpdate();
        QCOMPARE(card->BatteryLabel()->text(), text);
        QCOMPARE(card->BatteryImage(), kPower + image);
        QVERIFY(card->BatteryLabel()->isVisible());
        QVERIFY(card->BatteryIcon()->isVisible());
        // The picture exists in the resources.
        QVERIFY(!QPixmap(card->BatteryImage()).isNull());
    }

    void charging()
    {
        auto headset = MakeCard(kHeadset);
        Registry::Connecter(kHeadset)->battery = 70;
        Registry::Connecter(kHeadset)->charging = 1;
        emit Registry::Connecter(kHeadset)->batteryUpdate();
        QCOMPARE(headset->BatteryImage(), QString(":/ARVELOConnect/charging"));
        QCOMPARE(headset->BatteryLabel()->text(), QString("70%"));
        QVERIFY(headset->BatteryLabel()->isVisible());

        // A mouse without a mouse object reads as empty; a charging one hides its level.
        auto mouse = MakeCard(kMouse);
        QCOMPARE(mouse->BatteryLabel()->text(), QString("5%"));
        bool charging = true;
        QList<bool> wireless;
        DeviceCardLinks::Instance()->readMouseBattery = [&charging](int, int& level, bool& isCharging) {
            level = 64;
            isCharging = charging;
            return true;
        };
        DeviceCardLinks::Instance()->setMouseWireless = [&wireless](bool w) { wireless << w; };
        emit DeviceCardLinks::Instance()->mouseBatteryChanged();
        QCOMPARE(mouse->BatteryImage(), QString(":/ARVELOConnect/charging"));
        QVERIFY(!mouse->BatteryLabel()->isVisible());
        charging = false;
        mouse->UpdateState();
        QCOMPARE(mouse->BatteryImage(), kPower + "60%.png");
        QCOMPARE(mouse->BatteryLabel()->text(), QString("64%"));
        QVERIFY(mouse->BatteryLabel()->isVisible());
        QCOMPARE(wireless, QList<bool>({true}));
        DeviceCardLinks::Instance()->setMouseWireless = nullptr;
    }

    void queriedBatteryModel()
    {
        auto card = MakeCard(kRavosk);
        QVERIFY(card->BatteryIcon()->isVisible());
        Registry::Connecter(kRavosk)->queryFailed = true;
        card->UpdateState();
        QVERIFY(!card->BatteryIcon()->isVisible());
        QVERIFY(!card->BatteryLabel()->isVisible());
        // A model without battery never shows one.
        auto thx = MakeCard(kThx);
        QVERIFY(!thx->BatteryIcon()->isVisible());
    }

    void trueWireless()
    {
        TestConnecter* c = Registry::Connecter(kTws);
        c->battery = 50;
        c->caseFlag = true;
        c->earbud1 = 150;
        c->earbud2 = -1;
        auto rec = Registry::Rec(kTws);
        rec->support_box_battery = false;
        auto card = MakeCard(kTws);
        card->UpdateState();
        QVERIFY(card->CaseIcon()->isVisible());
        QVERIFY(card->BatteryIcon()->isVisible());
        QVERIFY(card->LeftLabel()->isVisible());
        QVERIFY(!card->RightLabel()->isVisible());

        // Without a case battery the refresh hides the case and the main level.
        emit c->batteryUpdate();
        QVERIFY(!card->CaseIcon()->isVisible());
        QVERIFY(!card->BatteryIcon()->isVisible());
        QCOMPARE(card->LeftLabel()->text(), QString("100%"));
        QCOMPARE(card->LeftImage(), kPower + "100%.png");

        rec->support_box_battery = true;
        c->earbud2 = 0;
        emit c->batteryUpdate();
        QVERIFY(card->CaseIcon()->isVisible());
        QVERIFY(card->RightLabel()->isVisible());
        QCOMPARE(card->RightLabel()->text(), QString("5%"));
        QCOMPARE(card->RightImage(), kPower + "20%.png");
    }

    void connectionIcon()
    {
        auto wireless = MakeCard(kHeadset);
        QCOMPARE(wireless->ConnectionImage(), QString(":/ARVELOConnect/connect_2_4g"));
        QVERIFY(wireless->ConnectionIcon()->isVisible());
        auto wired = MakeCard(kThx);
        QCOMPARE(wired->ConnectionImage(), QString(":/ARVELOConnect/connect_wire"));
    }

    void status_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("reason");
        QTest::addColumn<int>("driverState"); // -1: no driver
        QTest::addColumn<bool>("upgrade");
        QTest::addColumn<QString>("text"); // empty: status line hidden
        QTest::addColumn<bool>("link");
        QTest::addColumn<bool>("warning");

        QTest::newRow("connected, no driver") << int(kHeadset) << 2 << 0 << -1 << false << "" << false << false;
        QTest::newRow("driver installed") << int(kHeadset) << 2 << 0 << 3 << false << "" << false << false;
        QTest::newRow("driver failed") << int(kHeadset) << 2 << 0 << 4 << false << "Authorize to install the driver"
                                       << true << true;
        QTest::newRow("driver installing")
            << int(kHeadset) << 2 << 0 << 2 << false << "Driver Installing" << false << false;
        QTest::newRow("driver unverified")
            << int(kHeadset) << 2 << 0 << 0 << false << "Device Connecting" << false << false;
        QTest::newRow("upgrade beats installing")
            << int(kHeadset) << 2 << 0 << 2 << true << "Click to upgrade the Strelvo firmware" << true << true;
        QTest::newRow("upgrade beats installed")
            << int(kHeadset) << 2 << 0 << -1 << true << "Click to upgrade the Strelvo firmware" << true << true;
        QTest::newRow("failed driver beats upgrade")
            << int(kHeadset) << 2 << 0 << 4 << true << "Authorize to install the driver" << true << true;
        QTest::newRow("connecting") << int(kHeadset) << 1 << 0 << -1 << false << "Device Connecting" << false << false;
        QTest::newRow("not connected") << int(kHeadset) << 0 << 0 << -1 << false << "Device not connected" << false
                                       << false;
        QTest::newRow("timed out") << int(kHeadset) << 3 << 1 << -1 << false << "Connection timed out" << true << true;
        QTest::newRow("device firmware old")
            << int(kHeadset) << 3 << 2 << -1 << false << "The device firmware version is too old" << true << true;
        QTest::newRow("device firmware new")
            << int(kHeadset) << 3 << 3 << -1 << false << "The application version is too old" << true << true;
        QTest::newRow("dongle firmware old")
            << int(kHeadset) << 3 << 4 << -1 << false << "The dongle firmware version is too old" << true << true;
        QTest::newRow("dongle firmware new")
            << int(kHeadset) << 3 << 5 << -1 << false << "The application version is too old" << true << true;
        QTest::newRow("behind dongle, mouse")
            << int(kMouse) << 3 << 6 << -1 << false << "Dongle not connect to mouse" << true << true;
        QTest::newRow("behind dongle, headset")
            << int(kHeadset) << 3 << 6 << -1 << false << "Dongle not connect to headSet" << true << true;
        QTest::newRow("behind dongle, speaker")
            << int(kSpeaker) << 3 << 6 << -1 << false << "Dongle not connect to speaker" << true << true;
        QTest::newRow("behind dongle, keyboard")
            << int(kKeyboard) << 3 << 6 << -1 << false << "Dongle not connect" << true << true;
        QTest::newRow("asleep") << int(kHeadset) << 3 << 7 << -1 << false << "Device sleep" << true << true;
        QTest::newRow("reason 0") << int(kHeadset) << 3 << 0 << -1 << false << "Unknown error" << true << true;
        QTest::newRow("reason 8") << int(kHeadset) << 3 << 8 << -1 << false << "Unknown error" << true << true;
    }

    void status()
    {
        QFETCH(int, device);
        QFETCH(int, state);
        QFETCH(int, reason);
        QFETCH(int, driverState);
        QFETCH(bool, upgrade);
        QFETCH(QString, text);
        QFETCH(bool, link);
        QFETCH(bool, warning);

        auto card = MakeCard(device);
        Registry::Connecter(device)->Force(state, reason);
        // Drivers only after the connect: the registry would start checking them.
        if (driverState >= 0)
            AddDriver(device, driverState);
        if (upgrade)
            m_upgradeRequired << device;
        card->UpdateState();

        QCOMPARE(card->StatusText(), text);
        QCOMPARE(card->StatusLine()->isVisible(), !text.isEmpty());
        QCOMPARE(card->StatusIsLink(), link);
        if (link) {
            QVERIFY(card->StatusLine()->text().contains("<a "));
            QVERIFY(card->StatusLine()->text().contains(warning ? "#FF1E3F" : "#AAAAAA"));
        }
        QCOMPARE(card->WarningIcon()->isVisible(), warning);
        QCOMPARE(card->StatusLine()->styleSheet().contains("border_warning"), warning);
        if (driverState == 4)
            QCOMPARE(card->WarningIcon()->toolTip(), QString("Driver Install Failed"));
        else if (upgrade)
            QCOMPARE(card->WarningIcon()->toolTip(), text);
        else if (state == 3)
            QCOMPARE(card->WarningIcon()->toolTip(), QString());
        if (state == 2)
            QCOMPARE(card->StoredDriverState(), driverState < 0 ? 3 : driverState);
        Registry::Rec(device)->drivers.clear();
    }

    void resourceStates_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<float>("progress");
        QTest::addColumn<int>("installed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("link");
        QTest::addColumn<bool>("warning");
        QTest::addColumn<bool>("noRoom"); // the last package failed for want of room

        QTest::newRow("queued") << 1 << 0.f << 0 << "Resource waiting to download" << false << false << false;
        QTest::newRow("querying") << 2 << 0.f << 0 << "Requesting download link" << false << false << false;
        QTest::newRow("downloading 42") << 3 << 42.f << 0 << "Resource downloading 42%" << false << false << false;
        QTest::newRow("downloading 42.5") << 3 << 42.5f << 0 << "Resource downloading 42.5%" << false << false << false;
        QTest::newRow("unpacking") << 4 << 0.f << 0 << "Resource unzipping" << false << false << false;
        QTest::newRow("done") << 5 << 0.f << 0 << "Resource installing" << false << false << false;
        QTest::newRow("older package installed") << 0 << 0.f << 3 << "New driver found" << true << false << false;
        QTest::newRow("failed, older package") << 6 << 0.f << 3 << "New driver found" << true << false << false;
        QTest::newRow("failed, nothing installed")
            << 6 << 0.f << 0 << "Resource download failed" << true << true << false;
        QTest::newRow("idle, nothing installed")
            << 0 << 0.f << 0 << "Resource download failed" << true << true << false;
        QTest::newRow("failed for want of room")
            << 6 << 0.f << 0 << "Not enough disk space for the resources" << true << true << true;
    }

    void resourceStates()
    {
        QFETCH(int, state);
        QFETCH(float, progress);
        QFETCH(int, installed);
        QFETCH(QString, text);
        QFETCH(bool, link);
        QFETCH(bool, warning);
        QFETCH(bool, noRoom);

        Registry::SetResource(kHeadset, state, progress, installed, 4);
        auto rec = Registry::Rec(kHeadset);
        rec->resourceNoRoom = noRoom;
        const auto clear = qScopeGuard([&] { rec->resourceNoRoom = false; });
        auto card = MakeCard(kHeadset);
        QCOMPARE(card->StatusText(), text);
        QVERIFY(card->StatusLine()->isVisible());
        QCOMPARE(card->StatusIsLink(), link);
        QCOMPARE(card->WarningIcon()->isVisible(), warning);
        QVERIFY(!card->ConnectionIcon()->isVisible());
        QVERIFY(!card->BatteryIcon()->isVisible());
        QVERIFY(!card->BatteryLabel()->isVisible());
        QVERIFY(!card->HasRealPicture());
        rec->resource_version = 1;
    }

    void resourceLinkQueuesTheDownload()
    {
        Registry::SetResource(kHeadset, kResourceIdle, 0, 0, 1);
        auto rec = Registry::Rec(kHeadset);
        auto card = MakeCard(kHeadset);
        QSignalSpy changed(Registry::Mgr(), &DeviceMgr::deviceResourceStateChanged);
        ScriptedModalAnswers answers;
        ActivateLink(card.get());
        QVERIFY(changed.count() > 0 || changed.wait(5000));
        QCOMPARE(changed.at(0).at(0).toInt(), int(kHeadset));
        // The closed server port ends it as failed, and the card says so.
        QTRY_COMPARE_WITH_TIMEOUT(rec->resourceState, int(kResourceFailed), 15000);
        QCOMPARE(card->StatusText(), QString("Resource download failed"));
        QCOMPARE(answers.Asked().size(), answers.Unexpected()); // whatever the download manager asked
    }

    void failureLinks_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("reason");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("box"); // empty: no box
        QTest::addColumn<QString>("okText");
        QTest::addColumn<int>("upgrades");

        QTest::newRow("timeout, headset, update") << int(kHeadset) << 1 << 2 << kBoxB << "Update firmware" << 1;
        QTest::newRow("timeout, headset, got it") << int(kHeadset) << 1 << 1 << kBoxB << "Update firmware" << 0;
        QTest::newRow("timeout, mouse") << int(kMouse) << 1 << 2 << kBoxA << "OK" << 0;
        QTest::newRow("device firmware old") << int(kHeadset) << 2 << 0 << ""
                                             << "" << 1;
        QTest::newRow("dongle firmware old") << int(kHeadset) << 4 << 0 << ""
                                             << "" << 1;
        QTest::newRow("app too old, closed") << int(kHeadset) << 3 << 0 << kBoxC << "Check for updates" << 0;
        QTest::newRow("app too old, dongle") << int(kHeadset) << 5 << 1 << kBoxC << "Check for updates" << 0;
        QTest::newRow("asleep") << int(kHeadset) << 7 << 2 << kBoxA << "OK" << 0;
        QTest::newRow("behind dongle, headset") << int(kHeadset) << 6 << 2 << kBoxD << "Got it" << 0;
        QTest::newRow("behind dongle, mouse") << int(kMouse) << 6 << 2 << kBoxA << "OK" << 0;
        QTest::newRow("unknown") << int(kSpeaker) << 0 << 2 << kBoxD << "Got it" << 0;
    }

    void failureLinks()
    {
        QFETCH(int, device);
        QFETCH(int, reason);
        QFETCH(int, answer);
        QFETCH(QString, box);
        QFETCH(QString, okText);
        QFETCH(int, upgrades);

        auto card = MakeCard(device);
        Registry::Connecter(device)->Force(kDeviceConnectFailed, reason);
        QSignalSpy upgrade(card.get(), &DeviceItemView::showUpgrade);
        ScriptedModalAnswers answers;
        if (!box.isEmpty())
            answers.Answer(answer);
        ActivateLink(card.get());
        QCOMPARE(answers.Asked().size(), box.isEmpty() ? 0 : 1);
        if (!box.isEmpty()) {
            const ModalQuestion& q = answers.Asked()[0];
            QCOMPARE(q.title, QString("Connection failed"));
            QCOMPARE(q.text, box);
            QCOMPARE(q.okText, okText);
            QCOMPARE(q.type, 1);
            QCOMPARE(q.focus, 1);
            QCOMPARE(q.cancelText.isEmpty(), box == kBoxA || box == kBoxD);
        }
        QCOMPARE(upgrade.count(), upgrades);
        QCOMPARE(answers.Unexpected(), 0);
    }

    // Before the repair below: a failed repair marks the fixture's package (it has no recorded
    // digest) for one new download and leaves the driver failed for the rest of the run.
    void upgradeLinkAndClick()
    {
        AddDriver(kHeadset, 2);
        m_upgradeRequired << kHeadset;
        auto card = MakeCard(kHeadset);
        QCOMPARE(card->StatusText(), QString("Click to upgrade the Strelvo firmware"));
        QSignalSpy upgrade(card.get(), &DeviceItemView::showUpgrade);
        QSignalSpy display(card.get(), &DeviceItemView::displayView);
        ClickCard(card.get());
        QCOMPARE(display.count(), 0);
        ActivateLink(card.get());
        QCOMPARE(upgrade.count(), 1);
        Registry::Rec(kHeadset)->drivers.clear();
    }

    // In the list the name keeps the width of its text beside the upgrade request, which wraps
    // into what is left, so the name stands still; a card too narrow for both lets it scroll.
    // In the list the name keeps the width of its text beside the upgrade request, which wraps
    // into what is left, so the name stands still; a card too narrow for both lets it scroll.
    // The request comes once the card is shown, as the upgrade check answers after the list fills.
    void listNameKeepsItsRoom_data()
    {
        QTest::addColumn<int>("cardWidth");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<bool>("fromTiles");
        QTest::newRow("list card") << 860 << true << false;
        QTest::newRow("too narrow for both") << 560 << false << false;
        // The request came while the cards were tiles; the user then chose the list.
        QTest::newRow("list chosen after the request") << 860 << true << true;
    }
    void listNameKeepsItsRoom()
    {
        QFETCH(int, cardWidth);
        QFETCH(bool, whole);
        QFETCH(bool, fromTiles);
        // The program's type and style sheet: the widths a user sees.
        const QString programDir = qEnvironmentVariable("ARVELO_PROGRAM_DIR");
        for (const char* font : {"/font/NotoSansCJK-Regular.ttc", "/font/NotoSansCJK-Bold.ttc"})
            QFontDatabase::addApplicationFont(programDir + QString::fromLatin1(font));
        QFile styles(":/ARVELOConnect/styles");
        QVERIFY(styles.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(styles.readAll()));
        AddDriver(kHeadset, 2);
        auto rec = Registry::Rec(kHeadset);
        const QString saved = rec->displayName;
        rec->displayName = "ARVELO Corvith Dock";
        auto restore = qScopeGuard([&] {
            qApp->setStyleSheet(QString());
            rec->displayName = saved;
            rec->drivers.clear();
        });
        auto card = std::make_unique<DeviceItemView>(nullptr, kHeadset);
        if (fromTiles)
            card->setFixedSize(340, 445);
        else
            card->setFixedSize(cardWidth, 160);
        card->SetLayoutMode(fromTiles ? 0 : 1, false);
        card->show();
        QVERIFY(QTest::qWaitForWindowExposed(card.get()));
        m_upgradeRequired << kHeadset;
        card->UpdateState();
        if (fromTiles) {
            // As the list does: the size first, then the arrangement.
            card->setFixedSize(cardWidth, 160);
            card->SetLayoutMode(1, false);
        }
        QVERIFY(card->StatusText().startsWith("Click to upgrade"));
        MarqueeLabel* name = card->NameLabel();
        const int nameWidth = GetTextWidth(name->font(), name->text());
        QCOMPARE(name->width() >= nameWidth, whole);
        QLabel* status = card->StatusLine();
        QVERIFY(status->geometry().right() < card->width());
        QVERIFY(status->geometry().right() < card->ConnectionIcon()->geometry().left());
        QVERIFY(status->height() >= status->heightForWidth(status->width()));
        if (whole)
            QTRY_VERIFY(!name->ScrollTimer()->isActive());
        else
            QVERIFY(name->ScrollTimer()->isActive());
        QCOMPARE(name->ScrollOffset(), 0);
    }

    // The longest status, in either arrangement, is shown whole: the line is as tall as its
    // wrapped text needs, however narrow it was measured before, inside the card and, in tiles,
    // clear of the picture.
    void longStatusShownWhole_data()
    {
        QTest::addColumn<int>("arrangement");
        QTest::addColumn<int>("firstWidth"); // the card's width at its first layout
        QTest::newRow("list") << 1 << 860;
        QTest::newRow("tiles") << 2 << 340;
        QTest::newRow("tiles, laid out narrow first") << 2 << 120;
        QTest::newRow("list, laid out narrow first") << 1 << 300;
    }
    void longStatusShownWhole()
    {
        QFETCH(int, arrangement);
        QFETCH(int, firstWidth);
        AddDriver(kHeadset, 2);
        m_upgradeRequired << kHeadset;
        const QSize size = arrangement == 1 ? QSize(860, 160) : QSize(340, 445);
        auto card = std::make_unique<DeviceItemView>(nullptr, kHeadset);
        card->setFixedSize(firstWidth, size.height());
        card->SetLayoutMode(arrangement, false);
        card->show();
        card->setFixedSize(size);
        QLabel* line = card->StatusLine();
        QTRY_VERIFY(line->isVisible() && line->width() > 0);
        QTRY_COMPARE(card->size(), size);
        // A fresh label with the same text and look says how tall the text is at that width.
        QLabel probe;
        probe.setTextFormat(Qt::RichText);
        probe.setWordWrap(true);
        probe.setStyleSheet(line->styleSheet());
        probe.setText(line->text());
        probe.ensurePolished();
        QCOMPARE(line->height(), std::max(25, probe.heightForWidth(line->width())));
        QTRY_VERIFY(card->rect().contains(line->geometry()));
        if (arrangement != 1)
            QTRY_VERIFY(!line->geometry().intersects(card->Picture()->geometry()));
        Registry::Rec(kHeadset)->drivers.clear();
    }

    // The installer could not enter the user's home folder: the card says so, not that the
    // package is damaged.
    void homeTheInstallerCannotEnter()
    {
        auto card = MakeCard(kHeadset);
        Registry::Connecter(kHeadset)->Force(2, 0);
        AddDriver(kHeadset, 4);
        Registry::Rec(kHeadset)->driverHomeUnreachable = true;
        card->UpdateState();
        QCOMPARE(card->StatusText(), QString("The driver installer cannot enter your home folder"));
        QVERIFY(card->StatusIsLink());
        QVERIFY(card->WarningIcon()->isVisible());
        QVERIFY(card->WarningIcon()->toolTip().startsWith("The driver installer cannot enter your home folder with "
                                                          "your own rights, so nothing was installed."));
        Registry::Rec(kHeadset)->driverHomeUnreachable = false;
        card->UpdateState();
        QCOMPARE(card->StatusText(), QString("Authorize to install the driver"));
        Registry::Rec(kHeadset)->drivers.clear();
    }

    void driverRepairLink()
    {
        auto card = MakeCard(kHeadset);
        AddDriver(kHeadset, 4);
        card->UpdateState();
        QCOMPARE(card->StatusText(), QString("Authorize to install the driver"));
        QSignalSpy finished(Registry::Mgr(), &DeviceMgr::driverInstallThreadFinished);
        ActivateLink(card.get());
        QVERIFY(finished.count() > 0 || finished.wait(15000));
        QCOMPARE(finished.at(0).at(0).toInt(), int(kHeadset));
        QTRY_VERIFY(!Registry::Mgr()->IsDriverInstalling());
        // A package found damaged is downloaded again, with an install after it: both end here,
        // not in the next case.
        const auto downloading = [] {
            const int state = Registry::Rec(kHeadset)->resourceState;
            return state >= kResourceQueued && state <= kResourceInstalling;
        };
        QTRY_VERIFY_WITH_TIMEOUT(!downloading(), 15000);
        QTRY_VERIFY(!Registry::Mgr()->IsDriverInstalling());
        Registry::Rec(kHeadset)->drivers.clear();
    }

    void open_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<QList<bool>>("script"); // the driver's answers
        QTest::addColumn<int>("audioViews");
        QTest::addColumn<int>("mouseViews");
        QTest::addColumn<int>("driverCalls");

        QTest::newRow("c_media at once") << int(kHeadset) << QList<bool>{true} << 1 << 0 << 1;
        QTest::newRow("c_media through the dialog") << int(kHeadset) << QList<bool>{false, false, true} << 1 << 0 << 3;
        QTest::newRow("xear speaker") << int(kSpeaker) << QList<bool>{true} << 1 << 0 << 1;
        QTest::newRow("no chip driver") << int(kPlainHeadset) << QList<bool>{} << 1 << 0 << 0;
        QTest::newRow("test device") << int(kTestDevice) << QList<bool>{} << 1 << 0 << 0;
        QTest::newRow("mouse") << int(kMouse) << QList<bool>{} << 0 << 1 << 0;
        QTest::newRow("keyboard opens nothing") << int(kKeyboard) << QList<bool>{} << 0 << 0 << 0;
    }

    void open()
    {
        QFETCH(int, device);
        QFETCH(QList<bool>, script);
        QFETCH(int, audioViews);
        QFETCH(int, mouseViews);
        QFETCH(int, driverCalls);

        m_driver.script = script;
        auto card = MakeCard(device);
        QSignalSpy display(card.get(), &DeviceItemView::displayView);
        ScriptedModalAnswers answers;
        ClickCard(card.get());
        QCOMPARE(m_audioViews, audioViews);
        QCOMPARE(m_mouseViews, mouseViews);
        QCOMPARE(m_driver.forces.size(), driverCalls);
        QCOMPARE(display.count(), audioViews + mouseViews);
        if (!display.isEmpty()) {
            QCOMPARE(display.at(0).at(1).toBool(), true);
            delete display.at(0).at(0).value<QWidget*>();
        }
        QCOMPARE(answers.Asked().size(), 0);
    }

    // Tab reaches the cards: Enter on one acts as a click beside its status line.
    void enterOpensTheFocusedCard()
    {
        m_driver.script = {true, true};
        auto card = MakeCard(kHeadset);
        QVERIFY(card->focusPolicy() & Qt::TabFocus);
        const QString plain = card->BackgroundImage();
        card->show();
        card->setFocus(Qt::TabFocusReason);
        if (card->hasFocus()) // the focused card is lit as the hovered one is
            QVERIFY(card->BackgroundImage() != plain);
        QSignalSpy display(card.get(), &DeviceItemView::displayView);
        QTest::keyClick(card.get(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(m_audioViews, 1);
        QTest::keyClick(card.get(), Qt::Key_Enter);
        QCoreApplication::processEvents();
        QCOMPARE(m_audioViews, 2);
        // Not ready: Enter does nothing, as the click does not.
        Registry::Connecter(kHeadset)->Force(kDeviceConnecting);
        QTest::keyClick(card.get(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(m_audioViews, 2);
        for (const QList<QVariant>& shown : display)
            delete shown.at(0).value<QWidget*>();
    }

    // A name too long for the tile steps its type down; a short one keeps 24 px.
    void tileNamesFit_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("smaller");
        QTest::newRow("short") << "ARVELO Kit" << false;
        QTest::newRow("long") << "ARVELO Drumvek Dock Wireless Edition" << true;
    }
    void tileNamesFit()
    {
        QFETCH(QString, name);
        auto rec = Registry::Rec(kHeadset);
        const QString saved = rec->displayName;
        rec->displayName = name;
        auto card = MakeCard(kHeadset, 0);
        rec->displayName = saved;
        const QRegularExpressionMatch m
            = QRegularExpression("font-size:(\\d+)px").match(card->NameLabel()->styleSheet());
        QVERIFY(m.hasMatch());
        const int pixels = m.captured(1).toInt();
        QFETCH(bool, smaller);
        QCOMPARE(pixels < 24, smaller);
        QFont font = card->NameLabel()->font();
        font.setPixelSize(pixels);
        font.setBold(true);
        QVERIFY(QFontMetrics(font).horizontalAdvance(name) <= 300 || card->NameLabel()->ScrollTimer()->isActive());
    }

    void nothingOpensBeforeTheDriverIsReady()
    {
        m_driver.script = {true};
        auto card = MakeCard(kHeadset);
        Registry::Connecter(kHeadset)->Force(kDeviceConnected);
        AddDriver(kHeadset, 0);
        card->UpdateState();
        QCOMPARE(card->StatusText(), QString("Device Connecting"));
        ClickCard(card.get());
        QCOMPARE(m_audioViews, 0);
        // The stored state is the last one seen while connected.
        Registry::Rec(kHeadset)->drivers.clear();
        ClickCard(card.get());
        QCOMPARE(m_audioViews, 0);
        card->UpdateState();
        ClickCard(card.get());
        QCOMPARE(m_audioViews, 1);

        // A press on the visible status line is the line's.
        Registry::Connecter(kHeadset)->Force(kDeviceConnecting);
        QVERIFY(card->StatusLine()->isVisible());
        QTest::mouseClick(card.get(), Qt::LeftButton, {}, card->StatusLine()->geometry().center());
        QCoreApplication::processEvents();
        QCOMPARE(m_audioViews, 1);
    }

    void failedDialog_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("settings");
        QTest::addColumn<int>("diagnosis");
        QTest::addColumn<int>("repairs");
        QTest::addColumn<bool>("boxOpen"); // another box is open as the dialog ends

        QTest::newRow("thx, diagnostic issue") << int(kThx) << 1 << 1 << 1 << 0 << false;
        QTest::newRow("thx, repair") << int(kThx) << 2 << 0 << 0 << 1 << false;
        QTest::newRow("thx, closed") << int(kThx) << 0 << 0 << 0 << 0 << false;
        QTest::newRow("c_media") << int(kHeadset) << 2 << 0 << 0 << 0 << false;
        QTest::newRow("thx, repair after another box") << int(kThx) << 2 << 0 << 0 << 1 << true;
        QTest::newRow("thx, diagnostic issue after another box") << int(kThx) << 1 << 1 << 1 << 0 << true;
        QTest::newRow("c_media after another box") << int(kHeadset) << 2 << 0 << 0 << 0 << true;
    }

    void failedDialog()
    {
        QFETCH(int, device);
        QFETCH(int, answer);
        QFETCH(int, settings);
        QFETCH(int, diagnosis);
        QFETCH(int, repairs);
        QFETCH(bool, boxOpen);

        auto card = MakeCard(device);
        QSignalSpy settingsSpy(card.get(), &DeviceItemView::showSettings);
        ScriptedModalAnswers answers;
        answers.Answer(answer);
        auto other = boxOpen ? std::make_unique<boxqueue::OpenBox>() : nullptr;
        ClickCard(card.get());
        QCOMPARE(m_driver.forces.size(), 11); // the card's try and the dialog's ten
        if (other) {
            QTest::qWait(20);
            QCOMPARE(answers.Asked().size(), 0);
            QCOMPARE(boxqueue::Waiting(), 1);
            other.reset();
        }
        // The question comes in its turn, from the event loop.
        QTRY_COMPARE(answers.Asked().size(), 1);
        const ModalQuestion& q = answers.Asked()[0];
        QCOMPARE(q.title, QString("Warning"));
        QCOMPARE(q.text, QString("Can not connect to device!"));
        if (device == kThx) {
            QCOMPARE(q.okText, QString("Repair"));
            QCOMPARE(q.cancelText, QString("Diagnostic issue"));
            QCOMPARE(q.type, 3);
        } else {
            QCOMPARE(q.okText, QString("OK"));
            QVERIFY(q.cancelText.isEmpty());
            QCOMPARE(q.type, 1);
        }
        QCOMPARE(settingsSpy.count(), settings);
        QCOMPARE(m_diagnosis, diagnosis);
        QCOMPARE(m_audioViews, 0);
        const QList<platform::ProcessRequest> runs = m_runner.Requests();
        QCOMPARE(runs.size(), repairs);
        if (repairs) {
            QVERIFY(runs[0].program.endsWith("/reinstall_thx_services"));
            QCOMPARE(runs[0].arguments, QStringList({"/silent"}));
            QVERIFY(runs[0].elevated);
            QCOMPARE(runs[0].finishTimeoutMs, platform::kNoTimeLimit);
        }
    }

    // The repair question waiting its turn goes with its card.
    void waitingRepairQuestionGoesWithTheCard()
    {
        auto card = MakeCard(kThx);
        ScriptedModalAnswers answers;
        answers.Answer(2);
        auto other = std::make_unique<boxqueue::OpenBox>();
        ClickCard(card.get());
        QCOMPARE(boxqueue::Waiting(), 1);
        card.reset();
        other.reset();
        QTRY_COMPARE(boxqueue::Waiting(), 0);
        QTest::qWait(20);
        QCOMPARE(answers.Asked().size(), 0);
        QVERIFY(m_runner.Requests().isEmpty());
    }

    void pictureAndLayout()
    {
        auto rec = Registry::Rec(kHeadset);
        auto card = MakeCard(kHeadset, 1);
        QVERIFY(card->HasRealPicture());
        QCOMPARE(card->Picture()->size(), QSize(112, 112));
        QCOMPARE(card->BackgroundImage(), QString(":/ARVELOConnect/dev_bg1"));
        QVERIFY(card->NameLabel()->ScrollTimer()->isActive());
        QCOMPARE(card->NameLabel()->text(), rec->displayName);

        // An incomplete package swaps in the placeholder and lays the card out again.
        QWidget* before = card->Picture();
        rec->resourceComplete = false;
        rec->resourceState = kResourceQueued;
        emit Registry::Mgr()->deviceResourceStateChanged(kHeadset);
        QVERIFY(!card->HasRealPicture());
        QVERIFY(card->Picture() != before);
        QCOMPARE(card->Picture()->size(), QSize(112, 112));
        QCOMPARE(card->StatusText(), QString("Resource waiting to download"));
        emit Registry::Mgr()->deviceResourceStateChanged(kHeadset + 1); // another device's
        QCOMPARE(card->StatusText(), QString("Resource waiting to download"));

        // With lighting, the complete package shows the lighting picture.
        rec->light.modes.push_back(LightModeInfo{});
        QLabel* lit = nullptr;
        DeviceCardLinks::Instance()->createLightingPicture = [&lit](int, QWidget* parent) {
            lit = new QLabel("lit", parent);
            return lit;
        };
        Registry::SetComplete(kHeadset);
        emit Registry::Mgr()->deviceResourceStateChanged(kHeadset);
        DeviceCardLinks::Instance()->createLightingPicture = nullptr;
        rec->light.modes.clear();
        QVERIFY(lit);
        QCOMPARE(card->Picture(), lit);
        QVERIFY(card->HasRealPicture());

        card->setFixedSize(340, 445);
        card->SetLayoutMode(2, false);
        QCOMPARE(card->Picture()->geometry(), QRect(31, 99, 277, 277));
        QCOMPARE(card->BackgroundImage(), QString(":/ARVELOConnect/dev_bg"));
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(card.get(), &enter);
        QCOMPARE(card->BackgroundImage(), QString(":/ARVELOConnect/dev_bg_hover"));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(card.get(), &leave);
        QCOMPARE(card->BackgroundImage(), QString(":/ARVELOConnect/dev_bg"));
    }

    void cleanupTestCase()
    {
        DeviceCardLinks* links = DeviceCardLinks::Instance();
        links->isUpgradeRequired = nullptr;
        links->createAudioView = nullptr;
        links->createMouseView = nullptr;
        links->showDiagnosis = nullptr;
        m_boxes.reset();
        platform::ProcessRunner::SetInstanceForTests(nullptr);
        for (const char* p : {"c_media", "thx", "cm_xear"})
            SetAudioDriverOverride(p, nullptr);
        QVERIFY(m_registry.UnplugAll());
        Registry::Mgr()->Shutdown();
        SetConnecterFactoryOverride({});
    }
};

QTEST_MAIN(TestDeviceCard)
#include "tst_device_card.moc"
