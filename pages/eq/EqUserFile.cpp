#include "pages/eq/EqUserFile.h"

#include "common/Log.h"
#include "common/PrivateFiles.h"
#include "common/ProcessPaths.h"
#include "common/StoredFile.h"
#include "common/SystemHelpers.h"
#include "device/UserNotifier.h"
#include "platform/SafeFile.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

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

// Names the fields whose type differs from the format's (a missing key is no fault: it has its
// own rule), or nothing when there is no list.
struct TypeFaults {
    QStringList* list = nullptr;
    void Add(const QString& field) const
    {
        if (list)
            list->append(field);
    }
    // A present key of another kind than `ok` says.
    void Check(const QJsonObject& o, const char* key, const QString& where, bool (QJsonValue::*ok)() const) const
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isUndefined() && !(v.*ok)())
            Add(where + QLatin1Char('.') + QLatin1String(key));
    }
    // A present key that is no array of numbers.
    void CheckNumbers(const QJsonObject& o, const char* key, const QString& where) const
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return;
        const QJsonArray a = v.toArray();
        if (!v.isArray() || std::any_of(a.begin(), a.end(), [](const QJsonValue& e) { return !e.isDouble(); }))
            Add(where + QLatin1Char('.') + QLatin1String(key));
    }
    // The top-level list, when present and no array.
    QJsonArray List(const QJsonObject& top, const char* key) const
    {
        const QJsonValue v = top.value(QLatin1String(key));
        if (!v.isUndefined() && !v.isArray())
            Add(QLatin1String(key));
        return v.toArray();
    }
};

QString At(const char* list, qsizetype i) { return QStringLiteral("%1[%2]").arg(QLatin1String(list)).arg(i); }

bool ReadTen(const QJsonValue& value, std::array<float, EqConfig::kBandCount>& into)
{
    const QJsonArray a = value.toArray();
    if (a.size() != EqConfig::kBandCount)
        return false;
    for (int i = 0; i < EqConfig::kBandCount; ++i)
        into[i] = ToFloat(a[i].toDouble());
    return true;
}

// The entries of a graphic file's "eqs", each one's name and gains checked for their types.
QList<QJsonObject> GraphicEntries(const QJsonObject& top, const TypeFaults& faults)
{
    QList<QJsonObject> entries;
    const QJsonArray list = faults.List(top, "eqs");
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (!list[i].isObject()) {
            faults.Add(At("eqs", i));
            continue;
        }
        const QJsonObject o = list[i].toObject();
        faults.Check(o, "name", At("eqs", i), &QJsonValue::isString);
        faults.CheckNumbers(o, "values", At("eqs", i));
        entries.append(o);
    }
    return entries;
}

