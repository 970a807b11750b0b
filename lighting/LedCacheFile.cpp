#include "lighting/LedCacheFile.h"

#include "common/Log.h"
#include "common/StoredFile.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

#include <climits>
#include <cmath>
#include <map>

namespace {
const char* const kKeys[] = {"LedOn", "MicLedOn", "Mode", "Color", "Speed", "Bright", "Direction"};

// Where a field of the wrong type is named ("CurLedConfig.Bright"), or nowhere.
struct Faults {
    QStringList* list = nullptr;
    QString where;
    void Add(const QString& key) const
    {
        if (list)
            list->append(where.isEmpty() ? key : where + QLatin1Char('.') + key);
    }
};

// A missing key reads as false; one of another type as `fallback`, and is named.
bool BoolField(const QJsonObject& o, const QString& key, bool fallback, const Faults& faults)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined())
        return false;
    if (v.isBool())
        return v.toBool();
    faults.Add(key);
    return fallback;
}

// A missing key reads as 0; anything but a whole number in the int range as `fallback`, and is named.
int IntField(const QJsonObject& o, const QString& key, int fallback, const Faults& faults)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined())
        return 0;
    const double d = v.toDouble();
    if (v.isDouble() && std::floor(d) == d && d >= double(INT_MIN) && d <= double(INT_MAX))
        return int(d);
    faults.Add(key);
    return fallback;
}

// A field of the wrong type takes the configuration's default, never a zero that would switch the
// light off or darken it.
LedConfig ReadConfig(const QJsonObject& o, const QString& prefix, const Faults& faults = {})
{
    const LedConfig d;
    LedConfig cfg;
    cfg.LedOn = BoolField(o, prefix + kKeys[0], d.LedOn, faults);
    cfg.MicLedOn = BoolField(o, prefix + kKeys[1], d.MicLedOn, faults);
    cfg.Mode = IntField(o, prefix + kKeys[2], d.Mode, faults);
    cfg.Color = IntField(o, prefix + kKeys[3], d.Color, faults);
    cfg.Speed = IntField(o, prefix + kKeys[4], d.Speed, faults);
    cfg.Bright = IntField(o, prefix + kKeys[5], d.Bright, faults);
    cfg.Direction = IntField(o, prefix + kKeys[6], d.Direction, faults);
    return cfg;
}

void WriteConfig(const LedConfig& cfg, const QString& prefix, QJsonObject& o)
{
    o.insert(prefix + kKeys[0], cfg.LedOn);
    o.insert(prefix + kKeys[1], cfg.MicLedOn);
    o.insert(prefix + kKeys[2], cfg.Mode);
    o.insert(prefix + kKeys[3], cfg.Color);
    o.insert(prefix + kKeys[4], cfg.Speed);
    o.insert(prefix + kKeys[5], cfg.Bright);
    o.insert(prefix + kKeys[6], cfg.Direction);
}

// An entry that is not an object keeps its place with the defaults, and is named.
std::vector<LedConfig> ReadArray(const QJsonArray& a, const QString& where, QStringList* wrong)
{
    std::vector<LedConfig> list;
    list.reserve(a.size());
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QString at = QStringLiteral("%1[%2]").arg(where).arg(i);
        if (!a[i].isObject()) {
            Faults{wrong, QString()}.Add(at);
            list.push_back(LedConfig());
            continue;
        }
        list.push_back(ReadConfig(a[i].toObject(), QString(), Faults{wrong, at}));
    }
    return list;
}

// A current configuration; when it is no object, nothing (the one in use stays) and it is named.
bool ReadCurrent(const QJsonObject& o, const QString& key, LedConfig& out, QStringList* wrong)
{
    if (!o.contains(key))
        return false;
    const QJsonValue v = o.value(key);
    if (!v.isObject()) {
        Faults{wrong, QString()}.Add(key);
        return false;
    }
    out = ReadConfig(v.toObject(), QString(), Faults{wrong, key});
    return true;
}

// A list that is present but not an array is named.
bool IsList(const QJsonObject& o, const QString& key, QStringList* wrong)
{
    const QJsonValue v = o.value(key);
    if (v.isArray())
        return true;
    if (!v.isUndefined())
        Faults{wrong, QString()}.Add(key);
    return false;
}

QJsonArray WriteArray(const std::vector<LedConfig>& list)
{
    QJsonArray a;
    for (const LedConfig& cfg : list)
        a.append(LedConfigToJson(cfg));
    return a;
}
} // namespace

QJsonObject LedConfigToJson(const LedConfig& cfg)
{
    QJsonObject o;
    WriteConfig(cfg, QString(), o);
    return o;
}

