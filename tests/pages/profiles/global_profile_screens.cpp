// Renders the multi-device profile page, a card being renamed and the editor as PNG files.
// Usage: global_profile_screens <output folder>
#include "ProfileFixture.h"

#include "common/ProcessPaths.h"
#include "pages/profiles/CfgView.h"
#include "pages/profiles/ComboBoxConfig.h"
#include "pages/profiles/EditCfgView.h"
#include "pages/profiles/GlobalCfgView.h"
#include "support/ScreenSetup.h"
#include "support/TestEnv.h"
#include "widgets/AutoFinishLineEdit.h"
#include "widgets/IconButton.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSettings>

#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString out = screens::SetUp(app, argc, argv, "global_profile_screens");
    if (out.isEmpty())
        return 2;
    if (!proffix::StartRegistry(testenv::SandboxDir() + "/program"))
        return 3;
    QList<ConfigFileInfo> headset, thx;
    ConfigMgr::Instance()->GetConfigFiles(proffix::kHeadset, headset);
    ConfigMgr::Instance()->GetConfigFiles(proffix::kThx, thx);
    const int desk = proffix::StoreGlobalProfile("Desk", {{proffix::kHeadset, headset.first().id},
                                                          {proffix::kThx, thx.first().id}});
    proffix::StoreGlobalProfile("Travel", {{proffix::kThx, thx.first().id}});
    proffix::StoreGlobalProfile("Empty", {});
    g_settings->setValue(ComboBoxConfig::CurrentKey(-1), desk);

    bool ok = true;
    GlobalCfgView page(nullptr);
    page.setStyleSheet("GlobalCfgView{background-color:#111111;}");
    page.setAttribute(Qt::WA_StyledBackground);
    page.resize(1800, 1000);
    page.show();
    QApplication::processEvents();
    ok &= proffix::SaveShot(&page, out + "/global_profiles.png");

    page.resize(1250, 1000);
    QApplication::processEvents();
    ok &= proffix::SaveShot(&page, out + "/global_profiles_two_columns.png");

    CfgView* card = page.Cards().at(1);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(card->NameLabel(), &press);
    QApplication::processEvents();
    ok &= proffix::SaveShot(card, out + "/global_profile_card_rename.png");

    std::unique_ptr<QWidget> editor;
    QObject::connect(&page, &GlobalCfgView::displayView, &page, [&editor](QWidget* w, bool) { editor.reset(w); });
    page.Cards().at(0)->EditButton()->click();
    if (!editor)
        return 4;
    editor->resize(1800, 1000);
    editor->show();
    QApplication::processEvents();
    ok &= proffix::SaveShot(editor.get(), out + "/global_profile_editor.png");
    editor.reset();
    return ok ? 0 : 1;
}
