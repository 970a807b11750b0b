#include "profiles/ProfileJson.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

namespace {
// Switches and levels: the pages read a bool or a number either way, and a package's default
// configuration may give a switch as 0 or 1 where the pages write false or true. Judging those
// apart would keep every save of such a device aside again at its next load.
bool SameKind(const QJsonValue& a, const QJsonValue& b)
{
    const auto scalar = [](const QJsonValue& v) { return v.isBool() || v.isDouble(); };
    return a.type() == b.type() || (scalar(a) && scalar(b));
}

void Mend(QJsonObject& profile, const QJsonObject& defaults, const QString& prefix, QStringList& wrong)
{
    for (auto it = defaults.constBegin(); it != defaults.constEnd(); ++it) {
        const QJsonValue expected = it.value();
        const auto found = profile.find(it.key());
        if (found == profile.end() || expected.isNull())
            continue;
        const QJsonValue value = found.value();
        if (!SameKind(value, expected)) {
            wrong.append(prefix + it.key());
            found.value() = expected;
        } else if (value.isObject()) {
            QJsonObject inner = value.toObject();
            const qsizetype before = wrong.size();
            Mend(inner, expected.toObject(), prefix + it.key() + QLatin1Char('.'), wrong);
            if (wrong.size() != before)
                found.value() = inner;
        }
    }
}
} // namespace

int ParseProfileJson(const QByteArray& bytes, QJsonObject& out, QString& error)
{
    if (bytes.trimmed().isEmpty())
        return kProfileEmpty;
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        error = parseError.errorString();
        return kProfileInvalid;
    }
    if (!doc.isObject()) {
        error = QCoreApplication::translate("ConfigMgr", "not a JSON object");
        return kProfileInvalid;
    }
    out = doc.object();
    return kProfileOk;
}

QStringList MendProfileFields(QJsonObject& profile, const QJsonObject& defaults)
{
    QStringList wrong;
    Mend(profile, defaults, QString(), wrong);
    return wrong;
}