LedConfig LedConfigFromJson(const QJsonObject& o) { return ReadConfig(o, QString()); }

bool ParseLedCache(const QByteArray& text, LedCacheContents& out, QStringList* wrongFields)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject o = doc.object();
    if (o.isEmpty())
        return false;
    QStringList wrong;
    LedCacheContents c;
    c.hasCurrent = ReadCurrent(o, QStringLiteral("CurLedConfig"), c.current, &wrong);
    if (IsList(o, QStringLiteral("LedConfigCache"), &wrong)) {
        c.hasCache = true;
        c.cache = ReadArray(o.value("LedConfigCache").toArray(), QStringLiteral("LedConfigCache"), &wrong);
    }
    c.hasDockCurrent = ReadCurrent(o, QStringLiteral("CurDockLedConfig"), c.dockCurrent, &wrong);
    // An empty dock list keeps the dock's entries (the main list is emptied by an empty one).
    if (IsList(o, QStringLiteral("DockLedConfigCache"), &wrong)) {
        const QJsonArray dock = o.value("DockLedConfigCache").toArray();
        c.dockCache = ReadArray(dock, QStringLiteral("DockLedConfigCache"), &wrong);
        c.hasDockCache = !dock.isEmpty();
        if (!c.hasDockCache)
            c.dockCache.clear();
    }
    out = std::move(c);
    if (wrongFields)
        *wrongFields = wrong;
    return true;
}

bool ReadLedCacheFile(const QString& path, LedCacheContents& out)
{
    // A cache is a few kilobytes: a file far beyond that is not read into memory at all. The
    // user's own link (a dotfiles folder) is read through.
    const platform::FileRead read = platform::ReadStoredFile(path, kMaxLedCacheFileSize, kLedCacheLinks);
    if (read.result == platform::FileRead::Missing)
        return false;
    if (read.result == platform::FileRead::TooLarge || read.result == platform::FileRead::NotRegular) {
        MoveStoredFileAside(path, QStringLiteral("LED cache"), read.error);
        return false;
    }
    if (!read.ok()) {
        LOG(WARNING) << "LED cache " << path << " cannot be read: " << read.error;
        return false;
    }
    const QByteArray& text = read.bytes;
    QStringList wrong;
    if (!ParseLedCache(text, out, &wrong)) {
        MoveStoredFileAside(path, QStringLiteral("LED cache"), QStringLiteral("not a JSON object with settings"));
        return false;
    }
    if (!wrong.isEmpty()) {
        MoveStoredFileAside(path, QStringLiteral("LED cache"),
                            QStringLiteral("fields of the wrong type, their defaults used: ") + wrong.join(", "));
    }
    return true;
}

QByteArray SerializeLedCache(const LedCacheContents& contents, bool withDock)
{
    QJsonObject o;
    if (contents.hasCurrent)
        o.insert("CurLedConfig", LedConfigToJson(contents.current));
    if (contents.hasCache)
        o.insert("LedConfigCache", WriteArray(contents.cache));
    if (withDock && contents.hasDockCurrent)
        o.insert("CurDockLedConfig", LedConfigToJson(contents.dockCurrent));
    if (withDock && contents.hasDockCache)
        o.insert("DockLedConfigCache", WriteArray(contents.dockCache));
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

LedConfig LedConfigFromProfile(const QJsonObject& profile, const QString& prefix)
{
    return ReadConfig(profile, prefix);
}

void LedConfigToProfile(const LedConfig& cfg, const QString& prefix, QJsonObject& profile)
{
    WriteConfig(cfg, prefix, profile);
}

void MergeModeSettings(const QJsonArray& settings, std::vector<LedConfig>& cache)
{
    std::map<int, LedModeSettings> byMode;
    for (const QJsonValue& e : settings) {
        if (!e.isObject())
            continue;
        const QJsonObject o = e.toObject();
        if (!o.contains("Mode"))
            continue;
        const int mode = o.value("Mode").toInt(-1);
        if (mode == -1)
            continue;
        LedModeSettings s;
        s.Bright = o.value("Bright").toInt(s.Bright);
        s.Color = o.value("Color").toInt(s.Color);
        s.Speed = o.value("Speed").toInt(s.Speed);
        byMode[mode] = s; // a later entry for the same mode wins
    }
    for (LedConfig& cfg : cache) {
        const auto it = byMode.find(cfg.Mode);
        if (it == byMode.end())
            continue;
        cfg.Color = it->second.Color;
        cfg.Speed = it->second.Speed;
        cfg.Bright = it->second.Bright;
    }
}
