#include "app/shell/UpdaterSignature.h"

#include "common/Log.h"
#include "common/ProcessPaths.h"
#include "platform/ProgramModule.h"

#include <QFile>
#include <QLibrary>
#include <QSettings>

#include <openssl/evp.h>
#include <openssl/opensslv.h>

#include <memory>

namespace installersig {

namespace {
// Development key of the repository (standins/makerserver/keys); a release build's settings
// carry the maker's own key instead.
const char kDevelopmentKey[] = "JlAX+FwOFn2oCnesGTvGMza9pGKgfrHU1aVEnjtyrpU=";
const char kSetting[] = "InstallerSigningKey";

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

QByteArray PublicKey()
{
    const QString fallback = QString::fromLatin1(kDevelopmentKey);
    const QString text = g_settings ? g_settings->value(QLatin1String(kSetting), fallback).toString() : fallback;
    QByteArray key = QByteArray::fromBase64(text.toLatin1());
    if (key.size() != kPublicKeyBytes)
        LOG(WARNING) << "Setting " << kSetting << " is not a " << kPublicKeyBytes << "-byte key: no installer verifies";
    return key;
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

bool VerifyFile(const QByteArray& publicKey, const QString& filePath, const QByteArray& signature)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    if (size == 0)
        return Verify(publicKey, nullptr, 0, signature);
    // Ed25519 signs the message whole: map the file rather than copy it.
    const uchar* mapped = file.map(0, size);
    if (!mapped)
        return false;
    const bool ok = Verify(publicKey, mapped, size, signature);
    file.unmap(const_cast<uchar*>(mapped));
    return ok;
}

bool VerifyFileWithStoredSignature(const QString& filePath)
{
    QFile sig(filePath + QLatin1String(kSuffix));
    if (!sig.open(QIODevice::ReadOnly))
        return false;
    const QByteArray signature = sig.read(kSignatureBytes + 1);
    return VerifyFile(PublicKey(), filePath, signature);
}

} // namespace installersig
