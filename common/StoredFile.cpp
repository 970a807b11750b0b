#include "common/StoredFile.h"

#include "common/Log.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

QString MoveStoredFileAside(const QString& path, const QString& what, const QString& why)
{
    const QString base = path + QLatin1String(kDamagedSuffix)
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = base;
    // QFile::rename never replaces an existing file, so a taken name only moves us to the next one.
    for (int n = 2; n < 1000; ++n) {
        if (!QFileInfo::exists(target) && QFile::rename(path, target)) {
            LOG(WARNING) << "The " << what << " " << path << " cannot be used (" << why << "); it was kept as "
                         << target << " and defaults are used in its place";
            return target;
        }
        if (!QFileInfo::exists(path))
            break;
        target = base + QLatin1Char('-') + QString::number(n);
    }
    LOG(WARNING) << "The " << what << " " << path << " cannot be used (" << why
                 << ") and could not be moved aside; it is left as it is and not written";
    return {};
}
