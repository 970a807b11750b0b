#pragma once
// What the maker's server serves beside an installer: a statement of its version and SHA-256,
// signed with the repository's development key (keys/dev-installer-signing.pem), in the form the
// program checks (shell/UpdaterSignature.h).
#include <QByteArray>
#include <QString>

namespace makerserver {

// The statement's text for `installer` as `version`; empty when the key cannot be used.
QByteArray SignedInstallerStatement(const QByteArray& installer, const QString& version);
// The three signed lines alone, and their signature made with the development key.
QByteArray InstallerStatementBody(const QByteArray& sha256Hex, const QString& version);
QByteArray SignWithDevelopmentKey(const QByteArray& message);

} // namespace makerserver
