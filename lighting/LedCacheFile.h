#pragma once
// The LED cache file and the LED keys of a device profile, as pure functions over JSON so the
// readers can be exercised on any bytes.
#include "lighting/LedConfig.h"
#include "platform/SafeFile.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <vector>

struct LedCacheContents {
    bool hasCurrent = false;
    LedConfig current;
    bool hasCache = false; // "LedConfigCache" is an array (possibly empty)
    std::vector<LedConfig> cache;
    bool hasDockCurrent = false;
    LedConfig dockCurrent;
    bool hasDockCache = false; // "DockLedConfigCache" is an array that is not empty
    std::vector<LedConfig> dockCache;
};

// False (and `out` untouched) for text that is not a non-empty JSON object. A field of the wrong
// type reads as the configuration's default and is named in `wrongFields` ("CurLedConfig.Bright",
// "LedConfigCache[2]" for an entry that is no object: it takes the defaults); the others are kept.
bool ParseLedCache(const QByteArray& text, LedCacheContents& out, QStringList* wrongFields = nullptr);

// Larger cache files are not read.
inline constexpr qint64 kMaxLedCacheFileSize = 256 * 1024;
// A cache is the user's alone: one the user linked elsewhere (a dotfiles folder) is read and
// written through the link.
inline constexpr platform::Links kLedCacheLinks = platform::Links::FollowOwn;
// The cache file at `path`. False when there is none or it cannot be used; a file too large, not
// a regular file (a FIFO, a folder, a link not the user's), not parsed or with fields of the wrong
// type is moved aside (MoveStoredFileAside, a Warning), in the
// last case after its right-typed fields were read into `out` (then true).
bool ReadLedCacheFile(const QString& path, LedCacheContents& out);
// Indented UTF-8 JSON with the keys whose flag is set; the dock keys only when `withDock` too.
QByteArray SerializeLedCache(const LedCacheContents& contents, bool withDock);

// The seven plain keys, or the seven "dock_" keys with prefix "dock_"; missing keys false or 0.
LedConfig LedConfigFromProfile(const QJsonObject& profile, const QString& prefix);
void LedConfigToProfile(const LedConfig& cfg, const QString& prefix, QJsonObject& profile);
// Per-mode settings of a profile's "ledCfgs" / "dockLedCfgs" merged into the entries the cache holds.
void MergeModeSettings(const QJsonArray& settings, std::vector<LedConfig>& cache);
