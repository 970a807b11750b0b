// Pictures of the main window against the simulated devices of ARVELO_SIMULATE: the home list in
// both arrangements and the settings page, for a person to look at. The maker-server stand-in
// serves the simulated devices' resource packages, so the cards show their pictures.
#include "CMediaSDK/ConfLib.h"
#include "CmXearSDK/XearSDK.h"
#include "DeviceConnecter/DeviceConnecter.h"
#include "FirmwareUpgrade/DeviceFirmwareInfo.h"
#include "FirmwareUpgrade/PairItem.h"
#include "FirmwareUpgrade/UpgradeCenter.h"
#include "FirmwareUpgrade/UpgradeItem_JL_backup.h"
#include "FirmwareUpgrade/UpgradeTables.h"
#include "JMSDK/MouseLibrary.h"
#include "MakerServer.h"
#include "SimResources.h"
#include "SimulatedSet.h"
#include "app/ARVELOConnect.h"
#include "app/DevListView.h"
#include "app/DeviceCardLinks.h"
#include "app/DeviceItemView.h"
#include "app/ProgramLifecycle.h"
#include "app/SettingView.h"
#include "app/UpdateCheckSchedule.h"
#include "app/simulate/SimulatedDevices.h"
#include "audio/AudioDriver_ThxMgr.h"
#include "common/ProcessPaths.h"
#include "pages/audio/AudioPropertiesView.h"
#include "registry/DeviceMgr.h"
#include "shell/ManualView.h"
#include "shell/TabBarDev.h"
#include "shell/Updater.h"
#include "support/NetworkThreads.h"
#include "support/TestEnv.h"
#include "widgets/IconTipButton.h"
#include "widgets/ItemContainerView.h"
#include "widgets/MarqueeLabel.h"
#include "widgets/ModalAnswerHook.h"
#include "widgets/TextHelpers.h"
#include "widgets/TipButton.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStackedLayout>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <malloc.h>
#include <optional>

