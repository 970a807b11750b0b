#pragma once
// The loader of the program folder's optional modules (platform/ProgramModule.h) for the floors
// that have the program's log.

// platform::ProgramModuleSymbol, its failures written to the log.
void* ProgramModuleSymbol(const char* fileName, const char* symbol);
