// Renders the modal boxes over the dimmed main window, and a sheet of the painted controls, as PNG
// files to look at.
// Usage: widget_screens <output folder>
#include "../support/NoDevicesBackend.h"
#include "DeviceConnecter/HIDMgr.h"
#include "app/ARVELOConnect.h"
#include "app/LatestVersionBox.h"
#include "common/ProcessPaths.h"
#include "pages/lighting/SelectedDevView.h"
#include "registry/DeviceMgr.h"
#include "shell/Updater.h"
#include "tests/support/ScreenSetup.h"
#include "widgets/ACInputBox.h"
#include "widgets/ACMessageBox.h"
#include "widgets/ACProgressBar.h"
#include "widgets/ACToolTip.h"
#include "widgets/ButtonSlider.h"
#include "widgets/ColorBlockButton.h"
#include "widgets/ColorBtn.h"
#include "widgets/ColorBtnSet.h"
#include "widgets/CommonSlider.h"
#include "widgets/DPIButton.h"
#include "widgets/DPISlider.h"
#include "widgets/DirectionSelectView.h"
#include "widgets/EQSlider.h"
#include "widgets/HorizontalParamControl.h"
#include "widgets/LabeledSlider.h"
#include "widgets/LengthValidator.h"
#include "widgets/MacroDelegates.h"
#include "widgets/MainSliderParamControl.h"
#include "widgets/MarqueeLabel.h"
#include "widgets/MsgBoxFrame.h"
#include "widgets/RadiusProgressBar.h"
#include "widgets/ReQLineEdit.h"
#include "widgets/SelfScrollTabWidget.h"
#include "widgets/TipCheckLabel.h"
#include "widgets/ToolTipLabel.h"
#include "widgets/UnitQLineEdit.h"
#include "widgets/VolumeSlider.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QSet>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
QString g_outDir;
QStringList g_failures;

// Enough drawn detail that the box is not a blank or a plain rectangle.
bool LooksDrawn(const QImage& box)
{
    int opaque = 0;
    QSet<QRgb> colours;
    for (int y = 0; y < box.height(); y += 3)
        for (int x = 0; x < box.width(); x += 3) {
            const QColor c = box.pixelColor(x, y);
            if (c.alpha() > 0)
                ++opaque;
            colours.insert(c.rgba());
        }
    const int samples = ((box.width() + 2) / 3) * ((box.height() + 2) / 3);
    return opaque > samples / 2 && colours.size() > 50;
}

void Capture(const QString& name, QWidget* box)
{
    QWidget* main = g_mainWindow;
    const QImage boxImage = box->grab().toImage();
    QImage scene(main->size(), QImage::Format_ARGB32);
    scene.fill(QColor(0x11, 0x11, 0x11));
    QPainter painter(&scene);
    painter.drawPixmap(0, 0, main->grab());
    // What an X server without a compositor shows under the window's translucent pixels.
    const QPoint at = main->mapFromGlobal(box->pos());
    painter.setClipRegion(box->mask().isEmpty() ? QRegion(box->rect()).translated(at) : box->mask().translated(at));
    painter.fillRect(QRect(at, box->size()), Qt::black);
    painter.setClipping(false);
    painter.drawImage(at, boxImage);
    painter.end();
    const QString scenePath = g_outDir + "/" + name + ".png";
    const QString boxPath = g_outDir + "/" + name + "_box.png";
    if (!scene.save(scenePath) || !boxImage.save(boxPath))
        g_failures << name + ": cannot write " + scenePath;
    // A box grows downwards to a long text; it is never narrower nor shorter than the frame.
    if (boxImage.width() != msgbox::kWidth || boxImage.height() < msgbox::kHeight || !LooksDrawn(boxImage))
        g_failures << name + ": box not drawn";
    std::printf("%s\n", qPrintable(scenePath));
}

