// A folder's POSIX access list as the walk reads it from the file system (system.posix_acl_access):
// whatever the bytes, a list taken has the kernel's form (four bytes of version, then eight for
// each entry, a known tag in each), and at most as many entries as the bytes hold.
#include "platform/OwnFolders.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto list = platform::ParseAccessList(bytes);
    if (!list)
        return 0;
    if (size < 4 || (size - 4) % 8 != 0 || list->size() != (size - 4) / 8 || data[0] != 2)
        std::abort();
    for (const platform::AccessEntry& entry : *list) {
        switch (entry.tag) {
        case platform::AccessEntry::kUserObj:
        case platform::AccessEntry::kUser:
        case platform::AccessEntry::kGroupObj:
        case platform::AccessEntry::kGroup:
        case platform::AccessEntry::kMask:
        case platform::AccessEntry::kOther: break;
        default: std::abort();
        }
    }
    return 0;
}
