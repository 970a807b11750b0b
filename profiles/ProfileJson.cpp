#include "profiles/ProfileJson.h"

#include <QJsonDocument>
#include <QJsonParseError>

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
        error = QStringLiteral("not a JSON object");
        return kProfileInvalid;
    }
    out = doc.object();
    return kProfileOk;
}
