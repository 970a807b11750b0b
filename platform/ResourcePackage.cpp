#include "platform/ResourcePackage.h"

#include "platform/OwnFolders.h"

#include "platform/AsciiText.h"
#include "platform/FileDescriptor.h"
#include "platform/SafeFile.h"
#include "platform/XmlElements.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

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

// A listed size: decimal digits only (blanks around them aside); -1 for anything else.
qint64 ListedSize(const QString& text)
{
    const QString sizeText = text.trimmed();
    bool numeric = !sizeText.isEmpty() && sizeText.size() <= 18;
    for (const QChar c : sizeText)
        numeric = numeric && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    const qint64 value = numeric ? sizeText.toLongLong(&numeric, 10) : -1;
    return numeric && value >= 0 ? value : -1;
}

// A package never holds folders this deep (the copies stop at the same depth).
constexpr int kMaxModeDepth = 64;

// Sets every regular file below `dirFd` to 0600, and `runFile` (relative to the package folder)
// to 0700; `where` is the path of `dirFd` relative to the package folder.
QString SetModesBelow(int dirFd, const QString& where, const QString& runFile, int depth)
{
    if (depth > kMaxModeDepth)
        return where + QStringLiteral(" is nested too deeply");
    const std::optional<QList<QByteArray>> names = NamesInFolder(dirFd);
    if (!names)
        return QStringLiteral("cannot list ") + where + QStringLiteral(": ")
               + QString::fromLocal8Bit(std::strerror(errno));
    for (const QByteArray& name : *names) {
        const QString relative = where.isEmpty() ? QFile::decodeName(name)
                                                 : where + QLatin1Char('/') + QFile::decodeName(name);
        struct stat seen {};
        if (::fstatat(dirFd, name.constData(), &seen, AT_SYMLINK_NOFOLLOW) != 0
            || !(S_ISDIR(seen.st_mode) || S_ISREG(seen.st_mode)))
            continue;
        UniqueFd fd(::openat(dirFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat st {};
        if (!fd.ok() || ::fstat(fd.get(), &st) != 0 || st.st_ino != seen.st_ino)
            return QStringLiteral("cannot open ") + relative;
        if (S_ISDIR(st.st_mode)) {
            QString error = SetModesBelow(fd.get(), relative, runFile, depth + 1);
            if (!error.isEmpty())
                return error;
            continue;
        }
        const mode_t mode = relative == runFile ? 0700 : 0600;
        if ((st.st_mode & 07777) != mode && ::fchmod(fd.get(), mode) != 0)
            return QStringLiteral("cannot set the permissions of ") + relative + QStringLiteral(": ")
                   + QString::fromLocal8Bit(std::strerror(errno));
    }
    return {};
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
    const FileRead read = ReadRegularFile(path, kMaxExtraInfoBytes);
    if (!read.ok()) {
        if (read.result != FileRead::Missing)
            qWarning("Driver list %s refused: %s", qUtf8Printable(path), qUtf8Printable(read.error));
        return false;
    }
    info = ParseExtraInfo(read.bytes);
    return true;
}

QString PackageRunFile(const PackageExtraInfo& info)
{
    const QString& name = info.driverInstaller;
    const bool plain = !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
                       && name != QLatin1String(".") && name != QLatin1String("..")
                       && std::none_of(name.begin(), name.end(),
                                       [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
    return plain ? QStringLiteral("driver/") + name : QString();
}

QString SetPackageFileModes(const QString& folder)
{
    UniqueFd dirFd(OpenFolderNoFollow(folder));
    if (!dirFd.ok())
        return QStringLiteral("cannot open ") + folder + QStringLiteral(": ")
               + QString::fromLocal8Bit(std::strerror(errno));
    // The copy's own driver list, which its check has just vouched for.
    const FileRead extra = ReadRegularFileAt(dirFd.get(), QByteArrayLiteral("extrainfo.json"), kMaxExtraInfoBytes);
    const QString runFile = extra.ok() ? PackageRunFile(ParseExtraInfo(extra.bytes)) : QString();
    return SetModesBelow(dirFd.get(), QString(), runFile, 0);
}

QString FileMd5(const QString& filePath) { return FileMd5(filePath, -1); }

QString FileMd5(const QString& filePath, qint64 maxBytes, const std::atomic<bool>* cancel)
{
    // Never blocks on a FIFO or device node put in a package folder: only a regular file is read.
    // The program's own package copies are reached from their kept folder.
    const int fd = IsInKeptFolder(filePath)
                       ? OpenFileNoFollow(filePath, O_RDONLY | O_NONBLOCK | O_NOCTTY)
                       : ::open(QFile::encodeName(filePath).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (maxBytes >= 0 && st.st_size > maxBytes)) {
        ::close(fd);
        return {};
    }
    QCryptographicHash hash(QCryptographicHash::Md5);
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    qint64 read = 0;
    bool ok = true;
    for (;;) {
        if (cancel && cancel->load()) {
            ok = false;
            break;
        }
        // A file that grows while it is hashed is refused by the one byte past its limit.
        qint64 wanted = buffer.size();
        if (maxBytes >= 0)
            wanted = std::min<qint64>(wanted, maxBytes + 1 - read);
        const ssize_t n = ::read(fd, buffer.data(), static_cast<size_t>(wanted));
        if (n == 0)
            break;
        if (n < 0 && errno == EINTR)
            continue;
        read += n;
        if (n < 0 || (maxBytes >= 0 && read > maxBytes)) {
            ok = false;
            break;
        }
        hash.addData(QByteArrayView(buffer.constData(), n));
    }
    ::close(fd);
    if (!ok)
        return {};
    return QString::fromLatin1(hash.result().toHex()).toLower();
}

PackageCheck CheckPackageFiles(const QString& folder, const QString& modelKey, const std::atomic<bool>* cancel)
{
    PackageCheck check;
    const QString listPath = folder + QStringLiteral("filelist.xml");
    const FileRead read = ReadRegularFile(listPath, kMaxFileListBytes);
    if (!read.ok()) {
        check.error = QCoreApplication::translate("ResourcePackage", "Filelist file opening failed.");
        if (read.result != FileRead::Missing)
            qWarning("File list %s refused: %s", qUtf8Printable(listPath), qUtf8Printable(read.error));
        return check;
    }
    const QByteArray& listBytes = read.bytes;
    check.listMd5 = QString::fromLatin1(QCryptographicHash::hash(listBytes, QCryptographicHash::Md5).toHex());
    const std::optional<XmlElement> root = ReadXmlDocument(QString::fromUtf8(listBytes));
    if (!root) {
        check.error = QCoreApplication::translate("ResourcePackage", "Filelist parse failed. #1");
        return check;
    }
    if (root->name != QLatin1String("filelist")) {
        check.error = QCoreApplication::translate("ResourcePackage", "Filelist parse failed. #2");
        return check;
    }
    if (!root->HasAttribute(QStringLiteral("Device"))) {
        check.error = QCoreApplication::translate("ResourcePackage", "Filelist device unknown");
        return check;
    }
    const QString device = root->Attribute(QStringLiteral("Device"));
    if (device != modelKey) {
        check.error = QCoreApplication::translate("ResourcePackage", "Filelist device error: %1 not match with %2")
                          .arg(device, modelKey);
        return check;
    }
    if (!root->HasAttribute(QStringLiteral("Version"))) {
        check.error = QCoreApplication::translate("ResourcePackage", "Filelist version unknown");
        return check;
    }
    bool numeric = false;
    const int version = root->Attribute(QStringLiteral("Version")).toInt(&numeric, 10);
    if (!numeric || version <= 0) {
        check.error = QCoreApplication::translate("ResourcePackage", "Filelist version error");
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
        if (cancel && cancel->load()) {
            check.error = QCoreApplication::translate("ResourcePackage", "Check cancelled.");
            break;
        }
        const QString listedName = name->Text();
        const QString path = ListedFilePath(folder, canonicalFolder, listedName);
        if (path.isEmpty()) {
            check.error = QCoreApplication::translate("ResourcePackage", "File miss: %1").arg(listedName);
            break;
        }
        // An unreadable file hashes to nothing, which must never match an empty listed digest;
        // nor does one longer than listed, of which no more than one byte past its size is read.
        const qint64 listedSize = ListedSize(size->Text());
        const QString digest = listedSize < 0 ? QString() : FileMd5(path, listedSize, cancel);
        if (cancel && cancel->load()) {
            check.error = QCoreApplication::translate("ResourcePackage", "Check cancelled.");
            break;
        }
        const QString listedDigest = md5->Text();
        const bool intact = !digest.isEmpty() && !listedDigest.isEmpty() && digest == listedDigest;
        if (!intact && !check.modified) {
            check.modified = true;
            check.firstModified = listedName;
        }
    }
    return check;
}

QList<ListedFile> ListedFiles(const QByteArray& fileList)
{
    QList<ListedFile> files;
    const std::optional<XmlElement> root = ReadXmlDocument(QString::fromUtf8(fileList));
    if (!root || root->name != QLatin1String("filelist"))
        return files;
    for (const XmlElement* entry : root->Descendants(QStringLiteral("file"))) {
        const XmlElement* name = entry->FirstChild(QStringLiteral("name"));
        const XmlElement* size = entry->FirstChild(QStringLiteral("size"));
        if (!name || !size || !entry->FirstChild(QStringLiteral("md5")))
            continue;
        ListedFile file;
        file.name = name->Text();
        file.size = ListedSize(size->Text());
        files << file;
    }
    return files;
}

QStringList ListedFileNames(const QByteArray& fileList)
{
    QStringList names;
    for (const ListedFile& file : ListedFiles(fileList))
        names << file.name;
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
