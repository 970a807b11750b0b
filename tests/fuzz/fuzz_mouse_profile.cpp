// libFuzzer target: a stored profile's mouse keys read into a settings block by both readers.
// Whatever the profile holds, the bytes the profile does not carry stay, the counts stay within
// their records, and the block's own profile reads back onto it unchanged.
#include "JMSDK/MouseProfile.h"
#include "common/Log.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {
MouseFlashDataMap Pattern()
{
    MouseFlashDataMap b;
    auto* bytes = reinterpret_cast<unsigned char*>(&b);
    for (size_t i = 0; i < sizeof b; ++i)
        bytes[i] = static_cast<unsigned char>(i * 31 + 7);
    for (auto& r : b.ShortCutKeys)
        r.contextCount = 2;
    for (auto& m : b.MacroKeys) {
        m.nameLength = 4;
        m.contextCount = 3;
    }
    return b;
}

bool SameRange(const MouseFlashDataMap& a, const MouseFlashDataMap& b, size_t offset, size_t size)
{
    return std::memcmp(reinterpret_cast<const char*>(&a) + offset, reinterpret_cast<const char*>(&b) + offset, size)
           == 0;
}

void Check(const QJsonObject& profile, MouseProfileReader reader)
{
    const MouseFlashDataMap before = Pattern();
    MouseFlashDataMap block = before;
    ReadMouseProfile(profile, block, reader);

    const size_t gaps[][2] = {{18, 2}, {36, 6}, {43, 5}, {155, 1}, {10460, 20}};
    for (const auto& g : gaps)
        if (!SameRange(block, before, g[0], g[1]))
            __builtin_trap();
    for (int i = 0; i < 16; ++i) {
        if (!SameRange(block, before, 156 + 52 * i + 1, 3))
            __builtin_trap();
        if (block.ShortCutKeys[i].contextCount > 6 || block.MacroKeys[i].nameLength > 30
            || block.MacroKeys[i].contextCount > 70)
            __builtin_trap();
    }
    if (reader == MouseProfileReader::Device && block.sensor_fps20KEnable != before.sensor_fps20KEnable)
        __builtin_trap();

    QJsonObject again;
    WriteMouseProfile(block, again);
    MouseFlashDataMap copy = block;
    ReadMouseProfile(again, copy, MouseProfileReader::View);
    // NaN sensitivities compare unequal as floats but survive bytewise only if JSON kept them;
    // the writer's output for them is not a number, so compare the rest.
    if (!SameRange(copy, block, 0, 20) || !SameRange(copy, block, 36, sizeof block - 36))
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    el::Loggers::reconfigureAllLoggers(el::ConfigurationType::Enabled, "false");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QJsonDocument doc = QJsonDocument::fromJson(input);
    if (!doc.isObject())
        return 0;
    Check(doc.object(), MouseProfileReader::Device);
    Check(doc.object(), MouseProfileReader::View);
    return 0;
}
