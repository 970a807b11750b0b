// The preset file's text to entries; no file or device access here, so the fuzzer links it alone.
#include "pages/eq/EqPresetFile.h"

#include "common/Log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cfloat>

namespace {
const char* const kCategoryKeys[EqPresetSet::kCategories] = {"eq_game", "eq_music", "eq_movie"};

// Display-name key per language index of the THX page.
const char* const kThxNameKeys[] = {"name_zh", "name_en", "name_fr", "name_es", "name_pt", "name_el", "name_ru",
                                    "name_pl", "name_ko", "name_vi", "name_th", "name_id", "name_jp"};

// The file is downloaded input: the values that reach sliders, curves and the headset are held
// to what the pages can show and send.
struct PageLimits {
    double minFrequency, maxFrequency;
    float minQ, maxQ;
};
constexpr PageLimits kObelyxLimits{32, 16000, 0.3f, 10.0f};
constexpr PageLimits kThxLimits{20, 20000, 0.1f, 10.0f};

// A double beyond the float range would be undefined when narrowed.
float ToFloat(double v) { return float(std::clamp(v, double(-FLT_MAX), double(FLT_MAX))); }

QString NameFor(const QJsonObject& preset, EqPageKind kind, int languageIndex)
{
    QString nameEn = preset.value(QLatin1String("name_en")).toString();
    if (kind != EqPageKind::Thx)
        return languageIndex == 0 ? preset.value(QLatin1String("name_zh")).toString() : nameEn;
    if (languageIndex < 0 || languageIndex >= int(std::size(kThxNameKeys)))
        return nameEn;
    const QString name = preset.value(QLatin1String(kThxNameKeys[languageIndex])).toString();
    return name.isEmpty() ? nameEn : name;
}

void ReadGraphicBandSets(const QJsonArray& rows, int bandCount, EqEntry& entry)
{
    entry.gainSets.resize(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        const QJsonArray row = rows[r].toArray();
        QList<float>& gains = entry.gainSets[r];
        gains = QList<float>(bandCount, 0.0f);
        for (int n = 0; n < bandCount && n < row.size(); ++n)
            gains[n] = ToFloat(row[n].toDouble());
    }
}

// Sets band values of each band set from one row per band set; rows beyond the band sets
// ("frequency" or "q" longer than "eqs") belong to nothing and are skipped.
template <typename Set>
void ForEachBandValue(const QJsonArray& rows, QList<EqConfig>& configs, Set set)
{
    for (int r = 0; r < rows.size() && r < configs.size(); ++r) {
        const QJsonArray row = rows[r].toArray();
        for (int n = 0; n < EqConfig::kBandCount && n < row.size(); ++n)
            set(configs[r], n, row[n].toDouble());
    }
}

void ReadParametricBandSets(const QJsonObject& preset, EqPageKind kind, float qsValue, EqEntry& entry)
{
    const bool standard = kind == EqPageKind::Thx;
    const PageLimits& limits = standard ? kThxLimits : kObelyxLimits;
    const QJsonArray rows = preset.value(QLatin1String("eqs")).toArray();
    entry.configs = QList<EqConfig>(rows.size(), EqConfig(standard));
    ForEachBandValue(rows, entry.configs, [&](EqConfig& c, int n, double v) {
        c.gains[n] = ToFloat(v);
        if (kind == EqPageKind::Obelyx)
            c.qs[n] = qsValue;
    });
    if (preset.contains(QLatin1String("frequency")))
        ForEachBandValue(preset.value(QLatin1String("frequency")).toArray(), entry.configs,
                         [&](EqConfig& c, int n, double v) {
                             // Whole hertz toward zero (1000.9 is 1000), within the page's range.
                             const double hertz = std::trunc(v);
                             c.frequencies[n] = quint16(std::clamp(hertz, limits.minFrequency, limits.maxFrequency));
                         });
    if (preset.contains(QLatin1String("q")))
        ForEachBandValue(preset.value(QLatin1String("q")).toArray(), entry.configs, [&](EqConfig& c, int n, double v) {
            c.qs[n] = std::clamp(ToFloat(v), limits.minQ, limits.maxQ);
        });
    if (preset.contains(QLatin1String("globalGain"))) {
        const QJsonArray gains = preset.value(QLatin1String("globalGain")).toArray();
        for (int r = 0; r < gains.size() && r < entry.configs.size(); ++r)
            entry.configs[r].globalGain = ToFloat(gains[r].toDouble());
    }
}
} // namespace

