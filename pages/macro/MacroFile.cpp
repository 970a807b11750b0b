#include "pages/macro/MacroFile.h"

#include "common/Log.h"
#include "common/PrivateFiles.h"
#include "common/StoredFile.h"
#include "platform/AsciiText.h"
#include "platform/OwnFolders.h"
#include "platform/SafeFile.h"
#include "widgets/PickedFile.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>
#include <cstring>

namespace {

const QString kSuffix = QStringLiteral(".mac");

// A JSON count as an integer, 0 when it is no integral number, clamped to 0..max.
int Count(const QJsonValue& v, int max) { return static_cast<int>(std::clamp<qint64>(v.toInteger(0), 0, max)); }

uint8_t Byte(const QJsonValue& v) { return static_cast<uint8_t>(v.toInteger(0) & 0xFF); }

// Names a present key whose value is no number (a missing key has its own rule).
void CheckNumber(const QJsonObject& o, const char* key, const QString& where, QStringList* wrong)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (wrong && !v.isUndefined() && !v.isDouble())
        wrong->append(where + QLatin1String(key));
}

// A macro of the user's folder that the user linked elsewhere (a dotfiles folder) is read and
// written through the link; an export replaces whatever stands at the chosen name.
bool SaveBytes(const QString& path, const QByteArray& content, QString* why = nullptr,
               platform::Links links = platform::Links::FollowOwn)
{
    QString error;
    if (platform::WriteFileAtomically(path, content, 0600, &error, links))
        return true;
    qWarning() << "MacroFile: not saved:" << error;
    if (why)
        *why = error;
    return false;
}

} // namespace

bool MacroFile::IsPlainName(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == ' '
                        || u == '_' || u == '-' || (u >= 0x4E00 && u <= 0x9FA5);
        if (!ok)
            return false;
    }
    return true;
}

void MacroFile::SetFolder(const QString& folderPath)
{
    folder = folderPath;
    RemoveStaleTemporaries(folder);
}

int MacroFile::RemoveStaleTemporaries(const QString& folderPath)
{
    // Writes finish within one call on this thread, so no temporary of ours is still in use here.
    // A temporary is the writer's for "<plain macro name>.mac", or from older versions that name
    // and "." and six ASCII letters or digits.
    const auto isTemporary = [](const QString& file) {
        const QStringView name(file);
        QStringView target;
        if (platform::IsWriterTemporaryName(name, &target))
            return target.endsWith(kSuffix) && IsPlainName(target.chopped(kSuffix.size()).toString());
        return name.size() > 11 && name.sliced(name.size() - 11, 5) == u".mac."
               && platform::IsAsciiAlnumOfLength(name.last(6), 6) && IsPlainName(file.left(file.size() - 11));
    };
    int removed = 0;
    const QDir dir(folderPath);
    for (const QString& file : platform::FileNamesIn(folderPath)) {
        if (!isTemporary(file))
            continue;
        if (platform::RemoveFile(dir.filePath(file))) {
            ++removed;
            qDebug() << "MacroFile: removed an unfinished write:" << dir.filePath(file);
        }
    }
    return removed;
}

QString MacroFile::PathOf(const QString& macroName) const { return folder + macroName + kSuffix; }

