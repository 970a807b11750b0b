#include "common/ProgramModule.h"

#include "common/Log.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

void* ProgramModuleSymbol(const char* fileName, const char* symbol)
{
    // dlopen and dlsym are thread-safe; the lock only keeps the log to one line per failure.
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    if (void* linked = ::dlsym(RTLD_DEFAULT, symbol))
        return linked;
    Dl_info self{};
    if (!::dladdr(reinterpret_cast<void*>(&ProgramModuleSymbol), &self) || !self.dli_fname) {
        LOG(WARNING) << "Module " << fileName << " not loaded: the program's own folder is unknown";
        return nullptr;
    }
    std::string path = self.dli_fname;
    const size_t slash = path.rfind('/');
    path = (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + '/' + fileName;
    // Never closed: its threads and static objects live as long as the process.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = ::dlerror();
        LOG(WARNING) << "Module " << path << " not loaded: " << (error ? error : "unknown error");
        return nullptr;
    }
    void* found = ::dlsym(handle, symbol);
    if (!found)
        LOG(WARNING) << "Module " << path << " has no entry point " << symbol;
    return found;
}
