// A small program that installs the crash reporter, logs a few lines and then crashes the way
// its first argument says: "segv" (a write to a protected page) or "abort".
// Arguments: mode, per-user data folder, program folder (with ver.xml).
#include "app/CrashReportSetup.h"
#include "common/Log.h"
#include "common/LogSetup.h"
#include "common/ProcessPaths.h"
#include "shell/Updater.h"

#include <QCoreApplication>

#include <cstdlib>
#include <cstring>

#include <sys/mman.h>

namespace {
void __attribute__((noinline)) CrashNow(const char* mode)
{
    if (std::strcmp(mode, "abort") == 0)
        std::abort();
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED)
        std::abort();
    *static_cast<volatile int*>(page) = 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    QCoreApplication app(argc, argv);
    g_appDataDir = QString::fromLocal8Bit(argv[2]);
    Updater::SetProgramFolder(QString::fromLocal8Bit(argv[3]));
    ConfigureDefaultLogger(g_appDataDir + "/log");
    InstallCrashReporter();
    for (int i = 1; i <= 40; ++i)
        LOG(WARNING) << "child line " << i;
    CrashNow(argv[1]);
    return 0;
}
