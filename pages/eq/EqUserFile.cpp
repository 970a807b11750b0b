#include "pages/eq/EqUserFile.h"

#include "common/Log.h"
#include "common/ProcessPaths.h"
#include "common/SystemHelpers.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSaveFile>

#include <algorithm>
#include <cfloat>

namespace {
// A double beyond the float range would be undefined when narrowed.
float ToFloat(double v) { return float(std::clamp(v, double(-FLT_MAX), double(FLT_MAX))); }

// A frequency read as a whole number; anything else, or beyond 16 bits, reads as 0.
quint16 ToFrequency(const QJsonValue& v)
{
    const int hz = v.toInt(0);
    return hz >= 0 && hz <= 0xFFFF ? quint16(hz) : quint16(0);
}

bool ReadTen(const QJsonValue& value, std::array<float, EqConfig::kBandCount>& into)
{
    const QJsonArray a = value.toArray();
    if (a.size() != EqConfig::kBandCount)
        return false;
    for (int i = 0; i < EqConfig::kBandCount; ++i)
        into[i] = ToFloat(a[i].toDouble());
    return true;
}

void ReadGraphic(const QJsonObject& top, int bandCount, EqUserFileContent& out)
{
    for (const QJsonValue& item : top.value(QLatin1String("eqs")).toArray()) {
        const QJsonObject o = item.toObject();
        const QJsonValue name = o.value(QLatin1String("name"));
        const QJsonArray values = o.value(QLatin1String("values")).toArray();
        if (!name.isString() || values.isEmpty())
            continue;
        EqEntry entry;
        entry.name = name.toString();
        QList<float> gains;
        gains.reserve(values.size());
        for (const QJsonValue& v : values)
            gains.append(ToFloat(v.toDouble()));
        entry.gainSets.append(gains);
        (gains.size() == bandCount ? out.entries : out.mismatched).append(entry);
    }
}

// The THX page reads the older graphic files as gains on its standard band table.
void ReadGraphicAsThx(const QJsonObject& top, EqUserFileContent& out)
{
    for (const QJsonValue& item : top.value(QLatin1String("eqs")).toArray()) {
        const QJsonObject o = item.toObject();
        const QJsonValue name = o.value(QLatin1String("name"));
        EqConfig config(true);
        if (!name.isString() || !ReadTen(o.value(QLatin1String("values")), config.gains))
            continue;
        EqEntry entry;
        entry.name = name.toString();
        entry.standardBands = true;
        entry.configs.append(config);
        out.entries.append(entry);
    }
}

void ReadParametric(const QJsonObject& top, EqPageKind kind, EqUserFileContent& out)
{
    const bool standard = kind == EqPageKind::Thx;
    for (const QJsonValue& item : top.value(QLatin1String("preseteqs")).toArray()) {
        if (!item.isObject())
            continue;
        const QJsonObject o = item.toObject();
        EqConfig config(standard);
        ReadTen(o.value(QLatin1String(EqConfigKeys::kGain)), config.gains);
        ReadTen(o.value(QLatin1String(EqConfigKeys::kQ)), config.qs);
        if (kind == EqPageKind::Obelyx)
            config.globalGain = ToFloat(o.value(QLatin1String(EqConfigKeys::kGlobalGain)).toDouble());
        const QJsonArray f = o.value(QLatin1String(EqConfigKeys::kFrequency)).toArray();
        if (f.size() == EqConfig::kBandCount)
            for (int i = 0; i < EqConfig::kBandCount; ++i)
                config.frequencies[i] = ToFrequency(f[i]);
        EqEntry entry;
        entry.name = o.value(QLatin1String("name")).toString();
        entry.standardBands = standard;
        entry.configs.append(config);
        out.entries.append(entry);
    }
}

// Whether an existing file holds something a writer must not destroy: one that does not parse,
// or one that could not be read (its equalisers never reached the page).
bool MustNotOverwrite(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly))
        return true;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    return error.error != QJsonParseError::NoError || !doc.isObject();
}

