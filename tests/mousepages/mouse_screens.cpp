// Pictures of the mouse view's performance and built-in pages for a simulated receiver mouse,
// for a person to look at.
#include "MousePagesFixture.h"
#include "app/TabBarDev.h"
#include "pages/mouse/JMMousePropertiesVies.h"

#include <QApplication>
#include <QFile>
#include <QPixmap>

using namespace mousepagestest;

namespace {
QString g_out;
int g_failures = 0;

void Settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

void Shoot(QWidget* w, const QString& name)
{
    Settle();
    QPixmap shot(w->size());
    shot.fill(QColor(0x16, 0x18, 0x1d));
    w->render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    if (!shot.save(g_out + "/" + name + ".png")) {
        qWarning("cannot write %s", qPrintable(name));
        ++g_failures;
    }
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    g_out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screens");
    QDir().mkpath(g_out);
    QFile style(QStringLiteral(":/ARVELOConnect/styles"));
    if (style.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromUtf8(style.readAll()));

    MouseRig rig;
    MouseFlashDataMap block = SampleBlock();
    block.maxDPI = 5;
    block.currentDPI = 2;
    HIDUsbSim_SetVersions(kReceiver, 0x0105, 0x0210);
    if (!rig.Init({{"id", "nebrill_upgrades"}, {"displayName", "ARVELO Nebrill Upgrades"}, {"dpi", 26000}, {"sensor", 3395}},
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
        Shoot(&view, "mouse_performance");
        view.TabBar()->SetCurrentIndex(3);
        emit JMHidMessage::Instance()->deviceUpeateUIStatue(JMHidMessage::Instance()->currentFlashData);
        Shoot(&view, "mouse_builtin");
        view.LoadingOverlay()->show();
        view.LoadingOverlay()->raise();
        Shoot(&view, "mouse_loading");
    }
    rig.Shutdown();
    return g_failures == 0 ? 0 : 1;
}
