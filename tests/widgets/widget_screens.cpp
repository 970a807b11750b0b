// Renders the modal boxes over the dimmed main window and saves them as PNG files, to look at.
// Usage: widget_screens <output folder>
#include "app/ARVELOConnect.h"
#include "app/ProcessPaths.h"
#include "app/Updater.h"
#include "widgets/ACInputBox.h"
#include "widgets/ACMessageBox.h"
#include "widgets/LatestVersionBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <QTimer>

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
