#include "widgets/OpenInBrowser.h"

#include "common/Log.h"
#include "platform/ProcessRunner.h"
#include "widgets/ACMessageBox.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>

namespace {
std::function<bool(const QUrl&)>& Opener()
{
    static std::function<bool(const QUrl&)> opener;
    return opener;
}
} // namespace

void SetBrowserOpenerForTests(std::function<bool(const QUrl&)> opener) { Opener() = std::move(opener); }

bool OpenInBrowser(const QUrl& url)
{
    bool opened = false;
    {
        // The browser Qt starts keeps the user's umask for the files it saves.
        const platform::UserUmaskScope userUmask;
        opened = Opener() ? Opener()(url) : QDesktopServices::openUrl(url);
    }
    if (opened)
        return true;
    LOG(WARNING) << "No web browser could be started for " << url.toString();
    ACMessageBox::ShowModal(QCoreApplication::translate("OpenInBrowser", "Cannot open a web browser"),
                            QCoreApplication::translate("OpenInBrowser", "Please open this address in your browser:")
                                + QLatin1Char('\n') + url.toString(),
                            QCoreApplication::translate("OpenInBrowser", "OK"), QString(), 1, 1);
    return false;
}
