#pragma once
// The mouse's settings block in the mouse library's byte layout, and the small records that
// travel with it. Every offset is pinned below: the library reads and writes the block whole.
#include <QMetaType>

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// One step of a key sequence or macro.
struct KeyAction {
    uint8_t keyState; // 0 press, 1 release
    uint8_t type;     // 0 modifier, 1 keyboard key, 2 consumer control, 4 mouse button
    uint8_t value_0;  // low byte of the 16-bit value
    uint8_t value_1;  // high byte
    uint32_t delay;   // milliseconds
};

struct ButtonFunction {
    uint8_t type;
    uint8_t param1;
    uint8_t param2;
};

// Key sequence of a combination or media key; record i belongs to button slot i.
struct ShortCutKey {
    uint8_t contextCount; // 0..6
    uint8_t reserved[3];  // the library's; kept as loaded
    KeyAction context[6];
};

// One macro slot; the macro pages and files carry the same record.
struct MacroKey {
    uint8_t nameLength;   // 0..30
    char name[30];        // UTF-8, only nameLength bytes count
    uint8_t contextCount; // 0..70
    KeyAction context[70];
};

struct DPIConfigEntry {
    uint8_t xDPI;
    uint8_t yDPI;
    uint8_t DPIex;
    uint8_t Red;
    uint8_t Green;
    uint8_t Blue;
};

struct DPILedConfig {
    uint8_t mode;
    uint8_t brightness;
    uint8_t breathSpeed;
    uint8_t enable;
};

struct LedBarConfig {
    uint8_t mode;
    uint8_t Red;
    uint8_t Green;
    uint8_t Blue;
    uint8_t speed;
    uint8_t brightness;
    uint8_t enable;
};

struct MouseFlashDataMap {
    uint8_t reportRate;
    uint8_t maxDPI;
    uint8_t currentDPI;
    uint8_t xSpindown;
    uint8_t ySpindown;
    uint8_t silenceHeight;
    uint8_t keyDebounceTime;
    uint8_t motionSyncEnable;
    uint8_t allLedOffTime;
    uint8_t linearCorrectionEnable;
    uint8_t rippleControlEnable;
    uint8_t moveOffLedEnable;
    uint8_t sensorCustomSleepTimeEnable;
    uint8_t sensorSleepTime;
    uint8_t sensorPowerSavingModeEnable;
    uint8_t sensorAngleTune;
    uint8_t enableSensorAngleTune;
    uint8_t enableWheelToChangeDPI;
    uint8_t reserved18[2];
    float sensitivityPositiveX;
    float sensitivityNegativeX;
    float sensitivityPositiveY;
    float sensitivityNegativeY;
    uint8_t reserved36[6];
    uint8_t sensor_fps20KEnable;
    uint8_t reserved43[5];
    DPIConfigEntry DPIConfig[8];
    DPILedConfig DPILed;
    LedBarConfig LedBar;
    ButtonFunction Keys[16];
    uint8_t reserved155;
    ShortCutKey ShortCutKeys[16];
    MacroKey MacroKeys[16];
    uint8_t reserved10460[20];
};

// Filled by the library: byte 0 level in percent, byte 1 non-zero while charging.
struct BatteryStatus {
    uint8_t level;
    uint8_t charging;
    uint8_t reserved[2];
};

#pragma pack(pop)

static_assert(sizeof(KeyAction) == 8);
static_assert(sizeof(ButtonFunction) == 3);
static_assert(sizeof(ShortCutKey) == 52 && offsetof(ShortCutKey, context) == 4);
static_assert(sizeof(MacroKey) == 592 && offsetof(MacroKey, name) == 1 && offsetof(MacroKey, contextCount) == 31
              && offsetof(MacroKey, context) == 32);
static_assert(sizeof(DPIConfigEntry) == 6);
static_assert(sizeof(BatteryStatus) == 4);
static_assert(sizeof(MouseFlashDataMap) == 10480);
static_assert(offsetof(MouseFlashDataMap, enableWheelToChangeDPI) == 17);
static_assert(offsetof(MouseFlashDataMap, sensitivityPositiveX) == 20);
static_assert(offsetof(MouseFlashDataMap, sensitivityNegativeY) == 32);
static_assert(offsetof(MouseFlashDataMap, reserved36) == 36);
static_assert(offsetof(MouseFlashDataMap, sensor_fps20KEnable) == 42);
static_assert(offsetof(MouseFlashDataMap, DPIConfig) == 48);
static_assert(offsetof(MouseFlashDataMap, DPILed) == 96);
static_assert(offsetof(MouseFlashDataMap, LedBar) == 100);
static_assert(offsetof(MouseFlashDataMap, Keys) == 107);
static_assert(offsetof(MouseFlashDataMap, reserved155) == 155);
static_assert(offsetof(MouseFlashDataMap, ShortCutKeys) == 156);
static_assert(offsetof(MouseFlashDataMap, MacroKeys) == 988);
static_assert(offsetof(MouseFlashDataMap, reserved10460) == 10460);

// What the library's load reads into the block. Notices name 1..4; opening and a factory
// reset use 0. Every id fills the same block.
enum MouseFlashId : int {
    kMouseFlashAll = 0,
    kMouseFlashId1 = 1,
    kMouseFlashId2 = 2,
    kMouseFlashId3 = 3,
    kMouseFlashId4 = 4,
};

Q_DECLARE_METATYPE(MouseFlashDataMap*)
Q_DECLARE_METATYPE(BatteryStatus)
Q_DECLARE_METATYPE(MouseFlashId)
