#pragma once
// Readers of the data blocks the Xear library hands out: the endpoint list and the typed
// property values. Pure functions over the block the library describes; the caller returns the
// block to the library afterwards.
#include "CmXearSDK/CmXearSdkAbi.h"

#include <QList>
#include <QVariant>

namespace xeardata {

// A text value longer than this is refused: no property of the library comes near it, and the
// library's size is all there is to go by.
constexpr int kMaxTextBytes = 64 * 1024;

enum class Refusal { None, Empty, UnknownType, ShortBlock, OddText, OversizedText };

// The value of a property block: an int for the integer and byte types, a float, or the text up
// to its first NUL; null for an empty or unknown block and for one that is refused (`why` says
// which).
QVariant Decode(std::int32_t type, std::int32_t size, const void* data, Refusal* why = nullptr);
const char* RefusalText(Refusal why);

// Appends the `count` GUIDs of an endpoint-list block; false for a block of another type.
bool AppendEndpoints(std::int32_t type, std::int32_t count, const void* data, QList<XearGuid>& out);

} // namespace xeardata
