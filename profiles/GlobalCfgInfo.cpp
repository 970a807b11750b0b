#include "profiles/GlobalCfgInfo.h"

#include <QJsonArray>
#include <QJsonValue>

namespace {
const QString kDevices = QStringLiteral("Devices");
const QString kDeviceType = QStringLiteral("device_type");
const QString kConfigId = QStringLiteral("config_id");
} // namespace

QList<QPair<int, int>> ReadGlobalDevices(const QJsonObject& body)
{
    QList<QPair<int, int>> out;
    const QJsonValue devices = body.value(kDevices);
    if (!devices.isArray())
        return out;
    for (const QJsonValue& entry : devices.toArray()) {
        if (!entry.isObject())
            continue;
        const QJsonObject o = entry.toObject();
        const QJsonValue type = o.value(kDeviceType);
        const QJsonValue id = o.value(kConfigId);
        if (!type.isDouble() || !id.isDouble())
            continue;
        // Not rounded onto a neighbour: a fractional index would name some other device.
        out.append({type.toInt(-1), id.toInt(0)});
    }
    return out;
}

QJsonObject GlobalDevicesBody(const QList<QPair<int, int>>& devices)
{
    QJsonArray list;
    for (const auto& [deviceIndex, configId] : devices)
        list.append(QJsonObject{{kDeviceType, deviceIndex}, {kConfigId, configId}});
    return QJsonObject{{kDevices, list}};
}
