#pragma once
#include <QString>
#include <QtGlobal>

// The copy of one device's resource package that an installation runs from. The package folder
// under the data root may be writable by other users; the copy lies in a fresh folder that only
// this process's user can enter (mkdtemp, mode 0700), so nothing another user does to the
// package after the copy was checked reaches the installation.
class StagedPackage {
public:
    StagedPackage() = default;
    StagedPackage(const StagedPackage&) = delete;
    StagedPackage& operator=(const StagedPackage&) = delete;
    // Removes the copy.
    ~StagedPackage();

    // Copies `sourceFolder` (ends in "/")'s filelist.xml and every file it lists into a fresh
    // folder and checks the copy: the copied list's MD5 must equal `expectedListMd5` (what the
    // caller recorded when the package was downloaded, never read from the package folder), and
    // every copied file must match its listed MD5. Only regular files are copied, none through a
    // link; a file larger than its listed size, a package whose listed sizes exceed
    // MaxPackageBytes() or the free space of the copy's folder, is refused before more than the
    // listed size (and one byte) of any file was copied. False with Error() set when the copy cannot be made or does
    // not hold.
    bool Stage(const QString& sourceFolder, const QString& modelKey, const QString& expectedListMd5);

    // The resource folder of the copy ("<fresh folder>/"): the package lies in ResourceDir() + id.
    QString ResourceDir() const { return m_root.isEmpty() ? QString() : m_root + QStringLiteral("/"); }
    QString Error() const { return m_error; }

private:
    bool Fail(const QString& error);
    QString m_root;
    QString m_error;
};

// Where the fresh folders are made: /run when this process is root, else the temporary folder.
QString StagingBase();
// Test seam (in-process only): an empty path restores the default.
void SetStagingBaseForTests(const QString& base);

// The most a package may list: far above every genuine package (the download side unpacks at
// most 512 MiB unless its setting is raised), far below what would fill the machine.
inline constexpr qint64 kMaxPackageBytes = qint64(4) * 1024 * 1024 * 1024;
qint64 MaxPackageBytes();
// Test seam (in-process only): 0 restores kMaxPackageBytes.
void SetMaxPackageBytesForTests(qint64 bytes);
