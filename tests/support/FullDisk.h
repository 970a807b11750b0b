#pragma once
// A small file system of its own that a test fills to the last byte: a tmpfs mounted in a mount
// namespace of this process's main thread alone, so nothing is ever mounted on the machine, not
// even when the test crashes. Only root can mount (CI runs the suites as root); without root,
// Unavailable() says why and the test skips. Header only: the platform suites link no support.
#include "platform/OwnFolders.h"
#include "platform/SafeFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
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

// A tmpfs of `bytes` over `folder` (made when missing) while it lives; or with Kind::Fat a FAT
// file system there (no hard links, no modes: a USB stick, a Windows partition), an image made
// with mkfs.vfat beside the folder and mounted by the kernel where it has FAT, else by fusefat.
// Call Unavailable() first; with Kind::Fat, Skip() then says why it cannot be had here.
class Disk {
public:
    enum class Kind { Tmpfs, Fat };
    explicit Disk(const QString& folder, qint64 bytes = 512 * 1024, Kind kind = Kind::Tmpfs)
        : m_folder(QDir::cleanPath(folder))
    {
        QDir().mkpath(m_folder);
        if (kind == Kind::Fat) {
            MountFat(bytes);
            return;
        }
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
        if (::mount("arvelo-full", QFile::encodeName(m_folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    options.constData())
            != 0)
            m_error = QStringLiteral("cannot mount a tmpfs at %1: %2")
                          .arg(m_folder, QString::fromLocal8Bit(std::strerror(errno)));
        else
            m_mounted = true;
        Rekeep();
    }
    ~Disk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
        Rekeep();
        if (!m_image.isEmpty())
            QFile::remove(m_image);
    }
    Disk(const Disk&) = delete;
    Disk& operator=(const Disk&) = delete;

    // Not empty: this kind of file system cannot be had here (the test skips with this reason).
    QString Skip() const { return m_skip; }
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
            piece /= 2; // the last blocks, in ever smaller pieces
        }
        ::close(fd);
        return true;
    }
    // After Fill: gives `bytes` of it back (a disk nearly full).
    bool LeaveFree(qint64 bytes)
    {
        QFile filler(FillerPath());
        return filler.size() >= bytes && filler.resize(filler.size() - bytes);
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
    // The program holds its folders open from their first use: the kept folder that holds one a
    // test mounts over (or unmounts) is opened again, as the next start would open it. The folder
    // itself is not kept apart from it (the next start would not), so that once the file system
    // is gone it is made again where the program makes it.
    void Rekeep() const
    {
        if (!platform::KeepHoldingFolderAgain(m_folder) && platform::IsInKeptFolder(m_folder))
            platform::KeepOwnFolder(m_folder, false); // claimed, not open yet
    }
    void MountFat(qint64 bytes)
    {
        const QString mkfs = QStandardPaths::findExecutable(QStringLiteral("mkfs.vfat"), {"/usr/sbin", "/sbin"});
        if (mkfs.isEmpty()) {
            m_skip = QStringLiteral("mkfs.vfat is not installed (dosfstools)");
            return;
        }
        m_image = m_folder + QStringLiteral(".img");
        QFile image(m_image);
        if (!image.open(QIODevice::WriteOnly) || !image.resize(bytes)) {
            m_error = QStringLiteral("cannot make the image %1").arg(m_image);
            return;
        }
        image.close();
        if (Run(mkfs, {m_image}) != 0) {
            m_error = QStringLiteral("mkfs.vfat failed on %1").arg(m_image);
            return;
        }
        // The mounting programs run in this thread's namespace, so their mounts stay in it.
        if (Run(QStringLiteral("mount"), {"-t", "vfat", "-o", "loop", m_image, m_folder}) == 0) {
            m_mounted = true;
            Rekeep();
            return;
        }
        const QString fuse = QStandardPaths::findExecutable(QStringLiteral("fusefat"));
        if (fuse.isEmpty()) {
            m_skip = QStringLiteral("the kernel mounts no FAT here and fusefat is not installed");
            return;
        }
        if (Run(fuse, {"-o", "rw+", m_image, m_folder}) != 0) {
            m_skip = QStringLiteral("neither the kernel nor fusefat mounts a FAT image here");
            return;
        }
        m_mounted = true;
        // fusefat answers once mounted; the folder is then on a device of its own.
        struct stat folder {};
        struct stat parent {};
        for (int i = 0; i < 100; ++i) {
            if (::stat(QFile::encodeName(m_folder).constData(), &folder) == 0
                && ::stat(QFile::encodeName(m_folder + "/..").constData(), &parent) == 0
                && folder.st_dev != parent.st_dev) {
                Rekeep();
                return;
            }
            ::usleep(20 * 1000);
        }
        m_error = QStringLiteral("fusefat did not mount %1").arg(m_folder);
    }
    static int Run(const QString& program, const QStringList& args)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, args);
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
            return -1;
        return p.exitCode();
    }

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
    QString m_image;
    QString m_skip;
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
