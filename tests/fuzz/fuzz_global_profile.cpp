// The body of a multi-device profile file as the profile page reads it.
#include "FuzzSupport.h"

#include "profiles/GlobalCfgInfo.h"
#include "profiles/ProfileJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QJsonObject body;
    QString error;
    if (ParseProfileJson(bytes, body, error) != kProfileOk)
        return 0;
    const QList<QPair<int, int>> devices = ReadGlobalDevices(body);
    // What is written back reads as the same list.
    if (ReadGlobalDevices(GlobalDevicesBody(devices)) != devices)
        __builtin_trap();
    // A body cleaned of odd devices lists the same devices and has nothing left to clean.
    QJsonObject cleaned = body;
    DropOddGlobalDevices(cleaned);
    if (ReadGlobalDevices(cleaned) != devices || DropOddGlobalDevices(cleaned))
        __builtin_trap();
    return 0;
}