QByteArray MacroFile::Serialize(const MacroKey& key, int playType)
{
    const int n = std::min<int>(key.nameLength, kMaxNameBytes);
    const int c = std::min<int>(key.contextCount, kMaxActions);
    QJsonArray nameBytes;
    for (int i = 0; i < n; ++i)
        nameBytes.append(static_cast<int>(static_cast<uint8_t>(key.name[i])));
    QJsonArray actions;
    for (int k = 0; k < c; ++k) {
        const KeyAction& a = key.context[k];
        actions.append(QJsonObject{{"delay", static_cast<qint64>(a.delay)},
                                   {"keyState", a.keyState},
                                   {"type", a.type},
                                   {"value_0", a.value_0},
                                   {"value_1", a.value_1}});
    }
    const QJsonObject o{{"PlayType", playType},
                        {"context", actions},
                        {"contextCount", c},
                        {"name", nameBytes},
                        {"nameLenth", n}};
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

bool MacroFile::Parse(const QByteArray& content, MacroKey* key, int* playType, bool emptyIsError,
                      QStringList* wrongFields)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(content, &error);
    if (error.error != QJsonParseError::NoError)
        return false;
    const QJsonObject o = doc.object(); // empty for an array
    if (emptyIsError && o.isEmpty())
        return false;
    QStringList wrong;
    for (const char* field : {"nameLenth", "contextCount", "PlayType"})
        CheckNumber(o, field, QString(), &wrong);
    const int n = Count(o.value("nameLenth"), kMaxNameBytes);
    const int c = Count(o.value("contextCount"), kMaxActions);
    key->nameLength = static_cast<uint8_t>(n);
    key->contextCount = static_cast<uint8_t>(c);
    *playType = o.value("PlayType").toInt(0);
    const QJsonValue nameValue = o.value("name");
    const QJsonArray nameBytes = nameValue.toArray();
    if (!nameValue.isUndefined()
        && (!nameValue.isArray()
            || std::any_of(nameBytes.begin(), nameBytes.end(), [](const QJsonValue& b) { return !b.isDouble(); })))
        wrong.append(QStringLiteral("name"));
    for (int i = 0; i < n; ++i)
        key->name[i] = i < nameBytes.size() ? static_cast<char>(Byte(nameBytes.at(i))) : '\0';
    const QJsonValue contextValue = o.value("context");
    if (!contextValue.isUndefined() && !contextValue.isArray())
        wrong.append(QStringLiteral("context"));
    const QJsonArray actions = contextValue.toArray();
    for (qsizetype k = 0; k < actions.size(); ++k) {
        const QString at = QStringLiteral("context[%1]").arg(k);
        if (!actions.at(k).isObject()) {
            wrong.append(at);
            continue;
        }
        const QJsonObject e = actions.at(k).toObject();
        for (const char* field : {"type", "keyState", "value_0", "value_1", "delay"})
            CheckNumber(e, field, at + QLatin1Char('.'), &wrong);
    }
    for (int k = 0; k < c; ++k) {
        KeyAction& a = key->context[k];
        if (k >= actions.size()) {
            a = KeyAction{};
            continue;
        }
        const QJsonObject e = actions.at(k).toObject();
        a.type = Byte(e.value("type"));
        a.keyState = Byte(e.value("keyState"));
        a.value_0 = Byte(e.value("value_0"));
        a.value_1 = Byte(e.value("value_1"));
        a.delay = static_cast<uint32_t>(e.value("delay").toInteger(0));
    }
    if (wrongFields)
        *wrongFields = wrong;
    return true;
}

bool MacroFile::Write(const MacroKey* key, int playType, QString* error)
{
    const auto fail = [error](const QString& why) {
        qDebug() << "MacroFile:" << why;
        if (error)
            *error = why;
        return false;
    };
    if (!key)
        return fail(QCoreApplication::translate("MacroFile", "no macro"));
    if (!IsPlainName(name))
        return fail(QCoreApplication::translate("MacroFile", "The name %1 cannot be a file name").arg(name));
    // 0700 whatever the umask, as the start leaves the user's tree: a link in it is then the user's own.
    QString why;
    if (!MakeFolderPrivate(folder, &why))
        return fail(QCoreApplication::translate("MacroFile", "The folder %1 cannot be made: %2")
                        .arg(QDir::toNativeSeparators(folder), why));
    return SaveBytes(PathOf(name), Serialize(*key, playType), error);
}

bool MacroFile::WriteTo(const MacroKey* key, int playType, const QString& path, QString* error)
{
    if (!key)
        return false;
    return SaveBytes(path, Serialize(*key, playType), error, platform::Links::NotFollowed);
}

