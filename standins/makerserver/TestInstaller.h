#pragma once
// The stand-in server's test installer; its statements come from InstallerStatement.h.
#include <QString>

namespace makerserver {
inline QString TestInstallerFile() { return QStringLiteral(MAKERSERVER_TEST_INSTALLER); }
} // namespace makerserver
