// The home list on the first start of a new home, against the simulated set (ARVELO_SIMULATE=1):
// the cards come up before their resource packages, which then arrive from the maker-server
// stand-in. The dock's card, asking for its upgrade, is laid out right from its first paint.
#include "SimulatedSet.h"
#include "app/ARVELOConnect.h"
#include "app/DevListView.h"
#include "app/DeviceItemView.h"
#include "app/SettingView.h"
#include "app/UpdateCheckSchedule.h"
#include "app/simulate/SimulatedDevices.h"
#include "audio/AudioDriver_ThxMgr.h"
#include "common/ProcessPaths.h"
#include "registry/DeviceMgr.h"
#include "support/NetworkThreads.h"
#include "support/TestEnv.h"
#include "widgets/ImageView.h"
#include "widgets/ItemContainerView.h"
#include "widgets/MarqueeLabel.h"
#include "widgets/ModalAnswerHook.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QTest>

#include <optional>

class TestFirstStartCard : public QObject {
    Q_OBJECT
    simset::ServedSet served;
    ARVELOConnect* window = nullptr;
    // What each paint of the dock's card found wrong, the first time it found anything; and
    // whether a paint showed the card as it ends up (package in, battery read, upgrade asked).
    QStringList faults;
    bool paintedComplete = false;

    static bool IsDock(const DeviceItemView* card)
    {
        return DeviceMgr::Instance()->GetDevice(card->GetDeviceIndex())->id == QLatin1String("corvithdock");
    }

    DeviceItemView* DockCard() const
    {
        for (DeviceItemView* card : window->DeviceList()->Cards())
            if (IsDock(card))
                return card;
        return nullptr;
    }

    static bool Complete(const DeviceItemView* card)
    {
        return DeviceMgr::Instance()->GetDevice(card->GetDeviceIndex())->resourceComplete && card->StatusIsLink()
               && card->BatteryIcon()->isVisible() && card->BatteryLabel()->text() == QLatin1String("80%");
    }

    static QString Describe(const char* name, const QWidget* w)
    {
        const QRect g = w->geometry();
        return QStringLiteral("%1 %2..%3").arg(QLatin1String(name)).arg(g.left()).arg(g.right());
    }

