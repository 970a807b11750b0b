#pragma once
// Libraries of the program folder that only some devices or actions need (the THX client with its
// RPC libraries, the manual's PDF viewer), loaded when first used instead of with the program.

// The address of `symbol` in the module `fileName`: already in the process (a program that links
// the module), else loaded once from the folder of this library, the program folder, and kept
// to the end. Null, with a log line, when either cannot be found.
void* ProgramModuleSymbol(const char* fileName, const char* symbol);
