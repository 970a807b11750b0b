#pragma once
// A small file system of its own that a test fills to the last byte: a tmpfs mounted in a mount
// namespace of this process's main thread alone, so nothing is ever mounted on the machine, not
// even when the test crashes. Only root can mount (CI runs the suites as root); without root,
// Unavailable() says why and the test skips. Header only: the platform suites link no support.
#include "platform/SafeFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace fulldisk {

// Why a full file system cannot be made here; empty when it can.
inline QString Unavailable()
{
    if (::geteuid() != 0)
        return QStringLiteral("mounting a small file system needs root (CI runs the suites as root)");
    // The namespace is made once; what this thread mounts then stays within it.
    static const QString failure = [] {
        if (::unshare(CLONE_NEWNS) != 0)
            return QStringLiteral("no mount namespace of its own: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return QStringLiteral("mounts cannot be made private: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return QString();
    }();
    return failure;
}

// A tmpfs of `bytes` over `folder` (made when missing) while it lives. Call Unavailable() first.
class Disk {
public:
    explicit Disk(const QString& folder, qint64 bytes = 512 * 1024) : m_folder(QDir::cleanPath(folder))
    {
        QDir().mkpath(m_folder);
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
        if (::mount("arvelo-full", QFile::encodeName(m_folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    options.constData())
            != 0)
            m_error = QStringLiteral("cannot mount a tmpfs at %1: %2")
                          .arg(m_folder, QString::fromLocal8Bit(std::strerror(errno)));
        else
            m_mounted = true;
    }
    ~Disk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    Disk(const Disk&) = delete;
    Disk& operator=(const Disk&) = delete;

    // Empty when mounted.
    QString Error() const { return m_error; }
    QString Folder() const { return m_folder; }

    // Takes every byte left with one file: the next write of a byte fails with ENOSPC.
    bool Fill()
    {
        const int fd = ::open(QFile::encodeName(FillerPath()).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                              0600);
        if (fd < 0)
            return false;
        static const QByteArray chunk(64 * 1024, 'f');
        qsizetype piece = chunk.size();
        for (;;) {
            const ssize_t n = ::write(fd, chunk.constData(), static_cast<size_t>(piece));
            if (n > 0)
                continue;
            if (n < 0 && errno == EINTR)
                continue;
            if (piece == 1)
                break;
            piece = 1; // the last pages, byte by byte
        }
        ::close(fd);
        return true;
    }
    // Gives the space back.
    void Free() { QFile::remove(FillerPath()); }
    // Nothing can be written there any more, not even by root.
    bool MakeReadOnly()
    {
        return ::mount(nullptr, QFile::encodeName(m_folder).constData(), nullptr,
                       MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr)
               == 0;
    }

    // Every entry below the folder but the filler, hidden ones included, relative to it.
    QStringList Entries() const
    {
        QStringList out;
        Collect(m_folder, QString(), out);
        out.removeAll(FillerName());
        out.sort();
        return out;
    }

private:
    static QString FillerName() { return QStringLiteral("zz-filler"); }
    QString FillerPath() const { return m_folder + QLatin1Char('/') + FillerName(); }
    static void Collect(const QString& base, const QString& prefix, QStringList& out)
    {
        const QDir dir(base + QLatin1Char('/') + prefix);
        for (const QFileInfo& e :
             dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            const QString name = prefix.isEmpty() ? e.fileName() : prefix + QLatin1Char('/') + e.fileName();
            if (e.isDir() && !e.isSymLink())
                Collect(base, name, out);
            else
                out << name;
        }
    }

    QString m_folder;
    QString m_error;
    bool m_mounted = false;
};

inline QString& FailingTargetName()
{
    static QString name;
    return name;
}

// Every write the stored-file writer makes for a file named `name` fails with ENOSPC, as on a
// full disk; the writer's other files (a download beside it) are written as usual. An empty name
// ends it. The main thread's writes only, as the writers run there.
inline void FailWritesOf(const QString& name)
{
    FailingTargetName() = name;
    if (name.isEmpty()) {
        platform::SetWriteFunctionForTests(nullptr);
        return;
    }
    platform::SetWriteFunctionForTests([](int fd, const void* data, size_t size) -> ssize_t {
        char target[4096];
        const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
        const ssize_t length = ::readlink(link.constData(), target, sizeof target - 1);
        if (length > 0) {
            const QString fileName = QFileInfo(QFile::decodeName(QByteArray(target, length))).fileName();
            QStringView written;
            if (platform::IsWriterTemporaryName(fileName, &written) && written == FailingTargetName()) {
                errno = ENOSPC;
                return -1;
            }
        }
        return ::write(fd, data, size);
    });
}

// A stored file's write that cannot succeed, one of two ways: "write error" (every write of the
// stored-file writer fails with ENOSPC, through its test hook; no root needed) or "full file
// system" (a tmpfs at the folder, filled once the old files are in place). The test puts its old
// files into Folder(), then Arm()s, then writes; NewEntries() names what the write left.
class FailingWrites {
public:
    static constexpr const char* kWriteError = "write error";
    static constexpr const char* kFullFileSystem = "full file system";

    FailingWrites(const QString& way, const QString& folder) : m_folder(QDir::cleanPath(folder))
    {
        if (way == QLatin1String(kFullFileSystem)) {
            m_skip = Unavailable();
            if (!m_skip.isEmpty())
                return;
            m_disk = std::make_unique<Disk>(m_folder);
            m_error = m_disk->Error();
        } else {
            QDir().mkpath(m_folder);
        }
    }
    ~FailingWrites() { Disarm(); }
    FailingWrites(const FailingWrites&) = delete;
    FailingWrites& operator=(const FailingWrites&) = delete;

    // Not empty: the test skips with this reason.
    QString Skip() const { return m_skip; }
    // Not empty: the folder could not be prepared.
    QString Error() const { return m_error; }
    QString Folder() const { return m_folder; }

    bool Arm()
    {
        m_before = AllEntries();
        if (m_disk)
            return m_disk->Fill();
        platform::SetWriteFunctionForTests([](int, const void*, size_t) -> ssize_t {
            errno = ENOSPC;
            return -1;
        });
        return true;
    }
    void Disarm()
    {
        if (m_disk)
            m_disk->Free();
        else
            platform::SetWriteFunctionForTests(nullptr);
    }
    // What is below the folder now and was not at Arm() (the filler aside).
    QStringList NewEntries() const
    {
        QStringList now = AllEntries();
        for (const QString& name : m_before)
            now.removeAll(name);
        return now;
    }

private:
    QStringList AllEntries() const
    {
        QStringList out;
        Collect(m_folder, QString(), out);
        out.removeAll(QStringLiteral("zz-filler"));
        out.sort();
        return out;
    }
    static void Collect(const QString& base, const QString& prefix, QStringList& out)
    {
        const QDir dir(prefix.isEmpty() ? base : base + QLatin1Char('/') + prefix);
        for (const QFileInfo& e :
             dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            const QString name = prefix.isEmpty() ? e.fileName() : prefix + QLatin1Char('/') + e.fileName();
            out << name;
            if (e.isDir() && !e.isSymLink())
                Collect(base, name, out);
        }
    }

    QString m_folder;
    QString m_skip;
    QString m_error;
    std::unique_ptr<Disk> m_disk;
    QStringList m_before;
};

} // namespace fulldisk
