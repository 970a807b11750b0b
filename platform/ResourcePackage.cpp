#include "platform/ResourcePackage.h"

#include "platform/AsciiText.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

namespace platform {

namespace {

QString StringOf(const QJsonObject& o, const char* key) { return o.value(QLatin1String(key)).toString(); }

// The file a listed name stands for, or empty when it is missing or lies outside the folder
// (a link pointing elsewhere included).
QString ListedFilePath(const QString& folder, const QString& canonicalFolder, const QString& name)
{
    if (!IsNameInsideFolder(name))
        return {};
    QString relative = name;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString path = folder + relative;
    const QFileInfo fi(path);
    if (!fi.exists())
        return {};
    const QString canonical = fi.canonicalFilePath();
    if (canonicalFolder.isEmpty() || !canonical.startsWith(canonicalFolder + QLatin1Char('/')))
        return {};
    return path;
}

} // namespace

bool IsValidModelKey(const QString& id) { return IsAsciiWord(id, QLatin1StringView("_-")); }

bool IsNameInsideFolder(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (n.startsWith(QLatin1Char('/')) || QDir::isAbsolutePath(n))
        return false;
    if (n.size() >= 2 && n.at(1) == QLatin1Char(':')) // a drive letter
        return false;
    return !n.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

PackageExtraInfo ParseExtraInfo(const QByteArray& text)
{
    PackageExtraInfo info;
    const QJsonObject o = QJsonDocument::fromJson(text).object();
    for (const QJsonValue& v : o.value(QStringLiteral("drivers")).toArray()) {
        if (!v.isObject())
            continue;
        const QJsonObject d = v.toObject();
        PackageDriver driver;
        driver.finename = StringOf(d, "finename");
        driver.path = StringOf(d, "path");
        driver.provider = StringOf(d, "provider");
        driver.version = StringOf(d, "version");
        driver.guid = QUuid::fromString(StringOf(d, "guid"));
        info.drivers.append(driver);
    }
    info.hasInstaller = o.contains(QStringLiteral("driver_installer"));
    info.driverInstaller = StringOf(o, "driver_installer");
    return info;
}

bool ReadExtraInfo(const QString& path, PackageExtraInfo& info)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    info = ParseExtraInfo(file.readAll());
    return true;
}

QString FileMd5(const QString& filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex()).toLower();
}

PackageCheck CheckPackageFiles(const QString& folder, const QString& modelKey)
{
    PackageCheck check;
    QFile file(folder + QStringLiteral("filelist.xml"));
    if (!file.open(QIODevice::ReadOnly)) {
        check.error = QStringLiteral("Filelist file opening failed.");
        return check;
    }
    const QByteArray listBytes = file.readAll();
    check.listMd5 = QString::fromLatin1(QCryptographicHash::hash(listBytes, QCryptographicHash::Md5).toHex());
    QDomDocument doc;
    if (!doc.setContent(QString::fromUtf8(listBytes))) {
        check.error = QStringLiteral("Filelist parse failed. #1");
        return check;
    }
    const QDomElement root = doc.documentElement();
    if (root.tagName() != QLatin1String("filelist")) {
        check.error = QStringLiteral("Filelist parse failed. #2");
        return check;
    }
    if (!root.hasAttribute(QStringLiteral("Device"))) {
        check.error = QStringLiteral("Filelist device unknown");
        return check;
    }
    const QString device = root.attribute(QStringLiteral("Device"));
    if (device != modelKey) {
        check.error = QStringLiteral("Filelist device error: ") + device + QStringLiteral(" not match with ")
                      + modelKey;
        return check;
    }
    if (!root.hasAttribute(QStringLiteral("Version"))) {
        check.error = QStringLiteral("Filelist version unknown");
        return check;
    }
    bool numeric = false;
    const int version = root.attribute(QStringLiteral("Version")).toInt(&numeric, 10);
    if (!numeric || version <= 0) {
        check.error = QStringLiteral("Filelist version error");
        return check;
    }
    check.version = version;

    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QDomNodeList entries = root.elementsByTagName(QStringLiteral("file"));
    for (int k = 0; k < entries.size(); ++k) {
        const QDomElement entry = entries.at(k).toElement();
        const QDomElement name = entry.firstChildElement(QStringLiteral("name"));
        const QDomElement size = entry.firstChildElement(QStringLiteral("size"));
        const QDomElement md5 = entry.firstChildElement(QStringLiteral("md5"));
        if (name.isNull() || size.isNull() || md5.isNull())
            continue;
        const QString path = ListedFilePath(folder, canonicalFolder, name.text());
        if (path.isEmpty()) {
            check.error = QStringLiteral("File miss: ") + name.text();
            break;
        }
        // An unreadable file hashes to nothing, which must never match an empty listed digest.
        const QString digest = FileMd5(path);
        const bool intact = !digest.isEmpty() && !md5.text().isEmpty() && digest == md5.text();
        if (!intact && !check.modified) {
            check.modified = true;
            check.firstModified = name.text();
        }
    }
    return check;
}

QStringList ListedFileNames(const QByteArray& fileList)
{
    QStringList names;
    QDomDocument doc;
    if (!doc.setContent(QString::fromUtf8(fileList)) || doc.documentElement().tagName() != QLatin1String("filelist"))
        return names;
    const QDomNodeList entries = doc.documentElement().elementsByTagName(QStringLiteral("file"));
    for (int k = 0; k < entries.size(); ++k) {
        const QDomElement entry = entries.at(k).toElement();
        const QDomElement name = entry.firstChildElement(QStringLiteral("name"));
        if (name.isNull() || entry.firstChildElement(QStringLiteral("size")).isNull()
            || entry.firstChildElement(QStringLiteral("md5")).isNull())
            continue;
        names << name.text();
    }
    return names;
}

QString PackageUnfitForInstall(const QString& folder, const QString& modelKey)
{
    const QString listPath = folder + QStringLiteral("filelist.xml");
    if (!QFileInfo::exists(listPath))
        return QStringLiteral("Cannot find: ") + listPath;
    const PackageCheck check = CheckPackageFiles(folder, modelKey);
    if (!check.error.isEmpty())
        return check.error;
    if (check.modified)
        return QStringLiteral("File modified: ") + check.firstModified;
    return {};
}

} // namespace platform
