// The home page over the registry with simulated devices: cards for present devices in the order
// they came, the two arrangements and their widths, the stored arrangement and the update highlight.
#include "app/DevListView.h"
#include "app/DeviceCardLinks.h"
#include "app/DeviceItemView.h"
#include "common/ProcessPaths.h"
#include "shell/Updater.h"
#include "widgets/ACToolTip.h"
#include "widgets/ImageView.h"
#include "widgets/ItemContainerView.h"
#include "widgets/MarqueeLabel.h"
#include "widgets/ModalAnswerHook.h"
#include "widgets/TextHelpers.h"
#include "widgets/TipButton.h"
#include "widgets/ToolTipLabel.h"

#include "HomeFixture.h"

#include <QEnterEvent>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace hometest;

class TestHomeList : public QObject {
    Q_OBJECT

    Registry m_registry;

    static QList<int> CardOrder(const DevListView& view)
    {
        QList<int> out;
        for (const DeviceItemView* card : view.Cards())
            out << card->GetDeviceIndex();
        return out;
    }

    std::unique_ptr<DevListView> MakeView(int width, int height)
    {
        auto view = std::make_unique<DevListView>(nullptr);
        view->resize(width, height);
        view->show();
        return view;
    }

private slots:
    void initTestCase() { QVERIFY(m_registry.Init()); }

    void init()
    {
        g_settings->remove("Device_list_mode");
        g_settings->remove("UpdateTip");
    }

    void cleanup() { QVERIFY(m_registry.UnplugAll()); }

    void emptyState()
    {
        auto view = MakeView(1600, 1000);
        QVERIFY(view->Cards().isEmpty());
        QVERIFY(view->EmptyState()->isVisible());
        QVERIFY(!view->Container()->isVisible());
        QVERIFY(!view->ListButton()->isVisible());
        QVERIFY(!view->TileButton()->isVisible());
    }

    void cardsFollowPresence()
    {
        auto view = MakeView(1900, 1000);
        QVERIFY(m_registry.Plug({kTws}));
        QVERIFY(m_registry.Plug({kHeadset}));
        // A device with a lower index comes after the cards already there.
        QCOMPARE(CardOrder(*view), QList<int>({kTws, kHeadset}));
        QVERIFY(m_registry.Plug({kMouse}));
        QCOMPARE(CardOrder(*view), QList<int>({kTws, kHeadset, kMouse}));
        QCOMPARE(view->Container()->ItemCount(), 3);
        QVERIFY(!view->EmptyState()->isVisible());
        QVERIFY(view->Container()->isVisible());
        QVERIFY(view->ListButton()->isVisible());

        QVERIFY(m_registry.Unplug(kHeadset));
        QCOMPARE(CardOrder(*view), QList<int>({kTws, kMouse}));
        QCOMPARE(view->Container()->ItemCount(), 2);

        // A failed connection keeps the card; back to "not connected" it goes.
        Registry::Connecter(kMouse)->Force(kDeviceConnectFailed, kFailDeviceAsleep);
        QCOMPARE(CardOrder(*view), QList<int>({kTws, kMouse}));
        Registry::Connecter(kMouse)->Force(kDeviceConnecting);
        QCOMPARE(CardOrder(*view), QList<int>({kTws, kMouse}));
        Registry::Connecter(kMouse)->Force(kDeviceNotConnected);
        QCOMPARE(CardOrder(*view), QList<int>({kTws}));
        QVERIFY(m_registry.Unplug(kTws));
        QVERIFY(view->Cards().isEmpty());
        QVERIFY(view->EmptyState()->isVisible());
        QVERIFY(!view->Container()->isVisible());
    }

    // The dock's card in the list, its upgrade request coming after the list filled: the name
    // keeps the width of its text, the request wraps into what is left, nothing scrolls, and the
    // row stays inside the card when a part of it grows later.
    void listCardKeepsTheName()
    {
        auto view = MakeView(1600, 1000);
        auto rec = Registry::Rec(kHeadset);
        const QString saved = rec->displayName;
        rec->displayName = "ARVELO Corvith Dock";
        bool upgrade = false;
        DeviceCardLinks::Instance()->isUpgradeRequired = [&upgrade](int) { return upgrade; };
        auto restore = qScopeGuard([&] {
            DeviceCardLinks::Instance()->isUpgradeRequired = nullptr;
            rec->displayName = saved;
            Registry::Connecter(kHeadset)->ResetReadings();
        });
        QVERIFY(m_registry.Plug({kHeadset}));
        QCOMPARE(view->Cards().size(), 1);
        DeviceItemView* card = view->Cards()[0];
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        upgrade = true;
        card->UpdateState();
        QCoreApplication::processEvents();
        MarqueeLabel* name = card->NameLabel();
        QVERIFY(name->width() >= GetTextWidth(name->font(), name->text()));
        QTRY_VERIFY(!name->ScrollTimer()->isActive());
        QCOMPARE(name->ScrollOffset(), 0);

        // What takes more room after the row was fitted leaves the row inside the card: the
        // battery's first reading ("5%" becoming "80%"), and any part that grows on its own.
        const auto fits = [card] { return card->layout()->minimumSize().width() <= card->width(); };
        QVERIFY(fits());
        Registry::Connecter(kHeadset)->battery = 80;
        emit Registry::Connecter(kHeadset)->batteryUpdate();
        QCOMPARE(card->BatteryLabel()->text(), QString("80%"));
        QVERIFY(fits());
        card->BatteryLabel()->setText("100% charged");
        QTRY_VERIFY(fits());
        QVERIFY(card->BatteryLabel()->geometry().right() < card->WarningIcon()->geometry().left());
        QVERIFY(card->StatusLine()->geometry().right() < card->ConnectionIcon()->geometry().left());
    }

