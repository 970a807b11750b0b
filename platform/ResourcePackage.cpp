#include "platform/ResourcePackage.h"

#include "platform/AsciiText.h"
#include "platform/XmlElements.h"

#include <QCryptographicHash>
#include <QDir>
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
    const std::optional<XmlElement> root = ReadXmlDocument(QString::fromUtf8(listBytes));
    if (!root) {
        check.error = QStringLiteral("Filelist parse failed. #1");
        return check;
    }
    if (root->name != QLatin1String("filelist")) {
        check.error = QStringLiteral("Filelist parse failed. #2");
        return check;
    }
    if (!root->HasAttribute(QStringLiteral("Device"))) {
        check.error = QStringLiteral("Filelist device unknown");
        return check;
    }
    const QString device = root->Attribute(QStringLiteral("Device"));
    if (device != modelKey) {
        check.error = QStringLiteral("Filelist device error: ") + device + QStringLiteral(" not match with ")
                      + modelKey;
        return check;
    }
    if (!root->HasAttribute(QStringLiteral("Version"))) {
        check.error = QStringLiteral("Filelist version unknown");
        return check;
    }
    bool numeric = false;
    const int version = root->Attribute(QStringLiteral("Version")).toInt(&numeric, 10);
    if (!numeric || version <= 0) {
        check.error = QStringLiteral("Filelist version error");
        return check;
    }
    check.version = version;

    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    for (const XmlElement* entry : root->Descendants(QStringLiteral("file"))) {
        const XmlElement* name = entry->FirstChild(QStringLiteral("name"));
        const XmlElement* size = entry->FirstChild(QStringLiteral("size"));
        const XmlElement* md5 = entry->FirstChild(QStringLiteral("md5"));
        if (!name || !size || !md5)
            continue;
        const QString listedName = name->Text();
        const QString path = ListedFilePath(folder, canonicalFolder, listedName);
        if (path.isEmpty()) {
            check.error = QStringLiteral("File miss: ") + listedName;
            break;
        }
        // An unreadable file hashes to nothing, which must never match an empty listed digest.
        const QString digest = FileMd5(path);
        const QString listedDigest = md5->Text();
        const bool intact = !digest.isEmpty() && !listedDigest.isEmpty() && digest == listedDigest;
        if (!intact && !check.modified) {
            check.modified = true;
            check.firstModified = listedName;
        }
    }
    return check;
}

QStringList ListedFileNames(const QByteArray& fileList)
{
    QStringList names;
    const std::optional<XmlElement> root = ReadXmlDocument(QString::fromUtf8(fileList));
    if (!root || root->name != QLatin1String("filelist"))
        return names;
    for (const XmlElement* entry : root->Descendants(QStringLiteral("file"))) {
        const XmlElement* name = entry->FirstChild(QStringLiteral("name"));
        if (name && entry->FirstChild(QStringLiteral("size")) && entry->FirstChild(QStringLiteral("md5")))
            names << name->Text();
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
