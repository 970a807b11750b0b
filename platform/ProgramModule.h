#pragma once
// Libraries of the program folder that only some devices or actions need (the THX client with its
// RPC libraries, the manual's PDF viewer, the PulseAudio backend with libpulse and its codecs),
// loaded when first used instead of with the program.
// Each floor logs the failures its own way: common/ProgramModule.h for those with the program's log.
#include <QLibrary>
#include <QString>

namespace platform {

// The address of `symbol` in the module `fileName`: already in the process (a program that links
// the module), else loaded once from the folder of this library, the program folder, and kept
// to the end. Null when either cannot be found, with the reason, naming the module, in *error.
void* ProgramModuleSymbol(const char* fileName, const char* symbol, QString* error);

// Points `fn` at the function `name` of a loaded library, typed as the caller declared it; false,
// leaving it null, when the library lacks it.
template <typename Fn>
bool ResolveInto(QLibrary& library, const char* name, Fn& fn)
{
    fn = reinterpret_cast<Fn>(library.resolve(name));
    return fn != nullptr;
}

} // namespace platform
