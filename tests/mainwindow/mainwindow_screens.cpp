// Pictures of the main window against the simulated devices of ARVELO_SIMULATE: the home list in
// both arrangements and the settings page, for a person to look at. The maker-server stand-in
// serves the simulated devices' resource packages, so the cards show their pictures.
#include "app/ARVELOConnect.h"
#include "app/DevListView.h"
#include "app/DeviceItemView.h"
#include "app/ProcessPaths.h"
#include "app/SettingView.h"
#include "app/Updater.h"
#include "app/simulate/SimulatedDevices.h"
#include "CMediaSDK/ConfLib.h"
#include "CmXearSDK/XearSDK.h"
#include "JMSDK/MouseLibrary.h"
#include "device/DeviceMgr.h"
#include "DeviceConnecter/DeviceConnecter.h"
#include "FirmwareUpgrade/UpgradeCenter.h"
#include "MakerServer.h"
#include "SimResources.h"
#include "support/TestEnv.h"
#include "widgets/ModalAnswerHook.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QStackedLayout>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>

#include <optional>

namespace {
QString g_out;
int g_failures = 0;

void Settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

// The budgets hold for a sanitizer build on a loaded two-core machine; the run as a whole stays
// inside ctest's limit of 120 s, whatever the single waits took.
constexpr qint64 kRunBudgetMs = 100000;
constexpr qint64 kViewBudgetMs = 20000;
QElapsedTimer g_run;

// The budget of one wait: its own, but never past the run's.
qint64 Budget(qint64 ms) { return std::max<qint64>(0, std::min(ms, kRunBudgetMs - g_run.elapsed())); }

// Runs the event loop until the page stack shows another page or the budget is spent; true when it did.
bool WaitForPageChange(QStackedLayout* stack, QWidget* before, qint64 budgetMs)
{
    if (stack->currentWidget() != before)
        return true;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(stack, &QStackedLayout::currentChanged, &loop, [&] {
        if (stack->currentWidget() != before)
            loop.quit();
    });
    limit.start(static_cast<int>(budgetMs));
    loop.exec();
    return stack->currentWidget() != before;
}

void Save(QWidget* w, const QString& name)
{
    if (!w->grab().save(g_out + "/" + name + ".png")) {
        qWarning("cannot write %s", qPrintable(name));
        ++g_failures;
    }
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    g_run.start();
    g_out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screens");
    QDir().mkpath(g_out);
    testenv::InitPathsInSandbox();
    const QString programDir = qEnvironmentVariable("ARVELO_PROGRAM_DIR");
    if (programDir.isEmpty()) {
        qWarning("ARVELO_PROGRAM_DIR is not set");
        return 1;
    }
    DeviceMgr::SetProgramFolder(programDir);
    MouseLibrary::SetPathForTesting(programDir + QStringLiteral("/" HIDUSB_LIBRARY_FILE));
    SetConfLibProgramFolderForTests(programDir);
    XearSDK::SetProgramFolderForTests(programDir);
    // The server address is the updater folder's server.dat: a folder of our own names this one.
    QTemporaryDir serverRoot, updaterFolder;
    QString error;
    if (!simresources::Publish(programDir + "/data/devices", serverRoot.path(), programDir + "/7z", &error)) {
        qWarning("resource packages: %s", qPrintable(error));
        return 1;
    }
    makerserver::MakerServer server(serverRoot.path());
    QFile serverFile(updaterFolder.path() + "/server.dat");
    if (!server.Listen(false, 0) || !serverFile.open(QIODevice::WriteOnly) || serverFile.write(server.BaseUrl().toUtf8()) <= 0
        || !QFile::copy(programDir + "/ver.xml", updaterFolder.path() + "/ver.xml")) {
        qWarning("cannot start the maker-server stand-in");
        return 1;
    }
    serverFile.close();
    Updater::SetProgramFolder(updaterFolder.path());
    QFile style(QStringLiteral(":/ARVELOConnect/styles"));
    if (style.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromUtf8(style.readAll()));
    SettingView::SetCheckIntervalsMs(3600000, 3600000);
    // The start-up checks may ask about resource packages: every box is answered.
    SetModalAnswerHook([](const ModalQuestion&) { return std::optional<ModalAnswer>(ModalAnswer{2, {}}); });
    if (!InstallSimulatedDevices())
        return 1;
    LoadLanguage(1, 1);

    g_settings->setValue("Device_list_mode", 1);
    auto* window = new ARVELOConnect(nullptr, false);
    g_mainWindow = window;
    // The simulated devices confirm their connection, then their packages arrive.
    QElapsedTimer waited;
    waited.start();
    const auto ready = [] {
        DeviceMgr* mgr = DeviceMgr::Instance();
        int connected = 0;
        for (int i = 0; i < mgr->GetDeviceCount(); ++i) {
            if (mgr->IsDeviceConnected(i) && !mgr->GetDevice(i)->resourceComplete)
                return false;
            connected += mgr->IsDeviceConnected(i);
        }
        return connected >= 7;
    };
    while (!ready() && waited.elapsed() < Budget(30000))
        Settle(100);
    Settle(500);
    Save(window, "main_home_list");
    window->DeviceList()->TileButton()->click();
    Settle(300);
    Save(window, "main_home_tiles");
    emit window->DeviceList()->showSettings();
    Settle(300);
    Save(window, "main_settings");
    LoadLanguage(0, 0);
    Settle(300);
    Save(window, "main_settings_zh");
    emit window->Settings()->hideSelf();
    Settle(300);
    Save(window, "main_home_tiles_zh");
    LoadLanguage(1, 1);
    Settle(300);

    // Every device's settings view, opened as a click on its card opens it; a keyboard's card
    // opens none. The view must come at the first try, without the connect dialog's retries.
    for (DeviceItemView* card : window->DeviceList()->findChildren<DeviceItemView*>()) {
        const auto rec = DeviceMgr::Instance()->GetDevice(card->GetDeviceIndex());
        const QString id = rec->id;
        QWidget* before = window->PageStack()->currentWidget();
        QElapsedTimer clicked;
        clicked.start();
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, card->height() / 2));
        // A keyboard's card opens nothing: a short look is enough there.
        const bool opened = WaitForPageChange(window->PageStack(), before,
                                              Budget(rec->category == kCategoryKeyboard ? 2000 : kViewBudgetMs));
        const qint64 openMs = clicked.elapsed();
        QWidget* view = window->PageStack()->currentWidget();
        if (rec->category == kCategoryKeyboard) {
            if (view != before) {
                qWarning("the keyboard card of %s opened a view", qPrintable(id));
                ++g_failures;
                delete view;
            }
            continue;
        }
        if (!opened) {
            qWarning("the card of %s opened no view within %lld ms", qPrintable(id), openMs);
            ++g_failures;
            continue;
        }
        qInfo("the view of %s opened in %lld ms", qPrintable(id), openMs);
        // The view reads its values from the device's driver.
        Settle(1200);
        Save(window, "view_" + id);
        delete view;
        Settle(300);
    }
    // The side bar's pages and the upgrade page.
    const char* const tabs[] = {"main_profiles", "main_lighting"};
    for (int tab = 1; tab <= 2; ++tab) {
        window->SwitchToTab(tab);
        Settle(800);
        Save(window, tabs[tab - 1]);
    }
    window->SwitchToTab(0);
    Settle(300);
    emit window->DeviceList()->showUpgrade();
    Settle(1500);
    Save(window, "main_upgrade");

    // The smallest window the pages are laid out for, as a small screen gets it: nothing is cut
    // off, in either language.
    if (auto* centre = qobject_cast<UpgradeCenter*>(window->UpgradeCenterPage()))
        emit centre->hideSelf();
    window->setMinimumSize(900, 600);
    window->showNormal();
    window->setGeometry(QRect(window->geometry().topLeft(), QSize(900, 600)));
    window->SwitchToTab(0);
    Settle(500);
    Save(window, "main_home_900x600");
    emit window->DeviceList()->showSettings();
    LoadLanguage(0, 0);
    Settle(300);
    Save(window, "main_settings_900x600_zh");
    emit window->Settings()->hideSelf();
    Settle(300);
    Save(window, "main_home_900x600_zh");
    LoadLanguage(1, 1);
    Settle(300);

    g_mainWindow = nullptr;
    delete window;
    DeviceMgr::Instance()->Shutdown();
    return g_failures;
}
