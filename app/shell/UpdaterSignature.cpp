#include "app/shell/UpdaterSignature.h"

#include "common/Log.h"
#include "common/ProcessPaths.h"

#include <QFile>
#include <QSettings>

#include <openssl/evp.h>

#include <memory>

namespace installersig {

namespace {
// Development key of the repository (standins/makerserver/keys); a release build's settings
// carry the maker's own key instead.
const char kDevelopmentKey[] = "JlAX+FwOFn2oCnesGTvGMza9pGKgfrHU1aVEnjtyrpU=";
const char kSetting[] = "InstallerSigningKey";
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
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const uchar*>(publicKey.constData()),
                                    static_cast<size_t>(publicKey.size())),
        &EVP_PKEY_free);
    if (!key)
        return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    static const uchar empty = 0;
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const uchar*>(signature.constData()),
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
