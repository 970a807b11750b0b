#pragma once
// The common start of the screenshot programs: the output folder from the one argument, the
// program's shipped fonts and its style sheet, so the pictures look like the running program.
#include <QAbstractItemView>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPixmap>
#include <QString>
#include <QThread>
#include <QTranslator>
#include <QWidget>

#include <algorithm>
#include <cstdio>

namespace screens {
// The output folder, made if needed; empty (after a usage line) when the arguments are wrong.
inline QString SetUp(QApplication& app, int argc, char** argv, const char* program)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", program);
        return {};
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(outDir);
    const QString programDir = qEnvironmentVariable("ARVELO_PROGRAM_DIR");
    for (const char* font : {"/font/NotoSansCJK-Regular.ttc", "/font/NotoSansCJK-Bold.ttc"})
        QFontDatabase::addApplicationFont(programDir + QString::fromLatin1(font));
    QFile style(QStringLiteral(":/ARVELOConnect/styles"));
    if (style.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromUtf8(style.readAll()));
    return outDir;
}

// Shows the program's texts from the named catalogue ("zh-CN", "en-US": what a user of that
// language reads) or, with none, in the source English, from here on; widgets made afterwards,
// and those that follow the language-change event, take them.
inline bool UseCatalogue(const char* name)
{
    static QTranslator* translator = new QTranslator;
    QCoreApplication::removeTranslator(translator);
    if (!name)
        return true;
    if (!translator->load(QStringLiteral(":/Translation/") + QLatin1String(name))) {
        std::fprintf(stderr, "the catalogue %s did not load\n", name);
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

// Chinese (true) or the source English (false).
inline bool UseChinese(bool chinese) { return UseCatalogue(chinese ? "zh-CN" : nullptr); }

// Renders a settled widget over background into path; false (after a line on stderr) when not written.
inline bool Render(QWidget* w, const QString& path, const QColor& background)
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    QPixmap shot(w->size());
    shot.fill(background);
    w->render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    if (shot.save(path))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

// The same over the program's dark background.
inline bool RenderDark(QWidget* w, const QString& path) { return Render(w, path, QColor(0x16, 0x18, 0x1d)); }

// The pictures of one run: each named into the output folder, those not written counted.
struct Shots {
    QString folder;
    QColor background{0x16, 0x18, 0x1d};
    int failures = 0;

    void Take(QWidget* w, const QString& name)
    {
        if (!Render(w, folder + "/" + name + ".png", background))
            ++failures;
    }
    // The widget as it paints itself, its own background included.
    void Grab(QWidget* w, const QString& name)
    {
        const QString path = folder + "/" + name + ".png";
        if (!w->grab().save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            ++failures;
        }
    }
};

// Opens combo's list and draws it where it shows over a picture of sheet (a widget holding the
// combo), saved as path; the list is closed again. Returns what is wrong with the open list: it
// must open below its field (sharing at most the field's last row, as the toolkit places it),
// inside the field's width, opaque (a see-through list shows black without a compositor), with
// the current entry marked; empty when all is well.
inline QString SavePopup(QWidget* sheet, QComboBox* combo, const QString& path)
{
    combo->showPopup();
    QWidget* popup = combo->view()->window();
    // A list closed a moment ago may refuse to open again at once: asked again until it opens.
    QElapsedTimer opening;
    opening.start();
    while (!popup->isVisible() && opening.elapsed() < 3000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(50);
        combo->showPopup();
    }
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    QString fault;
    if (!popup->isVisible()) {
        fault = QStringLiteral("the list did not open");
    } else {
        const QRect field(combo->mapToGlobal(QPoint(0, 0)), combo->size());
        const QRect list(popup->mapToGlobal(QPoint(0, 0)), popup->size());
        const QImage listPicture = popup->grab().toImage();
        if (list.top() < field.bottom())
            fault = QStringLiteral("the list opens at %1, over its field ending at %2")
                        .arg(list.top())
                        .arg(field.bottom());
        else if (list.left() < field.left() || list.right() > field.right() + 1)
            fault = QStringLiteral("the list is wider than its field");
        for (int y = 2; fault.isEmpty() && y < listPicture.height() - 2; y += 7)
            for (int x = 2; fault.isEmpty() && x < listPicture.width() - 2; x += 23)
                if (listPicture.pixelColor(x, y).alpha() < 255)
                    fault = QStringLiteral("the list is see-through at (%1, %2)").arg(x).arg(y);
        const QModelIndex current = combo->view()->currentIndex();
        if (fault.isEmpty()
            && (current.row() != combo->currentIndex() || !combo->view()->selectionModel()->isSelected(current)))
            fault = QStringLiteral("the current entry %1 is not marked").arg(combo->currentIndex());
        QImage picture = sheet->grab().toImage();
        QImage shown(picture.width(), std::max(picture.height(), sheet->mapFromGlobal(list.bottomLeft()).y() + 1),
                     QImage::Format_ARGB32);
        shown.fill(QColor(0x16, 0x18, 0x1d));
        QPainter painter(&shown);
        painter.drawImage(0, 0, picture);
        painter.drawImage(sheet->mapFromGlobal(list.topLeft()), listPicture);
        painter.end();
        if (!shown.save(path))
            fault = QStringLiteral("cannot write ") + path;
    }
    combo->hidePopup();
    QApplication::processEvents();
    if (!fault.isEmpty())
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(fault));
    return fault;
}

// Lets the event loop run for ms of real time, for simulated devices that answer on their own threads.
inline void SettleFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}
} // namespace screens