// Every compiled-in picture at its pixel size with its name, on the program's background.
void PictureSheet()
{
    const QStringList names = QDir(":/ARVELOConnect").entryList(QDir::Files, QDir::Name);
    constexpr int kWidth = 1200, kGap = 16, kLabel = 18;
    QList<QPair<QString, QPixmap>> pictures;
    for (const QString& name : names) {
        QPixmap picture(":/ARVELOConnect/" + name);
        if (!picture.isNull())
            pictures.append({name, picture});
    }
    // Flow the pictures into rows to size the sheet, then draw them.
    QList<QPoint> places;
    int x = kGap, y = kGap, rowHeight = 0;
    for (const auto& [name, picture] : pictures) {
        const int w = std::max(picture.width(), 120);
        if (x + w > kWidth && x > kGap) {
            x = kGap;
            y += rowHeight + kLabel + kGap;
            rowHeight = 0;
        }
        places << QPoint(x, y);
        x += w + kGap;
        rowHeight = std::max(rowHeight, picture.height());
    }
    QImage sheet(kWidth, y + rowHeight + kLabel + kGap, QImage::Format_ARGB32);
    sheet.fill(QColor(0x11, 0x11, 0x11));
    QPainter painter(&sheet);
    QFont font;
    font.setPixelSize(11);
    painter.setFont(font);
    painter.setPen(QColor(0xaa, 0xaa, 0xaa));
    for (int i = 0; i < pictures.size(); ++i) {
        painter.drawPixmap(places[i], pictures[i].second);
        painter.drawText(places[i] + QPoint(0, pictures[i].second.height() + 13), pictures[i].first);
    }
    painter.end();
    const QString path = g_outDir + "/pictures.png";
    if (pictures.isEmpty() || !sheet.save(path))
        g_failures << "pictures: no sheet";
    std::printf("%s\n", qPrintable(path));
}

// The painted controls of the kit, enabled and disabled, with a tooltip drawn over them.
void ControlSheet()
{
    QWidget sheet;
    sheet.setObjectName("controlSheet");
    sheet.setStyleSheet("#controlSheet{background-color:#1a1a1a;}");
    sheet.setAttribute(Qt::WA_StyledBackground);
    auto* grid = new QGridLayout(&sheet);
    // Room at the bottom for the tooltip.
    grid->setContentsMargins(24, 24, 24, 90);
    grid->setHorizontalSpacing(40);
    grid->setVerticalSpacing(24);

    const auto labeled = [](bool enabled) {
        auto* row = new LabeledSlider(nullptr, 1, true, 50, QColor(0x111111), true);
        row->SetTitle(enabled ? "Brightness" : "Brightness (disabled)");
        row->SetDescription("How bright the lights glow");
        row->GetSlider()->setRange(0, 100);
        row->GetSlider()->setValue(65);
        row->SetTickLabels({"0", "50", "100"});
        row->setEnabled(enabled);
        row->setFixedWidth(420);
        return row;
    };
    grid->addWidget(labeled(true), 0, 0);
    grid->addWidget(labeled(false), 0, 1);

    for (int column = 0; column < 2; ++column) {
        auto* volume = new VolumeSlider(nullptr, 1, QColor(0x111111));
        volume->GetSlider()->setRange(0, 100);
        volume->GetSlider()->setValue(column == 0 ? 80 : 30);
        volume->SetDefaultDevice(column == 0);
        volume->setEnabled(column == 0);
        volume->setFixedWidth(420);
        grid->addWidget(volume, 1, column);
    }

    auto* dpi = new DPISlider(nullptr, QColor(0x2F2F2F), "26000");
    dpi->setRange(0, 469);
    dpi->SetValue(120);
    dpi->setFixedSize(420, 80);
    grid->addWidget(dpi, 2, 0);
    auto* multi = new ButtonSlider;
    multi->setFixedSize(420, 100);
    grid->addWidget(multi, 2, 1);

    auto* bands = new QHBoxLayout;
    bands->setSpacing(24);
    EQSlider* hovered = nullptr;
    for (int i = 0; i < 6; ++i) {
        auto* band = new EQSlider(nullptr, 1);
        band->setRange(-120, 120);
        band->setValue((i - 2) * 45);
        band->setFixedSize(20, 200);
        band->setEnabled(i < 4);
        bands->addWidget(band);
        if (i == 3)
            hovered = band;
    }
    bands->addStretch();
    grid->addLayout(bands, 3, 0);

    auto* params = new QVBoxLayout;
    auto* gain = new HorizontalParamControl(nullptr);
    gain->SetTitle("Gain<span style='color:#707070'> dB</span>");
    gain->SetRange(-12, 12, 0.1f, 1);
    gain->SetValue(3.5f);
    params->addWidget(gain);
    auto* overall = new MainSliderParamControl(nullptr);
    overall->SetTitle("Overall gain");
    overall->SetHintText("0.00+1.5=1.50", "color:#707070 ;font:14px;");
    overall->SetRange(-12, 12, 0.1f, 1);
    overall->SetValue(1.5f);
    params->addWidget(overall);
    grid->addLayout(params, 3, 1);

    auto* bars = new QVBoxLayout;
    bars->setSpacing(12);
    for (int i = 0; i < 3; ++i) {
        auto* bar = new ACProgressBar(nullptr, QColor(0x1C3F3F));
        bar->setRange(0, i == 2 ? 0 : 100);
        bar->setValue(60);
        bar->setEnabled(i != 1);
        bar->setFixedWidth(420);
        bars->addWidget(bar);
    }
    auto* radius = new RadiusProgressBar;
    radius->setValue(40);
    radius->setFixedSize(300, 40);
    bars->addWidget(radius);
    grid->addLayout(bars, 4, 0);

    auto* texts = new QVBoxLayout;
    auto* head = new TipCheckLabel(nullptr, true, true, false);
    head->SetText("Call noise reduction", "Filters background noise from the microphone");
    texts->addWidget(head);
    auto* caption = new ToolTipLabel("A caption far too long for the room it has been given", nullptr);
    caption->setStyleSheet("color:#aaaaaa;font:14px;");
    caption->setFixedWidth(200);
    texts->addWidget(caption);
    auto* marquee = new MarqueeLabel(nullptr);
    marquee->setStyleSheet("QLabel{font-size:24px;font-weight:bold;color:white;}");
    marquee->setText("Wireless gaming headset with dock");
    marquee->setFixedWidth(260);
    marquee->SetScrollOffset(30);
    texts->addWidget(marquee);
    grid->addLayout(texts, 4, 1);

    sheet.adjustSize();
    sheet.show();
    QApplication::processEvents();
    // The pointer over one band brings up its gain.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), hovered->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(hovered, &enter);
    hovered->repaint();

    ACToolTip::ShowText(QPoint(0, 0), "Filters background noise from the microphone during calls", -1, -1, false);
    ACToolTip* tip = ACToolTip::Current();
    QImage image = sheet.grab().toImage();
    if (tip) {
        QPainter painter(&image);
        painter.drawPixmap(marquee->mapTo(&sheet, QPoint(0, marquee->height() + 10)), tip->grab());
        painter.end();
    }
    ACToolTip::HideText();
    const QString path = g_outDir + "/kit_controls.png";
    if (!tip || !image.save(path))
        g_failures << "controls: no sheet";
    if (!LooksDrawn(image))
        g_failures << "controls: sheet not drawn";
    std::printf("%s\n", qPrintable(path));
}

