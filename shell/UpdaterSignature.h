#pragma once
#include <QByteArray>
#include <QString>

#include <optional>

// Installers are run elevated: beside each one the server serves a small statement, signed with
// the maker's Ed25519 key, naming the installer's version and SHA-256:
//
//   arvelo-installer-statement-1
//   version=2.0.0
//   sha256=<64 lower-case hexadecimal digits>
//   signature=<base64 of the 64-byte signature over the three lines above, line ends included>
//
// An old signed installer thus cannot be passed off as a newer version.
namespace installersig {

inline constexpr int kSignatureBytes = 64;
inline constexpr int kPublicKeyBytes = 32;
inline constexpr int kStatementMaxBytes = 1024;
// Appended to an installer's address and file name for its statement.
inline constexpr char kSuffix[] = ".statement";

struct Statement {
    QString version;
    QByteArray sha256;     // 32 raw bytes
    QByteArray signedPart; // the bytes the signature covers
    QByteArray signature;  // 64 raw bytes
};
// The statement as the server sends it; nullopt unless it has exactly that form.
std::optional<Statement> ParseStatement(const QByteArray& text);

// The key installers are checked with: the build setting ARVELO_INSTALLER_SIGNING_KEY (base64 of
// the 32 raw bytes), by default the development key whose private half signs the stand-in
// server's installers.
QByteArray PublicKey();
bool IsDevelopmentKey(const QByteArray& publicKey);
// For the log: the key's SHA-256 fingerprint and whether it is the development key.
QString KeyDescription(const QByteArray& publicKey);

// True when `signature` is a valid signature of `data` under `publicKey` (raw bytes).
bool Verify(const QByteArray& publicKey, const uchar* data, qsizetype size, const QByteArray& signature);

// Why the installer at installerPath may not run as `version` while `runningVersion` runs; empty
// when the statement is signed by publicKey, names that version and the file's SHA-256, and the
// version is newer than the running one (any version counts as newer than an unknown one).
QString StatementRefusal(const QByteArray& publicKey, const QByteArray& statementText, const QString& installerPath,
                         const QString& version, const QString& runningVersion);
// The same with the statement stored beside the installer (installerPath + kSuffix).
QString StoredStatementRefusal(const QString& installerPath, const QString& version, const QString& runningVersion);

} // namespace installersig
