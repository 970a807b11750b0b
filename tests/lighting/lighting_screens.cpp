// The LED card pictures of the simulated lighting devices on one sheet (lighting_cards.png).
#include "LightingFixture.h"

#include "../DeviceConnecter/HeadsetFixture.h"
#include "lighting/LedEndpoint.h"
#include "lighting/LedSynMgr.h"
#include "pages/DevImageView.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(outDir);
    auto backend = std::make_shared<simhid::SimHidBackend>();
    if (!ledfix::Start(backend)) {
        std::fprintf(stderr, "lighting registry did not start\n");
        return 1;
    }
    auto kadrine = std::make_shared<simled::SimKadrine>(ledfix::kKadrinePid);
    kadrine->SetState({true, 0, 0xFF00FF, 0, 0});
    auto ravosk = std::make_shared<simled::SimRavoskLight>(ledfix::kRavoskPid, false);
    ravosk->SetState(false, {true, 0, 0x00FF66, 5, 10});
    auto dock = std::make_shared<simled::SimRavoskLight>(ledfix::kNolvariDockPid, true);
    dock->SetState(true, {true, 0, 0xFFAA00, 5, 10});
    auto zentho = std::make_shared<simled::SimZentho>(ledfix::kZenthoPid);
    auto wexmor = std::make_shared<simled::SimWexmor>(ledfix::kWexmorPid);
    for (const auto& d :
         std::initializer_list<std::shared_ptr<simhid::SimHidDevice>>{kadrine, ravosk, dock, zentho, wexmor})
        hsfix::Plug(*backend, d);
    LedSynMgr* syn = LedSynMgr::Instance();
    QTest::qWait(300); // read-backs answered through the read thread
    syn->GetLedEndpoint(ledfix::kZentho)->WriteLedCfgToDevice([] {
        LedConfig c;
        c.Mode = 0;
        c.Color = 0x3399FF;
        return c;
    }());
    syn->GetLedEndpoint(ledfix::kWexmor)->WriteLedCfgToDevice([] {
        LedConfig c;
        c.Mode = 0;
        c.Color = 0xFFFF00;
        c.MicLedOn = false;
        return c;
    }());

    auto* sheet = new QWidget;
    sheet->setObjectName("sheet");
    sheet->setStyleSheet("#sheet { background: #16171b; } QLabel { color: #d8d8d8; }");
    auto* grid = new QGridLayout(sheet);
    InstallDevImageViews();
    const int devices[] = {ledfix::kKadrine,     ledfix::kRavosk, ledfix::kNolvariDock,
                           ledfix::kCorvithDock, ledfix::kZentho, ledfix::kWexmor};
    int col = 0;
    for (int d : devices) {
        auto* cell = new QWidget;
        auto* v = new QVBoxLayout(cell);
        DevImageView* view = syn->GetLedEndpoint(d)->CreateCardImageView(nullptr);
        view->setFixedSize(200, 150);
        v->addWidget(view);
        v->addWidget(new QLabel(DeviceMgr::Instance()->GetDeviceId(d)));
        grid->addWidget(cell, col / 3, col % 3);
        ++col;
    }
    sheet->show();
    QTest::qWait(200);
    const bool ok = sheet->grab().save(outDir + "/lighting_cards.png");
    delete sheet; // the pictures go before the endpoints
    ledfix::Stop();
    return ok ? 0 : 1;
}
