#include "platform/FileDescriptor.h"

#include <cerrno>
#include <limits>

#include <dirent.h>
#include <unistd.h>

namespace platform {

void UniqueFd::reset(int fd)
{
    if (m_fd >= 0 && m_fd != fd)
        ::close(m_fd);
    m_fd = fd;
}

namespace {
DIR* OpenListing(int dirFd)
{
    const int listFd = ::dup(dirFd);
    if (listFd < 0)
        return nullptr;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        const int error = errno;
        ::close(listFd);
        errno = error;
    }
    return dir;
}

bool IsDotName(const char* name) { return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)); }
} // namespace

std::optional<FolderScan> ScanFolder(int dirFd, qsizetype maxRead, const std::function<bool(const char*)>& keep)
{
    DIR* dir = OpenListing(dirFd);
    if (!dir)
        return std::nullopt;
    // The duplicate shares the position of dirFd: start at the beginning whatever was read before.
    ::rewinddir(dir);
    FolderScan scan;
    errno = 0;
    while (const dirent* e = ::readdir(dir)) {
        if (!IsDotName(e->d_name)) {
            if (scan.read >= maxRead) {
                scan.more = true;
                break;
            }
            ++scan.read;
            if (!keep || keep(e->d_name))
                scan.names.append(QByteArray(e->d_name));
        }
        errno = 0;
    }
    const int error = errno;
    ::closedir(dir);
    if (error != 0) {
        errno = error;
        return std::nullopt;
    }
    return scan;
}

std::optional<QList<QByteArray>> NamesInFolder(int dirFd)
{
    std::optional<FolderScan> scan = ScanFolder(dirFd, std::numeric_limits<qsizetype>::max());
    if (!scan)
        return std::nullopt;
    return std::move(scan->names);
}

} // namespace platform
