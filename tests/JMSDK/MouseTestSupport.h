#pragma once
// Set-up shared by the mouse suites: the stand-in mouse library of the build's program folder,
// shortened pauses, and block helpers.
#include "JMSDK/JMHidMessage.h"
#include "JMSDK/MouseFlashData.h"
#include "JMSDK/MouseLibrary.h"
#include "JMSDK/MouseTiming.h"
#include "hidusb/HIDUsbSimControl.h"
#include "support/LogCapture.h"
#include "support/TestEnv.h"

#include <QByteArray>

#include <cstring>

namespace mousetest {

constexpr unsigned kVid = 0x35DE;
constexpr unsigned kWiredPid = 0x4141;
constexpr unsigned kReceiverPid = 0x4142;
constexpr int kCid = 1;
constexpr int kMid = 3;

inline void UseStandInLibrary(int searchMs = 1000, int openMs = 5000)
{
    MouseLibrary::SetPathForTesting(testenv::ProgramDir() + QStringLiteral("/" HIDUSB_LIBRARY_FILE));
    MouseTiming t;
    t.loadRetryPauseMs = 2;
    t.pairPollPauseMs = 1;
    t.threadStopWaitMs = 300;
    t.mismatchStopWaitMs = 300;
    t.searchIntervalMs = searchMs;
    t.openIntervalMs = openMs;
    MouseTiming::Set(t);
    JMHidMessage::Instance(); // on the test's main thread, as main does
    LogCapture::Install();
}

// A block whose every byte differs from its neighbours, with valid counts and exact floats.
inline MouseFlashDataMap PatternBlock(int seed)
{
    MouseFlashDataMap b;
    auto* bytes = reinterpret_cast<unsigned char*>(&b);
    for (size_t i = 0; i < sizeof b; ++i)
        bytes[i] = static_cast<unsigned char>((i * 7 + static_cast<size_t>(seed) * 13 + 1) & 0xFF);
    b.sensitivityPositiveX = 1.25f + static_cast<float>(seed);
    b.sensitivityNegativeX = -0.5f;
    b.sensitivityPositiveY = 3.75e-3f;
    b.sensitivityNegativeY = 1024.0f + static_cast<float>(seed);
    for (int i = 0; i < 16; ++i) {
        b.ShortCutKeys[i].contextCount = static_cast<uint8_t>((i + seed) % 7);
        b.MacroKeys[i].nameLength = static_cast<uint8_t>((i * 3 + seed) % 31);
        b.MacroKeys[i].contextCount = static_cast<uint8_t>((i * 5 + seed) % 71);
    }
    return b;
}

inline QByteArray Bytes(const MouseFlashDataMap& b) { return QByteArray(reinterpret_cast<const char*>(&b), sizeof b); }

inline MouseFlashDataMap StoredBlock(const char* path)
{
    MouseFlashDataMap b;
    std::memset(&b, 0, sizeof b);
    HIDUsbSim_GetBlock(path, reinterpret_cast<uint8_t*>(&b), sizeof b);
    return b;
}

inline void StoreBlock(const char* path, const MouseFlashDataMap& b)
{
    HIDUsbSim_SetBlock(path, reinterpret_cast<const uint8_t*>(&b), sizeof b);
}

} // namespace mousetest
