// Pictures of the macro page (options and list panels with a recorded macro) and of the key
// capture window, for a person to look at.
#include "DeviceConnecter/HIDMgr.h"
#include "pages/macro/InsertKeyDialog.h"
#include "pages/macro/PropertyMacroMgr.h"
#include "platform/GlobalInput.h"

#include "support/NoDevicesBackend.h"
#include "support/ScreenSetup.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

#include <memory>

namespace {
int g_failures = 0;

void Shoot(QWidget* w, const QString& path)
{
    w->show();
    if (!screens::RenderDark(w, path))
        ++g_failures;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString out = screens::SetUp(app, argc, argv, "macro_screens");
    if (out.isEmpty())
        return 2;
    testenv::InitPathsInSandbox();
    HIDMgr::SetBackendForTesting(std::make_shared<NoDevicesBackend>());
    FakeGlobalInput fake;
    SetGlobalInputForTesting(&fake);
    {
        PropertyMacroMgr page(nullptr, 0);
        QWidget* options = page.InitUI();
        QWidget* list = page.InitExtraUI();
        QDir(page.Folder()).removeRecursively();
        page.NewMacro(QStringLiteral("Combo"));
        page.NewMacro(QStringLiteral("Reload"));
        page.RecordButton()->click();
        emit page.RecordButton()->leave();
        const quint32 vks[3] = {65, 83, 68};
        const quint32 scans[3] = {30, 31, 32};
        for (int k = 0; k < 3; ++k) {
            fake.InjectKey(globalinput::kKeyDown, {vks[k], scans[k], 0, quint32(1000 + 200 * k), 0});
            fake.InjectKey(globalinput::kKeyUp, {vks[k], scans[k], 0x80, quint32(1080 + 200 * k), 0});
        }
        fake.InjectMouse(globalinput::kLButtonDown, {});
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        options->resize(420, 760);
        Shoot(options, out + "/macro_options_recording.png");
        emit page.RecordButton()->hovered();
        page.RecordButton()->click();
        options->resize(420, 760);
        Shoot(options, out + "/macro_options.png");
        list->resize(1100, 760);
        Shoot(list, out + "/macro_list.png");
    }
    {
        InsertKeyDialog dialog(nullptr);
        fake.InjectKey(globalinput::kKeyDown, {36, 71, 1, 0, 0});
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        Shoot(&dialog, out + "/macro_insert_key.png");
    }
    SetGlobalInputForTesting(nullptr);
    return g_failures == 0 ? 0 : 1;
}
