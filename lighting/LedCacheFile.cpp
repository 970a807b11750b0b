#include "lighting/LedCacheFile.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

#include <map>

namespace {
const char* const kKeys[] = {"LedOn", "MicLedOn", "Mode", "Color", "Speed", "Bright", "Direction"};

LedConfig ReadConfig(const QJsonObject& o, const QString& prefix)
{
    LedConfig cfg;
    cfg.LedOn = o.value(prefix + kKeys[0]).toBool(false);
    cfg.MicLedOn = o.value(prefix + kKeys[1]).toBool(false);
    cfg.Mode = o.value(prefix + kKeys[2]).toInt(0);
    cfg.Color = o.value(prefix + kKeys[3]).toInt(0);
    cfg.Speed = o.value(prefix + kKeys[4]).toInt(0);
    cfg.Bright = o.value(prefix + kKeys[5]).toInt(0);
    cfg.Direction = o.value(prefix + kKeys[6]).toInt(0);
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

std::vector<LedConfig> ReadArray(const QJsonArray& a)
{
    std::vector<LedConfig> list;
    list.reserve(a.size());
    for (const QJsonValue& e : a)
        list.push_back(ReadConfig(e.toObject(), QString())); // a non-object reads as all zero
    return list;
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

bool ParseLedCache(const QByteArray& text, LedCacheContents& out)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject o = doc.object();
    if (o.isEmpty())
        return false;
    LedCacheContents c;
    if (o.contains("CurLedConfig")) {
        c.hasCurrent = true;
        c.current = ReadConfig(o.value("CurLedConfig").toObject(), QString());
    }
    if (o.value("LedConfigCache").isArray()) {
        c.hasCache = true;
        c.cache = ReadArray(o.value("LedConfigCache").toArray());
    }
    if (o.contains("CurDockLedConfig")) {
        c.hasDockCurrent = true;
        c.dockCurrent = ReadConfig(o.value("CurDockLedConfig").toObject(), QString());
    }
    // An empty dock list keeps the dock's entries (the main list is emptied by an empty one).
    const QJsonValue dock = o.value("DockLedConfigCache");
    if (dock.isArray() && !dock.toArray().isEmpty()) {
        c.hasDockCache = true;
        c.dockCache = ReadArray(dock.toArray());
    }
    out = std::move(c);
    return true;
}

QByteArray SerializeLedCache(const LedCacheContents& contents, bool withDock)
{
    QJsonObject o;
    o.insert("CurLedConfig", LedConfigToJson(contents.current));
    o.insert("LedConfigCache", WriteArray(contents.cache));
    if (withDock) {
        o.insert("CurDockLedConfig", LedConfigToJson(contents.dockCurrent));
        o.insert("DockLedConfigCache", WriteArray(contents.dockCache));
    }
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
