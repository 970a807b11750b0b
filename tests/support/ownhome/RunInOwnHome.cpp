// Every suite runs in a home of its own. ctest starts each through run-test.sh, which gives it a
// private home, runtime folder and data root; a suite started by hand would instead read and write
// the real home of whoever runs it (his day log, his settings) and its results would depend on
// them. So, before anything else runs, a suite started without that sandbox starts itself again
// through the same script.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

__attribute__((constructor)) void RunInOwnHome(int argc, char** argv, char** /*envp*/)
{
    if (std::getenv("ARVELO_TEST_SANDBOX") != nullptr)
        return;
    // The script starts the program it is given by path, so the suite's own path, not argv[0]
    // (which may be relative to a folder the script leaves).
    static char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        std::fprintf(stderr, "cannot find this suite's own path (%s): not started\n", std::strerror(errno));
        std::_Exit(2);
    }
    self[length] = '\0';
    std::vector<char*> args;
    args.push_back(const_cast<char*>("bash"));
    args.push_back(const_cast<char*>(ARVELO_RUN_TEST_SCRIPT));
    args.push_back(self);
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    ::execv("/bin/bash", args.data());
    std::fprintf(stderr, "cannot start %s in a home of its own (%s): not started\n", self, std::strerror(errno));
    std::_Exit(2);
}

} // namespace
