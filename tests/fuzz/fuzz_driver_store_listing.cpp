// The driver store's listing as the listing tool prints it. The input is the INF name, the
// provider and the version, each ended by a NUL byte, then the listing.
#include "FuzzSupport.h"

#include "platform/DriverStoreListing.h"

#include <QString>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::InitApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto parts = fuzzsupport::Split(data, size, 4);
    const QString listing = QString::fromUtf8(parts[3]);
    QString published;
    const bool found = platform::FindDriverInListing(listing, QString::fromUtf8(parts[0]), QString::fromUtf8(parts[1]),
                                                     QString::fromUtf8(parts[2]), &published);
    // Without the published-name question the same block must still be found.
    if (found
        && !platform::FindDriverInListing(listing, QString::fromUtf8(parts[0]), QString::fromUtf8(parts[1]),
                                          QString::fromUtf8(parts[2])))
        __builtin_trap();
    return 0;
}
