#include "common/StoredFile.h"

#include "common/Log.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

QString MoveStoredFileAside(const QString& path, const QString& what, const QString& why, QStringList& warnings)
{
    const QString base = path + QLatin1String(kDamagedSuffix)
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = base;
    // QFile::rename never replaces an existing file, so a taken name only moves us to the next one.
    for (int n = 2; n < 1000; ++n) {
        if (!QFileInfo::exists(target) && QFile::rename(path, target)) {
            warnings.append(QStringLiteral("The %1 %2 cannot be used (%3); it was kept as %4 and defaults are used in "
                                           "its place")
                                .arg(what, path, why, target));
            return target;
        }
        if (!QFileInfo::exists(path))
            break;
        target = base + QLatin1Char('-') + QString::number(n);
    }
    warnings.append(QStringLiteral("The %1 %2 cannot be used (%3) and could not be moved aside; it is left as it is "
                                   "and not written")
                        .arg(what, path, why));
    return {};
}

QString MoveStoredFileAside(const QString& path, const QString& what, const QString& why)
{
    QStringList warnings;
    QString target = MoveStoredFileAside(path, what, why, warnings);
    for (const QString& line : std::as_const(warnings))
        LOG(WARNING) << line;
    return target;
}
