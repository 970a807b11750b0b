// Pictures of the update download dialog for a person to look at.
#include "common/ProcessPaths.h"
#include "shell/DownloadView.h"
#include "support/ScreenSetup.h"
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
    const QString out = screens::SetUp(app, argc, argv, "update_screens");
    if (out.isEmpty())
        return 2;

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
        // Painted onto the dark main-window colour, as the dialog appears over it.
        if (!screens::Render(&view, out + "/" + QString::fromLatin1(s.name) + ".png", QColor(0x11, 0x11, 0x11)))
            ++failures;
    }
    return failures;
}
