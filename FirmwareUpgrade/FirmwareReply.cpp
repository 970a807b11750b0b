#include "FirmwareUpgrade/FirmwareReply.h"

#include "common/ServerEndpoints.h"
#include "common/SystemHelpers.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QUrl>

bool IsMd5String(const QJsonValue& value)
{
    if (!value.isString())
        return false;
    const QString text = value.toString();
    if (text.size() != 32)
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')))
            return false;
    }
    return true;
}

bool IsPlainFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == '/' || c == '\\' || c == ':' || c.unicode() < 0x20)
            return false;
    }
    return true;
}

bool IsValidFirmwareEntry(const QJsonValue& value)
{
    if (!value.isObject())
        return false;
    const QJsonObject entry = value.toObject();
    const QJsonValue version = entry.value(QStringLiteral("version"));
    const QJsonValue filename = entry.value(QStringLiteral("filename"));
    return version.isString() && IsVersionValid(version.toString()) && IsMd5String(entry.value(QStringLiteral("md5")))
           && filename.isString() && IsPlainFileName(filename.toString());
}

QString FirmwareReplyRejection(const QByteArray& body, const QString& deviceId, const QString& serverUrl)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return QStringLiteral("not JSON: ") + error.errorString();
    if (!doc.isObject())
        return QStringLiteral("not an object");
    const QJsonValue value = doc.object().value(deviceId);
    if (!value.isObject() || value.toObject().isEmpty())
        return QStringLiteral("no entry for the device");
    const QJsonObject entry = value.toObject();
    if (!IsMd5String(entry.value(QStringLiteral("md5"))))
        return QStringLiteral("bad package md5");
    const QJsonValue urlValue = entry.value(QStringLiteral("url"));
    const QUrl url(urlValue.toString(), QUrl::StrictMode);
    if (!urlValue.isString() || !url.isValid() || url.isRelative())
        return QStringLiteral("bad package url");
    // Firmware is flashed into the device: fetched over https only (a local development server
    // excepted), since the MD5 comes from the same answer.
    if (const QString why = CodeUrlRefusal(url, serverUrl); !why.isEmpty())
        return QStringLiteral("package url refused: ") + why;
    bool any = false;
    for (const char* key : {"device", "device_db", "dongle"}) {
        const QString name = QLatin1String(key);
        if (!entry.contains(name))
            continue;
        any = true;
        if (!IsValidFirmwareEntry(entry.value(name)))
            return QStringLiteral("invalid file entry \"%1\"").arg(name);
    }
    if (!any)
        return QStringLiteral("none of device, device_db, dongle");
    return {};
}
