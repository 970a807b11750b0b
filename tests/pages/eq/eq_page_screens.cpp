// Renders the graphic equaliser page (a changed preset with its hint, the user list, the
// microphone page) and saves the pictures as PNG files, to look at.
// Usage: eq_page_screens <output folder>
#include "EqPageFixture.h"

#include "tests/support/ScreenSetup.h"

#include "DeviceConnecter/HIDMgr.h"
#include "device/ParamIds.h"
#include "device/ParamSynCenter.h"
#include "pages/eq/EqUserCommands.h"
#include "support/NoDevicesBackend.h"
#include "support/TestEnv.h"
#include "widgets/EQSlider.h"
#include "widgets/ModalAnswerHook.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHash>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>

namespace {
QStringList g_failures;

// A hub whose device side holds plain values and echoes every change.
struct Hub {
    ParamSynCenter hub{nullptr, kAudioParamSlots};
    QHash<int, QVariant> device;
    void Add(int id, const QVariant& value)
    {
        device[id] = value;
        auto* ep = new ParamEndpoint(
            &hub, kEndpointDevice, [this, id](EndpointType, const QVariant& v) { device[id] = v; },
            [this, id](EndpointType) { return device.value(id); });
        hub.RegisterParam(id, new SynParam(nullptr, QString("p%1").arg(id), value.metaType().id(), ep, false, true,
                                           false, false));
    }
    explicit Hub(int base)
    {
        Add(base, true);
        Add(base + 1, true);
        for (int k = 0; k < 10; ++k)
            Add(base + 2 + k, float(k % 4) - 1.0f);
    }
};

void Save(const QString& dir, const QString& name, eqpage::Page& p)
{
    QWidget frame;
    frame.setObjectName(QStringLiteral("frame"));
    frame.setAttribute(Qt::WA_StyledBackground);
    frame.setStyleSheet(QStringLiteral("QWidget#frame{background:#1E1E1E;}"));
    auto* row = new QHBoxLayout(&frame);
    p.left->setFixedWidth(420);
    row->addWidget(p.left);
    row->addWidget(p.right, 1);
    frame.resize(1400, 720);
    frame.show();
    QCoreApplication::processEvents();
    const QImage image = frame.grab().toImage();
    const QString path = dir + "/" + name + ".png";
    if (!image.save(path))
        g_failures << name + ": cannot write " + path;
    std::printf("%s\n", qPrintable(path));
    // The frame must not take the page's widgets with it.
    p.left->setParent(nullptr);
    p.right->setParent(nullptr);
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString outDir = screens::SetUp(app, argc, argv, "eq_page_screens");
    if (outDir.isEmpty())
        return 2;
    testenv::InitPathsInSandbox();
    HIDMgr::SetBackendForTesting(std::make_shared<NoDevicesBackend>());
    QTemporaryDir program;
    DeviceMgr::SetProgramFolder(program.path());
    const int device = 0; // no such device: the page reads the presets of "device_unknown"
    eqpage::InstallPresets(DeviceMgr::Instance()->GetDeviceId(device));
    ScriptedModalAnswers answers;

    {
        Hub hub(10);
        eqpage::Page p(&hub.hub, device, false);
        p.eq->ListGroup(0)->buttons()[0]->click();
        p.eq->BandSliders()[3]->setValue(9);
        Save(outDir, "eq_page_preset_changed", p);
    }
    {
        Hub hub(10);
        eqpage::Page p(&hub.hub, device, false);
        p.eq->SetUserFileProfile("screens", true, false);
        answers.AnswerText("Footsteps boost").AnswerText("A very long name of a user equaliser that does not fit");
        p.eq->UserTab()->click();
        p.eq->onAddSelfDefineEq();
        p.eq->onAddSelfDefineEq();
        Save(outDir, "eq_page_user_list", p);
    }
    {
        Hub hub(153);
        eqpage::Page p(&hub.hub, device, true);
        Save(outDir, "eq_page_microphone", p);
    }
    for (const QString& f : g_failures)
        std::fprintf(stderr, "%s\n", qPrintable(f));
    return g_failures.isEmpty() ? 0 : 1;
}