    // The list's row, left to right: what is shown lies side by side inside the card, the name and
    // the status line each whole.
    static QStringList Faults(DeviceItemView* card)
    {
        const std::pair<const char*, QWidget*> row[] = {
            {"picture", card->Picture()},
            {"name", card->NameLabel()},
            {"battery icon", card->BatteryIcon()},
            {"battery level", card->BatteryLabel()},
            {"warning icon", card->WarningIcon()},
            {"status line", card->StatusLine()},
            {"connection icon", card->ConnectionIcon()},
        };
        QStringList out;
        const QWidget* previous = nullptr;
        const char* previousName = nullptr;
        for (const auto& [name, w] : row) {
            if (!w || w->isHidden())
                continue;
            if (previous && previous->geometry().right() >= w->geometry().left())
                out << Describe(previousName, previous) + QStringLiteral(" runs into ") + Describe(name, w);
            previous = w;
            previousName = name;
        }
        if (previous && previous->geometry().right() >= card->width())
            out << Describe(previousName, previous) + QStringLiteral(" past the card's width %1").arg(card->width());
        // Nothing wider than the room the card's layout gave it, which happens once the row's
        // minimum is past the card's width: it runs into what comes after it.
        if (QLayout* layout = card->layout()) {
            if (layout->minimumSize().width() > card->width())
                out << QStringLiteral("the row needs %1 px, the card has %2")
                           .arg(layout->minimumSize().width())
                           .arg(card->width());
            for (const auto& [name, w] : row) {
                const QLayoutItem* item = w ? layout->itemAt(layout->indexOf(w)) : nullptr;
                if (item && !w->isHidden() && w->geometry().right() > item->geometry().right())
                    out << Describe(name, w)
                               + QStringLiteral(" wider than its room, which ends at %1").arg(item->geometry().right());
            }
        }
        MarqueeLabel* name = card->NameLabel();
        if (name->width() < QFontMetrics(name->font()).horizontalAdvance(name->text()))
            out << QStringLiteral("the name is %1 wide for a text of %2")
                       .arg(name->width())
                       .arg(QFontMetrics(name->font()).horizontalAdvance(name->text()));
        QLabel* status = card->StatusLine();
        if (!status->isHidden() && status->heightForWidth(status->width()) > status->height())
            out << QStringLiteral("the status line's text needs %1 px of height, it has %2")
                       .arg(status->heightForWidth(status->width()))
                       .arg(status->height());
        return out;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The card draws nothing of its own: its parts' paints are its paint.
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* card = qobject_cast<DeviceItemView*>(static_cast<QWidget*>(watched)->parentWidget());
            if (card && IsDock(card) && card->Arrangement() == 1) {
                if (faults.isEmpty()) {
                    faults = Faults(card);
                    if (!faults.isEmpty())
                        faults << QStringLiteral("while the status line said \"%1\"").arg(card->StatusText());
                }
                if (Complete(card))
                    paintedComplete = true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private slots:
    void initTestCase()
    {
        testenv::InitPathsInSandbox();
        const QString programDir = testenv::ProgramDir();
        QString error;
        QVERIFY2(simset::Serve(served, programDir, &error), qPrintable(error));
        UpdateCheckSchedule::SetCheckIntervalsMs(3600000, 3600000);
        // The start-up checks may ask about resource packages: every box is answered.
        SetModalAnswerHook([](const ModalQuestion&) { return std::optional<ModalAnswer>(ModalAnswer{2, {}}); });
        QVERIFY(InstallSimulatedDevices());
        // The program's faces and style sheet, as it starts with them: the widths the row is fitted to.
        for (const char* font : {"/font/NotoSansCJK-Regular.ttc", "/font/NotoSansCJK-Bold.ttc"})
            QVERIFY(QFontDatabase::addApplicationFont(programDir + QLatin1String(font)) >= 0);
        QFile style(QStringLiteral(":/ARVELOConnect/styles"));
        QVERIFY(style.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(style.readAll()));
        LoadLanguage(-1, qEnvironmentVariable("ARVELO_TEST_LANGUAGE") == QLatin1String("zh") ? 0 : 1);
    }

    void cleanupTestCase()
    {
        QCoreApplication::instance()->removeEventFilter(this);
        g_mainWindow = nullptr;
        delete window;
        // As the program ends: the THX sessions go before the devices and the THX service
        // stand-in, and with them every thread of the service's client.
        AudioDriver_ThxMgr::Release();
        DeviceMgr::Instance()->Shutdown();
        served.server.reset();
        QVERIFY(testenv::WaitForGrpcThreadsToEnd());
        QVERIFY(testenv::WaitForPoolThreadsToEnd());
    }

    // Every paint of the dock's card in the list, from before its package is in until it asks
    // for its upgrade with its battery read, shows its row side by side and whole.
    void dockCardFromItsFirstPaint()
    {
        QCoreApplication::instance()->installEventFilter(this);
        window = new ARVELOConnect(nullptr, false);
        g_mainWindow = window;
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->DeviceList()->Arrangement(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(DockCard(), 60000);
        // The window is no taller than a small screen: the list is scrolled to the card, which is
        // no relayout.
        window->DeviceList()->Container()->ensureWidgetVisible(DockCard());
        QTRY_VERIFY_WITH_TIMEOUT(paintedComplete, 60000);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
        DeviceItemView* card = DockCard();
        QVERIFY(card);
        QTRY_VERIFY(!card->NameLabel()->ScrollTimer()->isActive());
    }
};

QTEST_MAIN(TestFirstStartCard)
#include "tst_first_start_card.moc"