// "<path>.bad", or "<path>.bad2", … when an earlier one is still there.
bool MoveAside(const QString& path)
{
    QString target = path + QStringLiteral(".bad");
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = path + QStringLiteral(".bad%1").arg(n);
    if (!QFile::rename(path, target)) {
        LOG(WARNING) << "Cannot move the unreadable equaliser file " << path
                     << " aside; it is left as it is and not written";
        return false;
    }
    LOG(WARNING) << "The unreadable equaliser file " << path << " was moved to " << target
                 << "; the page starts with no user equalisers";
    return true;
}
} // namespace

QString EqUserEndpointWord(const EqUserFileScope& scope)
{
    return scope.capture && scope.kind == EqPageKind::Graphic ? QStringLiteral("capture") : QStringLiteral("render");
}

bool IsSafeEqFileKey(const QString& key)
{
    return !key.isEmpty() && !key.contains(QLatin1Char('/')) && !key.contains(QLatin1Char('\\'))
           && !key.contains(QLatin1String(".."));
}

QString EqUserFolder() { return g_appDataDir + QStringLiteral("/SelfDefineEq/"); }

QString EqUserFilePath(const EqUserFileScope& scope)
{
    if (!IsSafeEqFileKey(scope.profileKey) || !IsSafeEqFileKey(scope.deviceId))
        return QString();
    return EqUserFolder()
           + QStringLiteral("SelfDefineEq_%1_%2_%3.json")
                 .arg(scope.deviceId, scope.profileKey, EqUserEndpointWord(scope));
}

QList<EqUserFileCandidate> EqUserFileCandidates(const EqUserFileScope& scope)
{
    const QString current = EqUserFilePath(scope);
    if (current.isEmpty())
        return {};
    const EqUserFileFormat own = scope.kind == EqPageKind::Graphic ? EqUserFileFormat::Graphic
                                                                   : EqUserFileFormat::Parametric;
    QList<EqUserFileCandidate> list{{current, own}};
    if (scope.newProfile && !scope.profileIsDefault)
        return list;
    const QString endpoint = EqUserEndpointWord(scope);
    if (scope.kind != EqPageKind::Graphic)
        list.append({EqUserFolder() + QStringLiteral("SelfDefineEq_%1_%2.json").arg(scope.deviceId, endpoint),
                     EqUserFileFormat::Parametric});
    if (scope.kind != EqPageKind::Obelyx) {
        const QString name = endpoint == QLatin1String("capture") ? QStringLiteral("SelfDefineEq_mic.json")
                                                                  : QStringLiteral("SelfDefineEq.json");
        list.append(
            {g_appDataDir + QLatin1Char('/') + scope.deviceId + QLatin1Char('/') + name, EqUserFileFormat::Graphic});
    }
    return list;
}

bool ParseEqUserFile(const QByteArray& json, EqPageKind kind, EqUserFileFormat format, int bandCount,
                     EqUserFileContent& out, QString* error)
{
    out = EqUserFileContent();
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parse);
    if (parse.error != QJsonParseError::NoError || !doc.isObject()) {
        if (error)
            *error = parse.error != QJsonParseError::NoError ? QString::number(int(parse.error))
                                                             : QStringLiteral("no object at the top");
        return false;
    }
    const QJsonObject top = doc.object();
    if (format == EqUserFileFormat::Parametric)
        ReadParametric(top, kind, out);
    else if (kind == EqPageKind::Graphic)
        ReadGraphic(top, bandCount, out);
    else if (kind == EqPageKind::Thx)
        ReadGraphicAsThx(top, out);
    return true;
}

