// The firmware server's answer to "device_firmware" and the expected-versions file. The first
// byte picks the parser (bit 0) and whether the server is a development one on this machine
// (bit 1); the rest is the text as received.
#include "FuzzCore.h"
#include "FuzzSupport.h"

#include "FirmwareUpgrade/FirmwareReply.h"
#include "FirmwareUpgrade/UpgradeCenter.h"
#include "common/ServerEndpoints.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzcore::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray text(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    if (data[0] & 1) {
        UpgradeCenter::ReadExpectedVersions(text, QStringLiteral("fuzz"));
        for (const ExpectedFirmwareVersion& v : g_expectedFirmwareVersions) {
            // Every stored minimum is a packed three-part version.
            if ((!v.hasDevice && !v.hasDongle) || v.deviceVersion > 0xFFFFFF || v.dongleVersion > 0xFFFFFF)
                __builtin_trap();
        }
        return 0;
    }
    const QString server = (data[0] & 2) ? QStringLiteral("http://127.0.0.1:8000/")
                                         : QStringLiteral("https://server.invalid/");
    if (!FirmwareReplyRejection(text, QStringLiteral("combo"), server).isEmpty())
        return 0;
    // An accepted answer names a followable package address and plain file names only.
    const QJsonObject entry = QJsonDocument::fromJson(text).object().value(QStringLiteral("combo")).toObject();
    if (!IsAcceptablePackageUrl(QUrl(entry.value(QStringLiteral("url")).toString()), server))
        __builtin_trap();
    for (const char* key : {"device", "device_db", "dongle"}) {
        const QJsonValue file = entry.value(QLatin1String(key));
        if (!file.isUndefined() && !IsPlainFileName(file.toObject().value(QStringLiteral("filename")).toString()))
            __builtin_trap();
    }
    return 0;
}
