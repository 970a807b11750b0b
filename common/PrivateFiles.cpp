#include "common/PrivateFiles.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Through a descriptor opened without following a link: a link put at the name is left alone.
bool SetOwnMode(const QString& path, int flags, mode_t mode)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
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

bool MakeFolderPrivate(const QString& path)
{
    if (path.isEmpty())
        return false;
    if (!QDir(path).exists() && !QDir().mkpath(path))
        return false;
    return SetOwnMode(path, O_RDONLY | O_DIRECTORY, 0700);
}

bool MakeFilePrivate(const QString& path) { return SetOwnMode(path, O_RDONLY | O_CREAT | O_NONBLOCK, 0600); }
