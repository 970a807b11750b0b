#include "support/TestEnv.h"

#include "common/ProcessPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

namespace testenv {

QString SandboxDir()
{
    const QString env = qEnvironmentVariable("ARVELO_TEST_SANDBOX");
    if (!env.isEmpty())
        return env;
    static QTemporaryDir fallback;
    return fallback.path();
}

QString ProgramDir()
{
    const QString env = qEnvironmentVariable("ARVELO_PROGRAM_DIR");
    return env.isEmpty() ? QCoreApplication::applicationDirPath() + "/../bin" : env;
}

QString SourceDir() { return qEnvironmentVariable("ARVELO_SOURCE_DIR"); }

void InitPathsInSandbox()
{
    if (QCoreApplication::applicationName().isEmpty() || QCoreApplication::applicationName() != g_appName)
        QCoreApplication::setApplicationName(g_appName);
    InitProcessPaths();
}

platform::PrivilegeOverrides PromptRequired()
{
    platform::PrivilegeOverrides o;
    o.elevated = false;
    o.osSupportsPrompt = true;
    o.authorizedWithoutPrompt = false;
    return o;
}

} // namespace testenv
