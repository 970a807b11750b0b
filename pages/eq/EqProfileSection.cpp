#include "pages/eq/EqProfileSection.h"

#include "common/SystemHelpers.h"

#include "common/Log.h"
#include "pages/eq/UnsavedEqLists.h"
#include "platform/OwnFolders.h"
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonValue>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace {
QString Key(const char* name, bool mic)
{
    return QString::fromLatin1(mic ? "EQ_mic_%1" : "EQ_%1").arg(QLatin1String(name));
}

float ClampFloat(double v, float lo, float hi)
{
    if (!std::isfinite(v))
        return lo;
    return float(std::clamp(v, double(lo), double(hi)));
}
} // namespace

namespace eqprofile {

EqProfileSelection ReadSelection(const QJsonObject& profile, bool mic)
{
    EqProfileSelection s;
    s.type = profile.value(Key("select_type", mic)).toInt(0);
    s.index = profile.value(Key("select_index", mic)).toInt(0);
    s.sub = profile.value(Key("select_sub_index", mic)).toInt(0);
    return s;
}

void WriteSelection(QJsonObject& profile, const EqProfileSelection& selection, bool mic)
{
    profile.insert(Key("select_type", mic), selection.type);
    profile.insert(Key("select_index", mic), selection.index);
    profile.insert(Key("select_sub_index", mic), selection.sub);
}

bool ReadOpen(const QJsonObject& profile, bool mic) { return profile.value(Key("open", mic)).toBool(false); }

void WriteOpen(QJsonObject& profile, bool open, bool mic) { profile.insert(Key("open", mic), open); }

bool ReadNewProfile(const QJsonObject& profile) { return profile.value(QStringLiteral("newProfile")).toBool(false); }

void MarkNewProfile(QJsonObject& profile)
{
    if (profile.contains(QStringLiteral("newProfile")))
        profile.insert(QStringLiteral("newProfile"), true);
}

bool ReadCurrentEq(const QJsonObject& profile, EqConfig& config, float qMin, float qMax, int frequencyMin,
                   int frequencyMax)
{
    const QJsonValue value = profile.value(QStringLiteral("current_eq"));
    if (!value.isObject())
        return false;
    const QJsonObject eq = value.toObject();
    const QJsonArray gains = eq.value(QLatin1String(EqConfigKeys::kGain)).toArray();
    const QJsonArray qs = eq.value(QLatin1String(EqConfigKeys::kQ)).toArray();
    const QJsonArray freqs = eq.value(QLatin1String(EqConfigKeys::kFrequency)).toArray();
    if (gains.size() == EqConfig::kBandCount)
        for (int i = 0; i < EqConfig::kBandCount; ++i)
            config.gains[size_t(i)] = ClampFloat(gains.at(i).toDouble(), -12.0f, 12.0f);
    if (qs.size() == EqConfig::kBandCount)
        for (int i = 0; i < EqConfig::kBandCount; ++i)
            config.qs[size_t(i)] = ClampFloat(qs.at(i).toDouble(), qMin, qMax);
    if (freqs.size() == EqConfig::kBandCount)
        for (int i = 0; i < EqConfig::kBandCount; ++i)
            config.frequencies[size_t(i)] = quint16(std::clamp(freqs.at(i).toInt(), frequencyMin, frequencyMax));
    return true;
}

void WriteCurrentEq(QJsonObject& profile, const EqConfig& config)
{
    QJsonObject eq = EqConfigToJson(config);
    eq.remove(QLatin1String(EqConfigKeys::kGlobalGain)); // the profile keeps it as "eq_gain"
    profile.insert(QStringLiteral("current_eq"), eq);
}

float ReadGlobalGain(const QJsonObject& profile)
{
    return ClampFloat(profile.value(QStringLiteral("eq_gain")).toDouble(0.0), -12.0f, 12.0f);
}

bool DeleteSelfDefineEqFile(const EqUserFileScope& scope, const QString& folderToEnsure)
{
    // The key comes from the profile store and goes into a delete path.
    const QString path = EqUserFilePath(scope);
    if (path.isEmpty()) {
        LOG(WARNING) << "Equaliser profile delete: refused profile key " << scope.profileKey;
        return false;
    }
    // The profile goes, and with it what was held unsaved for it: the user's own discard.
    UnsavedEqLists::Instance()->Drop(path);
    EnsureDirExists(folderToEnsure);
    if (!platform::EntryExists(path)) {
        LOG(WARNING) << QStringLiteral("文件不存在：") + QFileInfo(path).fileName();
        return false;
    }
    if (!platform::RemoveFile(path)) {
        LOG(WARNING) << QStringLiteral("删除失败：") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}
} // namespace eqprofile