// Swatches, DPI tiles, device tiles, the direction picker, line edits, the macro tables and the
// scrolling tab widget.
void PickerSheet()
{
    QWidget sheet;
    sheet.setObjectName("pickerSheet");
    // The pages style their line edits and tabs; a look of that kind here.
    sheet.setStyleSheet("#pickerSheet{background-color:#1a1a1a;}"
                        "QLineEdit{background-color:#2b2e34;color:#FFFFFF;border:1px solid #464d58;font-size:14px;}"
                        "#tab_sub QTabBar::tab{background:transparent;color:#aaaaaa;padding:14px 18px;font-size:14px;}"
                        "#tab_sub QTabBar::tab:selected{color:#01FFFF;}");
    sheet.setAttribute(Qt::WA_StyledBackground);
    auto* grid = new QGridLayout(&sheet);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setHorizontalSpacing(40);
    grid->setVerticalSpacing(24);

    auto* swatches = new QVBoxLayout;
    auto* quick = new ColorBtnSet(nullptr, {0x00ffff, 0xff0000, 0x00ff00, 0x0050ff, 0xff00ff}, false, 10, true);
    quick->SetTitle("Quick colors");
    quick->SetCurrentColor(0xff0000);
    quick->setFixedHeight(80);
    swatches->addWidget(quick);
    auto* custom = new ColorBtnSet(nullptr, {0xffffff, 0xff6400, 0x202020}, true, 5, true);
    custom->SetTitle("Custom colors");
    custom->SetCurrentColor(0xffffff);
    custom->setFixedHeight(80);
    swatches->addWidget(custom);
    auto* wrapping = new ColorBtnSet(nullptr, {0xff0000, 0x00ff00, 0x00ff96, 0xff6400, 0x0000ff, 0xff00ff, 0x808080},
                                     false, 10, false);
    wrapping->SetTitle("Quick colors (wrapping)");
    wrapping->setFixedWidth(200);
    wrapping->Swatches().at(2)->setEnabled(false);
    swatches->addWidget(wrapping);
    auto* block = new ColorBlockButton;
    block->setText("Colour block");
    block->setFixedSize(160, 48);
    swatches->addWidget(block);
    grid->addLayout(swatches, 0, 0);

    EditableButton* editing = nullptr;
    auto* dpiRow = new QHBoxLayout;
    dpiRow->setSpacing(12);
    const QColor dpiColours[] = {QColor(0xff0000), QColor(0x00ff00), QColor(0x0050ff),
                                 QColor(0xffff00), QColor(0xff00ff), QColor(0x00ffff)};
    const char* dpiValues[] = {"400", "800", "1600", "3200", "6400", "26000"};
    for (int i = 0; i < 6; ++i) {
        auto* tile = new DPIButton;
        EditableButton* value = tile->GetEditableButton();
        value->SetText(dpiValues[i]);
        value->GetColorButton()->SetColor(dpiColours[i]);
        value->setFixedWidth(90);
        tile->SetCurrent(i == 2);
        value->GetValueButton()->setChecked(i == 2);
        value->setEnabled(i != 5);
        if (i == 4)
            editing = value;
        dpiRow->addWidget(tile);
    }
    dpiRow->addStretch();
    auto* dpiBox = new QVBoxLayout;
    dpiBox->addLayout(dpiRow);
    auto* direction = new DirectionSelectView(nullptr, true, true);
    direction->RetranslateUI();
    direction->SetLeftChecked(true);
    direction->BottomButton()->setChecked(true);
    direction->setFixedWidth(440);
    dpiBox->addWidget(direction);
    auto* narrow = new DirectionSelectView(nullptr, true, false);
    narrow->RetranslateUI();
    narrow->SetLeftChecked(false);
    narrow->setFixedWidth(260);
    dpiBox->addWidget(narrow);
    grid->addLayout(dpiBox, 0, 1);

    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(16);
    for (bool selected : {true, false}) {
        auto* tile = new SelectedDevView(nullptr, 0, selected, "Not synchronized", false);
        tile->setFixedSize(170, 222);
        tile->SetNameFontSize(14);
        tiles->addWidget(tile);
    }
    tiles->addStretch();
    grid->addLayout(tiles, 1, 0);

    auto* edits = new QVBoxLayout;
    edits->setSpacing(10);
    auto* delay = new UnitQLineEdit(nullptr);
    delay->SetUnitText("ms");
    delay->setFixedWidth(100);
    delay->setText("50");
    edits->addWidget(delay);
    auto* capture = new ReQLineEdit(nullptr);
    capture->setText("Ctrl + Shift + A");
    capture->setFixedWidth(200);
    edits->addWidget(capture);
    auto* tabs = new SelfScrollTabWidget(nullptr);
    tabs->setObjectName("tab_sub");
    for (const char* name : {"Sound", "Microphone", "Spatial sound", "Equaliser", "Lighting", "Sidetone"})
        tabs->addTab(new QLabel, name);
    tabs->setFixedSize(420, 200);
    edits->addWidget(tabs);
    grid->addLayout(edits, 1, 1);

    auto* model = new QStandardItemModel(4, 3, &sheet);
    const QStringList rows[] = {{"Left Key-mouse", "Down", "50"},
                                {"A-keyboard", "Down", "120"},
                                {"A-keyboard", "Up", "50"},
                                {"--keyboard", "Down", "80"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            model->setItem(r, c, new QStandardItem(rows[r][c]));
    auto* table = new QTableView;
    table->setModel(model);
    table->setItemDelegateForColumn(0, new KeyDelegate(table));
    table->setItemDelegateForColumn(1, new ImageDelegate(table));
    table->setItemDelegateForColumn(2, new ColumnEditDelegate(2, ":/ARVELOConnect/right", table));
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->setShowGrid(false);
    table->setColumnWidth(0, 200);
    table->setColumnWidth(1, 110);
    table->setColumnWidth(2, 110);
    for (int r = 0; r < 4; ++r)
        table->setRowHeight(r, 40);
    table->selectRow(1);
    table->setFixedSize(424, 164);
    grid->addWidget(table, 2, 0);

    auto* names = new QStandardItemModel(4, 1, &sheet);
    for (int r = 0; r < 4; ++r)
        names->setItem(r, 0, new QStandardItem(r == 0 ? "Macro Name" : QString("Macro %1").arg(r)));
    auto* list = new QListView;
    list->setModel(names);
    list->setItemDelegate(new CustomEditDelegate(0, ":/ARVELOConnect/listitem_selected", list));
    list->setCurrentIndex(names->index(2, 0));
    list->setFixedSize(260, 160);
    grid->addWidget(list, 2, 1);

    sheet.adjustSize();
    sheet.show();
    QApplication::processEvents();
    tabs->RightScrollButton()->click();
    editing->onButtonDoubleClicked(); // once laid out: the editor takes the button's width
    QApplication::processEvents();
    const QImage image = sheet.grab().toImage();
    const QString path = g_outDir + "/kit_pickers.png";
    if (!image.save(path))
        g_failures << "pickers: no sheet";
    if (!LooksDrawn(image))
        g_failures << "pickers: sheet not drawn";
    if (!tabs->LeftScrollButton()->isVisible())
        g_failures << "pickers: the tab strip did not scroll";
    std::printf("%s\n", qPrintable(path));
}

// Captures the next modal box once it is up, then closes it.
void CaptureWhenUp(const QString& name)
{
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, name] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || !box->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        Capture(name, box);
        QMetaObject::invokeMethod(box, "reject", Qt::QueuedConnection);
    });
    timer->start();
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    g_outDir = screens::SetUp(app, argc, argv, "widget_screens");
    if (g_outDir.isEmpty())
        return 2;
    const QString programDir = qEnvironmentVariable("ARVELO_PROGRAM_DIR");
    if (!programDir.isEmpty())
        Updater::SetProgramFolder(programDir);

    PictureSheet();
    ControlSheet();
    // The device tiles read the shipped descriptors; no device is looked for.
    HIDMgr::SetBackendForTesting(std::make_shared<NoDevicesBackend>());
    if (!programDir.isEmpty())
        DeviceMgr::SetProgramFolder(programDir);
    PickerSheet();

    auto* window = ARVELOConnect::CreateShell();
    window->setGeometry(40, 40, 1100, 680);
    window->show();
    g_mainWindow = window;

    CaptureWhenUp("notice");
    ACMessageBox::ShowModal("Notice",
                            "Latest drivers successfully installed! To ensure all features function properly, "
                            "please replug your device, or restart your computer.",
                            "Got it", "", 0, 1);
    CaptureWhenUp("warning");
    ACMessageBox::ShowModal("Warning", "Are you sure you want to clear the Bluetooth pairing records?", "OK", "Cancel",
                            1, 2);
    CaptureWhenUp("delete");
    ACMessageBox::ShowModal("Delete profile", "The profile \"Game 1\" will be deleted.", "Delete", "Cancel", 2, 2);
    CaptureWhenUp("input");
    ACInputBox::GetText("New profile", "Please enter a name", {"Default"}, "Profile 2", 16);
    // A new profile's box as the profile list opens it: empty, with its placeholder.
    CaptureWhenUp("input_placeholder");
    ACInputBox::GetText(QCoreApplication::translate("ComboBoxConfig", "New Configuration"),
                        QCoreApplication::translate("ComboBoxConfig",
                                                    "Please enter the name of the configuration file"),
                        {}, "", 16);
    CaptureWhenUp("latest_version");
    LatestVersionBox::ShowModal();
    // Long texts: the box grows to their lines, a path with no break wraps anywhere in it, and a
    // text taller than the screen scrolls.
    const QString storedPath = QDir::homePath()
                               + "/.local/share/ARVELO/Configurations/"
                                 "SelfDefineEq_brenlowthx_a_long_profile_name_of_the_user.json_render.json";
    const QString saveFailed = QCoreApplication::translate(
        "ConfigMgr", "The configuration could not be saved: %1. The file keeps its previous settings.");
    CaptureWhenUp("long_path");
    ACMessageBox::ShowModal("Warning", saveFailed.arg(storedPath + ": No space left on device"), "OK", "", 1, 1);
    CaptureWhenUp("long_report");
    ACMessageBox::ShowModal("Import Result", QString("Bad.eq.json: Missing device name in file\n").repeated(30), "OK",
                            "", 1, 1);

    // The boxes whose own texts are translated, in Chinese.
    if (!screens::UseChinese(true))
        g_failures << "no Chinese catalogue";
    CaptureWhenUp("input_placeholder_zh");
    ACInputBox::GetText(QCoreApplication::translate("ComboBoxConfig", "New Configuration"),
                        QCoreApplication::translate("ComboBoxConfig",
                                                    "Please enter the name of the configuration file"),
                        {}, "", 16);
    CaptureWhenUp("latest_version_zh");
    LatestVersionBox::ShowModal();
    CaptureWhenUp("long_path_zh");
    ACMessageBox::ShowModal(QCoreApplication::translate("ConfigMgr", "Warning"),
                            QCoreApplication::translate("ConfigMgr", "The configuration could not be saved: %1. The "
                                                                     "file keeps its previous settings.")
                                .arg(storedPath + ": No space left on device"),
                            QCoreApplication::translate("ConfigMgr", "OK"), "", 1, 1);
    screens::UseChinese(false);

    g_mainWindow = nullptr;
    delete window;
    Updater::Release();
    DeviceMgr::Instance()->Shutdown();
    for (const QString& failure : g_failures)
        std::fprintf(stderr, "%s\n", qPrintable(failure));
    return g_failures.isEmpty() ? 0 : 1;
}
