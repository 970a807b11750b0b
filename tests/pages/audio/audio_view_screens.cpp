// Pictures of the settings view of a simulated C-Media headset: its volume page with the effects
// panel in both arrangements, its microphone page and its environment page in both languages,
// for a person to look at.
#include "AudioPagesFixture.h"

#include "pages/Property.h"
#include "pages/audio/AudioPropertiesView.h"
#include "shell/TabBarDev.h"
#include "support/ScreenSetup.h"
#include "widgets/ModalAnswerHook.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>

using namespace viewtest;

namespace {
screens::Shots g_shots{QString(), QColor(0x11, 0x11, 0x11)};
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    g_shots.folder = screens::SetUp(app, argc, argv, "audio_view_screens");
    if (g_shots.folder.isEmpty())
        return 2;
    ScriptedModalAnswers anyBox;
    World world;
    if (!world.Init() || !world.ConnectChip(kCmFull)) {
        qWarning("world fixture failed");
        return 1;
    }
    World::Rec(kCmFull)->thumbnail = QStringLiteral(AUDIO_VIEW_SCREENS_PICTURES) + "/headset.svg";
    World::Connecter(kCmFull)->battery = 80;
    // Every feature of the chip on, so the page shows all its rows.
    const QStringList caps{"chat_volume",
                           "left_volume",
                           "right_volume",
                           "noise_reduce_main_render",
                           "noise_reduce_chat_render",
                           "smart_volume",
                           "audio_brilliant",
                           "dynamic_bass",
                           "voice_clarity",
                           "microphone_gain",
                           "microphone_echo",
                           "monitor_volume",
                           "monitor_volume_left",
                           "monitor_volume_right",
                           "noise_reduce_capture_interface1",
                           "magic_voice"};
    for (const QString& c : caps)
        World::Rec(kCmFull)->capabilities.insert(c, true);
    if (!world.ConnectChip(kCmFull))
        return 1;

    auto* view = new AudioPropertiesView(nullptr, kCmFull);
    view->resize(1600, 1000);
    view->setStyleSheet(view->styleSheet() + "AudioPropertiesView{background:#16181d;}");
    view->setAttribute(Qt::WA_StyledBackground);
    view->show();
    g_shots.Take(view, "audio_view_volume_wide");
    view->resize(1300, 1000);
    g_shots.Take(view, "audio_view_volume_narrow");
    view->resize(1600, 1000);
    view->GroupBar()->GetButtons().last()->click();
    g_shots.Take(view, "audio_view_microphone");
    // The environment page with its tab, as users of either language read them.
    const int surround = static_cast<int>(view->GroupIcons().indexOf(":/ARVELOConnect/tab_audio_sur"));
    auto* surroundTabs = qobject_cast<QTabWidget*>(view->GroupBar()->Widget(surround));
    if (!surroundTabs || surroundTabs->count() < 2) {
        qWarning("the view has no surround group with the environment page");
        return 1;
    }
    view->GroupBar()->GetButtons().at(surround)->click();
    surroundTabs->setCurrentIndex(surroundTabs->count() - 1);
    for (const char* catalogue : {"en-US", "zh-CN"}) {
        if (!screens::UseCatalogue(catalogue))
            return 1;
        g_shots.Take(view, QString("audio_view_environment_") + catalogue);
    }
    screens::UseChinese(false);
    delete view;
    return g_shots.failures ? 1 : 0;
}
