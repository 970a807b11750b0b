#include "widgets/OpenInBrowser.h"

#include "common/Log.h"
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
    if (Opener() ? Opener()(url) : QDesktopServices::openUrl(url))
        return true;
    LOG(WARNING) << "No web browser could be started for " << url.toString();
    ACMessageBox::ShowModal(QCoreApplication::translate("OpenInBrowser", "Cannot open a web browser"),
                            QCoreApplication::translate("OpenInBrowser", "Please open this address in your browser:")
                                + QLatin1Char('\n') + url.toString(),
                            QCoreApplication::translate("OpenInBrowser", "OK"), QString(), 1, 1);
    return false;
}
