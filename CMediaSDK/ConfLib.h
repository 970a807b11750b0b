#pragma once
// The binding of the chip configuration library "osConfLib.dll", loaded at run time from the
// program folder, and the parsers of the text it writes into the callers' buffers.
#include "standins/cmconflib/osConfLibAbi.h"

#include <QString>
#include <QStringList>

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

namespace conflibtext {

// UTF-16 units of the callers' value buffers (1024 bytes).
constexpr int kValueUnits = 512;

// The text of a value buffer of `units` units up to its NUL; empty when the library wrote no
// NUL inside the buffer, so a parser never reads past it.
QString TerminatedText(const char16_t* buffer, int units);
// As the C library's wide-string-to-int conversion: leading white space, an optional sign, the
// digits up to the first other character; 0 without digits; saturated at the int range.
int ToInt(const QString& text);
// As the C library's wide-string-to-double conversion (decimal forms only), narrowed to float;
// 0 without a number and for values outside the float range.
float ToFloat(const QString& text);
// The non-empty items between commas of a "GetSupportFeature" reply.
QStringList SupportFeatureItems(const QString& text);

} // namespace conflibtext
