#include "CmXearSDK/XearSDK.h"

#include "common/Log.h"

#include <QCoreApplication>
#include <QLibrary>

#include <memory>

namespace XearSDK {

CmFreeDataFn CmFreeData = nullptr;
CmSetLogSettingsFn CmSetLogSettings = nullptr;
CmXearDeinitFn CmXearDeinit = nullptr;
CmXearInitFn CmXearInit = nullptr;
CmGetEventSettingsFn CmGetEventSettings = nullptr;
CmSetEventSettingsFn CmSetEventSettings = nullptr;
CmGetAudioEndpointFn CmGetAudioEndpoint = nullptr;
CmGetPropertyFn CmGetProperty = nullptr;
CmSetPropertyFn CmSetProperty = nullptr;
CmStopAudioFn CmStopAudio = nullptr;
CmPlayAudioFn CmPlayAudio = nullptr;

namespace {

std::unique_ptr<QLibrary> g_library;
QString g_folderOverride;

// Resolves one entry point; false when the library lacks it.
template <class Fn>
bool Resolve(QLibrary& lib, const char* name, Fn& slot)
{
    slot = reinterpret_cast<Fn>(lib.resolve(name));
    if (!slot)
        LOG(INFO) << "XearSDK: " << name << " missing in " << lib.fileName();
    return slot != nullptr;
}

} // namespace

QString SdkDllPath()
{
    const QString folder = g_folderOverride.isEmpty() ? QCoreApplication::applicationDirPath() : g_folderOverride;
    return folder + QStringLiteral("/CmXearSDK/CmXearSDK.dll");
}

void SetProgramFolderForTests(const QString& folder) { g_folderOverride = folder; }

bool IsLoaded() { return g_library != nullptr; }

bool LoadSdkDll()
{
    if (g_library)
        return true;
    auto lib = std::make_unique<QLibrary>(SdkDllPath());
    if (!lib->load()) {
        LOG(INFO) << "XearSDK not loaded: " << lib->errorString();
        return false;
    }
    g_library = std::move(lib);
    QLibrary& l = *g_library;
    // Every name is tried, so the log names each one that is missing.
    bool complete = Resolve(l, "CmFreeData", CmFreeData);
    complete &= Resolve(l, "CmSetLogSettings", CmSetLogSettings);
    complete &= Resolve(l, "CmXearDeinit", CmXearDeinit);
    complete &= Resolve(l, "CmXearInit", CmXearInit);
    complete &= Resolve(l, "CmGetEventSettings", CmGetEventSettings);
    complete &= Resolve(l, "CmSetEventSettings", CmSetEventSettings);
    complete &= Resolve(l, "CmGetAudioEndpoint", CmGetAudioEndpoint);
    complete &= Resolve(l, "CmGetProperty", CmGetProperty);
    complete &= Resolve(l, "CmSetProperty", CmSetProperty);
    complete &= Resolve(l, "CmStopAudio", CmStopAudio);
    complete &= Resolve(l, "CmPlayAudio", CmPlayAudio);
    if (!complete) {
        UnloadSdkDll();
        return false;
    }
    return true;
}

void UnloadSdkDll()
{
    if (!g_library)
        return;
    CmFreeData = nullptr;
    CmSetLogSettings = nullptr;
    CmXearDeinit = nullptr;
    CmXearInit = nullptr;
    CmGetEventSettings = nullptr;
    CmSetEventSettings = nullptr;
    CmGetAudioEndpoint = nullptr;
    CmGetProperty = nullptr;
    CmSetProperty = nullptr;
    CmStopAudio = nullptr;
    CmPlayAudio = nullptr;
    g_library->unload();
    g_library.reset();
}

} // namespace XearSDK
