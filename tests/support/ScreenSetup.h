#pragma once
// The common start of the screenshot programs: the output folder from the one argument, the
// program's shipped fonts and its style sheet, so the pictures look like the running program.
#include <QApplication>
#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QPixmap>
#include <QString>
#include <QThread>
#include <QWidget>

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
