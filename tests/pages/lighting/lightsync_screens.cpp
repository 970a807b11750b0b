// The lighting synchronisation view with three simulated headsets (two in the group) and the
// colour dialog, as pictures (lighting_sync.png, lighting_sync_effects.png with the effect list
// open, lighting_sync_zh.png in Chinese, colour_dialog.png).
#include "SyncFixture.h"

#include "../../DeviceConnecter/HeadsetFixture.h"
#include "pages/lighting/ColorSetQDialog.h"
#include "pages/lighting/LedSynView.h"
#include "pages/lighting/SelectedDevView.h"
#include "widgets/ItemContainerView.h"

#include "support/ScreenSetup.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString outDir = screens::SetUp(app, argc, argv, "lightsync_screens");
    if (outDir.isEmpty())
        return 2;
    auto backend = std::make_shared<simhid::SimHidBackend>();
    if (!syncfix::Start(backend)) {
        std::fprintf(stderr, "lighting registry did not start\n");
        return 1;
    }
    std::shared_ptr<simled::SimRavoskLight> sims[syncfix::kCount];
    const int colours[] = {0x0000FF, 0x33CCFF, 0xDD0000};
    for (int d = 0; d < syncfix::kCount; ++d) {
        sims[d] = std::make_shared<simled::SimRavoskLight>(syncfix::Pid(d), false);
        sims[d]->SetState(false, {true, 0, colours[d], 5, 10});
        hsfix::Plug(*backend, sims[d]);
    }
    QTest::qWait(300); // the read-backs

    bool ok = true;
    {
        LedSynView view;
        view.setObjectName("page");
        view.setStyleSheet("#page { background: #16171b; }");
        view.setAttribute(Qt::WA_StyledBackground);
        view.resize(1600, 1000);
        view.show();
        QTest::qWait(100);
        for (QWidget* item : view.TileRow()->GetItems()) {
            auto* tile = qobject_cast<SelectedDevView*>(item);
            if (tile && tile->GetDeviceIndex() != syncfix::kBeta)
                tile->SetSelected(true);
        }
        QTest::qWait(200);
        // English, then the same view after the language changed to Chinese.
        for (const QString& suffix : {QString(), QStringLiteral("_zh")}) {
            if (!suffix.isEmpty()) {
                ok = screens::UseChinese(true) && ok;
                QTest::qWait(100);
            }
            ok = view.grab().save(outDir + "/lighting_sync" + suffix + ".png") && ok;
            if (!suffix.isEmpty())
                continue; // the translated list is pictured on the device lighting pages
            // The effect list open: below its field, the current effect marked.
            auto* effects = view.findChild<QComboBox*>(QStringLiteral("cb_common"));
            if (effects && effects->isVisible() && effects->count() > 0) {
                effects->setCurrentIndex(effects->count() > 2 ? 2 : 0);
                ok = screens::SavePopup(&view, effects, outDir + "/lighting_sync_effects" + suffix + ".png").isEmpty()
                     && ok;
            } else {
                std::fprintf(stderr, "lighting_sync%s: no effect list\n", qPrintable(suffix));
                ok = false;
            }
        }
        screens::UseChinese(false);
    }
    {
        ColorSetQDialog dialog(nullptr, QColor(0x33, 0xCC, 0xFF));
        dialog.open();
        QTest::qWait(200);
        ok = dialog.grab().save(outDir + "/colour_dialog.png") && ok;
        dialog.reject();
    }
    syncfix::Stop();
    return ok ? 0 : 1;
}
