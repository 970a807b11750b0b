// libFuzzer target for the bytes of a stored profile file. Whatever the file holds: a known outcome,
// the object handed out only on success, and a handed-out object that survives being written and
// read back, as the store does on every save.
#include "profiles/ProfileJson.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QJsonObject marker{{"untouched", true}};
    QJsonObject out = marker;
    QString error;
    const int outcome = ParseProfileJson(bytes, out, error);
    switch (outcome) {
    case kProfileOk: {
        QJsonObject again;
        QString againError;
        if (ParseProfileJson(QJsonDocument(out).toJson(QJsonDocument::Indented), again, againError) != kProfileOk
            || again != out)
            std::abort();
        // Against its own fields nothing is of the wrong type; mended against any defaults, nothing
        // is left to mend, and no field the defaults lack is touched.
        QJsonObject same = out;
        if (!MendProfileFields(same, out).isEmpty() || same != out)
            std::abort();
        const QJsonObject defaults{{"EQ1", 0.0}, {"EQ_open", false}, {"Name", "x"}, {"Light", QJsonObject{{"Mode", 1}}}};
        QJsonObject mended = out;
        MendProfileFields(mended, defaults);
        if (!MendProfileFields(mended, defaults).isEmpty() || mended.keys() != out.keys())
            std::abort();
        for (const QString& key : out.keys()) {
            if (!defaults.contains(key) && mended.value(key) != out.value(key))
                std::abort();
        }
        break;
    }
    case kProfileInvalid:
        if (error.isEmpty() || out != marker)
            std::abort();
        break;
    case kProfileEmpty:
        if (out != marker || !bytes.trimmed().isEmpty())
            std::abort();
        break;
    default: std::abort();
    }
    return 0;
}
