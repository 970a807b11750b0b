// The driver installer's reading of the digests the user recorded (resourcedigests.json), from
// memory: whatever the bytes, every digest taken is MD5 text, and a record that is no object
// takes none and says so.
#include "FuzzSupport.h"

#include "Calvenor/CalvenorText.h"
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
    const RecordedDigests record = ParseRecordedDigests(bytes, QStringLiteral("resourcedigests.json"));
    if (!record.ok() && !record.digests.isEmpty())
        std::abort();
    for (const QString& md5 : record.digests)
        if (!IsMd5Text(md5))
            std::abort();
    return 0;
}
