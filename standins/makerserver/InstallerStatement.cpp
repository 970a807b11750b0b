#include "InstallerStatement.h"

#include <QCryptographicHash>
#include <QFile>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace makerserver {

QByteArray InstallerStatementBody(const QByteArray& sha256Hex, const QString& version)
{
    return "arvelo-installer-statement-1\nversion=" + version.toLatin1() + "\nsha256=" + sha256Hex + "\n";
}

QByteArray SignWithDevelopmentKey(const QByteArray& message)
{
    QFile pem(QStringLiteral(MAKERSERVER_SIGNING_KEY_FILE));
    if (!pem.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = pem.readAll();
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(text.constData(), static_cast<int>(text.size())),
                                                  BIO_free);
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr, EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!key || !ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return {};
    QByteArray signature(64, '\0');
    size_t length = static_cast<size_t>(signature.size());
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(message.constData()), static_cast<size_t>(message.size()))
            != 1
        || length != 64)
        return {};
    return signature;
}

QByteArray SignedInstallerStatement(const QByteArray& installer, const QString& version)
{
    const QByteArray body
        = InstallerStatementBody(QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex(), version);
    const QByteArray signature = SignWithDevelopmentKey(body);
    if (signature.isEmpty())
        return {};
    return body + "signature=" + signature.toBase64() + "\n";
}

} // namespace makerserver
