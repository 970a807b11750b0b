// Pictures of the sample-rate, environment, surround, sound-effect control and device information
// pages, each beside its secondary widget, for a person to look at.
#include "AudioPagesFixture.h"

#include "pages/audio/PropertyDeviceInfo.h"
#include "pages/audio/PropertyEM.h"
#include "pages/audio/PropertySample.h"
#include "pages/audio/PropertySoundEffectControl.h"
#include "pages/audio/PropertyXearSurroundHeadphone.h"
#include "pages/audio/SurroundTestView.h"
#include "support/ScreenSetup.h"
#include "widgets/ModalAnswerHook.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPixmap>

using namespace viewtest;

namespace {
screens::Shots g_shots;

// The page and its secondary widget side by side, as the view lays them out.
// The frame owns the page's widgets and takes them with it.
void ShootPage(Property* page, const QString& name)
{
    QWidget frame;
    frame.setAttribute(Qt::WA_StyledBackground);
    // As the settings view does: plain widgets transparent.
    frame.setStyleSheet("QWidget#frame{background:#16181d;} .QWidget{background-color:transparent}");
    frame.setObjectName("frame");
    auto* row = new QHBoxLayout(&frame);
    QWidget* w = page->InitUI();
    QWidget* extra = page->InitExtraUI();
    page->BindUI2DataCenter();
    page->RetranslateUI();
    row->addWidget(w, 1);
    row->addWidget(extra, 1);
    frame.resize(1300, 900);
    frame.show();
    g_shots.Take(&frame, name);
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    g_shots.folder = screens::SetUp(app, argc, argv, "effect_pages_screens");
    if (g_shots.folder.isEmpty())
        return 2;
    ScriptedModalAnswers anyBox;
    World world;
    if (!world.Init()) {
        qWarning("world fixture failed");
        return 1;
    }
    QObject owner;

    FakeHub sample;
    for (int id = 67; id <= 78; ++id) {
        if (id != 74)
            sample.Add(id, id != 72, false); // 176.4 kHz not offered
    }
    sample.Add(74, 96000, true);
    sample.Add(79, 24, true);
    ShootPage(new PropertySample(&owner, true, &sample.hub), "effect_sample_rate");

    FakeHub em;
    em.Add(101, true, false);
    em.Add(102, true, true);
    em.Add(103, 8, true);
    em.Add(104, 1, true);
    // As users of either language read it: the catalogue's English names differ from the sources.
    for (const char* catalogue : {"en-US", "zh-CN"}) {
        if (!screens::UseCatalogue(catalogue))
            return 1;
        ShootPage(new PropertyEM(&owner, &em.hub), QString("effect_environment_") + catalogue);
    }
    screens::UseChinese(false);

    FakeHub sur;
    sur.Add(95, true, false);
    sur.Add(96, true, true);
    sur.Add(97, 1, true);
    sur.Add(98, 2, true);
    sur.Add(99, true, false);
    sur.Add(100, true, true);
    ShootPage(new PropertyXearSurroundHeadphone(&owner, &sur.hub, kCmFull), "effect_surround_on");
    sur.device[96] = false;
    ShootPage(new PropertyXearSurroundHeadphone(&owner, &sur.hub, kCmFull), "effect_surround_off");

    ShootPage(new PropertySoundEffectControl(&owner, nullptr, kBuds), "effect_sound_control");
    World::Connecter(kRavosk)->sceneMode = 3; // game mode: its button shows it
    ShootPage(new PropertyDeviceInfo(&owner, nullptr, kRavosk), "effect_device_info");
    if (!screens::UseChinese(true))
        return 1;
    ShootPage(new PropertyDeviceInfo(&owner, nullptr, kRavosk), "effect_device_info_zh");
    screens::UseChinese(false);
    return g_shots.failures ? 1 : 0;
}
