#include "platform/ProgramModule.h"

#include <dlfcn.h>

#include <string>

namespace platform {

void* ProgramModuleSymbol(const char* fileName, const char* symbol, QString* error)
{
    const auto fail = [error](const std::string& text) -> void* {
        if (error)
            *error = QString::fromStdString(text);
        return nullptr;
    };
    if (void* linked = ::dlsym(RTLD_DEFAULT, symbol))
        return linked;
    Dl_info self{};
    if (!::dladdr(reinterpret_cast<void*>(&ProgramModuleSymbol), &self) || !self.dli_fname)
        return fail(std::string("Module ") + fileName + " not loaded: the program's own folder is unknown");
    std::string path = self.dli_fname;
    const size_t slash = path.rfind('/');
    path = (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + '/' + fileName;
    // Never closed: its threads and static objects live as long as the process.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = ::dlerror();
        return fail("Module " + path + " not loaded: " + (reason ? reason : "unknown error"));
    }
    void* found = ::dlsym(handle, symbol);
    if (!found)
        return fail("Module " + path + " has no entry point " + symbol);
    return found;
}

} // namespace platform