    void cardSignalsReachTheView()
    {
        auto view = MakeView(1900, 1000);
        QVERIFY(m_registry.Plug({kHeadset}));
        QSignalSpy upgrade(view.get(), &DevListView::showUpgrade);
        QSignalSpy settings(view.get(), &DevListView::showSettings);
        QSignalSpy display(view.get(), &DevListView::displayView);
        DeviceItemView* card = view->Cards().value(0);
        QVERIFY(card);
        emit card->showUpgrade();
        emit card->showSettings();
        QWidget page;
        emit card->displayView(&page, true);
        QCOMPARE(upgrade.count(), 1);
        QCOMPARE(settings.count(), 1);
        QCOMPARE(display.count(), 1);
        QCOMPARE(display.at(0).at(0).value<QWidget*>(), &page);

        view->SettingsButton()->click();
        view->UpgradeButton()->click();
        QCOMPARE(settings.count(), 2);
        QCOMPARE(upgrade.count(), 2);
    }

    void cardGoneWhileItsBoxIsOpen()
    {
        auto view = MakeView(1900, 1000);
        QVERIFY(m_registry.Plug({kHeadset}));
        Registry::Connecter(kHeadset)->Force(kDeviceConnectFailed, kFailNotConfirmedInTime);
        QSignalSpy upgrade(view.get(), &DevListView::showUpgrade);
        int asked = 0;
        // The device goes while its box is open; the box's own loop releases the card.
        const ModalAnswerHook previous = SetModalAnswerHook(
            [&asked](const ModalQuestion&) -> std::optional<ModalAnswer> {
                ++asked;
                Registry::Connecter(kHeadset)->Force(kDeviceNotConnected);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return ModalAnswer{2, {}};
            });
        QPointer<DeviceItemView> card = view->Cards().value(0);
        QVERIFY(card);
        emit card->StatusLine()->linkActivated(QString());
        QCoreApplication::processEvents();
        SetModalAnswerHook(previous);
        QCOMPARE(asked, 1);
        QVERIFY(card.isNull());
        QVERIFY(view->Cards().isEmpty());
        QCOMPARE(upgrade.count(), 0); // the answer found no card to act for
    }

    void widths_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("viewWidth");
        QTest::addColumn<int>("cards");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height"); // -1: not checked

