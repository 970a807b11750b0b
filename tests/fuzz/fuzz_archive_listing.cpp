// 7-Zip's technical listing of a downloaded package, from which the entries that would land
// outside the device folder are picked before anything is unpacked.
#include "FuzzCore.h"
#include "FuzzSupport.h"

#include "registry/ResourceDownloadMgr.h"

#include <QStringList>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzcore::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString listing = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList unsafe = ResourceDownloadMgr::UnsafeEntries(listing);
    // An entry is only ever named from a "Path = " line of the listing.
    if (unsafe.size() > listing.count(QStringLiteral("Path = ")))
        __builtin_trap();
    return 0;
}
