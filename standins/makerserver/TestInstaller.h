#pragma once
// The stand-in server's test installer and its detached signature, made by the build with the
// repository's development signing key (keys/dev-installer-signing.pem).
#include <QString>

namespace makerserver {
inline QString TestInstallerFile() { return QStringLiteral(MAKERSERVER_TEST_INSTALLER); }
inline QString TestInstallerSignatureFile() { return QStringLiteral(MAKERSERVER_TEST_INSTALLER ".sig"); }
} // namespace makerserver
