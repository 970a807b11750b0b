#include "Calvenor/UserFolder.h"

#include "Calvenor/CalvenorPaths.h"
#include "Calvenor/CalvenorText.h"
#include "Calvenor/UserChild.h"
#include "common/Log.h"
#include "platform/FileDescriptor.h"
#include "platform/PackageFolder.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr qint64 kMaxDigestFileSize = 1024 * 1024;

platform::FileRead Refused(platform::FileRead::Result result, const QString& error)
{
    platform::FileRead read;
    read.result = result;
    read.error = error;
    return read;
}
} // namespace

platform::WalkedFolder OpenUserDataFolder(bool create) { return platform::OpenOwnFolder(UserDataFolder(), create); }

bool CannotEnter(const platform::WalkedFolder& walked) { return walked.refused.isEmpty() && walked.error == EACCES; }

QString CannotEnterText(const platform::WalkedFolder& walked)
{
    return QStringLiteral("the installer cannot enter the home folder: %1 cannot be entered with the user's own "
                          "rights (%2)")
        .arg(walked.path, walked.Why());
}

platform::FileRead ReadOwnFileAt(int dirFd, const QByteArray& name, qint64 maxBytes)
{
    using platform::FileRead;
    platform::UniqueFd file(
        ::openat(dirFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.ok()) {
        if (errno == ENOENT)
            return Refused(FileRead::Missing, QStringLiteral("missing"));
        if (errno == ELOOP)
            return Refused(FileRead::NotRegular, QStringLiteral("a link"));
        return Refused(FileRead::Failed, QStringLiteral("unreadable: ") + ErrnoText());
    }
    struct stat st {};
    if (::fstat(file.get(), &st) != 0)
        return Refused(FileRead::Failed, QStringLiteral("unreadable: ") + ErrnoText());
    if (!S_ISREG(st.st_mode))
        return Refused(FileRead::NotRegular, QStringLiteral("no regular file"));
    if (st.st_uid != ::geteuid())
        return Refused(FileRead::NotRegular, QStringLiteral("another user's file"));
    // Judged as the walk judges the folders it reaches.
    if (!platform::UsersAlone(st))
        return Refused(FileRead::NotRegular, QStringLiteral("writable by other users"));
    // The descriptor judged is the one read, within the bound, as the careful reader reads.
    return platform::ReadOpenedFile(file.release(), 0, maxBytes);
}

QByteArray PackFileRead(const platform::FileRead& read)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << qint32(read.result) << read.error << read.bytes;
    return bytes;
}

platform::FileRead UnpackFileRead(const QByteArray& bytes)
{
    QDataStream in(bytes);
    qint32 result = platform::FileRead::Failed;
    platform::FileRead read;
    in >> result >> read.error >> read.bytes;
    if (in.status() != QDataStream::Ok || result < platform::FileRead::Ok || result > platform::FileRead::Failed)
        return Refused(platform::FileRead::Failed, QStringLiteral("unreadable: no whole answer"));
    read.result = static_cast<platform::FileRead::Result>(result);
    return read;
}

RecordedDigests ReadRecordedDigests()
{
    RecordedDigests out;
    const QString where = QDir::cleanPath(UserDataFolder()) + QStringLiteral("/resourcedigests.json");
    QString why;
    const std::optional<UserReply> reply = AsUser(
        [] {
            UserReply r;
            const platform::WalkedFolder data = OpenUserDataFolder(false);
            QDataStream out(&r.bytes, QIODevice::WriteOnly);
            if (!data.ok()) {
                out << false << CannotEnter(data) << (CannotEnter(data) ? CannotEnterText(data) : data.Why())
                    << QByteArray();
                return r;
            }
            out << true << false << QString()
                << PackFileRead(ReadOwnFileAt(data.fd.get(), "resourcedigests.json", kMaxDigestFileSize));
            return r;
        },
        &why);
    if (!reply) {
        out.problem = why;
        return out;
    }
    QDataStream in(reply->bytes);
    bool walked = false;
    QString text;
    QByteArray packed;
    in >> walked >> out.unreachable >> text >> packed;
    if (in.status() != QDataStream::Ok) {
        out.problem = QStringLiteral("no whole answer from the work with the user's rights");
        return out;
    }
    if (!walked) {
        out.problem = text;
        return out;
    }
    const platform::FileRead read = UnpackFileRead(packed);
    if (!read.ok()) {
        out.problem = where + QStringLiteral(" is ") + read.error;
        return out;
    }
    return ParseRecordedDigests(read.bytes, where);
}

RecordedDigests ParseRecordedDigests(const QByteArray& bytes, const QString& where)
{
    RecordedDigests out;
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject()) {
        out.problem = where + QStringLiteral(" holds no digest record");
        return out;
    }
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString md5 = it.value().toString();
        if (IsMd5Text(md5))
            out.digests.insert(it.key(), md5);
    }
    return out;
}

void RemoveUserDataFolder()
{
    const QString folder = QDir::cleanPath(UserDataFolder());
    QString why;
    const std::optional<UserReply> reply = AsUser(
        [&folder] {
            UserReply r;
            // From the folder that holds it, reached the user's own way: only the link goes where
            // the data folder is one, and nothing is removed through a way someone else can change.
            const platform::WalkedFolder parent = platform::OpenOwnFolder(QFileInfo(folder).absolutePath(), false);
            if (!parent.ok()) {
                if (!parent.refused.isEmpty() || parent.error != ENOENT)
                    r.bytes = parent.Why().toUtf8();
                return r;
            }
            platform::RemoveTreeAt(parent.fd.get(), QFile::encodeName(QFileInfo(folder).fileName()));
            return r;
        },
        &why);
    if (!reply)
        LOG(WARNING) << "App data folder not removed: " << OneLine(folder) << ": " << why;
    else if (!reply->bytes.isEmpty())
        LOG(WARNING) << "App data folder not removed: " << OneLine(QString::fromUtf8(reply->bytes));
}
