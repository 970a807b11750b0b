#pragma once
// Helpers shared by the driver suites: a machine without HID devices, a capture of the log
// lines, resource packages written into the sandbox's resource folder.
#include "DeviceConnecter/HidBackend.h"
#include "common/Log.h"
#include "common/ProcessPaths.h"
#include "registry/DeviceMgr.h"
#include "support/LogCapture.h"
#include "support/NoDevicesBackend.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>

namespace drvtest {

using ::LogCapture;
using ::NoDevicesBackend;

inline bool WriteFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

inline QString Md5(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
}

inline QString PackageFolder(const QString& id) { return DeviceMgr::PackageFolder(id); }

// One file element of a file list; without a size, "{size:name}" stands for it (the name with '/').
inline QString FileEntry(const QString& name, const QString& md5, qint64 size = -1)
{
    const QString listedSize = size >= 0 ? QString::number(size) : "{size:" + QString(name).replace('\\', '/') + "}";
    return QString("<file><name>%1</name><size>%2</size><md5>%3</md5></file>").arg(name, listedSize, md5);
}

inline QString FileList(const QString& device, const QString& version, const QString& entries)
{
    return QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<filelist Device=\"%1\" Version=\"%2\">%3</filelist>\n")
        .arg(device, version, entries);
}

// The file entries of every file below the package folder except the file list itself.
inline QString EntriesOfFolder(const QString& id)
{
    const QString folder = PackageFolder(id);
    QString entries;
    QStringList pending{folder};
    QStringList files;
    while (!pending.isEmpty()) {
        const QDir dir(pending.takeFirst());
        for (const QFileInfo& fi : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            if (fi.isDir())
                pending << fi.filePath();
            else if (fi.fileName() != "filelist.xml")
                files << fi.filePath().mid(folder.size());
        }
    }
    for (const QString& name : files) {
        QFile f(folder + name);
        if (f.open(QIODevice::ReadOnly))
            entries += FileEntry(name, Md5(f.readAll()), f.size());
    }
    return entries;
}

} // namespace drvtest
