#include "common/ProgramModule.h"

#include "common/Log.h"
#include "platform/ProgramModule.h"

#include <QString>

void* ProgramModuleSymbol(const char* fileName, const char* symbol)
{
    QString error;
    void* found = platform::ProgramModuleSymbol(fileName, symbol, &error);
    if (!found)
        LOG(WARNING) << error;
    return found;
}
