// Renders the modal boxes over the dimmed main window, and a sheet of the painted controls, as PNG
// files to look at.
// Usage: widget_screens <output folder>
#include "app/ARVELOConnect.h"
#include "app/ProcessPaths.h"
#include "app/Updater.h"
#include "widgets/ACInputBox.h"
#include "widgets/ACMessageBox.h"
#include "widgets/ACProgressBar.h"
#include "widgets/ACToolTip.h"
#include "widgets/ButtonSlider.h"
#include "widgets/CommonSlider.h"
#include "widgets/DPISlider.h"
#include "widgets/EQSlider.h"
#include "widgets/HorizontalParamControl.h"
#include "widgets/LabeledSlider.h"
#include "widgets/LatestVersionBox.h"
#include "widgets/MainSliderParamControl.h"
#include "widgets/MarqueeLabel.h"
#include "widgets/RadiusProgressBar.h"
#include "widgets/TipCheckLabel.h"
#include "widgets/ToolTipLabel.h"
#include "widgets/VolumeSlider.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSet>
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
    ARVELOConnect* main = g_mainWindow;
    const QImage boxImage = box->grab().toImage();
    QImage scene(main->size(), QImage::Format_ARGB32);
    scene.fill(QColor(0x11, 0x11, 0x11));
    QPainter painter(&scene);
    painter.drawPixmap(0, 0, main->grab());
    painter.drawImage(main->mapFromGlobal(box->pos()), boxImage);
    painter.end();
    const QString scenePath = g_outDir + "/" + name + ".png";
    const QString boxPath = g_outDir + "/" + name + "_box.png";
    if (!scene.save(scenePath) || !boxImage.save(boxPath))
        g_failures << name + ": cannot write " + scenePath;
    if (boxImage.size() != QSize(534, 313) || !LooksDrawn(boxImage))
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
}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: widget_screens <output folder>\n");
        return 2;
    }
    g_outDir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(g_outDir);

    const QString programDir = qEnvironmentVariable("ARVELO_PROGRAM_DIR");
    for (const char* font : {"/font/NotoSansCJK-Regular.ttc", "/font/NotoSansCJK-Bold.ttc"})
        QFontDatabase::addApplicationFont(programDir + QString::fromLatin1(font));
    QFile style(":/ARVELOConnect/styles");
    if (style.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromUtf8(style.readAll()));
    if (!programDir.isEmpty())
        Updater::SetProgramFolder(programDir);

    PictureSheet();
    ControlSheet();

    auto* window = new ARVELOConnect(true);
    window->setGeometry(40, 40, 1100, 680);
    window->show();
    g_mainWindow = window;

    CaptureWhenUp("notice");
    ACMessageBox::ShowModal("Notice",
                            "Latest drivers successfully installed! To ensure all features function properly, "
                            "please replug your device, or restart your computer.",
                            "Got it", "", 0, 1);
    CaptureWhenUp("warning");
    ACMessageBox::ShowModal("Warning", "Are you sure you want to clear the Bluetooth pairing records?", "OK",
                            "Cancel", 1, 2);
    CaptureWhenUp("delete");
    ACMessageBox::ShowModal("Delete profile", "The profile \"Game 1\" will be deleted.", "Delete", "Cancel", 2, 2);
    CaptureWhenUp("input");
    ACInputBox::GetText("New profile", "Please enter a name", {"Default"}, "Profile 2", 16);
    CaptureWhenUp("latest_version");
    LatestVersionBox::ShowModal();

    g_mainWindow = nullptr;
    delete window;
    Updater::Release();
    for (const QString& failure : g_failures)
        std::fprintf(stderr, "%s\n", qPrintable(failure));
    return g_failures.isEmpty() ? 0 : 1;
}
