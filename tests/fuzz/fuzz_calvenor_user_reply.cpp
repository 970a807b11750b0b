// The driver installer's reading of what its work done with the user's rights hands back, from
// memory: whatever the bytes, a file read comes out as one of its results, a refused one with its
// reason, and a text list is read or left empty.
#include "FuzzSupport.h"

#include "Calvenor/UserChild.h"
#include "Calvenor/UserFolder.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::InitApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const platform::FileRead read = UnpackFileRead(bytes);
    if (read.result < platform::FileRead::Ok || read.result > platform::FileRead::Failed)
        std::abort();
    // Shorter than a result, a reason and the bytes: never taken for an answer.
    if (bytes.size() < 12 && (read.result != platform::FileRead::Failed || read.error.isEmpty()))
        std::abort();
    (void)UnpackTexts(bytes);
    return 0;
}
