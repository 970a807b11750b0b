#include "JMSDK/MouseProfile.h"

#include "common/Log.h"

#include <QJsonArray>
#include <QJsonValue>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace {
const char* const kMouseConfig = "MouseConfig";
const char* const kDPIConfig = "DPIConfig";
const char* const kDPILed = "DPILed";
const char* const kLedBar = "LedBar";
const char* const kKeys = "Keys";
const char* const kShortCutKey = "ShortCutKey";
const char* const kMacroKey = "MacroKey";

constexpr int kDpiLevels = 8;
constexpr int kSlots = 16;
constexpr int kShortCutActions = 6;
constexpr int kMacroActions = 70;
constexpr int kNameBytes = 30;

// A whole JSON number, else 0 (missing keys, strings, fractions, values beyond 64 bits).
int64_t Whole(const QJsonValue& v)
{
    if (!v.isDouble())
        return 0;
    const double d = v.toDouble();
    if (!std::isfinite(d) || d != std::floor(d) || d >= 9.2e18 || d <= -9.2e18)
        return 0;
    return static_cast<int64_t>(d);
}

uint8_t Low8(const QJsonObject& o, const char* key)
{
    return static_cast<uint8_t>(static_cast<uint64_t>(Whole(o.value(QLatin1String(key)))) & 0xFF);
}

uint32_t Low32(const QJsonObject& o, const char* key)
{
    return static_cast<uint32_t>(static_cast<uint64_t>(Whole(o.value(QLatin1String(key)))) & 0xFFFFFFFF);
}

int Limited(const QJsonObject& o, const char* key, int max)
{
    return static_cast<int>(std::clamp<int64_t>(Whole(o.value(QLatin1String(key))), 0, max));
}

float Single(const QJsonObject& o, const char* key)
{
    const double d = o.value(QLatin1String(key)).toDouble(0.0);
    // Out of single range would be undefined as a conversion; keep the sign at the largest value.
    if (d > FLT_MAX)
        return FLT_MAX;
    if (d < -FLT_MAX)
        return -FLT_MAX;
    return static_cast<float>(d);
}

QJsonArray ArrayOf(const QJsonObject& profile, const char* key) { return profile.value(QLatin1String(key)).toArray(); }

QJsonObject NonEmptyObject(const QJsonObject& profile, const char* key, bool* present)
{
    QJsonObject o = profile.value(QLatin1String(key)).toObject();
    *present = !o.isEmpty();
    return o;
}

// The byte fields of "MouseConfig" in block order, with their offsets.
struct ByteField {
    const char* name;
    uint8_t MouseFlashDataMap::*member;
};
const ByteField kConfigBytes[] = {
    {"reportRate", &MouseFlashDataMap::reportRate},
    {"maxDPI", &MouseFlashDataMap::maxDPI},
    {"currentDPI", &MouseFlashDataMap::currentDPI},
    {"xSpindown", &MouseFlashDataMap::xSpindown},
    {"ySpindown", &MouseFlashDataMap::ySpindown},
    {"silenceHeight", &MouseFlashDataMap::silenceHeight},
    {"keyDebounceTime", &MouseFlashDataMap::keyDebounceTime},
    {"motionSyncEnable", &MouseFlashDataMap::motionSyncEnable},
    {"allLedOffTime", &MouseFlashDataMap::allLedOffTime},
    {"linearCorrectionEnable", &MouseFlashDataMap::linearCorrectionEnable},
    {"rippleControlEnable", &MouseFlashDataMap::rippleControlEnable},
    {"moveOffLedEnable", &MouseFlashDataMap::moveOffLedEnable},
    {"sensorCustomSleepTimeEnable", &MouseFlashDataMap::sensorCustomSleepTimeEnable},
    {"sensorSleepTime", &MouseFlashDataMap::sensorSleepTime},
    {"sensorPowerSavingModeEnable", &MouseFlashDataMap::sensorPowerSavingModeEnable},
    {"sensorAngleTune", &MouseFlashDataMap::sensorAngleTune},
    {"enableSensorAngleTune", &MouseFlashDataMap::enableSensorAngleTune},
    {"enableWheelToChangeDPI", &MouseFlashDataMap::enableWheelToChangeDPI},
};
const char* const kFps20K = "sensor_fps20KEnable";

// The floats sit unaligned in the packed block: reached by offset, copied bytewise.
struct FloatField {
    const char* name;
    size_t offset;
};
const FloatField kConfigFloats[] = {
    {"sensitivityPositiveX", offsetof(MouseFlashDataMap, sensitivityPositiveX)},
    {"sensitivityNegativeX", offsetof(MouseFlashDataMap, sensitivityNegativeX)},
    {"sensitivityPositiveY", offsetof(MouseFlashDataMap, sensitivityPositiveY)},
    {"sensitivityNegativeY", offsetof(MouseFlashDataMap, sensitivityNegativeY)},
};

float GetFloat(const MouseFlashDataMap& block, size_t offset)
{
    float f = 0;
    std::memcpy(&f, reinterpret_cast<const unsigned char*>(&block) + offset, sizeof f);
    return f;
}

