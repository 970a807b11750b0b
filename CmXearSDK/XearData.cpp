#include "CmXearSDK/XearData.h"

#include <QString>

#include <cstring>

namespace xeardata {

namespace {
QVariant Refuse(Refusal reason, Refusal* why)
{
    if (why)
        *why = reason;
    return {};
}
} // namespace

QVariant Decode(std::int32_t type, std::int32_t size, const void* data, Refusal* why)
{
    if (why)
        *why = Refusal::None;
    if (size <= 0 || !data)
        return Refuse(Refusal::Empty, why);
    const auto* bytes = static_cast<const unsigned char*>(data);
    switch (type) {
    case kXearTypeInt: {
        // A block shorter than its type would be read past its end.
        if (size < 4)
            return Refuse(Refusal::ShortBlock, why);
        std::int32_t v;
        std::memcpy(&v, bytes, sizeof v);
        return QVariant(static_cast<int>(v));
    }
    case kXearTypeFloat: {
        if (size < 4)
            return Refuse(Refusal::ShortBlock, why);
        float f;
        std::memcpy(&f, bytes, sizeof f);
        return QVariant(f);
    }
    case kXearTypeByte: return QVariant(static_cast<int>(bytes[0]));
    case kXearTypeText: {
        // The size is the library's word alone: half a unit or an absurd length is not text.
        if (size % 2 != 0)
            return Refuse(Refusal::OddText, why);
        if (size > kMaxTextBytes)
            return Refuse(Refusal::OversizedText, why);
        const char16_t* text = nullptr;
        std::memcpy(&text, bytes, sizeof text);
        if (!text)
            return Refuse(Refusal::Empty, why);
        qsizetype units = 0;
        while (units < size / 2 && text[units] != 0)
            ++units;
        return QVariant(QString::fromUtf16(text, units));
    }
    default: return Refuse(Refusal::UnknownType, why);
    }
}

const char* RefusalText(Refusal why)
{
    switch (why) {
    case Refusal::None: return "none";
    case Refusal::Empty: return "empty block";
    case Refusal::UnknownType: return "unknown type";
    case Refusal::ShortBlock: return "block shorter than its type";
    case Refusal::OddText: return "text of an odd byte count";
    case Refusal::OversizedText: return "text too long";
    }
    return "?";
}

bool AppendEndpoints(std::int32_t type, std::int32_t count, const void* data, QList<XearGuid>& out)
{
    if (type != kXearTypeEndpoints)
        return false;
    if (!data)
        return true;
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::int32_t i = 0; i < count; ++i) {
        XearGuid g;
        std::memcpy(&g, bytes + static_cast<size_t>(i) * sizeof g, sizeof g);
        out.append(g);
    }
    return true;
}

} // namespace xeardata