QByteArray EqUserFileText(EqPageKind kind, QList<EqEntry> entries, const QList<EqEntry>& mismatched)
{
    QJsonObject top;
    QJsonArray list;
    if (kind == EqPageKind::Graphic) {
        entries.append(mismatched);
        for (EqEntry& entry : entries) {
            QJsonArray values;
            for (float g : entry.SelectedGains())
                values.append(double(g));
            list.append(QJsonObject{{QStringLiteral("name"), entry.name}, {QStringLiteral("values"), values}});
        }
        top.insert(QStringLiteral("eqs"), list);
    } else {
        for (EqEntry& entry : entries) {
            entry.standardBands = kind == EqPageKind::Thx;
            QJsonObject o = EqConfigToJson(entry.SelectedSubEq());
            o.insert(QStringLiteral("name"), entry.name);
            list.append(o);
        }
        top.insert(QStringLiteral("preseteqs"), list);
    }
    return QJsonDocument(top).toJson(QJsonDocument::Indented);
}

bool ReadEqUserFile(const EqUserFileScope& scope, EqUserFileContent& out)
{
    out = EqUserFileContent();
    if (scope.kind == EqPageKind::Graphic) {
        EnsureDirExists(g_appDataDir);
        // The device folder holds only older files; the load does not depend on it.
        const QString deviceFolder = g_appDataDir + QLatin1Char('/') + scope.deviceId + QLatin1Char('/');
        if (IsSafeEqFileKey(scope.deviceId) && !QDir(deviceFolder).exists()) {
            if (QDir().mkdir(deviceFolder))
                qDebug() << "Folder created successfully.";
            else
                qDebug() << "Failed to create folder.";
        }
    } else if (scope.kind == EqPageKind::Obelyx) {
        EnsureDirExists(g_appDataDir);
    } else {
        EnsureDirExists(EqUserFolder());
    }
    if (scope.profileKey.isEmpty())
        return true;
    if (!IsSafeEqFileKey(scope.profileKey) || !IsSafeEqFileKey(scope.deviceId)) {
        LOG(WARNING) << "Refused equaliser file key \"" << scope.profileKey << "\" of device \"" << scope.deviceId
                     << "\"";
        return true;
    }
    const QList<EqUserFileCandidate> candidates = EqUserFileCandidates(scope);
    for (int i = 0; i < candidates.size(); ++i) {
        const EqUserFileCandidate& candidate = candidates[i];
        if (!QFileInfo::exists(candidate.path))
            continue;
        QFile file(candidate.path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            LOG(WARNING) << "Cannot open the equaliser file " << candidate.path << ": " << file.errorString();
            return false;
        }
        const QByteArray text = file.readAll();
        file.close();
        QString error;
        if (ParseEqUserFile(text, scope.kind, candidate.format, scope.bandCount, out, &error))
            return true;
        LOG(WARNING) << "Parse file " << candidate.path << ", error: " << error;
        if (i == 0) // only the current name is ever written; the older ones stay as they are
            MoveAside(candidate.path);
        return false;
    }
    return true;
}

bool WriteEqUserFile(const EqUserFileScope& scope, const QList<EqEntry>& entries, const QList<EqEntry>& mismatched)
{
    if (scope.profileKey.isEmpty())
        return false;
    const QString path = EqUserFilePath(scope);
    if (path.isEmpty()) {
        LOG(WARNING) << "Refused equaliser file key \"" << scope.profileKey << "\" of device \"" << scope.deviceId
                     << "\"";
        return false;
    }
    if (MustNotOverwrite(path)) {
        LOG(WARNING) << "Not writing over the unreadable equaliser file " << path;
        return false;
    }
    if (!EnsureDirExists(EqUserFolder())) {
        LOG(WARNING) << "Cannot create the equaliser folder " << EqUserFolder();
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        LOG(WARNING) << "Cannot write the equaliser file " << path << ": " << file.errorString();
        return false;
    }
    file.write(EqUserFileText(scope.kind, entries, mismatched));
    if (!file.commit()) {
        LOG(WARNING) << "Cannot write the equaliser file " << path << ": " << file.errorString();
        return false;
    }
    return true;
}
