#include "Calvenor/DriverList.h"

#include "Calvenor/CalvenorLog.h"
#include "Calvenor/CalvenorPaths.h"
#include "Calvenor/CalvenorText.h"
#include "Calvenor/PackageSource.h"
#include "common/Log.h"
#include "platform/SystemTools.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace {
constexpr qint64 kMaxExtraInfoSize = platform::kMaxExtraInfoBytes;

// A missing key or a value that is not a string reads as empty.
QString StringOf(const QJsonObject& o, const char* key) { return o.value(QLatin1String(key)).toString(); }
} // namespace

QString DeviceDescriptorDir() { return ProgramDir() + "/data/devices/"; }

std::shared_ptr<DeviceDriverInfo> ReadDeviceDrivers(
    const QString& name, const QByteArray& descriptor,
    const std::function<bool(const QString&, QByteArray&)>& readExtraInfo)
{
    const QJsonObject desc = QJsonDocument::fromJson(descriptor).object();
    if (!desc.contains(QLatin1String("id")))
        return nullptr;
    auto record = std::make_shared<DeviceDriverInfo>();
    record->id = StringOf(desc, "id");

    // The id becomes a folder name: one that could leave the resource folder is skipped.
    if (!platform::IsValidModelKey(record->id)) {
        ConsoleWrite(QStringLiteral("Invalid device id in file: %1").arg(name));
        return nullptr;
    }
    QByteArray extraInfo;
    if (!readExtraInfo(record->id, extraInfo))
        return nullptr;
    const platform::PackageExtraInfo info = platform::ParseExtraInfo(extraInfo);
    if (info.hasInstaller)
        record->driver_installer = info.driverInstaller;
    for (const DriverInfo& driver : info.drivers)
        record->drivers.append(std::make_shared<DriverInfo>(driver));
    return record;
}

bool LoadAllDevicesDrivers(DeviceDriverList& list)
{
    const QDir folder(DeviceDescriptorDir());
    const QStringList names = folder.entryList(QStringList{QStringLiteral("[0-9][0-9][0-9]_*.json")},
                                               QDir::Files | QDir::CaseSensitive, QDir::Name);
    // Only which devices have a package is taken from here: what is installed or removed is read
    // again from a checked copy. Read with the invoking user's rights, never through a link and
    // only from a regular file: a FIFO or device node there is refused, never waited on. A
    // package that is there but refused stays in the list without drivers: its device is still
    // one whose drivers may be installed, and its checked copy decides (or refuses) what is done.
    const auto readExtraInfo = [](const QString& id, QByteArray& content) {
        const QString folder = PackageSourceFolder(id);
        const platform::FileRead read = ReadPackageFile(folder, QStringLiteral("extrainfo.json"), kMaxExtraInfoSize);
        if (!read.ok()) {
            if (read.result == platform::FileRead::Missing)
                return false;
            LOG(WARNING) << "Driver list refused: " << OneLine(folder) << "extrainfo.json is " << read.error;
            content.clear();
            return true;
        }
        content = read.bytes;
        return true;
    };
    list.clear();
    for (const QString& name : names) {
        QFile descriptor(folder.filePath(name));
        if (!descriptor.open(QIODevice::ReadOnly)) {
            const QString error = QStringLiteral("Failed to open device file: %1").arg(name);
            ConsoleWrite(QStringLiteral("Error loading device file: %1, %2").arg(name, error));
            return false;
        }
        if (const auto record = ReadDeviceDrivers(name, descriptor.readAll(), readExtraInfo))
            list.append(record);
    }
    return true;
}
