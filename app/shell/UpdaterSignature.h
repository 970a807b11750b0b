#pragma once
#include <QByteArray>
#include <QString>

// Installers are run elevated: each one must carry a detached Ed25519 signature (64 raw bytes,
// fetched from the installer's address with ".sig" appended) made with the maker's key.
namespace installersig {

inline constexpr int kSignatureBytes = 64;
inline constexpr int kPublicKeyBytes = 32;
// Appended to an installer's address and file name for its signature.
inline constexpr char kSuffix[] = ".sig";

// The public key as the setting "InstallerSigningKey" holds it (base64 of the 32 raw bytes); the
// built-in value is the development key whose private half signs the stand-in server's installer.
QByteArray PublicKey();

// True when `signature` is a valid signature of `data` under `publicKey` (raw bytes).
bool Verify(const QByteArray& publicKey, const uchar* data, qsizetype size, const QByteArray& signature);
// The same over a whole file; a missing or unreadable file does not verify.
bool VerifyFile(const QByteArray& publicKey, const QString& filePath, const QByteArray& signature);
// The file against the signature file stored beside it (filePath + kSuffix).
bool VerifyFileWithStoredSignature(const QString& filePath);

} // namespace installersig
