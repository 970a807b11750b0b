#include "device/PackageDigests.h"

#include "common/Log.h"
#include "common/ProcessPaths.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {
QString DigestFilePath()
{
    return g_appDataDir.isEmpty() ? QString() : g_appDataDir + QStringLiteral("/resourcedigests.json");
}

QJsonObject ReadDigests()
{
    QFile file(DigestFilePath());
    if (DigestFilePath().isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}
} // namespace

QString RecordedListMd5(const QString& modelKey) { return ReadDigests().value(modelKey).toString(); }

void RecordListMd5(const QString& modelKey, const QString& listMd5)
{
    const QString path = DigestFilePath();
    if (path.isEmpty() || modelKey.isEmpty())
        return;
    QJsonObject digests = ReadDigests();
    if (listMd5.isEmpty())
        digests.remove(modelKey);
    else
        digests.insert(modelKey, listMd5);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        LOG(WARNING) << "Cannot write " << path << ": " << file.errorString();
        return;
    }
    file.write(QJsonDocument(digests).toJson(QJsonDocument::Indented));
    if (!file.commit())
        LOG(WARNING) << "Cannot write " << path << ": " << file.errorString();
}
