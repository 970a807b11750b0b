// Renders the equaliser plot and the preset buttons and saves them as PNG files, to look at.
// Usage: eq_screens <output folder>
#include "pages/eq/BandItem.h"
#include "pages/eq/CustomEQItem.h"
#include "pages/eq/EQPlotScene.h"
#include "pages/eq/EQPlotView.h"
#include "pages/eq/SubEQItem.h"
#include "tests/support/ScreenSetup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>

#include <cstdio>

namespace {
QString g_outDir;
QStringList g_failures;

int Colours(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

void Save(const QString& name, QWidget* widget)
{
    QCoreApplication::processEvents();
    const QImage image = widget->grab().toImage();
    const QString path = g_outDir + "/" + name + ".png";
    if (!image.save(path))
        g_failures << name + ": cannot write " + path;
    if (Colours(image) < 20)
        g_failures << name + ": nothing drawn";
    std::printf("%s\n", qPrintable(path));
}

QWidget* Panel(int width, int height)
{
    auto* panel = new QWidget;
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("QWidget#panel{background:#16181c;}"));
    panel->setObjectName(QStringLiteral("panel"));
    panel->resize(width, height);
    return panel;
}

void PlotScreens()
{
    QWidget* panel = Panel(1000, 600);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new EQPlotView(true, panel);
    layout->addWidget(view);
    panel->show();
    if (!QTest::qWaitForWindowExposed(panel))
        g_failures << "plot: window not exposed";

    EqConfig config(true);
    const float gains[10] = {6.0f, 4.5f, 2.0f, -1.5f, -3.0f, 0.0f, 2.5f, 4.0f, 3.0f, -2.0f};
    std::copy(std::begin(gains), std::end(gains), config.gains.begin());
    config.frequencies[5] = 1000;
    config.qs[3] = 2.5f;
    view->SetConfig(config);
    Save("eq_plot_unselected", panel);
    view->PlotScene()->Handle(6)->setSelected(true);
    Save("eq_plot", panel);
    view->PlotScene()->Handle(6)->setSelected(false);
    view->PlotScene()->Handle(3)->setSelected(true);
    Save("eq_plot_lower_box", panel);
    view->setEnabled(false);
    Save("eq_plot_disabled", panel);
    delete panel;

    QWidget* flat = Panel(1000, 600);
    auto* flatLayout = new QVBoxLayout(flat);
    flatLayout->setContentsMargins(0, 0, 0, 0);
    flatLayout->addWidget(new EQPlotView(false, flat));
    flat->show();
    if (!QTest::qWaitForWindowExposed(flat))
        g_failures << "flat plot: window not exposed";
    Save("eq_plot_flat", flat);
    delete flat;
}

void ButtonScreens()
{
    QWidget* panel = Panel(780, 330);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(20, 20, 20, 20);
    grid->setHorizontalSpacing(24);

    const auto custom = [&](const QString& name, bool checked, bool enabled, int row) {
        auto* item = new CustomEQItem(nullptr);
        item->SetText(name);
        item->setChecked(checked);
        item->setEnabled(enabled);
        item->setFixedWidth(312);
        grid->addWidget(item, row, 0);
    };
    custom(QStringLiteral("Bass boost"), false, true, 0);
    custom(QStringLiteral("Night listening"), true, true, 1);
    custom(QStringLiteral("A user equaliser with a name far too long to be shown whole"), false, true, 2);
    custom(QStringLiteral("Disabled, checked"), true, false, 3);
    custom(QStringLiteral("Disabled"), false, false, 4);

    auto* subs = new QWidget;
    auto* row = new QHBoxLayout(subs);
    row->setContentsMargins(0, 0, 0, 0);
    const auto sub = [&](const QString& text, bool checked, bool editable, QBoxLayout* into) {
        auto* item = new SubEQItem(nullptr);
        item->SetText(text);
        item->setChecked(checked);
        item->SetEditable(editable);
        into->addWidget(item);
        return item;
    };
    sub(QStringLiteral("Footsteps"), true, false, row);
    sub(QStringLiteral("Gunfire"), false, false, row);
    sub(QStringLiteral("Mine"), true, true, row);
    row->addStretch();
    grid->addWidget(subs, 0, 1);
    auto* editingRow = new QHBoxLayout;
    SubEQItem* editing = sub(QStringLiteral("Renamed"), true, true, editingRow);
    editingRow->addStretch();
    grid->addLayout(editingRow, 1, 1);
    grid->setRowStretch(5, 1);

    panel->show();
    if (!QTest::qWaitForWindowExposed(panel))
        g_failures << "buttons: window not exposed";
    editing->SetEditing(true);
    Save("eq_buttons", panel);
    delete panel;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    g_outDir = screens::SetUp(app, argc, argv, "eq_screens");
    if (g_outDir.isEmpty())
        return 2;

    PlotScreens();
    ButtonScreens();

    for (const QString& failure : g_failures)
        std::fprintf(stderr, "%s\n", qPrintable(failure));
    return g_failures.isEmpty() ? 0 : 1;
}
