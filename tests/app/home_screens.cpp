// Pictures of the home page, the device card in its states, the side bar and the connect dialog,
// for a person to look at.
#include "app/ConnectDialog.h"
#include "app/DevListView.h"
#include "app/DeviceCardLinks.h"
#include "app/DeviceItemView.h"
#include "app/TabBarMain.h"
#include "common/ProcessPaths.h"

#include "HomeFixture.h"
#include "support/ScreenSetup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>

using namespace hometest;

namespace {

QString g_out;
int g_failures = 0;

void Save(const QPixmap& shot, const QString& name)
{
    if (!shot.save(g_out + "/" + name + ".png")) {
        qWarning("cannot write %s", qPrintable(name));
        ++g_failures;
    }
}

void Settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

QPixmap Render(QWidget* w)
{
    QPixmap shot(w->size());
    shot.fill(QColor(0x11, 0x11, 0x11));
    w->render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    return shot;
}

void AddDriver(int device, int state) { Registry::AddDriver(device, state); }

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    g_out = screens::SetUp(app, argc, argv, "home_screens");
    if (g_out.isEmpty())
        return 2;

    Registry registry;
    if (!registry.Init()) {
        qWarning("registry fixture failed");
        return 1;
    }
    const QString pictures = QStringLiteral(HOME_SCREENS_PICTURES);
    Registry::Rec(kHeadset)->thumbnail = pictures + "/headset.svg";
    Registry::Rec(kThx)->thumbnail = pictures + "/headset.svg";
    Registry::Rec(kMouse)->thumbnail = pictures + "/mouse.svg";
    Registry::Rec(kTws)->thumbnail = pictures + "/buds.svg";
    DeviceCardLinks* links = DeviceCardLinks::Instance();
    QList<int> upgradeRequired;
    links->isUpgradeRequired = [&upgradeRequired](int i) { return upgradeRequired.contains(i); };
    links->readMouseBattery = [](int, int& level, bool& charging) {
        level = 85;
        charging = false;
        return true;
    };

    // The home page: empty, then three devices in both arrangements.
    {
        g_settings->setValue("Device_list_mode", 1);
        DevListView view(nullptr);
        view.resize(1900, 1000);
        view.show();
        Settle();
        Save(view.grab(), "home_empty");

        Registry::Connecter(kHeadset)->battery = 72;
        Registry::Connecter(kTws)->battery = 90;
        Registry::Connecter(kTws)->caseFlag = true;
        Registry::Connecter(kTws)->earbud1 = 64;
        Registry::Connecter(kTws)->earbud2 = 18;
        if (!registry.Plug({kHeadset, kMouse, kTws}))
            return 2;
        emit Registry::Connecter(kHeadset)->batteryUpdate();
        emit Registry::Connecter(kTws)->batteryUpdate();
        Settle();
        Save(view.grab(), "home_list");
        view.TileButton()->click();
        Settle();
        Save(view.grab(), "home_tiles");
        view.RefreshUpdateTips(false);
        emit Updater::Instance()->newVersionCheckFinished(true, false);
        Settle();
        Save(view.grab(QRect(view.width() - 500, 0, 500, 110)), "home_header_highlighted");
    }

