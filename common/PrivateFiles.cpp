#include "common/PrivateFiles.h"

#include "platform/OwnFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Through a descriptor opened without following a link: a link put at the name is left alone.
bool SetOwnMode(const QString& path, int flags, mode_t mode)
{
    // Inside the program's own folders from its kept descriptor (platform/OwnFolders.h).
    const platform::FolderOf folder = platform::OpenFolderOf(path);
    if (!folder.ok()) {
        errno = folder.error != 0 ? folder.error : EACCES;
        return false;
    }
    const int fd = ::openat(folder.fd.get(), folder.name.constData(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid();
    if (ok && (st.st_mode & 07777) != mode)
        ok = ::fchmod(fd, mode) == 0;
    ::close(fd);
    return ok;
}
} // namespace

bool MakeFolderPrivate(const QString& path, QString* why)
{
    const auto fail = [why](int error) {
        if (why)
            *why = QString::fromLocal8Bit(std::strerror(error));
        return false;
    };
    if (path.isEmpty())
        return fail(ENOENT);
    if (platform::IsInKeptFolder(path)) {
        const platform::WalkedFolder folder = platform::OpenFolderPath(path, true);
        if (!folder.ok()) {
            if (!folder.refused.isEmpty()) {
                if (why)
                    *why = folder.refused;
                return false;
            }
            return fail(folder.error);
        }
        struct stat st {};
        if (::fstat(folder.fd.get(), &st) != 0 || st.st_uid != ::geteuid())
            return fail(EPERM);
        if ((st.st_mode & 07777) != 0700 && ::fchmod(folder.fd.get(), 0700) != 0)
            return fail(errno);
        return true;
    }
    if (!QDir(path).exists()) {
        // One level at a time, as mkpath does, so that the failing step's own errno is the reason.
        const QString clean = QDir::cleanPath(QDir(path).absolutePath());
        QStringList missing;
        for (QString at = clean; !at.isEmpty() && !QFileInfo::exists(at); at = QFileInfo(at).path()) {
            missing.prepend(at);
            if (at == QFileInfo(at).path())
                break;
        }
        for (const QString& level : std::as_const(missing))
            if (::mkdir(QFile::encodeName(level).constData(), 0777) != 0 && errno != EEXIST)
                return fail(errno);
    }
    errno = 0;
    if (!SetOwnMode(path, O_RDONLY | O_DIRECTORY, 0700))
        return fail(errno != 0 ? errno : EPERM);
    return true;
}

bool MakeFilePrivate(const QString& path) { return SetOwnMode(path, O_RDONLY | O_CREAT | O_NONBLOCK, 0600); }