void SetFloat(MouseFlashDataMap& block, size_t offset, float f)
{
    std::memcpy(reinterpret_cast<unsigned char*>(&block) + offset, &f, sizeof f);
}

QJsonObject ActionToJson(const KeyAction& a)
{
    return QJsonObject{{"type", a.type},
                       {"keyState", a.keyState},
                       {"delay", static_cast<double>(a.delay)},
                       {"value_0", a.value_0},
                       {"value_1", a.value_1}};
}

void ActionFromJson(const QJsonObject& o, KeyAction& a)
{
    a.type = Low8(o, "type");
    a.keyState = Low8(o, "keyState");
    a.delay = Low32(o, "delay");
    a.value_0 = Low8(o, "value_0");
    a.value_1 = Low8(o, "value_1");
}

// The actions from `from` up to the stored count must not keep what an earlier setting left
// there: the mouse would play them.
void ZeroActions(KeyAction* actions, int from, int count)
{
    for (int k = std::max(from, 0); k < count; ++k)
        std::memset(&actions[k], 0, sizeof(KeyAction));
}

void ReadMouseConfig(const QJsonObject& profile, MouseFlashDataMap& block, MouseProfileReader reader)
{
    bool present = false;
    const QJsonObject o = NonEmptyObject(profile, kMouseConfig, &present);
    if (!present)
        return;
    for (const ByteField& f : kConfigBytes)
        block.*f.member = Low8(o, f.name);
    for (const FloatField& f : kConfigFloats)
        SetFloat(block, f.offset, Single(o, f.name));
    if (reader == MouseProfileReader::View)
        block.sensor_fps20KEnable = Low8(o, kFps20K);
}

void ReadDpi(const QJsonObject& profile, MouseFlashDataMap& block)
{
    const QJsonArray levels = ArrayOf(profile, kDPIConfig);
    if (levels.size() < kDpiLevels)
        return;
    for (int i = 0; i < kDpiLevels; ++i) {
        const QJsonObject o = levels.at(i).toObject();
        DPIConfigEntry& e = block.DPIConfig[i];
        e.xDPI = Low8(o, "xDPI");
        e.yDPI = Low8(o, "yDPI");
        e.DPIex = Low8(o, "DPIex");
        e.Red = Low8(o, "Red");
        e.Green = Low8(o, "Green");
        e.Blue = Low8(o, "Blue");
    }
}

void ReadLights(const QJsonObject& profile, MouseFlashDataMap& block)
{
    bool present = false;
    QJsonObject o = NonEmptyObject(profile, kDPILed, &present);
    if (present) {
        block.DPILed.mode = Low8(o, "mode");
        block.DPILed.breathSpeed = Low8(o, "breathSpeed");
        block.DPILed.brightness = Low8(o, "brightness");
        block.DPILed.enable = Low8(o, "enable");
    }
    o = NonEmptyObject(profile, kLedBar, &present);
    if (present) {
        block.LedBar.mode = Low8(o, "mode");
        block.LedBar.speed = Low8(o, "speed");
        block.LedBar.brightness = Low8(o, "brightness");
        block.LedBar.enable = Low8(o, "enable");
        block.LedBar.Red = Low8(o, "Red");
        block.LedBar.Green = Low8(o, "Green");
        block.LedBar.Blue = Low8(o, "Blue");
    }
}

void ReadKeys(const QJsonObject& profile, MouseFlashDataMap& block)
{
    const QJsonArray keys = ArrayOf(profile, kKeys);
    if (keys.size() < kSlots)
        return;
    for (int i = 0; i < kSlots; ++i) {
        const QJsonObject o = keys.at(i).toObject();
        if (o.isEmpty())
            continue;
        block.Keys[i].type = Low8(o, "type");
        block.Keys[i].param1 = Low8(o, "param1");
        block.Keys[i].param2 = Low8(o, "param2");
    }
}

void ReadShortCuts(const QJsonObject& profile, MouseFlashDataMap& block)
{
    const QJsonArray records = ArrayOf(profile, kShortCutKey);
    if (records.size() < kSlots)
        return;
    for (int i = 0; i < kSlots; ++i) {
        const QJsonObject o = records.at(i).toObject();
        if (o.isEmpty())
            continue;
        ShortCutKey& r = block.ShortCutKeys[i];
        const int count = Limited(o, "contextCount", kShortCutActions);
        r.contextCount = static_cast<uint8_t>(count);
        const QJsonArray context = o.value(QLatin1String("context")).toArray();
        if (context.isEmpty() || context.size() < count) {
            ZeroActions(r.context, 0, count);
            continue;
        }
        for (int k = 0; k < count; ++k) {
            const QJsonObject a = context.at(k).toObject();
            if (!a.isEmpty())
                ActionFromJson(a, r.context[k]);
        }
    }
}

