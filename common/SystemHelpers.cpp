#include "common/SystemHelpers.h"

#include "common/Log.h"

#include "platform/AsciiText.h"
#include "platform/AutoStart.h"
#include "platform/OwnFolders.h"
#include "platform/SafeFile.h"
#include "platform/SingleInstance.h"
#include "platform/SystemInfo.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QStringList>

const char* const kAppMutexName = "ArveloConnectAppMutex";

namespace {

QStringList CleanAndSplit(const QString& version)
{
    // "V1.2.3", "1.2.3 (beta)": ASCII letters, brackets and blanks go, anything else stays.
    QString cleaned = version;
    cleaned.removeIf([](QChar c) { return platform::IsAsciiLetter(c) || c == u'(' || c == u')' || c == u' '; });
    return cleaned.split('.', Qt::KeepEmptyParts);
}

int Pack(const QStringList& parts)
{
    // No masking: a part above 255 spills into the field to its left, as stored versions expect.
    const auto u = [](const QString& p) { return static_cast<unsigned>(p.toInt()); };
    return static_cast<int>((u(parts[0]) << 16) | (u(parts[1]) << 8) | u(parts[2]));
}

platform::SingleInstance* g_instanceGuard = nullptr;

} // namespace

bool EnsureDirExists(const QString& path)
{
    // Inside the program's own folders by descriptor, never by the path the kernel resolves.
    if (platform::IsInKeptFolder(path))
        return platform::OpenFolderPath(path, true).ok();
    QDir dir(path);
    if (dir.exists())
        return true;
    return dir.mkpath(QStringLiteral("."));
}

QString GetFileMd5(const QString& filePath, qint64 maxBytes)
{
    QString why;
    const QByteArray digest = platform::FileDigest(filePath, QCryptographicHash::Md5, maxBytes, &why);
    if (digest.isEmpty())
        LOG(WARNING) << "No MD5 of " << filePath << ": " << why;
    return QString::fromLatin1(digest.toHex());
}

QString VersionIntToString(int version)
{
    if (version == 0)
        return QStringLiteral("-.-.-");
    return QStringLiteral("%1.%2.%3").arg((version >> 16) & 0xFF).arg((version >> 8) & 0xFF).arg(version & 0xFF);
}

int VersionStringToInt(const QString& version)
{
    const QStringList parts = CleanAndSplit(version);
    return parts.size() == 3 ? Pack(parts) : 0;
}

bool IsVersionValid(const QString& version)
{
    const QStringList parts = CleanAndSplit(version);
    if (parts.size() != 3)
        return false;
    for (const QString& p : parts)
        if (p.isEmpty())
            return false;
    return true;
}

int CompareVersion(const QString& first, const QString& second)
{
    const QStringList a = CleanAndSplit(first);
    const QStringList b = CleanAndSplit(second);
    if (a.size() != 3 || b.size() != 3)
        return 0;
    const int va = Pack(a);
    const int vb = Pack(b);
    if (va == vb)
        return 1;
    return va > vb ? 2 : 3;
}

bool GetWindowsVersion(quint32& major, quint32& build)
{
    quint32 maj = 0, minor = 0, b = 0;
    if (!platform::QueryOsVersion(maj, minor, b))
        return false;
    major = maj;
    build = b & 0xFFFF;
    return true;
}

bool IsAppAlreadyRunning()
{
    if (g_instanceGuard)
        return !g_instanceGuard->IsOwner();
    // Owned by the application object so that the lock and its server go with it.
    auto* guard = new platform::SingleInstance(QString::fromLatin1(kAppMutexName), QCoreApplication::instance());
    if (!guard->Acquire()) {
        delete guard;
        return true;
    }
    g_instanceGuard = guard;
    QObject::connect(guard, &QObject::destroyed, [] { g_instanceGuard = nullptr; });
    return false;
}

QObject* AppInstanceGuard() { return g_instanceGuard; }

bool SetAutoRun(bool enable, const QString& valueName, const QString& data)
{
    if (!enable)
        return platform::RemoveAutoStartEntry(valueName);
    QString error;
    if (platform::WriteAutoStartEntry(valueName, data, &error))
        return true;
    LOG(WARNING) << "Auto-start entry " << valueName << " not written: " << error;
    return false;
}

bool IsRunAsAdmin() { return platform::IsProcessElevated(); }

bool IsUacPromptRequired()
{
    if (IsRunAsAdmin())
        return false;
    if (!platform::OsSupportsElevationPrompt())
        return false;
    // Without full rights every elevation can show polkit's password dialog, unless polkit
    // itself says this process is authorised without one.
    return !platform::ElevationAuthorizedWithoutPrompt();
}
