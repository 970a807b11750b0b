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

        QFile extra(g_deviceResourceDir + record->id + "/" + "extrainfo.json");
        if (!extra.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject info = ReadObject(extra);
        if (info.contains(QLatin1String("driver_installer")))
            record->driver_installer = StringOf(info, "driver_installer");
        if (info.contains(QLatin1String("drivers"))) {
            for (const QJsonValue& v : info.value(QLatin1String("drivers")).toArray()) {
                if (!v.isObject())
                    continue;
                const QJsonObject d = v.toObject();
                auto driver = std::make_shared<DriverInfo>();
                driver->finename = StringOf(d, "finename");
                driver->path = StringOf(d, "path");
                driver->provider = StringOf(d, "provider");
                driver->version = StringOf(d, "version");
                record->drivers.append(driver);
            }
        }
        list.append(record);
    }
    return true;
}
