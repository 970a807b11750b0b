#include "common/StoredFile.h"

#include "common/Log.h"
#include "platform/OwnFolders.h"
#include "platform/SafeFile.h"

#include <QCoreApplication>
#include <QDateTime>

namespace {
// More than any stored file may be; a linked target beyond it is moved aside with its link.
constexpr qint64 kMaxLinkedCopySize = 64 * 1024 * 1024;
// What could not be set aside is written by no writer until it can be.
QString Held(const QString& path, const QString& why)
{
    platform::HoldStoredFile(path, QCoreApplication::translate("StoredFile", "%1 cannot be used (%2) and could not be "
                                                                             "moved aside, so it is not written over")
                                       .arg(path, why));
    return {};
}
} // namespace

QString MoveStoredFileAside(const QString& path, const QString& what, const QString& why, QStringList& warnings)
{
    const QString base = path + QLatin1String(kDamagedSuffix)
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = base;
    // The move never replaces an existing entry, so a taken name only moves us to the next one.
    for (int n = 2; n < 1000; ++n) {
        if (!platform::EntryExists(target)) {
            // The user's own link stays his: its target's content is kept beside it, and what the
            // caller writes next goes through the link.
            QString error;
            switch (platform::MoveLinkedFileAside(path, target, kMaxLinkedCopySize, 0600, &error)) {
            case platform::LinkedAside::Copied:
                warnings.append(QStringLiteral("The %1 %2 cannot be used (%3); what its link leads to was kept as %4, "
                                               "the link stays, and defaults are used in its place")
                                    .arg(what, path, why, target));
                platform::ReleaseStoredFile(path);
                return target;
            case platform::LinkedAside::Failed:
                warnings.append(QStringLiteral("The %1 %2 cannot be used (%3) and what its link leads to could not be "
                                               "kept aside (%4); it is left as it is and not written")
                                    .arg(what, path, why, error));
                return Held(path, why);
            case platform::LinkedAside::Kept:
                warnings.append(QStringLiteral("The %1 %2 cannot be used (%3) and is a link that the program does not "
                                               "move aside (%4); the link and what it leads to are left as they are "
                                               "and not written")
                                    .arg(what, path, why, error));
                return Held(path, why);
            case platform::LinkedAside::NotLinked: break;
            }
        }
        if (platform::RenameNoReplace(path, target)) {
            warnings.append(QStringLiteral("The %1 %2 cannot be used (%3); it was kept as %4 and defaults are used in "
                                           "its place")
                                .arg(what, path, why, target));
            platform::ReleaseStoredFile(path);
            return target;
        }
        if (!platform::EntryExists(path))
            break;
        target = base + QLatin1Char('-') + QString::number(n);
    }
    warnings.append(QStringLiteral("The %1 %2 cannot be used (%3) and could not be moved aside; it is left as it is "
                                   "and not written")
                        .arg(what, path, why));
    return Held(path, why);
}

QString MoveStoredFileAside(const QString& path, const QString& what, const QString& why)
{
    QStringList warnings;
    QString target = MoveStoredFileAside(path, what, why, warnings);
    for (const QString& line : std::as_const(warnings))
        LOG(WARNING) << line;
    return target;
}
