#include "pages/eq/EqExportFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cfloat>
#include <cmath>

namespace {
constexpr int kBands = EqConfig::kBandCount;
constexpr float kGainMin = -12.0f;
constexpr float kGainMax = 12.0f;

QString G(double value) { return QString::asprintf("%g", value); }

// A number as the file's single-precision value. A double beyond the float range would make the
// narrowing undefined, so it is kept as a double and reported out of range by the caller.
struct FloatRead {
    double wide = 0;
    bool finite = true; // representable as a float
    float value = 0;
};

FloatRead ReadFloat(const QJsonValue& v)
{
    FloatRead r;
    r.wide = v.toDouble(0.0);
    r.finite = std::isfinite(r.wide) && std::fabs(r.wide) <= double(FLT_MAX);
    if (r.finite) {
        r.value = float(r.wide);
        r.wide = double(r.value);
    }
    return r;
}

bool InRange(const FloatRead& r, float lo, float hi) { return r.finite && r.value >= lo && r.value <= hi; }
} // namespace

EqImportRanges EqImportRanges::ForLayout(bool standardBands)
{
    if (standardBands)
        return {0.1f, 10.0f, 20, 20000, QStringLiteral("[0.1, 10.0]"), QStringLiteral("[20, 20000]")};
    return {0.3f, 10.0f, 32, 16000, QStringLiteral("[0.3, 10.0]"), QStringLiteral("[32, 16000]")};
}

QByteArray EqExportDocument(const QString& deviceId, const EqConfig& config)
{
    QJsonObject root;
    root.insert(QStringLiteral("device_name"), deviceId);
    root.insert(QStringLiteral("eq_config"), EqConfigToJson(config));
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool ParseEqImport(const QByteArray& text, const QString& deviceId, const EqImportRanges& ranges, const EqConfig& base,
                   EqConfig* out, QString* reason)
{
    auto fail = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || doc.isNull())
        return fail(QStringLiteral("Invalid JSON format"));
    const QJsonObject root = doc.object(); // a top-level array reads as an empty object
    const QJsonValue name = root.value(QStringLiteral("device_name"));
    if (!name.isString())
        return fail(QStringLiteral("Missing device name in file"));
    if (name.toString() != deviceId)
        return fail(QStringLiteral("Device name mismatch (file: %1, current: %2)").arg(name.toString(), deviceId));
    const QJsonValue eqValue = root.value(QStringLiteral("eq_config"));
    if (!eqValue.isObject())
        return fail(QStringLiteral("Missing eq_config data"));
    const QJsonObject eq = eqValue.toObject();

    EqConfig config = base;
    const QJsonValue gainValue = eq.value(QLatin1String(EqConfigKeys::kGain));
    if (!gainValue.isArray())
        return fail(QStringLiteral("Missing gain data"));
    const QJsonArray gains = gainValue.toArray();
    if (gains.size() != kBands)
        return fail(QStringLiteral("Gain array size mismatch (expected %1, got %2)").arg(kBands).arg(gains.size()));
    for (int i = 0; i < kBands; ++i) {
        const FloatRead r = ReadFloat(gains.at(i));
        if (!InRange(r, kGainMin, kGainMax))
            return fail(QStringLiteral("Gain[%1]=%2 out of range [-12.0, 12.0]").arg(i).arg(G(r.wide)));
        config.gains[size_t(i)] = r.value;
    }

    const QJsonValue qValue = eq.value(QLatin1String(EqConfigKeys::kQ));
    if (!qValue.isArray())
        return fail(QStringLiteral("Missing q data"));
    const QJsonArray qs = qValue.toArray();
    if (qs.size() != kBands)
        return fail(QStringLiteral("Q array size mismatch (expected %1, got %2)").arg(kBands).arg(qs.size()));
    for (int i = 0; i < kBands; ++i) {
        const FloatRead r = ReadFloat(qs.at(i));
        if (!InRange(r, ranges.qMin, ranges.qMax))
            return fail(QStringLiteral("Q[%1]=%2 out of range %3").arg(i).arg(G(r.wide), ranges.qText));
        config.qs[size_t(i)] = r.value;
    }

    const QJsonValue freqValue = eq.value(QLatin1String(EqConfigKeys::kFrequency));
    if (!freqValue.isArray())
        return fail(QStringLiteral("Missing frequency data"));
    const QJsonArray freqs = freqValue.toArray();
    if (freqs.size() != kBands)
        return fail(
            QStringLiteral("Frequency array size mismatch (expected %1, got %2)").arg(kBands).arg(freqs.size()));
    for (int i = 0; i < kBands; ++i) {
        // toInt gives 0 for a fraction or a number beyond the int range.
        const int hz = freqs.at(i).toInt(0);
        if (hz < ranges.frequencyMin || hz > ranges.frequencyMax)
            return fail(QStringLiteral("Frequency[%1]=%2 out of range %3").arg(i).arg(hz).arg(ranges.frequencyText));
        config.frequencies[size_t(i)] = quint16(hz);
    }

    const FloatRead global = ReadFloat(eq.value(QLatin1String(EqConfigKeys::kGlobalGain)));
    if (!InRange(global, kGainMin, kGainMax))
        return fail(QStringLiteral("GlobalGain=%1 out of range [-12.0, 12.0]").arg(G(global.wide)));
    config.globalGain = global.value;

    if (out)
        *out = config;
    return true;
}

QString SafeExportFileName(const QString& name)
{
    QString safe = name;
    safe.replace(QLatin1Char('/'), QLatin1Char('_'));
    safe.replace(QLatin1Char('\\'), QLatin1Char('_'));
    safe.replace(QLatin1Char(':'), QLatin1Char('_'));
    while (safe.contains(QLatin1String("..")))
        safe.replace(QLatin1String(".."), QLatin1String("."));
    safe = safe.trimmed();
    if (safe.isEmpty() || safe == QLatin1String("."))
        safe = QStringLiteral("eq");
    return safe;
}

QString WithExportSuffix(const QString& path)
{
    static const QLatin1String kSuffix(".eq.json");
    if (path.isEmpty() || path.endsWith(kSuffix, Qt::CaseInsensitive))
        return path;
    QString base = path;
    if (base.endsWith(QLatin1String(".json"), Qt::CaseInsensitive))
        base.chop(5);
    while (base.endsWith(QLatin1Char('.')))
        base.chop(1);
    return base + kSuffix;
}
