// Pictures of the button assignment section for a simulated receiver mouse: the intro, the editor
// on a combination and on a media key.
#include "MousePagesFixture.h"
#include "pages/mouse/JMMousePropertiesVies.h"
#include "pages/mouse/PropertyKeySet.h"
#include "shell/TabBarDev.h"
#include "support/ScreenSetup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>

using namespace mousepagestest;

namespace {
int g_failures = 0;

void Shoot(QWidget* w, const QString& path)
{
    if (!screens::RenderDark(w, path))
        ++g_failures;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString out = screens::SetUp(app, argc, argv, "keyset_screens");
    if (out.isEmpty())
        return 2;
    MouseRig rig;
    MouseFlashDataMap block = SampleBlock();
    for (int j = 0; j < buttonfn::kShownButtons; ++j)
        block.Keys[j] = buttonfn::NaturalFunction(j);
    buttonfn::PendingKeys keys;
    buttonfn::AppendPendingKey(keys, buttonfn::kKeyAction, 4);
    buttonfn::WriteCombination(block, 3, 0x01, keys);
    buttonfn::WriteMediaKey(block, 4, 1);
    if (!rig.Init({{"id", "nebrill_upgrades"}, {"displayName", "ARVELO Nebrill Upgrades"}}, block)) {
        qWarning("mouse fixture failed");
        return 1;
    }
    {
        JMMousePropertiesVies view(nullptr, 0);
        view.resize(1600, 960);
        view.show();
        view.TabBar()->SetCurrentIndex(0);
        auto* page = qobject_cast<PropertyKeySet*>(view.Pages()[0]);
        Shoot(&view, out + "/keyset_intro.png");
        page->ImageButtons()->button(3)->click();
        Shoot(&view, out + "/keyset_combination.png");
        page->ImageButtons()->button(4)->click();
        Shoot(&view, out + "/keyset_media.png");
        page->ImageButtons()->button(2)->click();
        page->TypeCombo()->setCurrentIndex(PropertyKeySet::kTypeFireKey);
        Shoot(&view, out + "/keyset_fire.png");
    }
    rig.Shutdown();
    return g_failures == 0 ? 0 : 1;
}