void ReadGraphic(const QJsonObject& top, int bandCount, EqUserFileContent& out, const TypeFaults& faults)
{
    for (const QJsonObject& o : GraphicEntries(top, faults)) {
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
void ReadGraphicAsThx(const QJsonObject& top, EqUserFileContent& out, const TypeFaults& faults)
{
    for (const QJsonObject& o : GraphicEntries(top, faults)) {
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

void ReadParametric(const QJsonObject& top, EqPageKind kind, EqUserFileContent& out, const TypeFaults& faults)
{
    const bool standard = kind == EqPageKind::Thx;
    const QJsonArray list = faults.List(top, "preseteqs");
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (!list[i].isObject()) {
            faults.Add(At("preseteqs", i));
            continue;
        }
        const QJsonObject o = list[i].toObject();
        const QString at = At("preseteqs", i);
        faults.Check(o, "name", at, &QJsonValue::isString);
        for (const char* key : {EqConfigKeys::kGain, EqConfigKeys::kQ, EqConfigKeys::kFrequency})
            faults.CheckNumbers(o, key, at);
        if (kind == EqPageKind::Obelyx)
            faults.Check(o, EqConfigKeys::kGlobalGain, at, &QJsonValue::isDouble);
        EqConfig config(standard);
        ReadTen(o.value(QLatin1String(EqConfigKeys::kGain)), config.gains);
        ReadTen(o.value(QLatin1String(EqConfigKeys::kQ)), config.qs);
        if (kind == EqPageKind::Obelyx)
            config.globalGain = ToFloat(o.value(QLatin1String(EqConfigKeys::kGlobalGain)).toDouble());
        const QJsonArray f = o.value(QLatin1String(EqConfigKeys::kFrequency)).toArray();
        if (f.size() == EqConfig::kBandCount)
            for (int b = 0; b < EqConfig::kBandCount; ++b)
                config.frequencies[b] = ToFrequency(f[b]);
        EqEntry entry;
        entry.name = o.value(QLatin1String("name")).toString();
        entry.standardBands = standard;
        entry.configs.append(config);
        out.entries.append(entry);
    }
}

// The user's lists are theirs alone; one linked elsewhere (a dotfiles folder) is read and
// written through the link.
constexpr platform::Links kEqFileLinks = platform::Links::FollowOwn;

// Whether an existing file holds something a writer must not destroy: one that does not parse,
// one too large to be read, or one that could not be read (its equalisers never reached the page).
bool MustNotOverwrite(const QString& path)
{
    const platform::FileRead read = platform::ReadRegularFile(path, kMaxEqUserFileSize, kEqFileLinks);
    if (read.result == platform::FileRead::Missing)
        return false;
    if (!read.ok())
        return true;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(read.bytes, &error);
    return error.error != QJsonParseError::NoError || !doc.isObject();
}

QString EqText(const char* source) { return QCoreApplication::translate("PropertyEQ", source); }

// The current file that cannot be used as it is goes aside, and the user hears of it once: the
// moved file is not met again.
void KeepAside(const QString& path, const QString& why, bool someRead)
{
    const QString kept = MoveStoredFileAside(path, QStringLiteral("equaliser file"), why);
    if (kept.isEmpty())
        return;
    const QString text
        = someRead ? EqText(QT_TRANSLATE_NOOP("PropertyEQ", "Part of your custom EQ file could not be read; what "
                                                            "could be read is shown. The file was kept as %1."))
                   : EqText(QT_TRANSLATE_NOOP("PropertyEQ", "Your custom EQs could not be read. The file was kept "
                                                            "as %1."));
    TellUser({EqText(QT_TRANSLATE_NOOP("PropertyEQ", "Warning")), text.arg(QDir::toNativeSeparators(kept)),
              EqText(QT_TRANSLATE_NOOP("PropertyEQ", "OK")), QString(), 1, 1});
}

// The reason each file's last write failed for; a file written since is not in it.
QHash<QString, QString>& LastFailures()
{
    static QHash<QString, QString> failures;
    return failures;
}

// A failed save the user made is told at that action, with the reason. An edit that keeps failing
// for the same reason is not told again (the list marks what is not saved), nor is a retry.
bool NotSaved(const QString& path, const QString& why, EqSave kind, QString* reason)
{
    LOG(WARNING) << "Custom equalisers not saved: " << why;
    if (reason)
        *reason = why;
    const QString before = LastFailures().value(path);
    LastFailures().insert(path, why);
    if (kind == EqSave::Retry || (kind == EqSave::Edit && before == why))
        return false;
    TellUser({EqText(QT_TRANSLATE_NOOP("PropertyEQ", "Warning")),
              EqText(QT_TRANSLATE_NOOP("PropertyEQ", "Your custom EQs could not be saved: %1. The file keeps "
                                                     "the ones saved before; the program keeps your changes, "
                                                     "marked as not saved, and saves them as soon as that is "
                                                     "possible again."))
                  .arg(why),
              EqText(QT_TRANSLATE_NOOP("PropertyEQ", "OK")), QString(), 1, 1});
    return false;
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
                     EqUserFileContent& out, QString* error, QStringList* wrongFields)
{
    if (wrongFields)
        wrongFields->clear();
    const TypeFaults faults{wrongFields};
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
        ReadParametric(top, kind, out, faults);
    else if (kind == EqPageKind::Graphic)
        ReadGraphic(top, bandCount, out, faults);
    else if (kind == EqPageKind::Thx)
        ReadGraphicAsThx(top, out, faults);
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
        if (IsSafeEqFileKey(scope.deviceId) && !EnsureDirExists(deviceFolder))
            LOG(WARNING) << "Cannot create the equaliser folder " << deviceFolder;
    } else if (scope.kind == EqPageKind::Obelyx) {
        EnsureDirExists(g_appDataDir);
    } else {
        MakeFolderPrivate(EqUserFolder());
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
        // Only the current name is ever written, so only it is moved aside; the older ones stay as they are.
        const bool current = i == 0;
        const platform::FileRead read = platform::ReadStoredFile(candidate.path, kMaxEqUserFileSize, kEqFileLinks);
        if (read.result == platform::FileRead::Missing)
            continue;
        if (read.result == platform::FileRead::TooLarge || read.result == platform::FileRead::NotRegular) {
            if (current)
                KeepAside(candidate.path, read.error, false);
            else
                LOG(WARNING) << "The older equaliser file " << candidate.path << " is not read: " << read.error;
            return false;
        }
        if (!read.ok()) {
            LOG(WARNING) << "Cannot open the equaliser file " << candidate.path << ": " << read.error;
            return false;
        }
        const QByteArray& text = read.bytes;
        QString error;
        QStringList wrong;
        if (!ParseEqUserFile(text, scope.kind, candidate.format, scope.bandCount, out, &error, &wrong)) {
            LOG(WARNING) << "Parse file " << candidate.path << ", error: " << error;
            if (current)
                KeepAside(candidate.path, QStringLiteral("parse error ") + error, false);
            return false;
        }
        if (!wrong.isEmpty()) {
            const QString why = QStringLiteral("fields of the wrong type: ") + wrong.join(QStringLiteral(", "));
            if (current)
                KeepAside(candidate.path, why, true);
            else
                LOG(WARNING) << "The older equaliser file " << candidate.path << " has " << why
                             << "; what has the right type is read";
        }
        return true;
    }
    return true;
}

bool WriteEqUserFile(const EqUserFileScope& scope, const QList<EqEntry>& entries, const QList<EqEntry>& mismatched,
                     EqSave kind, QString* reason)
{
    if (scope.profileKey.isEmpty())
        return false;
    const QString path = EqUserFilePath(scope);
    if (path.isEmpty()) {
        LOG(WARNING) << "Refused equaliser file key \"" << scope.profileKey << "\" of device \"" << scope.deviceId
                     << "\"";
        return false;
    }
    if (MustNotOverwrite(path))
        return NotSaved(path,
                        EqText(QT_TRANSLATE_NOOP("PropertyEQ", "%1 cannot be read, so it is not written over"))
                            .arg(QDir::toNativeSeparators(path)),
                        kind, reason);
    // 0700 whatever the umask, as the start leaves the user's tree: a link in it is then the user's own.
    QString folderWhy;
    if (!MakeFolderPrivate(EqUserFolder(), &folderWhy))
        return NotSaved(path,
                        EqText(QT_TRANSLATE_NOOP("PropertyEQ", "the folder %1 cannot be made (%2)"))
                            .arg(QDir::toNativeSeparators(EqUserFolder()), folderWhy),
                        kind, reason);
    QString error;
    if (!platform::WriteFileAtomically(path, EqUserFileText(scope.kind, entries, mismatched), 0600, &error,
                                       kEqFileLinks))
        return NotSaved(path, QDir::toNativeSeparators(error), kind, reason);
    LastFailures().remove(path);
    return true;
}
