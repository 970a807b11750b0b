// Pictures of the two parametric equaliser pages with a shaped curve, for a person to look at:
// the headset-side page on a Game preset with an unsaved edit, the THX page on a user equaliser.
#include "ParametricFixture.h"

#include "pages/eq/EQPlotScene.h"
#include "pages/eq/EQPlotView.h"
#include "pages/eq/PropertyEQVolumeObelyx.h"
#include "pages/eq/PropertyThxEQ.h"
#include "support/ScreenSetup.h"
#include "widgets/HorizontalParamControl.h"
#include "widgets/ModalAnswerHook.h"
#include "widgets/TipButton.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPixmap>
#include <QPushButton>

using namespace paramtest;

namespace {
int g_failures = 0;

void Shoot(QWidget* w, const QString& path)
{
    if (!screens::Render(w, path, QColor(0x11, 0x11, 0x11)))
        ++g_failures;
}

// The page widget and the editor side by side, as the settings view shows them.
void ShootPage(Property* page, const QString& path)
{
    QWidget frame;
    frame.setStyleSheet("background:#111111;");
    auto* row = new QHBoxLayout(&frame);
    row->setContentsMargins(0, 0, 0, 0);
    QWidget* main = page->InitUI();
    QWidget* editor = page->InitExtraUI();
    main->setFixedWidth(420);
    row->addWidget(main);
    row->addWidget(editor, 1);
    frame.resize(1460, 860);
    frame.show();
    Shoot(&frame, path);
    // The frame owns the widgets now; the page goes first, as in the view.
    main->setParent(nullptr);
    editor->setParent(nullptr);
    delete page;
    delete main;
    delete editor;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString out = screens::SetUp(app, argc, argv, "parametric_screens");
    if (out.isEmpty())
        return 2;
    ScriptedModalAnswers answers;
    World world;
    if (!world.Init(QStringLiteral(PARAMETRIC_PRESETS))) {
        qWarning("world fixture failed");
        return 1;
    }
    World::ClearSettings();
    World::Rec(kObelyx)->support_tuningMode = true;

    // Headset-side page: switch on, FPS, then a band raised on the plot (the hint shows).
    g_settings->setValue("eq_open_obelyx", true);
    g_settings->setValue("eq_index_obelyx_render", 0);
    auto* obelyx = new PropertyEQVolumeObelyx(nullptr, nullptr, kObelyx);
    obelyx->InitUI();
    obelyx->InitExtraUI();
    obelyx->BindUI2DataCenter();
    obelyx->RetranslateUI();
    obelyx->OnPresetSelectedChanged(true);
    obelyx->onPlotEqSelectCahnged(0);
    // As the gain control reports a typed value: the control shows it, the page takes it.
    const QList<HorizontalParamControl*> controls = obelyx->InitExtraUI()->findChildren<HorizontalParamControl*>();
    if (controls.size() == 3)
        controls[1]->SetValue(8.0f);
    obelyx->onParamControlGainChanged(8.0f);
    ShootPage(obelyx, out + "/parametric_obelyx.png");

    // THX page: switched on through the hub, Cinema's third band set saved as a user equaliser.
    ThxHub hub;
    hub.device[11] = true;
    g_settings->setValue("eq_mode_brenlowthx_render", 2);
    g_settings->setValue("eq_index_brenlowthx_render", 0);
    g_settings->setValue("eq_index_sub_brenlowthx_render", 2);
    auto* thx = new PropertyThxEQ(nullptr, &hub.hub, kThx);
    thx->InitUI();
    thx->InitExtraUI();
    thx->BindUI2DataCenter();
    thx->RetranslateUI();
    answers.AnswerText("Night cinema");
    thx->onAddSelfDefineEq();
    for (TipButton* tab : thx->InitUI()->findChildren<TipButton*>())
        if (tab->FullText() == QLatin1String("Custom EQ"))
            tab->click();
    thx->onPlotEqSelectCahnged(3);
    ShootPage(thx, out + "/parametric_thx.png");
    return g_failures == 0 ? 0 : 1;
}
