#pragma once
// The binding of the chip configuration library "osConfLib.dll", loaded at run time from the
// program folder.
#include "CMediaSDK/ConfLibText.h"
#include "CMediaSDK/osConfLibAbi.h"

#include <QString>

// The entry points, null until bound (and for an entry point the library does not export).
struct ConfLibFunctions {
    ConfLibInitWithGUIDFn ConfLibInitWithGUID = nullptr;
    ConfLibUnInitFn ConfLibUnInit = nullptr;
    CreateDeviceListFn CreateDeviceList = nullptr;
    GetDeviceCountFn GetDeviceCount = nullptr;
    GetDeviceByIdFn GetDeviceById = nullptr;
    PropertyControlFn PropertyControl = nullptr;
    RegisterCallbackFunctionFn RegisterCallbackFunction = nullptr;
    PlayTestSoundFn PlayTestSound = nullptr;
    StopTestSoundFn StopTestSound = nullptr;
    CloseTestSoundFn CloseTestSound = nullptr;
};

// Process-wide binding state; called on the user-interface thread only.
bool LoadConfLib();
bool ConfLibBound();
const ConfLibFunctions& ConfLib();
// The library's path under the program folder.
QString ConfLibPath();
// Tests load the library from a program folder of their own (empty: the application's folder).
void SetConfLibProgramFolderForTests(const QString& folder);
