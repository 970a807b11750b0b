#include "shell/UpdaterSignature.h"

#include "common/DownloadHelper.h"
#include "common/Log.h"
#include "common/SystemHelpers.h"
#include "platform/ProgramModule.h"
#include "platform/SafeFile.h"
#include "shell/Updater.h"

#include <QCryptographicHash>
#include <QLibrary>

#include <openssl/evp.h>
#include <openssl/opensslv.h>

#include <memory>

namespace installersig {

namespace {
// Development key of the repository (standins/makerserver/keys); a release build sets the maker's
// own key with ARVELO_INSTALLER_SIGNING_KEY.
const char kDevelopmentKey[] = "JlAX+FwOFn2oCnesGTvGMza9pGKgfrHU1aVEnjtyrpU=";
#ifndef ARVELO_INSTALLER_SIGNING_KEY
#error "ARVELO_INSTALLER_SIGNING_KEY is set by the build (cmake/ProgramFloors.cmake)"
#endif
const char kStatementHeader[] = "arvelo-installer-statement-1";

bool IsLowerHex(const QByteArray& text)
{
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

// "key=value" with that key; the value, or nullopt.
std::optional<QByteArray> Field(const QByteArray& line, const char* key)
{
    const QByteArray prefix = QByteArray(key) + '=';
    if (!line.startsWith(prefix))
        return std::nullopt;
    return line.mid(prefix.size());
}

// The few OpenSSL calls a check makes, from the library loaded on the first check: an installer is
// verified seldom, and mapping the library at start costs well over a megabyte for the whole run.
struct Crypto {
    decltype(&EVP_PKEY_new_raw_public_key) newRawPublicKey = nullptr;
    decltype(&EVP_PKEY_free) freeKey = nullptr;
    decltype(&EVP_MD_CTX_new) newContext = nullptr;
    decltype(&EVP_MD_CTX_free) freeContext = nullptr;
    decltype(&EVP_DigestVerifyInit) verifyInit = nullptr;
    decltype(&EVP_DigestVerify) verify = nullptr;
    bool loaded = false;
};

const Crypto& LoadCrypto()
{
    static const Crypto crypto = [] {
        Crypto c;
        // Never unloaded: the library stays for the rest of the run once a check needed it.
        QLibrary library(QStringLiteral("crypto"), OPENSSL_VERSION_MAJOR);
        c.loaded = library.load() && platform::ResolveInto(library, "EVP_PKEY_new_raw_public_key", c.newRawPublicKey)
                   && platform::ResolveInto(library, "EVP_PKEY_free", c.freeKey)
                   && platform::ResolveInto(library, "EVP_MD_CTX_new", c.newContext)
                   && platform::ResolveInto(library, "EVP_MD_CTX_free", c.freeContext)
                   && platform::ResolveInto(library, "EVP_DigestVerifyInit", c.verifyInit)
                   && platform::ResolveInto(library, "EVP_DigestVerify", c.verify);
        if (!c.loaded)
            LOG(WARNING) << "Cannot load the signature library (" << library.errorString()
                         << "): no installer verifies";
        return c;
    }();
    return crypto;
}
} // namespace

std::optional<Statement> ParseStatement(const QByteArray& text)
{
    if (text.size() > kStatementMaxBytes || !text.endsWith('\n'))
        return std::nullopt;
    const QList<QByteArray> lines = text.chopped(1).split('\n');
    if (lines.size() != 4 || lines[0] != kStatementHeader)
        return std::nullopt;
    const std::optional<QByteArray> version = Field(lines[1], "version");
    const std::optional<QByteArray> sha = Field(lines[2], "sha256");
    const std::optional<QByteArray> sig = Field(lines[3], "signature");
    if (!version || !IsPlainVersion(QString::fromLatin1(*version)) || !sha || sha->size() != 64 || !IsLowerHex(*sha)
        || !sig)
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(*sig, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != kSignatureBytes)
        return std::nullopt;
    Statement statement;
    statement.version = QString::fromLatin1(*version);
    statement.sha256 = QByteArray::fromHex(*sha);
    statement.signedPart = text.left(text.size() - lines[3].size() - 1);
    statement.signature = decoded.decoded;
    return statement;
}

QByteArray PublicKey()
{
    static const QByteArray key = [] {
        QByteArray raw = QByteArray::fromBase64(QByteArrayLiteral(ARVELO_INSTALLER_SIGNING_KEY));
        if (raw.size() != kPublicKeyBytes)
            LOG(WARNING) << "ARVELO_INSTALLER_SIGNING_KEY is not a " << kPublicKeyBytes
                         << "-byte key: no installer verifies";
        return raw;
    }();
    return key;
}

bool IsDevelopmentKey(const QByteArray& publicKey)
{
    return publicKey == QByteArray::fromBase64(QByteArray(kDevelopmentKey));
}

QString KeyDescription(const QByteArray& publicKey)
{
    const QByteArray fingerprint = QCryptographicHash::hash(publicKey, QCryptographicHash::Sha256).toHex();
    return QStringLiteral("SHA-256 %1 (%2)")
        .arg(QString::fromLatin1(fingerprint),
             IsDevelopmentKey(publicKey) ? QStringLiteral("development key") : QStringLiteral("release key"));
}

bool Verify(const QByteArray& publicKey, const uchar* data, qsizetype size, const QByteArray& signature)
{
    if (publicKey.size() != kPublicKeyBytes || signature.size() != kSignatureBytes || (!data && size != 0))
        return false;
    const Crypto& crypto = LoadCrypto();
    if (!crypto.loaded)
        return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        crypto.newRawPublicKey(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const uchar*>(publicKey.constData()),
                               static_cast<size_t>(publicKey.size())),
        crypto.freeKey);
    if (!key)
        return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(crypto.newContext(), crypto.freeContext);
    if (!ctx || crypto.verifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    static const uchar empty = 0;
    return crypto.verify(ctx.get(), reinterpret_cast<const uchar*>(signature.constData()),
                         static_cast<size_t>(signature.size()), data ? data : &empty, static_cast<size_t>(size))
           == 1;
}

QString StatementRefusal(const QByteArray& publicKey, const QByteArray& statementText, const QString& installerPath,
                         const QString& version, const QString& runningVersion)
{
    const std::optional<Statement> statement = ParseStatement(statementText);
    if (!statement)
        return QStringLiteral("no statement of the expected form");
    const auto* signedBytes = reinterpret_cast<const uchar*>(statement->signedPart.constData());
    if (!Verify(publicKey, signedBytes, statement->signedPart.size(), statement->signature))
        return QStringLiteral("the statement's signature does not verify with key ") + KeyDescription(publicKey);
    if (statement->version != version)
        return QStringLiteral("the signed version is %1, not %2").arg(statement->version, version);
    if (IsVersionValid(runningVersion) && CompareVersion(statement->version, runningVersion) != 2)
        return QStringLiteral("version %1 is not newer than the running %2").arg(statement->version, runningVersion);
    // From one descriptor of a regular file (no link followed, never blocking), within the bound
    // of a download.
    QString why;
    const QByteArray sha256 = platform::FileDigest(installerPath, QCryptographicHash::Sha256,
                                                   DownloadHelper::FileLimitBytes(), &why);
    if (sha256.isEmpty())
        return QStringLiteral("cannot read the installer: ") + why;
    if (sha256 != statement->sha256)
        return QStringLiteral("the installer's SHA-256 differs from the signed one");
    return {};
}

QString StoredStatementRefusal(const QString& installerPath, const QString& version, const QString& runningVersion)
{
    const platform::FileRead read = platform::ReadRegularFile(installerPath + QLatin1String(kSuffix),
                                                              kStatementMaxBytes);
    if (read.result == platform::FileRead::Missing)
        return QStringLiteral("no stored statement");
    if (!read.ok())
        return QStringLiteral("the stored statement cannot be read: ") + read.error;
    return StatementRefusal(PublicKey(), read.bytes, installerPath, version, runningVersion);
}

} // namespace installersig