bool MacroFile::ReadFrom(MacroKey* key, int* playType, const QString& path, QString* why)
{
    if (!key || !playType)
        return false;
    // A file the user chose: never waited on, never read past the bound.
    const pickedfile::Read read = pickedfile::ReadPicked(path, kMaxFileSize);
    if (!read.ok()) {
        if (why)
            *why = read.reason;
        return false;
    }
    const QByteArray& content = read.bytes;
    MacroKey k = *key;
    int p = *playType;
    QStringList wrong;
    if (!Parse(content, &k, &p, true, &wrong)) {
        qDebug() << "MacroFile: not a macro file:" << path;
        return false;
    }
    if (!wrong.isEmpty()) {
        LOG(WARNING) << "Macro file " << path << " not imported: fields of the wrong type: " << wrong.join(", ");
        return false;
    }
    *key = k;
    *playType = p;
    return true;
}

void MacroFile::ReadAll(QList<MacroKey>& keys, QList<int>& playTypes, QStringList* fileNames, QStringList* keptAside)
{
    // Listed from the folder the program holds (platform/OwnFolders.h), never by its path again.
    QStringList names = platform::FileNamesIn(folder);
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const QString& name) { return !name.endsWith(kSuffix, Qt::CaseInsensitive); }),
                names.end());
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    const QDir dir(folder);
    const auto keepAside = [keptAside](const QString& path, const QString& why) {
        const QString kept = MoveStoredFileAside(path, QStringLiteral("macro file"), why);
        if (!kept.isEmpty() && keptAside)
            keptAside->append(kept);
        return !kept.isEmpty();
    };
    for (const QString& name : std::as_const(names)) {
        const QString path = dir.filePath(name);
        const platform::FileRead read = platform::ReadStoredFile(path, kMaxFileSize, platform::Links::FollowOwn);
        if (read.result == platform::FileRead::NotRegular || read.result == platform::FileRead::TooLarge) {
            keepAside(path, read.error);
            continue;
        }
        if (!read.ok()) {
            LOG(WARNING) << "Macro file " << path << " cannot be read: " << read.error;
            continue;
        }
        const QByteArray& content = read.bytes;
        MacroKey k;
        std::memset(&k, 0, sizeof k);
        int p = 0;
        QStringList wrong;
        if (!Parse(content, &k, &p, false, &wrong)) {
            keepAside(path, QStringLiteral("not a macro file"));
            continue;
        }
        if (!wrong.isEmpty()) {
            // Never listed as an empty macro: without a name nothing is left of it.
            const bool named = k.nameLength > 0 && k.name[0] != '\0';
            const QString why = QStringLiteral("fields of the wrong type: ") + wrong.join(QStringLiteral(", "))
                                + (named ? QString() : QStringLiteral("; no name left, not listed"));
            if (!keepAside(path, why) || !named)
                continue;
            // What had the right type stays a macro of the list, stored anew.
            if (!SaveBytes(path, Serialize(k, p)))
                LOG(WARNING) << "Macro file " << path << " not written anew";
        }
        playTypes.append(p);
        keys.append(k);
        if (fileNames)
            fileNames->append(name.chopped(kSuffix.size()));
    }
}

bool MacroFile::FileRename(const QString& newName)
{
    const QString from = PathOf(name);
    const QString to = PathOf(newName);
    // Never over an existing file.
    if (!IsPlainName(name) || !IsPlainName(newName) || !platform::RenameNoReplace(from, to)) {
        qDebug() << "MacroFile::FileRename failed:" << from << "->" << to;
        return false;
    }
    return true;
}

void MacroFile::Delete(const QString& macroName)
{
    if (!IsPlainName(macroName)) {
        qDebug() << "MacroFile: refused macro name" << macroName;
        return;
    }
    const QString path = PathOf(macroName);
    platform::RemoveFile(path);
}
