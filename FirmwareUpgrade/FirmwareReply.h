#pragma once
// Checks of the firmware server's answers, pure functions over the received bytes.
#include <QByteArray>
#include <QJsonValue>
#include <QString>

// A string of exactly 32 hexadecimal digits, either letter case.
bool IsMd5String(const QJsonValue& value);
// A file name without any folder part: the unpacked file must lie in the device's own folder.
bool IsPlainFileName(const QString& name);
// An object with a valid "version", an MD5 "md5" and a plain, non-empty "filename".
bool IsValidFirmwareEntry(const QJsonValue& value);
// Why the answer to "device_firmware" for deviceId is unusable; empty when it is valid. The
// package address must be https unless serverUrl is a development server on this machine.
QString FirmwareReplyRejection(const QByteArray& body, const QString& deviceId, const QString& serverUrl);