EqPresetSet::EqPresetSet() : bandLabels(DefaultEqBandLabels()) {}

QStringList DefaultEqBandLabels()
{
    return {QStringLiteral("30Hz"),  QStringLiteral("60Hz"), QStringLiteral("120Hz"), QStringLiteral("250Hz"),
            QStringLiteral("500Hz"), QStringLiteral("1KHz"), QStringLiteral("2KHz"),  QStringLiteral("4KHz"),
            QStringLiteral("8KHz"),  QStringLiteral("16KHz")};
}

bool ParseEqPresets(const QByteArray& json, EqPageKind kind, const QString& endpoint, int languageIndex,
                    EqPresetSet& out, QString* failure, const QString& source)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        LOG(WARNING) << "Equaliser preset file " << source << " does not parse (" << parseError.errorString()
                     << " at offset " << parseError.offset << "): read as empty";
    const QJsonObject section = document.object().value(endpoint).toObject();

    EqPresetSet result;
    float qsValue = 0.7f;
    if (kind == EqPageKind::Graphic) {
        const int bandCount = section.value(QLatin1String("band_count")).toInt();
        const int precision = section.value(QLatin1String("precision")).toInt();
        // The page has ten sliders and divides by the precision: any other scale is refused
        // whole rather than indexing past the sliders or dividing by zero.
        if (bandCount == 10 && precision >= 1 && precision <= 10) {
            result.bandCount = bandCount;
            result.precision = precision;
            const int maxDb = section.value(QLatin1String("max_db")).toInt();
            // A range of 0 (or less) would freeze every slider: the shipped range stays.
            if (maxDb >= 1)
                result.maxDb = maxDb;
            else
                LOG(WARNING) << "Equaliser preset file " << source << ", section \"" << endpoint << "\": max_db "
                             << maxDb << " not supported, using a range of " << result.maxDb << " dB";
            const QJsonArray labels = section.value(QLatin1String("band_value")).toArray();
            result.bandLabels.clear();
            for (int i = 0; i < bandCount; ++i)
                result.bandLabels << (i < labels.size() ? labels[i].toString() : QStringLiteral("Error"));
        } else {
            LOG(WARNING) << "Equaliser preset file " << source << ", section \"" << endpoint << "\": band_count "
                         << bandCount << " and precision " << precision
                         << " not supported, using 10 bands in 1 dB steps up to 20 dB";
        }
    } else if (kind == EqPageKind::Obelyx) {
        if (section.value(QLatin1String("band_count")).toInt() != 10) {
            if (failure)
                *failure = QStringLiteral("Band count not equals to 10");
            return false;
        }
        if (section.contains(QLatin1String("qsvalue")))
            qsValue = std::clamp(ToFloat(section.value(QLatin1String("qsvalue")).toDouble()), kObelyxLimits.minQ,
                                 kObelyxLimits.maxQ);
    }

    for (int type = 0; type < EqPresetSet::kCategories; ++type) {
        if (!section.contains(QLatin1String(kCategoryKeys[type])))
            continue;
        const QJsonArray presets = section.value(QLatin1String(kCategoryKeys[type])).toArray();
        QList<EqEntry>& list = result.entries[type];
        list.resize(presets.size());
        for (int k = 0; k < presets.size(); ++k) {
            const QJsonObject preset = presets[k].toObject();
            EqEntry& entry = list[k];
            entry.standardBands = kind == EqPageKind::Thx;
            entry.nameEn = preset.value(QLatin1String("name_en")).toString();
            entry.nameZh = preset.value(QLatin1String("name_zh")).toString();
            entry.name = NameFor(preset, kind, languageIndex);
            const QJsonArray subNames
                = preset.value(QLatin1String(languageIndex == 0 ? "eq_name_zh" : "eq_name_en")).toArray();
            if (!subNames.isEmpty()) {
                entry.subNames.clear();
                for (const QJsonValue& name : subNames)
                    entry.subNames << name.toString();
            }
            if (kind == EqPageKind::Graphic)
                ReadGraphicBandSets(preset.value(QLatin1String("eqs")).toArray(), result.bandCount, entry);
            else
                ReadParametricBandSets(preset, kind, qsValue, entry);
        }
    }
    out = result;
    return true;
}
