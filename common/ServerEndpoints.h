#pragma once
#include <QString>

class QUrl;

// Paths of the maker's server, appended directly to the server base URL (Updater::GetServerUrl).
namespace endpoints {
inline constexpr char kVersion[] = "version";
inline constexpr char kVersionAutoSuffix[] = "_auto";
inline constexpr char kDeviceResource[] = "device_resource";
inline constexpr char kDeviceFirmware[] = "device_firmware";
inline constexpr char kFeedback[] = "feedback";
inline constexpr char kPcFeedback[] = "pc/feedback";
inline constexpr char kCrashReport[] = "crashrpt";
inline constexpr char kLicense[] = "arvelo/license";
inline constexpr char kAudioEnhanceHelp[] = "arvelo/audioenhancehelp";
inline constexpr char kUpgradeHelp[] = "arvelo/upradehelp";
} // namespace endpoints

// "version" or "version_auto", then "?current_version=" and the running version.
QString VersionCheckUrl(const QString& serverUrl, bool manual, const QString& currentVersion);
// "device_resource?device_id=<id>&resource_version=<version>".
QString DeviceResourceQueryUrl(const QString& serverUrl, const QString& deviceId, int resourceVersion);
// The manual of a model: the manual base URL + id + ".pdf".
QString ManualUrl(const QString& manualBaseUrl, const QString& deviceId);

// Addresses handed out by the server (packages, installers, firmware) are followed only over HTTP(S).
bool IsFollowableServerUrl(const QUrl& url);

// The one rule for addresses that bring code or packages (installers, resource packages,
// firmware): https, or plain http from a loopback address (a development server on this machine)
// when the server itself is on one. A plain-http server elsewhere is refused for them, whatever
// address it names, since its answers (the digests) can be changed on the way. Returns why the
// address is refused, for the log; empty when it may be used.
QString CodeUrlRefusal(const QUrl& url, const QString& serverUrl);
inline bool IsAcceptablePackageUrl(const QUrl& packageUrl, const QString& serverUrl)
{
    return CodeUrlRefusal(packageUrl, serverUrl).isEmpty();
}

// A redirect is followed to https, or over plain http to the same host only (never from https).
bool IsRedirectAllowed(const QUrl& from, const QUrl& to);
