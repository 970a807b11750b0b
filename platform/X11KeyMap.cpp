#include "platform/X11KeyMap.h"

namespace x11keymap {
namespace {

constexpr quint32 E = globalinput::kFlagExtended;
constexpr quint32 M = globalinput::kFlagExtended | globalinput::kFlagInjected;

struct Row {
    int evdev;
    quint32 vk;
    quint32 scan;
    quint32 flags;
};

// Linux evdev codes 1..88 are the set-1 scan codes; the E0-prefixed keys carry the extended flag.
// Right Shift carries it too and the media keys have no scan code: that is how the key table
// holds them.
constexpr Row kRows[] = {
    {1, 27, 1, 0},    {2, 49, 2, 0},      {3, 50, 3, 0},      {4, 51, 4, 0},      {5, 52, 5, 0},      {6, 53, 6, 0},
    {7, 54, 7, 0},    {8, 55, 8, 0},      {9, 56, 9, 0},      {10, 57, 10, 0},    {11, 48, 11, 0},    {12, 189, 12, 0},
    {13, 187, 13, 0}, {14, 8, 14, 0},     {15, 9, 15, 0},     {16, 81, 16, 0},    {17, 87, 17, 0},    {18, 69, 18, 0},
    {19, 82, 19, 0},  {20, 84, 20, 0},    {21, 89, 21, 0},    {22, 85, 22, 0},    {23, 73, 23, 0},    {24, 79, 24, 0},
    {25, 80, 25, 0},  {26, 219, 26, 0},   {27, 221, 27, 0},   {28, 13, 28, 0},    {29, 162, 29, 0},   {30, 65, 30, 0},
    {31, 83, 31, 0},  {32, 68, 32, 0},    {33, 70, 33, 0},    {34, 71, 34, 0},    {35, 72, 35, 0},    {36, 74, 36, 0},
    {37, 75, 37, 0},  {38, 76, 38, 0},    {39, 186, 39, 0},   {40, 222, 40, 0},   {41, 192, 41, 0},   {42, 160, 42, 0},
    {43, 220, 43, 0}, {44, 90, 44, 0},    {45, 88, 45, 0},    {46, 67, 46, 0},    {47, 86, 47, 0},    {48, 66, 48, 0},
    {49, 78, 49, 0},  {50, 77, 50, 0},    {51, 188, 51, 0},   {52, 190, 52, 0},   {53, 191, 53, 0},   {54, 161, 54, E},
    {55, 106, 55, 0}, {56, 164, 56, 0},   {57, 32, 57, 0},    {58, 20, 58, 0},    {59, 112, 59, 0},   {60, 113, 60, 0},
    {61, 114, 61, 0}, {62, 115, 62, 0},   {63, 116, 63, 0},   {64, 117, 64, 0},   {65, 118, 65, 0},   {66, 119, 66, 0},
    {67, 120, 67, 0}, {68, 121, 68, 0},   {69, 144, 69, E},   {70, 145, 70, 0},   {71, 103, 71, 0},   {72, 104, 72, 0},
    {73, 105, 73, 0}, {74, 109, 74, 0},   {75, 100, 75, 0},   {76, 101, 76, 0},   {77, 102, 77, 0},   {78, 107, 78, 0},
    {79, 97, 79, 0},  {80, 98, 80, 0},    {81, 99, 81, 0},    {82, 96, 82, 0},    {83, 110, 83, 0},   {86, 226, 86, 0},
    {87, 122, 87, 0}, {88, 123, 88, 0},   {89, 193, 115, 0},  {92, 255, 121, 0},  {93, 255, 112, 0},  {94, 255, 123, 0},
    {96, 13, 28, E},  {97, 163, 29, E},   {98, 111, 53, E},   {99, 44, 55, E},    {100, 165, 56, E},  {102, 36, 71, E},
    {103, 38, 72, E}, {104, 33, 73, E},   {105, 37, 75, E},   {106, 39, 77, E},   {107, 35, 79, E},   {108, 40, 80, E},
    {109, 34, 81, E}, {110, 45, 82, E},   {111, 46, 83, E},   {113, 173, 0, M},   {114, 174, 0, M},   {115, 175, 0, M},
    {119, 19, 69, 0}, {121, 194, 126, 0}, {122, 255, 114, 0}, {123, 233, 113, 0}, {124, 235, 125, 0}, {125, 91, 91, E},
    {126, 92, 92, E}, {127, 93, 93, E},   {163, 176, 0, M},   {164, 179, 0, M},   {165, 177, 0, M},   {166, 178, 0, M},
};

constexpr int kKeycodeOffset = 8;

} // namespace

bool KeyFromX11Keycode(int keycode, KeyCodes* out)
{
    const int evdev = keycode - kKeycodeOffset;
    for (const Row& r : kRows) {
        if (r.evdev == evdev) {
            *out = {r.vk, r.scan, r.flags};
            return true;
        }
    }
    return false;
}

bool IsAltKeycode(int keycode)
{
    const int evdev = keycode - kKeycodeOffset;
    return evdev == 56 || evdev == 100;
}

bool TranslateKey(int keycode, bool press, bool altHeld, quint32 time, quint32* message, GlobalKeyRecord* record)
{
    KeyCodes codes;
    if (!KeyFromX11Keycode(keycode, &codes))
        return false;
    quint32 flags = codes.flags;
    if (altHeld)
        flags |= globalinput::kFlagAltDown;
    if (!press)
        flags |= globalinput::kFlagUp;
    // With Alt held the system's key messages are the "system" ones (Alt+F4 included).
    if (press)
        *message = altHeld ? globalinput::kSysKeyDown : globalinput::kKeyDown;
    else
        *message = altHeld ? globalinput::kSysKeyUp : globalinput::kKeyUp;
    *record = GlobalKeyRecord{codes.vkCode, codes.scanCode, flags, time, 0};
    return true;
}

bool TranslateButton(int button, bool press, quint32 time, quint32* message, GlobalMouseRecord* record)
{
    using namespace globalinput;
    GlobalMouseRecord r;
    r.time = time;
    switch (button) {
    case 1: *message = press ? kLButtonDown : kLButtonUp; break;
    case 2: *message = press ? kMButtonDown : kMButtonUp; break;
    case 3: *message = press ? kRButtonDown : kRButtonUp; break;
    case 4:
    case 5:
    case 6:
    case 7: {
        if (!press)
            return false;
        *message = button <= 5 ? kMouseWheel : kMouseHWheel;
        const qint16 delta = (button == 4 || button == 7) ? 120 : -120;
        r.mouseData = static_cast<quint32>(static_cast<quint16>(delta)) << 16;
        break;
    }
    case 8:
    case 9:
        *message = press ? kXButtonDown : kXButtonUp;
        r.mouseData = (button == 8 ? kXButton1 : kXButton2) << 16;
        break;
    default: return false;
    }
    *record = r;
    return true;
}

} // namespace x11keymap