        QTest::newRow("list, one card, 1900") << 1 << 1900 << 1 << 890 << 160;
        QTest::newRow("list, two cards, 1900") << 1 << 1900 << 2 << 1780 << 160;
        QTest::newRow("list, two cards, 1810") << 1 << 1810 << 2 << 890 << 160 + 30 + 160;
        QTest::newRow("list, three cards, 1900") << 1 << 1900 << 3 << 1780 << 160 + 30 + 160;
        QTest::newRow("tile, content narrower than the view") << 2 << 1900 << 3 << 3 * 340 + 2 * 30 << 460;
        QTest::newRow("tile, view narrower than the content") << 2 << 1000 << 3 << 960 << 460;
        QTest::newRow("unknown value shows tiles") << 7 << 1900 << 2 << 2 * 340 + 30 << 460;
    }

    void widths()
    {
        QFETCH(int, mode);
        QFETCH(int, viewWidth);
        QFETCH(int, cards);
        QFETCH(int, width);
        QFETCH(int, height);

        g_settings->setValue("Device_list_mode", mode);
        auto view = MakeView(viewWidth, 1000);
        QCOMPARE(view->Arrangement(), mode);
        const QList<int> devices{kHeadset, kMouse, kTws};
        QVERIFY(m_registry.Plug(devices.mid(0, cards)));
        QCOMPARE(view->Cards().size(), cards);
        QCOMPARE(view->Container()->width(), width);
        QCOMPARE(view->Container()->height(), height);
        for (DeviceItemView* card : view->Cards()) {
            QCOMPARE(card->size(), mode == 1 ? QSize(860, 160) : QSize(340, 445));
            QCOMPARE(card->Arrangement(), mode);
        }
    }

    void storedArrangement_data()
    {
        QTest::addColumn<QVariant>("stored"); // invalid: absent
        QTest::addColumn<int>("arrangement");
        QTest::addColumn<bool>("listChecked");
        QTest::addColumn<bool>("tileChecked");

        QTest::newRow("absent") << QVariant() << 1 << true << false;
        QTest::newRow("list") << QVariant(1) << 1 << true << false;
        QTest::newRow("tile") << QVariant(2) << 2 << false << true;
        QTest::newRow("out of range") << QVariant(3) << 3 << false << false;
        QTest::newRow("not a number") << QVariant("tiles") << 0 << false << false;
    }

    void storedArrangement()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, arrangement);
        QFETCH(bool, listChecked);
        QFETCH(bool, tileChecked);

        if (stored.isValid())
            g_settings->setValue("Device_list_mode", stored);
        auto view = MakeView(1900, 1000);
        QVERIFY(m_registry.Plug({kHeadset}));
        QCOMPARE(view->Arrangement(), arrangement);
        QCOMPARE(view->ListButton()->isChecked(), listChecked);
        QCOMPARE(view->TileButton()->isChecked(), tileChecked);
        QCOMPARE(view->Cards()[0]->size(), arrangement == 1 ? QSize(860, 160) : QSize(340, 445));

        QTest::mouseClick(view->TileButton(), Qt::LeftButton);
        QCOMPARE(g_settings->value("Device_list_mode").toInt(), 2);
        QCOMPARE(view->Cards()[0]->size(), QSize(340, 445));
        QCOMPARE(view->Container()->height(), 460);
        QTest::mouseClick(view->ListButton(), Qt::LeftButton);
        QCOMPARE(g_settings->value("Device_list_mode").toInt(), 1);
        QVERIFY(!view->TileButton()->isChecked());
        QCOMPARE(view->Cards()[0]->size(), QSize(860, 160));
        QCOMPARE(view->Container()->width(), 890);
    }

    void updateHighlight_data()
    {
        // steps: "check+" / "check-" a version check result, "tips:on"/"tips:off" the stored switch,
        // "refresh:open"/"refresh:closed" RefreshUpdateTips; each followed by the expected look.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<bool>>("highlighted");

        QTest::newRow("positive check") << QStringList{"check+"} << QList<bool>{true};
        QTest::newRow("tips switched off")
            << QStringList{"tips:off", "check+", "refresh:open"} << QList<bool>{false, false, true};
        QTest::newRow("negative after positive")
            << QStringList{"check+", "check-", "refresh:open"} << QList<bool>{true, true, false};
        QTest::newRow("refresh with tips closed")
            << QStringList{"check+", "refresh:closed"} << QList<bool>{true, false};
        QTest::newRow("manual check counts too") << QStringList{"manual+"} << QList<bool>{true};
        QTest::newRow("negative only") << QStringList{"check-", "refresh:open"} << QList<bool>{false, false};
    }

    void updateHighlight()
    {
        QFETCH(QStringList, steps);
        QFETCH(QList<bool>, highlighted);

        auto view = MakeView(1900, 1000);
        QCOMPARE(view->SettingsButton()->styleSheet(), DevListView::SettingsStyle(false));
        for (int i = 0; i < steps.size(); ++i) {
            const QString& s = steps[i];
            if (s == "check+" || s == "check-" || s == "manual+")
                emit Updater::Instance()->newVersionCheckFinished(s.endsWith('+'), s == "manual+");
            else if (s == "tips:off")
                g_settings->setValue("UpdateTip", true);
            else if (s == "refresh:open")
                view->RefreshUpdateTips(false);
            else if (s == "refresh:closed")
                view->RefreshUpdateTips(true);
            if (s != "tips:off")
                QCOMPARE(view->SettingsButton()->styleSheet(), DevListView::SettingsStyle(highlighted[i]));
        }
    }

    void headerTexts()
    {
        auto view = MakeView(1900, 1000);
        // Pictures only: the names are the hover tips.
        QCOMPARE(view->SettingsButton()->text(), QString());
        QCOMPARE(view->SettingsButton()->FullText(), QString("Settings"));
        QCOMPARE(view->UpgradeButton()->FullText(), QString("Firmware upgrade"));
        QCOMPARE(view->Shop()->size(), QSize(100, 50));

        // The shop captions dim while hovered and come back after.
        ShopButton* shop = view->Shop();
        QCOMPARE(shop->GoCaption()->FullText(), QString("GO"));
        QCOMPARE(shop->MallCaption()->FullText(), QString("Mall"));
        const QString goStyle = shop->GoCaption()->styleSheet();
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(shop, &enter);
        QVERIFY(shop->GoCaption()->styleSheet().contains("#B200FFFF"));
        QVERIFY(shop->MallCaption()->styleSheet().contains("#B2FFFFFF"));
        QVERIFY(!ACToolTip::Current()); // "Mall" fits
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(shop, &leave);
        QCOMPARE(shop->GoCaption()->styleSheet(), goStyle);
        QVERIFY(shop->GoCaption()->testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    void cleanupTestCase()
    {
        Registry::Mgr()->Shutdown();
        SetConnecterFactoryOverride({});
    }
};

QTEST_MAIN(TestHomeList)
#include "tst_home_list.moc"
