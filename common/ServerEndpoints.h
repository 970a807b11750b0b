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

// Resource packages hold drivers installed with full rights: their address must be https, unless
// the server itself is on a loopback address (a development server on this machine).
bool IsAcceptablePackageUrl(const QUrl& packageUrl, const QString& serverUrl);
