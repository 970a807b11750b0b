#pragma once
// The descriptor primitives of every careful file walk: a descriptor closed with its owner, and
// the names of a folder open by descriptor. Both are used with the *at calls, which never follow
// a link swapped in for a folder on the way.
#include <QByteArray>
#include <QList>

#include <functional>
#include <optional>

namespace platform {

// Owns a descriptor and closes it when it goes (-1: none).
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd&& other) noexcept : m_fd(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return m_fd; }
    bool ok() const { return m_fd >= 0; }
    // Gives the descriptor up without closing it.
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    // Closes the descriptor held and holds `fd`.
    void reset(int fd = -1);

private:
    int m_fd = -1;
};

// Every name in the folder open at `dirFd` ("." and ".." left out), read through a duplicate so
// that `dirFd` stays open. Empty when the folder cannot be listed (errno says why).
std::optional<QList<QByteArray>> NamesInFolder(int dirFd);

// What one bounded look into a folder saw: the names `keep` accepted, how many entries were read,
// and whether the folder holds more than that. In a folder others can write, the work of a walk
// must not grow with what they put there.
struct FolderScan {
    QList<QByteArray> names;
    qsizetype read = 0;
    bool more = false;
};
// Reads at most `maxRead` names of the folder open at `dirFd`, in the file system's own order (no
// sorting, nothing looked up but the names), keeping those `keep` accepts (all when it is empty).
// Empty when the folder cannot be listed (errno says why).
std::optional<FolderScan> ScanFolder(int dirFd, qsizetype maxRead, const std::function<bool(const char*)>& keep = {});

} // namespace platform