void ReadMacros(const QJsonObject& profile, MouseFlashDataMap& block, MouseProfileReader reader)
{
    const QJsonArray macroSlots = ArrayOf(profile, kMacroKey);
    const bool logSlots = reader == MouseProfileReader::View;
    const int n = std::min<int>(static_cast<int>(macroSlots.size()), kSlots);
    for (int i = 0; i < n; ++i) {
        const QJsonObject o = macroSlots.at(i).toObject();
        MacroKey& m = block.MacroKeys[i];
        const int nameLength = Limited(o, "nameLength", kNameBytes);
        const int count = Limited(o, "contextCount", kMacroActions);
        m.nameLength = static_cast<uint8_t>(nameLength);
        m.contextCount = static_cast<uint8_t>(count);
        if (logSlots)
            LOG(INFO) << "contextCount:" << count;

        const QJsonArray name = o.value(QLatin1String("name")).toArray();
        if (!name.isEmpty() && name.size() >= nameLength) {
            for (int b = 0; b < nameLength; ++b)
                m.name[b] = static_cast<char>(static_cast<uint64_t>(Whole(name.at(b))) & 0xFF);
        }

        const QJsonArray context = o.value(QLatin1String("context")).toArray();
        int read = 0;
        if (!context.isEmpty() && context.size() <= kMacroActions) {
            read = static_cast<int>(context.size());
            for (int k = 0; k < read; ++k) {
                KeyAction& a = m.context[k];
                ActionFromJson(context.at(k).toObject(), a);
                if (logSlots)
                    LOG(INFO) << "context_type:" << int(a.type) << " context_keyState:" << int(a.keyState)
                              << " context_delay:" << a.delay << " context_value_0:" << int(a.value_0)
                              << " context_value_1:" << int(a.value_1) << "\n";
            }
        }
        ZeroActions(m.context, read, count);
    }
}
} // namespace

void WriteMouseProfile(const MouseFlashDataMap& block, QJsonObject& profile)
{
    QJsonObject config;
    for (const ByteField& f : kConfigBytes)
        config.insert(QLatin1String(f.name), block.*f.member);
    for (const FloatField& f : kConfigFloats)
        config.insert(QLatin1String(f.name), static_cast<double>(GetFloat(block, f.offset)));
    config.insert(QLatin1String(kFps20K), block.sensor_fps20KEnable);
    profile.insert(QLatin1String(kMouseConfig), config);

    QJsonArray dpi;
    for (const DPIConfigEntry& e : block.DPIConfig)
        dpi.append(QJsonObject{{"xDPI", e.xDPI},
                               {"yDPI", e.yDPI},
                               {"DPIex", e.DPIex},
                               {"Red", e.Red},
                               {"Green", e.Green},
                               {"Blue", e.Blue}});
    profile.insert(QLatin1String(kDPIConfig), dpi);

    profile.insert(QLatin1String(kDPILed), QJsonObject{{"mode", block.DPILed.mode},
                                                       {"breathSpeed", block.DPILed.breathSpeed},
                                                       {"brightness", block.DPILed.brightness},
                                                       {"enable", block.DPILed.enable}});
    profile.insert(QLatin1String(kLedBar), QJsonObject{{"mode", block.LedBar.mode},
                                                       {"speed", block.LedBar.speed},
                                                       {"brightness", block.LedBar.brightness},
                                                       {"enable", block.LedBar.enable},
                                                       {"Red", block.LedBar.Red},
                                                       {"Green", block.LedBar.Green},
                                                       {"Blue", block.LedBar.Blue}});

    QJsonArray keys;
    for (const ButtonFunction& k : block.Keys)
        keys.append(QJsonObject{{"type", k.type}, {"param1", k.param1}, {"param2", k.param2}});
    profile.insert(QLatin1String(kKeys), keys);

    QJsonArray shortCuts;
    for (const ShortCutKey& r : block.ShortCutKeys) {
        QJsonArray context;
        for (int k = 0; k < std::min<int>(r.contextCount, kShortCutActions); ++k)
            context.append(ActionToJson(r.context[k]));
        shortCuts.append(QJsonObject{{"contextCount", r.contextCount}, {"context", context}});
    }
    profile.insert(QLatin1String(kShortCutKey), shortCuts);

    QJsonArray macros;
    for (const MacroKey& m : block.MacroKeys) {
        QJsonArray name;
        for (int b = 0; b < std::min<int>(m.nameLength, kNameBytes); ++b)
            name.append(static_cast<uint8_t>(m.name[b]));
        QJsonArray context;
        for (int k = 0; k < std::min<int>(m.contextCount, kMacroActions); ++k)
            context.append(ActionToJson(m.context[k]));
        macros.append(QJsonObject{{"nameLength", m.nameLength},
                                  {"contextCount", m.contextCount},
                                  {"name", name},
                                  {"context", context}});
    }
    profile.insert(QLatin1String(kMacroKey), macros);
}

void ReadMouseProfile(const QJsonObject& profile, MouseFlashDataMap& block, MouseProfileReader reader)
{
    ReadMouseConfig(profile, block, reader);
    ReadDpi(profile, block);
    ReadLights(profile, block);
    ReadKeys(profile, block);
    ReadShortCuts(profile, block);
    ReadMacros(profile, block, reader);
}
