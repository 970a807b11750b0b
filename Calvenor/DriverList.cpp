#include "Calvenor/DriverList.h"

#include "Calvenor/CalvenorLog.h"
#include "Calvenor/CalvenorPaths.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace {
// A file that is not a JSON object reads as an object without keys.
QJsonObject ReadObject(QFile& file) { return QJsonDocument::fromJson(file.readAll()).object(); }

// A missing key or a value that is not a string reads as empty.
QString StringOf(const QJsonObject& o, const char* key) { return o.value(QLatin1String(key)).toString(); }
} // namespace

QString DeviceDescriptorDir() { return ProgramDir() + "/data/devices/"; }

bool LoadAllDevicesDrivers(DeviceDriverList& list)
{
    const QDir folder(DeviceDescriptorDir());
    const QStringList names = folder.entryList(QStringList{QStringLiteral("[0-9][0-9][0-9]_*.json")},
                                               QDir::Files | QDir::CaseSensitive, QDir::Name);
    list.clear();
    for (const QString& name : names) {
        QFile descriptor(folder.filePath(name));
        if (!descriptor.open(QIODevice::ReadOnly)) {
            const QString error = QStringLiteral("Failed to open device file: %1").arg(name);
            ConsoleWrite(QStringLiteral("Error loading device file: %1, %2").arg(name, error));
            return false;
        }
        const QJsonObject desc = ReadObject(descriptor);
        if (!desc.contains(QLatin1String("id")))
            continue;
        auto record = std::make_shared<DeviceDriverInfo>();
        record->id = StringOf(desc, "id");

        // The id becomes a folder name: one that could leave the resource folder is skipped.
        if (!platform::IsValidModelKey(record->id)) {
            ConsoleWrite(QStringLiteral("Invalid device id in file: %1").arg(name));
            continue;
        }
        platform::PackageExtraInfo info;
        if (!platform::ReadExtraInfo(g_deviceResourceDir + record->id + "/" + "extrainfo.json", info))
            continue;
        if (info.hasInstaller)
            record->driver_installer = info.driverInstaller;
        for (const DriverInfo& driver : info.drivers)
            record->drivers.append(std::make_shared<DriverInfo>(driver));
        list.append(record);
    }
    return true;
}
