// The lighting page and the dock lighting page of a simulated headset with its dock, each beside
// its device picture (light_page.png, dock_light_page.png), and each with its effect list open
// (light_page_effects.png, dock_light_page_effects.png); then all of them in Chinese (_zh).
#include "PageFixture.h"

#include "../../DeviceConnecter/HeadsetFixture.h"
#include "lighting/LedEndpoint.h"
#include "lighting/LedSynMgr.h"
#include "pages/lighting/PropertyDockLedCommon.h"
#include "pages/lighting/PropertyLedCommon.h"
#include "support/ScreenSetup.h"
#include "widgets/ModalAnswerHook.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QTest>

#include <cstdio>
#include <memory>

namespace {
template <class Page>
bool Render(int device, const QString& file)
{
    Page page(nullptr, device);
    QWidget sheet;
    sheet.setObjectName("sheet");
    sheet.setStyleSheet("#sheet { background: #16171b; }");
    sheet.setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(&sheet);
    QWidget* widget = page.InitUI();
    widget->setFixedWidth(620);
    row->addWidget(widget);
    row->addWidget(page.InitExtraUI());
    page.BindUI2DataCenter();
    page.RetranslateUI();
    sheet.resize(1100, 1000);
    sheet.show();
    QTest::qWait(200);
    bool ok = sheet.grab().save(file);
    // The effect list open: below its field, the current effect marked.
    auto* effects = widget->findChild<QComboBox*>(QStringLiteral("cb_common"));
    if (!effects || !effects->isVisible()) {
        std::fprintf(stderr, "%s: no effect list\n", qPrintable(file));
        return false;
    }
    effects->setCurrentIndex(effects->count() > 1 ? 1 : 0);
    QString popupFile = file;
    popupFile.replace(QStringLiteral(".png"), QStringLiteral("_effects.png"));
    return screens::SavePopup(&sheet, effects, popupFile).isEmpty() && ok;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString outDir = screens::SetUp(app, argc, argv, "ledpage_screens");
    if (outDir.isEmpty())
        return 2;
    auto backend = std::make_shared<simhid::SimHidBackend>();
    if (!pagefix::Start(backend)) {
        std::fprintf(stderr, "lighting registry did not start\n");
        return 1;
    }
    auto headset = pagefix::MakeHeadset(pagefix::kDocked);
    headset->SetBattery(80, 0);
    hsfix::Plug(*backend, headset);
    // The battery guard would otherwise ask while the level is still unknown.
    if (!QTest::qWaitFor(
            [] {
                const auto rec = DeviceMgr::Instance()->GetDevice(pagefix::kDocked);
                return DeviceMgr::Instance()->IsDeviceConnected(pagefix::kDocked)
                       && rec->connecter->GetBatteryLevel() == 80;
            },
            5000)) {
        std::fprintf(stderr, "the simulated headset did not connect\n");
        return 1;
    }
    LedEndpoint* ep = LedSynMgr::Instance()->GetLedEndpoint(pagefix::kDocked);
    LedConfig main;
    main.Color = 0xFF2200;
    ep->WriteLedCfgToDevice(main);
    LedConfig dock;
    dock.Mode = 1;
    dock.Color = 0x00FF00;
    dock.Speed = 7;
    ep->WriteLedDockCfgToDevice(dock);

    ScriptedModalAnswers noBoxes; // a picture program never waits on a box
    bool ok = Render<PropertyLedCommon>(pagefix::kDocked, outDir + "/light_page.png");
    ok = Render<PropertyDockLedCommon>(pagefix::kDocked, outDir + "/dock_light_page.png") && ok;
    ok = screens::UseChinese(true) && ok;
    ok = Render<PropertyLedCommon>(pagefix::kDocked, outDir + "/light_page_zh.png") && ok;
    ok = Render<PropertyDockLedCommon>(pagefix::kDocked, outDir + "/dock_light_page_zh.png") && ok;
    screens::UseChinese(false);
    pagefix::Stop();
    return ok ? 0 : 1;
}