    // The card in each state, list and tile, one sheet each.
    struct State {
        const char* caption;
        std::function<void()> apply;
    };
    auto failed = [](int reason) {
        return [reason] { Registry::Connecter(kHeadset)->Force(kDeviceConnectFailed, reason); };
    };
    auto resource = [](int state, float progress, int installed) {
        return [=] { Registry::SetResource(kHeadset, state, progress, installed, 2); };
    };
    const QList<State> states = {
        {"driver installed", [] {}},
        {"driver not yet verified", [] { AddDriver(kHeadset, 0); }},
        {"driver installing", [] { AddDriver(kHeadset, 2); }},
        {"driver installation failed", [] { AddDriver(kHeadset, 4); }},
        {"upgrade required", [&upgradeRequired] { upgradeRequired << kHeadset; }},
        {"upgrade required, the dock's name",
         [&upgradeRequired] {
             upgradeRequired << kHeadset;
             Registry::Rec(kHeadset)->displayName = "ARVELO Corvith Dock";
         }},
        {"connecting", [] { Registry::Connecter(kHeadset)->Force(kDeviceConnecting); }},
        {"connection timed out", failed(kFailNotConfirmedInTime)},
        {"receiver without headset", failed(kFailDeviceBehindDongleNotConnected)},
        {"resource queued", resource(kResourceQueued, 0, 0)},
        {"resource downloading", resource(kResourceDownloading, 42.5f, 0)},
        {"resource unpacking", resource(kResourceInstalling, 100, 0)},
        {"resource download failed", resource(kResourceFailed, 0, 0)},
        {"resource refused for want of room",
         [] {
             Registry::SetResource(kHeadset, kResourceFailed, 0, 0, 2);
             Registry::Rec(kHeadset)->resourceNoRoom = true;
         }},
        {"new resource package", resource(kResourceIdle, 0, 1)},
    };
    const QString shownName = Registry::Rec(kHeadset)->displayName;
    // In both languages: the Chinese texts are longer or shorter than the English ones.
    for (const bool chinese : {false, true}) {
        for (int arrangement : {1, 2}) {
            if (!screens::UseChinese(chinese))
                return 1;
            const QSize cardSize = arrangement == 1 ? QSize(860, 160) : QSize(340, 445);
            const int columns = arrangement == 1 ? 2 : 5;
            const int rows = (states.size() + columns - 1) / columns;
            const int captionHeight = 28;
            QPixmap sheet(columns * (cardSize.width() + 20) + 20, rows * (cardSize.height() + captionHeight + 20) + 20);
            sheet.fill(QColor(0x16, 0x18, 0x1d));
            QPainter painter(&sheet);
            painter.setPen(QColor(0xAA, 0xAA, 0xAA));
            for (int k = 0; k < states.size(); ++k) {
                Registry::SetComplete(kHeadset);
                Registry::Connecter(kHeadset)->Force(kDeviceConnected);
                upgradeRequired.clear();
                Registry::Rec(kHeadset)->displayName = shownName;
                Registry::Rec(kHeadset)->resourceNoRoom = false;
                states[k].apply();
                DeviceItemView card(nullptr, kHeadset);
                card.setFixedSize(cardSize);
                card.SetLayoutMode(arrangement, false);
                card.UpdateState();
                card.show();
                Settle();
                const int x = 20 + (k % columns) * (cardSize.width() + 20);
                const int y = 20 + (k / columns) * (cardSize.height() + captionHeight + 20);
                painter.drawText(QRect(x, y, cardSize.width(), captionHeight), Qt::AlignVCenter, states[k].caption);
                painter.drawPixmap(x, y + captionHeight, Render(&card));
                Registry::Rec(kHeadset)->drivers.clear();
            }
            Registry::Rec(kHeadset)->displayName = shownName;
            painter.end();
            Save(sheet, QString(arrangement == 1 ? "card_states_list" : "card_states_tile") + (chinese ? "_zh" : ""));
        }
    }
    screens::UseChinese(false);
    Registry::SetComplete(kHeadset);
    Registry::Connecter(kHeadset)->Force(kDeviceConnected);

    // The side bar over the home page, collapsed and expanded.
    {
        TabBarMain bar(nullptr);
        QWidget pages[2];
        bar.AddTab(":/ARVELOConnect/home", new DevListView(nullptr)); // the bar owns it
        bar.AddTab(":/ARVELOConnect/config", &pages[0]);
        bar.AddTab(":/ARVELOConnect/light", &pages[1]);
        bar.SetTabTexts({"Home", "Config", "Light"}, {"Home tip", "Config tip", "Light tip"},
                        {"", "Please insert the device", "At least one device is required to enable Light Sync"});
        bar.SetCurrentIndex(0);
        bar.SetTabEnabled(2, false);
        bar.resize(1600, 1000);
        bar.show();
        Settle();
        Save(bar.grab(), "tabbar_collapsed");
        QSignalSpy expanded(&bar, &TabBarMain::expandChanged);
        bar.ExpandButton()->click();
        if (!expanded.wait(5000))
            ++g_failures;
        Settle();
        Save(bar.grab(), "tabbar_expanded");
    }

    // The connect dialog, its timer held so that it stays open.
    {
        ConnectDialog::SetTickIntervalMs(1000000);
        ConnectDialog dialog(nullptr, kThx);
        dialog.setAttribute(Qt::WA_DeleteOnClose, false);
        dialog.show();
        Settle();
        Save(Render(&dialog), "connect_dialog");
        dialog.hide();
    }

    registry.UnplugAll();
    Registry::Mgr()->Shutdown();
    return g_failures;
}
