// The Xear library's data blocks: a type code, a size and a block as an honest library would
// hand them out (at least as many bytes as an accepted size covers), read without touching
// anything beyond, and the endpoint list read for any count the block really holds.
// Input: type (1 byte), size (4 bytes, little-endian), then the block's payload.
#include "CmXearSDK/XearData.h"

#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 5)
        return 0;
    const std::int32_t type = data[0] % 8;
    std::int32_t blockSize;
    std::memcpy(&blockSize, data + 1, 4);
    const std::uint8_t* payload = data + 5;
    const std::size_t payloadLen = size - 5;

    // The text's own storage, as long as any size the reader may accept.
    const std::size_t textBytes = std::max<std::size_t>(payloadLen,
                                                        static_cast<std::size_t>(
                                                            std::clamp(blockSize, 0, xeardata::kMaxTextBytes)));
    std::vector<std::uint8_t> text(textBytes + 2, 0);
    std::memcpy(text.data(), payload, payloadLen);
    std::vector<std::uint8_t> block(std::max<std::size_t>(payloadLen, 8), 0);
    if (type == kXearTypeText) {
        const void* address = payloadLen > 0 && payload[0] == 0 ? nullptr : text.data();
        std::memcpy(block.data(), &address, sizeof address);
    } else {
        std::memcpy(block.data(), payload, payloadLen);
    }

    xeardata::Refusal why = xeardata::Refusal::None;
    const QVariant v = xeardata::Decode(type, blockSize, block.data(), &why);
    if (v.isValid() == (why != xeardata::Refusal::None))
        __builtin_trap(); // a value exactly when nothing was refused
    if (type == kXearTypeText && v.isValid() && v.toString().size() * 2 > blockSize)
        __builtin_trap(); // never more text than the size covers
    (void)xeardata::RefusalText(why);

    QList<XearGuid> guids;
    const std::int32_t count = static_cast<std::int32_t>(payloadLen / sizeof(XearGuid));
    if (xeardata::AppendEndpoints(type, std::min(blockSize, count), payload, guids) != (type == kXearTypeEndpoints))
        __builtin_trap();
    return 0;
}
