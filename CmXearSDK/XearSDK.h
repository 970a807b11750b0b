#pragma once
// The binding of the Xear audio library "CmXearSDK.dll", loaded at run time from the program
// folder on the first connection of a Xear device. All calls come on the user-interface thread.
#include "CmXearSDK/CmXearSdkAbi.h"

#include <QString>

namespace XearSDK {

// The entry points; all null while the library is not bound.
extern CmFreeDataFn CmFreeData;
extern CmSetLogSettingsFn CmSetLogSettings;
extern CmXearDeinitFn CmXearDeinit;
extern CmXearInitFn CmXearInit;
extern CmGetEventSettingsFn CmGetEventSettings;
extern CmSetEventSettingsFn CmSetEventSettings;
extern CmGetAudioEndpointFn CmGetAudioEndpoint;
extern CmGetPropertyFn CmGetProperty;
extern CmSetPropertyFn CmSetProperty;
extern CmStopAudioFn CmStopAudio;
extern CmPlayAudioFn CmPlayAudio;

// True when bound (at once when bound before). A missing file or a missing entry point leaves
// nothing loaded, and the next call tries again.
bool LoadSdkDll();
// Clears every entry point and releases the library.
void UnloadSdkDll();
bool IsLoaded();

// The library's path under the program folder.
QString SdkDllPath();
// Tests load the library from a program folder of their own (empty: the application's folder).
void SetProgramFolderForTests(const QString& folder);

} // namespace XearSDK
