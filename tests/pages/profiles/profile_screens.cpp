// Renders the profile bar and its selector as PNG files to look at.
// Usage: profile_screens <output folder>
#include "ProfileFixture.h"

#include "pages/profiles/ConfigView.h"
#include "registry/DeviceMgr.h"
#include "support/TestEnv.h"
#include "widgets/AutoFinishLineEdit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

namespace {
QWidget* Sheet(int deviceIndex, ConfigView*& bar)
{
    auto* sheet = new QWidget;
    sheet->setObjectName("sheet");
    sheet->setStyleSheet("#sheet{background-color:#1a1a1a;}");
    sheet->resize(480, 120);
    bar = new ConfigView(
        sheet, deviceIndex, [](QJsonObject&, QString) { return true; }, [](const QJsonObject&, QString, bool, bool) {},
        [](QString) { return true; });
    bar->move(20, 30);
    bar->adjustSize();
    return sheet;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2 || !QDir().mkpath(argv[1]))
        return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    if (!proffix::StartRegistry(testenv::SandboxDir() + "/program"))
        return 3;
    QFile style(":/ARVELOConnect/styles");
    if (style.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromUtf8(style.readAll()));

    bool ok = true;
    ConfigView* bar = nullptr;
    QWidget* sheet = Sheet(proffix::kHeadset, bar);
    bar->Selector()->AddConfig("Game");
    bar->Selector()->AddConfig("Movie night");
    sheet->show();
    QApplication::processEvents();
    ok &= proffix::SaveShot(sheet, out + "/profile_bar.png");

    bar->Selector()->BeginRename();
    QApplication::processEvents();
    ok &= proffix::SaveShot(sheet, out + "/profile_bar_rename.png");
    bar->Selector()->RenamePanel()->hide();

    bar->Selector()->showPopup();
    QApplication::processEvents();
    ok &= proffix::SaveShot(bar->Selector()->ListView()->window(), out + "/profile_selector_popup.png");
    bar->Selector()->ListView()->AddButton()->click();
    QApplication::processEvents();
    ok &= proffix::SaveShot(bar->Selector()->ListView()->window(), out + "/profile_selector_add.png");
    bar->Selector()->hidePopup();

    QMenu* menu = bar->BuildMenu();
    menu->popup(bar->MoreButton()->mapToGlobal(QPoint(0, 47)));
    QApplication::processEvents();
    ok &= proffix::SaveShot(menu, out + "/profile_bar_menu.png");
    menu->close();
    delete sheet;

    QWidget* empty = Sheet(-1, bar);
    empty->show();
    QApplication::processEvents();
    ok &= proffix::SaveShot(empty, out + "/profile_bar_empty.png");
    delete empty;

    DeviceMgr::Instance()->Shutdown();
    return ok ? 0 : 1;
}
