// Pictures of the update download dialog for a person to look at.
#include "app/DownloadView.h"
#include "app/ProcessPaths.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    testenv::InitPathsInSandbox();
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screens");
    QDir().mkpath(out);
    QFile style(QStringLiteral(":/ARVELOConnect/styles"));
    if (style.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromUtf8(style.readAll()));

    struct Shot {
        const char* name;
        int percent;
        qint64 bytes;
        const char* status;
    };
    const Shot shots[] = {{"download_view_start", 0, 0, nullptr},
                          {"download_view_running", 42, 3 * 1024 * 1024, "Downloading"},
                          {"download_view_failed", 100, 8 * 1024 * 1024, "Download Failed"}};
    int failures = 0;
    for (const Shot& s : shots) {
        DownloadView view(nullptr);
        view.setAttribute(Qt::WA_DeleteOnClose, false);
        view.SpeedTimer()->stop();
        if (s.status) {
            view.SetProgress(0, 0);
            view.SetProgress(s.percent, s.bytes);
            view.UpdateSpeed();
            view.SetStatusText(QString::fromLatin1(s.status));
        }
        view.show();
        QApplication::processEvents();
        // Painted onto the dark main-window colour, as the dialog appears over it.
        QPixmap shot(view.size());
        shot.fill(QColor(0x11, 0x11, 0x11));
        view.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
        if (!shot.save(out + "/" + QString::fromLatin1(s.name) + ".png"))
            ++failures;
    }
    return failures;
}
