// libFuzzer target: the LED cache file and the LED keys of a stored profile. Whatever the bytes
// hold, a parsed cache writes back the keys it held and reads back the same, and merging a profile's per-mode
// settings never adds, drops or re-modes a cached entry. What is written has no field of the wrong
// type.
#include "lighting/LedCacheFile.h"

#include <QByteArray>
#include <QJsonDocument>

#include <cstdint>
#include <cstdlib>

namespace {
void Check(bool ok)
{
    if (!ok)
        std::abort();
}

bool SameStored(const LedConfig& a, const LedConfig& b)
{
    return a.LedOn == b.LedOn && a.MicLedOn == b.MicLedOn && a.Mode == b.Mode && a.Color == b.Color
           && a.Speed == b.Speed && a.Bright == b.Bright && a.Direction == b.Direction;
}

bool SameList(const std::vector<LedConfig>& a, const std::vector<LedConfig>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!SameStored(a[i], b[i]))
            return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), int(size));

    LedCacheContents c;
    if (ParseLedCache(text, c)) {
        const QByteArray written = SerializeLedCache(c, true);
        LedCacheContents back;
        QStringList wrong{QStringLiteral("unset")};
        // Only what was read is written: a file that held none of the keys writes an empty object.
        const bool holds = c.hasCurrent || c.hasCache || c.hasDockCurrent || c.hasDockCache;
        Check(ParseLedCache(written, back, &wrong) == holds);
        if (holds) {
            Check(wrong.isEmpty());
            Check(back.hasCurrent == c.hasCurrent && back.hasCache == c.hasCache);
            Check(back.hasDockCurrent == c.hasDockCurrent && back.hasDockCache == c.hasDockCache);
            Check(SameStored(back.current, c.current));
            Check(SameList(back.cache, c.cache));
            Check(SameStored(back.dockCurrent, c.dockCurrent));
            // An empty dock list is not taken on reading: compare only what was there.
            if (!c.dockCache.empty())
                Check(SameList(back.dockCache, c.dockCache));
        }
    }

    const QJsonDocument doc = QJsonDocument::fromJson(text);
    if (doc.isObject()) {
        const QJsonObject profile = doc.object();
        (void)LedConfigFromProfile(profile, QString());
        (void)LedConfigFromProfile(profile, QStringLiteral("dock_"));
        std::vector<LedConfig> cache(4);
        for (int m = 0; m < 4; ++m)
            cache[size_t(m)].Mode = m == 3 ? 7 : m;
        for (const char* key : {"ledCfgs", "dockLedCfgs"}) {
            MergeModeSettings(profile.value(QLatin1String(key)).toArray(), cache);
            Check(cache.size() == 4);
            for (int m = 0; m < 4; ++m)
                Check(cache[size_t(m)].Mode == (m == 3 ? 7 : m));
        }
        QJsonObject out;
        LedConfigToProfile(cache[0], QStringLiteral("dock_"), out);
        Check(SameStored(LedConfigFromProfile(out, QStringLiteral("dock_")), cache[0]));
    }
    return 0;
}
