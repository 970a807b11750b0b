#include "SimPresetEq.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>

namespace simresources {
namespace {

const char* const kCategories[] = {"eq_game", "eq_music", "eq_movie"};

// The band centres of the two parametric layouts (as the pages build them).
const int kObelyxCentres[10] = {32, 87, 158, 301, 541, 1001, 1851, 3431, 6351, 11761};
const int kThxCentres[10] = {32, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};

QJsonArray Row(const int* values)
{
    QJsonArray row;
    for (int i = 0; i < 10; ++i)
        row.append(values[i]);
    return row;
}

// Frequency, Q and global gain rows for each band set of a preset: strong boosts or cuts are
// narrower, and the Obelyx page takes headroom for its loudest band.
QJsonObject Parametric(QJsonObject preset, bool thx)
{
    QJsonArray frequency, q, globalGain;
    for (const QJsonValue& set : preset.value(QLatin1String("eqs")).toArray()) {
        const QJsonArray gains = set.toArray();
        frequency.append(Row(thx ? kThxCentres : kObelyxCentres));
        QJsonArray qs;
        double loudest = 0;
        for (const QJsonValue& g : gains) {
            const double gain = g.toDouble();
            qs.append(std::abs(gain) >= 4 ? 2.0 : (thx ? 1.4 : 1.0));
            loudest = std::max(loudest, gain);
        }
        q.append(qs);
        globalGain.append(thx ? 12.0 : -std::floor(loudest / 2));
    }
    preset.insert(QLatin1String("frequency"), frequency);
    preset.insert(QLatin1String("q"), q);
    preset.insert(QLatin1String("globalGain"), globalGain);
    return preset;
}

} // namespace

PresetEqForm PresetEqFormOf(const QJsonObject& d)
{
    const QJsonObject caps = d.value(QLatin1String("capabilities")).toObject();
    if (!caps.value(QLatin1String("eq")).toBool())
        return PresetEqForm::None;
    const QString provider = d.value(QLatin1String("api")).toObject().value(QLatin1String("provider")).toString();
    if (provider == QLatin1String("c_media") || provider == QLatin1String("cm_xear"))
        return PresetEqForm::Graphic;
    if (provider == QLatin1String("thx") && !caps.value(QLatin1String("Local_eq")).toBool())
        return PresetEqForm::Thx;
    return PresetEqForm::Obelyx;
}

QByteArray PresetEqFile(PresetEqForm form, const QJsonObject& defaults)
{
    if (form == PresetEqForm::None)
        return {};
    QJsonObject render = defaults.value(QLatin1String("render")).toObject();
    render.insert(QLatin1String("band_count"), 10);
    if (form == PresetEqForm::Graphic) {
        // Both chips take whole dB (the drivers round a band gain to an integer), so the
        // sliders step by 1 dB: a half step would be kept by the page but not by the chip.
        render.insert(QLatin1String("precision"), 10);
        render.insert(QLatin1String("max_db"), 12);
        render.insert(QLatin1String("band_value"),
                      QJsonArray{"31Hz", "62Hz", "125Hz", "250Hz", "500Hz", "1KHz", "2KHz", "4KHz", "8KHz", "16KHz"});
    } else {
        if (form == PresetEqForm::Obelyx)
            render.insert(QLatin1String("qsvalue"), 1.0);
        for (const char* category : kCategories) {
            QJsonArray presets;
            for (const QJsonValue& preset : render.value(QLatin1String(category)).toArray())
                presets.append(Parametric(preset.toObject(), form == PresetEqForm::Thx));
            render.insert(QLatin1String(category), presets);
        }
    }
    QJsonObject file{{QStringLiteral("render"), render}};
    file.insert(QLatin1String("capture"), defaults.value(QLatin1String("capture")));
    return QJsonDocument(file).toJson();
}

} // namespace simresources
