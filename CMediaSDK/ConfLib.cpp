#include "CMediaSDK/ConfLib.h"

#include "common/Log.h"
#include "platform/ProgramModule.h"

#include <QCoreApplication>
#include <QLibrary>

namespace {

bool g_bound = false;
ConfLibFunctions g_functions;
QString g_folderOverride;

// The processor and Windows-version folders; this build stands in for the 64-bit process on a
// current Windows.
QString LibrarySubPath()
{
    if constexpr (sizeof(void*) == 8)
        return QStringLiteral("/CMSDK/x64/vista/osConfLib.dll");
    else
        return QStringLiteral("/CMSDK/x86/vista/osConfLib.dll");
}

} // namespace

QString ConfLibPath()
{
    const QString folder = g_folderOverride.isEmpty() ? QCoreApplication::applicationDirPath() : g_folderOverride;
    return folder + LibrarySubPath();
}

void SetConfLibProgramFolderForTests(const QString& folder) { g_folderOverride = folder; }

bool LoadConfLib()
{
    if (g_bound)
        return true;
    // Never unloaded: the library's threads and callbacks outlive every caller.
    QLibrary lib(ConfLibPath());
    if (!lib.load()) {
        LOG(INFO) << "osConfLib not loaded: " << lib.errorString();
        return false;
    }
    platform::ResolveInto(lib, "ConfLibInitWithGUID", g_functions.ConfLibInitWithGUID);
    platform::ResolveInto(lib, "ConfLibUnInit", g_functions.ConfLibUnInit);
    platform::ResolveInto(lib, "CreateDeviceList", g_functions.CreateDeviceList);
    platform::ResolveInto(lib, "GetDeviceCount", g_functions.GetDeviceCount);
    platform::ResolveInto(lib, "GetDeviceById", g_functions.GetDeviceById);
    platform::ResolveInto(lib, "PropertyControl", g_functions.PropertyControl);
    platform::ResolveInto(lib, "RegisterCallbackFunction", g_functions.RegisterCallbackFunction);
    platform::ResolveInto(lib, "PlayTestSound", g_functions.PlayTestSound);
    platform::ResolveInto(lib, "StopTestSound", g_functions.StopTestSound);
    platform::ResolveInto(lib, "CloseTestSound", g_functions.CloseTestSound);
    g_bound = true;
    return true;
}

bool ConfLibBound() { return g_bound; }

const ConfLibFunctions& ConfLib() { return g_functions; }
