#include "device/PackageDigests.h"

#include "common/Log.h"
#include "common/ProcessPaths.h"
#include "common/StoredFile.h"
#include "platform/OwnFolders.h"
#include "platform/SafeFile.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringList>

namespace {
// One digest per model key: far below this even for every model there is.
constexpr qint64 kMaxFileSize = 1024 * 1024;
const QString kWhat = QStringLiteral("package digest file");

QString DigestFilePath()
{
    return g_packageDataDir.isEmpty() ? QString() : g_packageDataDir + QStringLiteral("/resourcedigests.json");
}

bool WriteDigests(const QString& path, const QJsonObject& digests)
{
    QString error;
    if (platform::WriteFileAtomically(path, QJsonDocument(digests).toJson(QJsonDocument::Indented), 0600, &error))
        return true;
    LOG(WARNING) << "Package digests not saved: " << error;
    return false;
}

struct Digests {
    QJsonObject entries;
    bool writable = true; // false: an odd file could not be moved aside and must stay as it is
};

// The recorded digests. A file that cannot be read, or holds no object, is moved aside and none
// are known; entries of the wrong type are dropped, the file is moved aside and the rest kept.
Digests ReadDigests()
{
    Digests out;
    const QString path = DigestFilePath();
    if (path.isEmpty())
        return out;
    // From the kept data folder, a regular file only and within its bound: a refused folder, a
    // link or a FIFO gives no digests, and so no package is trusted on its word.
    const platform::FileRead read = platform::ReadStoredFile(path, kMaxFileSize);
    if (read.result == platform::FileRead::Missing)
        return out;
    if (!platform::KeptFolderRefusal(path).isEmpty()) {
        LOG(WARNING) << "Package digests not read: " << read.error;
        out.writable = false;
        return out;
    }
    const auto aside = [&](const QString& why) {
        if (MoveStoredFileAside(path, kWhat, why).isEmpty())
            out.writable = false;
    };
    if (!read.ok()) {
        aside(read.error);
        return out;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(read.bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        aside(error.errorString());
        return out;
    }
    if (!doc.isObject()) {
        aside(QStringLiteral("no JSON object"));
        return out;
    }
    const QJsonObject all = doc.object();
    QStringList wrong;
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (it.value().isString())
            out.entries.insert(it.key(), it.value());
        else
            wrong << it.key();
    }
    if (!wrong.isEmpty()) {
        aside(QStringLiteral("no text digest for ") + wrong.join(QStringLiteral(", ")));
        if (out.writable)
            WriteDigests(path, out.entries);
    }
    return out;
}
} // namespace

QString RecordedListMd5(const QString& modelKey) { return ReadDigests().entries.value(modelKey).toString(); }

bool RecordListMd5(const QString& modelKey, const QString& listMd5)
{
    const QString path = DigestFilePath();
    if (path.isEmpty() || modelKey.isEmpty())
        return false;
    Digests digests = ReadDigests();
    if (!digests.writable) {
        LOG(WARNING) << "Digest of " << modelKey << " not recorded: " << path << " is left as it is";
        return false;
    }
    if (listMd5.isEmpty())
        digests.entries.remove(modelKey);
    else
        digests.entries.insert(modelKey, listMd5);
    return WriteDigests(path, digests.entries);
}
