#include "profiles/StoreFolderVfs.h"

#include <QMutex>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kVfsName[] = "arvelo-folder";
constexpr char kPrefix[] = "/proc/self/fd/";

// The folders bound, by descriptor, with the folder each stood for when bound: a number reused
// for another open file is not taken for it.
QMutex g_foldersMutex;
std::map<int, std::pair<dev_t, ino_t>> g_folders;

sqlite3_vfs* g_unix = nullptr;
sqlite3_vfs g_vfs{};

// A name of ours: the bound folder's descriptor and a single name in it.
bool Parse(const char* path, int& folder, QByteArray& name)
{
    if (!path || std::strncmp(path, kPrefix, sizeof kPrefix - 1) != 0)
        return false;
    const char* at = path + sizeof kPrefix - 1;
    char* end = nullptr;
    errno = 0;
    const long fd = std::strtol(at, &end, 10);
    if (errno != 0 || end == at || *end != '/' || fd < 0 || fd > 1 << 24)
        return false;
    name = QByteArray(end + 1);
    if (name.isEmpty() || name.contains('/') || name == "." || name == "..")
        return false;
    const QMutexLocker lock(&g_foldersMutex);
    const auto it = g_folders.find(int(fd));
    struct stat st {};
    if (it == g_folders.end() || ::fstat(int(fd), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_dev != it->second.first
        || st.st_ino != it->second.second)
        return false;
    folder = int(fd);
    return true;
}

// The unix layer opens the file by its "open" call: while a file of ours is being opened there,
// that call hands it the descriptor opened from the folder, for that very name only.
thread_local int t_pendingFd = -1;
thread_local const char* t_pendingName = nullptr;
sqlite3_syscall_ptr g_realOpen = nullptr;

int OpenCall(const char* path, int flags, int mode)
{
    if (t_pendingFd >= 0 && t_pendingName && path && std::strcmp(path, t_pendingName) == 0) {
        t_pendingName = nullptr;
        return std::exchange(t_pendingFd, -1);
    }
    return reinterpret_cast<int (*)(const char*, int, int)>(g_realOpen)(path, flags, mode);
}

int Open(sqlite3_vfs*, sqlite3_filename zName, sqlite3_file* file, int flags, int* outFlags)
{
    // Temporary files have no name: the unix layer makes and removes them itself.
    if (!zName)
        return g_unix->xOpen(g_unix, zName, file, flags, outFlags);
    int folder = -1;
    QByteArray name;
    if (!Parse(zName, folder, name))
        return SQLITE_CANTOPEN;
    int access = (flags & SQLITE_OPEN_READWRITE) ? O_RDWR : O_RDONLY;
    if (flags & SQLITE_OPEN_CREATE)
        access |= O_CREAT;
    if (flags & SQLITE_OPEN_EXCLUSIVE)
        access |= O_EXCL;
    // Never through a link, never blocking on a FIFO.
    const int common = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    int fd = ::openat(folder, name.constData(), access | common, 0600);
    if (fd < 0 && (errno == EACCES || errno == EROFS) && (flags & SQLITE_OPEN_READWRITE)) {
        fd = ::openat(folder, name.constData(), O_RDONLY | common);
        if (fd >= 0)
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE))
                    | SQLITE_OPEN_READONLY;
    }
    if (fd < 0)
        return SQLITE_CANTOPEN;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1
        || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return SQLITE_CANTOPEN;
    }
    if (flags & SQLITE_OPEN_DELETEONCLOSE) {
        ::unlinkat(folder, name.constData(), 0);
        flags &= ~SQLITE_OPEN_DELETEONCLOSE;
    }
    t_pendingFd = fd;
    t_pendingName = zName;
    const int rc = g_unix->xOpen(g_unix, zName, file, flags, outFlags);
    // The unix layer may take a descriptor it kept for the same file instead.
    if (t_pendingFd >= 0)
        ::close(std::exchange(t_pendingFd, -1));
    t_pendingName = nullptr;
    return rc;
}

int Delete(sqlite3_vfs*, const char* zName, int syncDir)
{
    int folder = -1;
    QByteArray name;
    if (!Parse(zName, folder, name))
        return SQLITE_IOERR_DELETE;
    if (::unlinkat(folder, name.constData(), 0) != 0)
        return errno == ENOENT ? SQLITE_IOERR_DELETE_NOENT : SQLITE_IOERR_DELETE;
    if (syncDir && ::fsync(folder) != 0 && errno != EBADF && errno != EINVAL)
        return SQLITE_IOERR_DIR_FSYNC;
    return SQLITE_OK;
}

int Access(sqlite3_vfs*, const char* zName, int flags, int* result)
{
    *result = 0;
    int folder = -1;
    QByteArray name;
    if (!Parse(zName, folder, name))
        return SQLITE_OK;
    struct stat st {};
    if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return SQLITE_OK;
    if (flags == SQLITE_ACCESS_EXISTS) {
        // An empty journal counts as none, as the unix layer has it.
        *result = !S_ISREG(st.st_mode) || st.st_size > 0;
        return SQLITE_OK;
    }
    *result = S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & S_IRUSR)
              && (flags != SQLITE_ACCESS_READWRITE || (st.st_mode & S_IWUSR));
    return SQLITE_OK;
}

// The name stays as it is: resolving it is what led SQLite to the folder's path.
int FullPathname(sqlite3_vfs*, const char* zName, int nOut, char* zOut)
{
    int folder = -1;
    QByteArray name;
    if (!Parse(zName, folder, name) || int(std::strlen(zName)) >= nOut)
        return SQLITE_CANTOPEN;
    std::memcpy(zOut, zName, std::strlen(zName) + 1);
    return SQLITE_OK;
}

bool Register()
{
    static std::once_flag once;
    static bool registered = false;
    std::call_once(once, [] {
        g_unix = sqlite3_vfs_find("unix");
        if (!g_unix || g_unix->iVersion < 3 || !g_unix->xGetSystemCall)
            return;
        g_realOpen = g_unix->xGetSystemCall(g_unix, "open");
        if (!g_realOpen
            || g_unix->xSetSystemCall(g_unix, "open", reinterpret_cast<sqlite3_syscall_ptr>(&OpenCall)) != SQLITE_OK)
            return;
        g_vfs = *g_unix;
        g_vfs.pNext = nullptr;
        g_vfs.zName = kVfsName;
        g_vfs.pAppData = nullptr;
        g_vfs.xOpen = Open;
        g_vfs.xDelete = Delete;
        g_vfs.xAccess = Access;
        g_vfs.xFullPathname = FullPathname;
        registered = sqlite3_vfs_register(&g_vfs, 0) == SQLITE_OK;
    });
    return registered;
}

} // namespace

QString StoreNameInFolder(const platform::UniqueFd& folder, const QByteArray& name)
{
    struct stat st {};
    if (!folder.ok() || !Register() || ::fstat(folder.get(), &st) != 0 || !S_ISDIR(st.st_mode))
        return {};
    {
        const QMutexLocker lock(&g_foldersMutex);
        g_folders[folder.get()] = {st.st_dev, st.st_ino};
    }
    return QStringLiteral("file:%1%2/%3?vfs=%4")
        .arg(QLatin1String(kPrefix))
        .arg(folder.get())
        .arg(QString::fromLatin1(name), QLatin1String(kVfsName));
}

void ReleaseStoreFolder(int folderFd)
{
    const QMutexLocker lock(&g_foldersMutex);
    g_folders.erase(folderFd);
}
