#include "profiles/GlobalCfgInfo.h"

#include <QJsonArray>
#include <QJsonValue>

namespace {
const QString kDevices = QStringLiteral("Devices");
const QString kDeviceType = QStringLiteral("device_type");
const QString kConfigId = QStringLiteral("config_id");

bool IsDeviceEntry(const QJsonValue& entry)
{
    if (!entry.isObject())
        return false;
    const QJsonObject o = entry.toObject();
    return o.value(kDeviceType).isDouble() && o.value(kConfigId).isDouble();
}
} // namespace

QList<QPair<int, int>> ReadGlobalDevices(const QJsonObject& body)
{
    QList<QPair<int, int>> out;
    const QJsonValue devices = body.value(kDevices);
    if (!devices.isArray())
        return out;
    for (const QJsonValue& entry : devices.toArray()) {
        if (!IsDeviceEntry(entry))
            continue;
        const QJsonObject o = entry.toObject();
        // Not rounded onto a neighbour: a fractional index would name some other device.
        out.append({o.value(kDeviceType).toInt(-1), o.value(kConfigId).toInt(0)});
    }
    return out;
}

bool DropOddGlobalDevices(QJsonObject& body)
{
    const auto devices = body.constFind(kDevices);
    if (devices == body.constEnd())
        return false;
    if (!devices->isArray()) {
        body.insert(kDevices, QJsonArray());
        return true;
    }
    QJsonArray kept;
    const QJsonArray all = devices->toArray();
    for (const QJsonValue& entry : all) {
        if (IsDeviceEntry(entry))
            kept.append(entry);
    }
    if (kept.size() == all.size())
        return false;
    body.insert(kDevices, kept);
    return true;
}

QJsonObject GlobalDevicesBody(const QList<QPair<int, int>>& devices)
{
    QJsonArray list;
    for (const auto& [deviceIndex, configId] : devices)
        list.append(QJsonObject{{kDeviceType, deviceIndex}, {kConfigId, configId}});
    return QJsonObject{{kDevices, list}};
}
