// Pictures of the mouse view's performance and built-in pages for a simulated receiver mouse,
// for a person to look at.
#include "MousePagesFixture.h"
#include "pages/mouse/JMMousePropertiesVies.h"
#include "shell/TabBarDev.h"
#include "support/ScreenSetup.h"

#include <QApplication>
#include <QFile>
#include <QPixmap>

using namespace mousepagestest;

namespace {
screens::Shots g_shots;
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    g_shots.folder = screens::SetUp(app, argc, argv, "mouse_screens");
    if (g_shots.folder.isEmpty())
        return 2;

    MouseRig rig;
    MouseFlashDataMap block = SampleBlock();
    block.maxDPI = 5;
    block.currentDPI = 2;
    HIDUsbSim_SetVersions(kReceiver, 0x0105, 0x0210);
    if (!rig.Init(
            {{"id", "nebrill_upgrades"}, {"displayName", "ARVELO Nebrill Upgrades"}, {"dpi", 26000}, {"sensor", 3395}},
            block)) {
        qWarning("mouse fixture failed");
        return 1;
    }
    HIDUsbSim_SetVersions(kReceiver, 0x0105, 0x0210);
    BatteryStatus battery{};
    battery.level = 72;

    {
        JMMousePropertiesVies view(nullptr, 0);
        view.resize(1600, 960);
        view.show();
        emit JMHidMessage::Instance()->UpdateBatteryStatue(battery);
        view.TabBar()->SetCurrentIndex(1);
        g_shots.Take(&view, "mouse_performance");
        view.TabBar()->SetCurrentIndex(3);
        emit JMHidMessage::Instance()->deviceUpeateUIStatue(JMHidMessage::Instance()->currentFlashData);
        g_shots.Take(&view, "mouse_builtin");
        view.LoadingOverlay()->show();
        view.LoadingOverlay()->raise();
        g_shots.Take(&view, "mouse_loading");
    }
    rig.Shutdown();
    return g_shots.failures == 0 ? 0 : 1;
}
