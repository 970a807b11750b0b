// The names a resource package's extrainfo.json gives (driver folders and files, the vendor
// installer) through the containment check that guards every path made from them: a name the
// check lets through never leads outside the device's driver folder.
#include "platform/ResourcePackage.h"

#include <QByteArray>
#include <QDir>
#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {
const QString kFolder = QStringLiteral("/sandbox/deviceresource/model/driver");

void CheckContained(const QString& name)
{
    if (!platform::IsNameInsideFolder(name))
        return;
    QString relative = name;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString path = QDir::cleanPath(kFolder + QLatin1Char('/') + relative);
    if (path != kFolder && !path.startsWith(kFolder + QLatin1Char('/')))
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const platform::PackageExtraInfo info = platform::ParseExtraInfo(text);
    for (const platform::PackageDriver& driver : info.drivers) {
        CheckContained(driver.path);
        CheckContained(driver.finename);
        CheckContained(driver.path + QLatin1Char('/') + driver.finename);
    }
    if (info.hasInstaller)
        CheckContained(info.driverInstaller);
    else if (!info.driverInstaller.isEmpty())
        std::abort(); // an installer is only ever named by its key
    return 0;
}