namespace {
QString g_out;
int g_failures = 0;

// The heap in use (what malloc holds for the program, after returning what it can), for the
// figure of what the settings views keep once closed.
double HeapMiB()
{
    malloc_trim(0);
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// What the program has resident (after HeapMiB returned what it could), from /proc.
double ResidentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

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
// inside ctest's limit of 600 s, whatever the single waits took.
constexpr qint64 kRunBudgetMs = 570000;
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

// Every box the program asked, in order (the hook answers each with its first button).
QList<ModalQuestion> g_asked;

bool Fail(const char* what, const QString& id)
{
    qWarning("%s: %s", qPrintable(id), what);
    ++g_failures;
    return false;
}

bool AskedStartingWith(const QString& text, qsizetype from)
{
    for (qsizetype i = from; i < g_asked.size(); ++i)
        if (g_asked[i].text.startsWith(text))
            return true;
    return false;
}

// The view's "User Manual" button opens the model's manual from the stand-in server.
bool ManualOpens(QWidget* view, const QString& id)
{
    QPushButton* button = nullptr;
    for (QPushButton* b : view->findChildren<QPushButton*>()) {
        const auto* tip = qobject_cast<TipButton*>(b);
        if ((tip ? tip->FullText() : b->text()) == QLatin1String("User Manual"))
            button = b;
    }
    if (!button)
        return Fail("no User Manual button", id);
    button->click();
    ManualView* manual = nullptr;
    const bool shown = QTest::qWaitFor(
        [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* m = qobject_cast<ManualView*>(w); m && m->isVisible())
                    manual = m;
            return manual && manual->PageCount() > 0;
        },
        15000);
    if (!shown) {
        delete manual;
        return Fail("the User Manual button showed no manual", id);
    }
    Settle(500); // pages are drawn off the user-interface thread
    Save(manual, "manual_" + id);
    delete manual;
    return true;
}

// A view's lighting group, its page scrolled to the end: the scrolled rows stay below the tab bar.
void LightingScrolled(ARVELOConnect* window, QWidget* view, const QString& id)
{
    auto* audio = qobject_cast<AudioPropertiesView*>(view);
    if (!audio)
        return;
    const int group = static_cast<int>(audio->GroupIcons().indexOf(QStringLiteral(":/ARVELOConnect/tab_led")));
    if (group < 0)
        return;
    audio->GroupBar()->GetButtons().at(group)->click();
    Settle(400);
    auto* tabs = qobject_cast<QTabWidget*>(audio->GroupBar()->Widget(group));
    // The tab holds the page's own widget, or the place the page was built into.
    QWidget* shown = tabs ? tabs->currentWidget() : nullptr;
    auto* area = qobject_cast<QScrollArea*>(shown);
    if (!area && shown)
        area = shown->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
    if (!area) {
        Fail("the lighting group shows no scrolled page", id);
        return;
    }
    // Step by step, as a wheel scrolls it, so every step moves what is already drawn.
    QScrollBar* bar = area->verticalScrollBar();
    for (int step = 0; step < 40 && bar->value() < bar->maximum(); ++step) {
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        Settle(20);
    }
    bar->setValue(bar->maximum());
    Settle(300);
    Save(window, "view_" + id + "_lighting_scrolled");
    // As the X server shows it, which is where a page drawing past its viewport would show.
    if (QScreen* screen = window->screen()) {
        const QRect shown(window->mapToGlobal(QPoint(0, 0)), window->size());
        if (!screen->grabWindow(0, shown.x(), shown.y(), shown.width(), shown.height())
                 .save(g_out + "/view_" + id + "_lighting_scrolled_screen.png"))
            ++g_failures;
    }
    // Nothing of the page may reach over the tab bar, and the bar stays on top of the page.
    const QRect tabRow(tabs->tabBar()->mapTo(window, QPoint(0, 0)), tabs->tabBar()->size());
    const QRect page(area->viewport()->mapTo(window, QPoint(0, 0)), area->viewport()->size());
    if (page.intersects(tabRow))
        Fail("the lighting page's viewport overlaps its tab bar", id);
    for (QWidget* child : area->findChildren<QWidget*>()) {
        if (!child->isVisible() || child->parentWidget() != area)
            continue;
        if (child == area->viewport() || child == area->verticalScrollBar() || child == area->horizontalScrollBar())
            continue;
        const QRect drawn(child->mapTo(window, QPoint(0, 0)), child->size());
        if (drawn.intersects(tabRow))
            Fail(qPrintable("a child of the lighting page reaches over the tab bar: " + child->objectName()), id);
    }
    audio->GroupBar()->GetButtons().first()->click();
    Settle(200);
}

// "Software Update" with the newest version installed says so with the latest-version box.
bool SoftwareUpdateSaysLatest(ARVELOConnect* window)
{
    const qsizetype asked = g_asked.size();
    window->SettingsPage()->CheckUpdateButton()->click();
    const auto latest = [&] {
        for (qsizetype i = asked; i < g_asked.size(); ++i)
            if (g_asked[i].box == ModalQuestion::Box::LatestVersion)
                return true;
        return false;
    };
    if (!QTest::qWaitFor(latest, 15000))
        return Fail("Software Update showed no latest-version box", QStringLiteral("settings"));
    return true;
}

// The cell widget of a table row holding the named child.
template <typename T>
T* CellChild(QTableView* table, int row, int column, const char* name)
{
    QWidget* cell = table->indexWidget(table->model()->index(row, column));
    return cell ? cell->findChild<T*>(QLatin1String(name)) : nullptr;
}

// In the list the dock's card keeps its whole name beside the upgrade request, which wraps into
// what is left; the name does not scroll. The list is shown for this and the tiles come back.
void CheckDockName(ARVELOConnect* window, int index, const QString& id, const QString& picture)
{
    DevListView* list = window->DeviceList();
    const bool tiles = list->Arrangement() != 1;
    list->ListButton()->click();
    for (DeviceItemView* card : list->Cards()) {
        if (card->GetDeviceIndex() != index)
            continue;
        list->Container()->ensureWidgetVisible(card);
        Settle(300);
        Save(window, picture);
        MarqueeLabel* name = card->NameLabel();
        if (card->Arrangement() != 1)
            Fail("the dock's card is not in the list arrangement", id);
        if (name->width() < GetTextWidth(name->font(), name->text()))
            Fail(qPrintable(QStringLiteral("the dock's name is squeezed to %1 px").arg(name->width())), id);
        if (name->ScrollTimer()->isActive())
            Fail("the dock's name scrolls", id);
    }
    if (tiles)
        list->TileButton()->click();
    Settle(300);
}

// The headset with its dock, behind its receiver, must be upgraded before its view opens. The
// user does it as the card says: check, download, upgrade with progress to "Update complete";
// the headset restarts with the new version and its card opens again. Then a pairing.
bool UpgradeTheDock(ARVELOConnect* window)
{
    const QString id = QStringLiteral("corvithdock");
    DeviceMgr* mgr = DeviceMgr::Instance();
    int index = -1;
    for (int i = 0; i < mgr->GetDeviceCount(); ++i)
        if (mgr->GetDevice(i)->id == id && mgr->IsDeviceConnected(i))
            index = i;
    if (index < 0)
        return Fail("not connected", id);
    if (!DeviceCardLinks::Instance()->IsUpgradeRequired(index))
        return Fail("the card does not ask for the upgrade its expected version requires", id);
    // The dock's card, with the link it shows, in sight.
    for (DeviceItemView* card : window->DeviceList()->Cards())
        if (card->GetDeviceIndex() == index)
            window->DeviceList()->Container()->ensureWidgetVisible(card);
    Settle(300);
    Save(window, "main_home_upgrade_required");
    CheckDockName(window, index, id, "main_home_upgrade_required_list");
    LoadLanguage(0, 0);
    Settle(300);
    Save(window, "main_home_upgrade_required_zh");
    CheckDockName(window, index, id, "main_home_upgrade_required_list_zh");
    LoadLanguage(1, 1);
    Settle(300);

    // The pause after the headset's image is shortened; the rest runs as shipped.
    UpgradeItem_JL_backup::SetDevicePauseMs(300);
    emit window->DeviceList()->showUpgrade();
    auto* centre = qobject_cast<UpgradeCenter*>(window->UpgradeCenterPage());
    if (!centre || !QTest::qWaitFor([&] { return window->PageStack()->currentWidget() == centre; }, 5000))
        return Fail("the upgrade page did not open", id);
    int row = -1;
    const auto& items = centre->UpgradeModel()->Items();
    for (size_t r = 0; r < items.size(); ++r)
        if (items[r]->GetDeviceIndex() == index && items[r]->IsShown())
            row = static_cast<int>(r);
    if (row < 0)
        return Fail("no upgrade row shown", id);
    UpgradeItem* item = items[static_cast<size_t>(row)].get();
    const std::shared_ptr<DeviceFirmwareInfo> info = centre->GetFirmwareInfo(index);
    auto* check = CellChild<QPushButton>(centre->UpgradeTable(), row, 4, "checkButton");
    auto* upgrade = CellChild<QPushButton>(centre->UpgradeTable(), row, 4, "upgradeButton");
    if (!check || !upgrade || !info)
        return Fail("the upgrade row has no buttons", id);

    // Check Update, then "Download now": the package arrives, verified and unpacked.
    qsizetype asked = g_asked.size();
    check->click();
    if (!QTest::qWaitFor([&] { return info->GetPackageState() == 2 && info->GetDownloadState() == 0; }, 30000))
        return Fail("check and download did not bring the package", id);
    if (!AskedStartingWith(QStringLiteral("Check finished"), asked)
        || AskedStartingWith(QStringLiteral("Failed"), asked))
        return Fail("the check did not finish with its box", id);
    Settle(300);
    Save(window, "main_upgrade_package");

    // Start Upgrade: progress on the row, then "Update complete".
    const int dongleBefore = mgr->GetDevice(index)->connecter->GetDongleFirmwareVersion();
    const int deviceBefore = mgr->GetDevice(index)->connecter->GetDeviceFirmwareVersion();
    if (!QTest::qWaitFor([&] { return upgrade->isVisible() && upgrade->isEnabled(); }, 5000))
        return Fail("the upgrade button is not offered", id);
    QList<int> progress;
    const QMetaObject::Connection watch = QObject::connect(item, &UpgradeItem::dataChanged, [&] {
        if (item->GetState() == 2 && item->GetProgress() > 0
            && (progress.isEmpty() || progress.last() != item->GetProgress()))
            progress << item->GetProgress();
        if (progress.size() == 3)
            Save(window, "main_upgrade_progress");
    });
    asked = g_asked.size();
    upgrade->click();
    const bool ended = QTest::qWaitFor([&] { return item->GetState() == 4 || item->GetState() == 3; }, 90000);
    QObject::disconnect(watch);
    if (!ended || item->GetState() != 4)
        return Fail("the upgrade did not end in success", id);
    if (!AskedStartingWith(QStringLiteral("Update complete,"), asked)
        || AskedStartingWith(QStringLiteral("Upgrade failed"), asked))
        return Fail("no \"Update complete\" box", id);
    if (progress.size() < 2)
        return Fail("no progress was shown", id);
    Save(window, "main_upgrade_done");

    // Restarted with the new versions: the card no longer asks for the upgrade. Both parts restart,
    // the headset during the upgrade and the receiver after it, so the connection is back for good
    // only once the receiver's new version is read: a pairing started before that restart fails.
    if (!QTest::qWaitFor(
            [&] {
                const auto rec = mgr->GetDevice(index);
                return mgr->IsDeviceConnected(index) && rec && rec->connecter
                       && rec->connecter->GetDongleFirmwareVersion() != dongleBefore
                       && rec->connecter->GetDeviceFirmwareVersion() != deviceBefore
                       && !DeviceCardLinks::Instance()->IsUpgradeRequired(index);
            },
            20000))
        return Fail("the headset did not come back with the new versions", id);

    // Start Pairing: the instructions, then "Pairing success!".
    int pairRow = -1;
    const auto& pairs = centre->PairModel()->Items();
    for (size_t r = 0; r < pairs.size(); ++r)
        if (pairs[r]->GetDeviceIndex() == index)
            pairRow = static_cast<int>(r);
    auto* pair = pairRow < 0 ? nullptr : CellChild<QPushButton>(centre->PairTable(), pairRow, 3, "pairButton");
    if (!pair)
        return Fail("no pairing row", id);
    asked = g_asked.size();
    pair->click();
    if (!QTest::qWaitFor([&] { return AskedStartingWith(QStringLiteral("Pairing success!"), asked); }, 20000))
        return Fail("the pairing did not succeed", id);
    emit centre->hideSelf();
    Settle(300);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    g_run.start();
    g_out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screens");
    QDir().mkpath(g_out);
    testenv::InitPathsInSandbox();
    LoadProgramSettings();
    const QString programDir = qEnvironmentVariable("ARVELO_PROGRAM_DIR");
    if (programDir.isEmpty()) {
        qWarning("ARVELO_PROGRAM_DIR is not set");
        return 1;
    }
    simset::ServedSet served;
    QString error;
    if (!simset::Serve(served, programDir, &error)) {
        qWarning("simulated set: %s", qPrintable(error));
        return 1;
    }
    QFile style(QStringLiteral(":/ARVELOConnect/styles"));
    if (style.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromUtf8(style.readAll()));
    UpdateCheckSchedule::SetCheckIntervalsMs(3600000, 3600000);
    // The start-up checks may ask about resource packages: every box is answered.
    SetModalAnswerHook([](const ModalQuestion& q) {
        g_asked.append(q);
        return std::optional<ModalAnswer>(ModalAnswer{2, {}});
    });
    if (!InstallSimulatedDevices())
        return 1;
    LoadLanguage(1, 1);

    g_settings->setValue("Device_list_mode", 1);
    auto* window = new ARVELOConnect(nullptr, false);
    g_mainWindow = window;
    // The simulated devices confirm their connection, then their packages arrive.
    QElapsedTimer waited;
    waited.start();
    while (!simset::AllConnectedWithPackages() && waited.elapsed() < Budget(30000))
        Settle(100);
    Settle(500);
    Save(window, "main_home_list");
    window->DeviceList()->TileButton()->click();
    Settle(300);
    Save(window, "main_home_tiles");
    emit window->DeviceList()->showSettings();
    Settle(300);
    Save(window, "main_settings");
    SoftwareUpdateSaysLatest(window);
    LoadLanguage(0, 0);
    Settle(300);
    Save(window, "main_settings_zh");
    emit window->Settings()->hideSelf();
    Settle(300);
    Save(window, "main_home_tiles_zh");
    LoadLanguage(1, 1);
    Settle(300);
    UpgradeTheDock(window);

    // Every device's settings view, opened as a click on its card opens it; a keyboard's card
    // opens none. The view must come at the first try, without the connect dialog's retries.
    const double heapBefore = HeapMiB();
    const double residentBefore = ResidentMiB();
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
        LightingScrolled(window, view, id);
        ManualOpens(view, id);
        delete view;
        Settle(300);
    }
    const double heapAfter = HeapMiB();
    const double residentAfter = ResidentMiB();
    if (heapBefore > 0) // glibc's allocator (a sanitizer's own counts nothing here)
        qInfo("heap before the settings views %.1f MiB, after each was opened and closed %.1f MiB (%+.1f MiB)",
              heapBefore, heapAfter, heapAfter - heapBefore);
    qInfo("resident before the settings views %.1f MiB, after %.1f MiB (%+.1f MiB)", residentBefore, residentAfter,
          residentAfter - residentBefore);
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
    // As the program ends: the THX sessions go before the devices and the THX service stand-in,
    // and with them every thread of the service's client.
    AudioDriver_ThxMgr::Release();
    DeviceMgr::Instance()->Shutdown();
    if (!testenv::WaitForGrpcThreadsToEnd() || !testenv::WaitForPoolThreadsToEnd()) {
        qWarning("threads of the THX client or of Qt's pool did not end");
        ++g_failures;
    }
    return g_failures;
}
