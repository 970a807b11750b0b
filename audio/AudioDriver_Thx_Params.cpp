// The parameters of a THX session's hub: which system endpoint volume, descriptor capability or
// THX service property each one reads and writes, on which endpoint, its conversion, its write
// gate and the value it gives while nothing answers.
#include "audio/AudioDriver_Thx.h"

#include "audio/SysAudioHelper.h"
#include "device/DeviceMgr.h"
#include "device/ParamSynCenter.h"

#include <QMetaType>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {


enum class Kind {
    Capability,  // descriptor flag
    HasEndpoint, // the system endpoint's volume can be read
    Mute,        // system endpoint mute
    Volume,      // system endpoint volume in percent
    Switch,      // THX bool property
    Level,       // THX float property 0..1 shown in percent
    Float,       // THX float property passed through
    EqOpen,      // "eq_enabled", not written on devices with their own equaliser
    MultiEq,     // "multi_eq_enabled", which also switches "eq_enabled"
};
enum class FlagSet { Availability, ReadWrite, NotLoaded };

struct Row {
    int id;
    QString key;
    Kind kind;
    FlagSet flags;
    std::string name;        // THX property, or the capability key
    bool capture = false;    // THX endpoint
    int audioType = 0;       // SysAudioHelper::AudioType of the system endpoint kinds
    float fallback = 0.0f;   // value while the property cannot be read (a level's in percent)
    int gateId = -1;         // a volume write needs this parameter to read true
};

int MetaTypeOf(Kind kind)
{
    switch (kind) {
    case Kind::Volume:
    case Kind::Level:
        return QMetaType::Int;
    case Kind::Float:
        return QMetaType::Float;
    default:
        return QMetaType::Bool;
    }
}

Row Cap(int id, const char* key, const char* capability)
{
    return {id, key, Kind::Capability, FlagSet::Availability, capability};
}
Row System(int id, const char* key, Kind kind, int audioType, FlagSet flags = FlagSet::ReadWrite, int gateId = -1)
{
    return {id, key, kind, kind == Kind::HasEndpoint ? FlagSet::Availability : flags, {}, false, audioType, 0.0f,
            gateId};
}
Row Thx(int id, const QString& key, Kind kind, const std::string& property, bool capture, float fallback = 0.0f)
{
    return {id, key, kind, FlagSet::ReadWrite, property, capture, 0, fallback};
}

constexpr bool kRender = false;
constexpr bool kCapture = true;

std::vector<Row> Rows()
{
    using S = SysAudioHelper;
    std::vector<Row> rows = {
        System(0, "Volume_main_render_enable", Kind::HasEndpoint, S::MainRender),
        System(1, "Volume_main_mute_render", Kind::Mute, S::MainRender),
        System(2, "Volume_main_render", Kind::Volume, S::MainRender, FlagSet::NotLoaded, 0),
        System(3, "Volume_chat_enable_render", Kind::HasEndpoint, S::ChatRender),
        System(4, "Volume_chat_mute_render", Kind::Mute, S::ChatRender),
        System(5, "Volume_chat_render", Kind::Volume, S::ChatRender, FlagSet::ReadWrite, 3),
        Cap(6, "Volume_left_enable_render", "left_volume"),
        Cap(8, "Volume_right_enable_render", "right_volume"),
        Cap(10, "EQ_enable", "eq"),
        Thx(11, "EQ_open", Kind::EqOpen, "eq_enabled", kRender),
    };
    for (int n = 1; n <= 10; ++n)
        rows.push_back(Thx(11 + n, QStringLiteral("EQ%1").arg(n), Kind::Float,
                           "eq_band_" + std::to_string(n) + "_gain_db", kRender));
    rows.push_back(Thx(22, "Multi_eq_enabled", Kind::MultiEq, "multi_eq_enabled", kRender));

    // The multi-band equaliser, band after band; the key is the property with a capital first letter.
    static const float kBandFreq[] = {32, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
    for (int b = 1; b <= 10; ++b) {
        const std::string band = "multi_eq_band_" + std::to_string(b);
        const auto add = [&rows](int id, Kind kind, const std::string& property, float fallback) {
            QString key = QString::fromStdString(property);
            key[0] = key[0].toUpper();
            rows.push_back(Thx(id, key, kind, property, kRender, fallback));
        };
        add(22 + b, Kind::Switch, band + "_enabled", 0.0f);
        add(32 + b, Kind::Float, band + "_gain_db", 0.0f);
        add(42 + b, Kind::Float, band + "_freq", kBandFreq[b - 1]);
        add(52 + b, Kind::Float, band + "_q", 1.4f);
    }

    // The shared audio features: only their availability; their switches and values stay empty.
    const std::vector<Row> shared = {
        Cap(63, "AI_noise_reduce_enable_render", "noise_reduce_main_render"),
        Cap(65, "AI_noise_reduce_chat_enable_render", "noise_reduce_chat_render"),
        Cap(67, "Rate_enable_render", "rate_render"),
        Cap(75, "Bit_enable_render", "bit_render"),
        Cap(80, "Smart_volume_enable", "smart_volume"),
        Cap(84, "Audio_brilliant_enable", "audio_brilliant"),
        Cap(87, "Dynamic_bass_enable", "dynamic_bass"),
        Cap(91, "Voice_clarity_enable", "voice_clarity"),
        Cap(95, "Surround_enable", "surround_7_1"),
        Cap(99, "Surround_max_enable", "surround_7_1_max"),
        Cap(101, "Environment_enable", "environment_sound_effects"),
        Cap(105, "Mic_gain_enable", "microphone_gain"),
        Cap(107, "Mic_echo_enable", "microphone_echo"),
        // The capture volume is written whatever its availability reads.
        System(110, "Volume_main_capture_enable", Kind::HasEndpoint, S::Capture),
        System(111, "Volume_main_mute_capture", Kind::Mute, S::Capture),
        System(112, "Volume_main_capture", Kind::Volume, S::Capture, FlagSet::NotLoaded),
        Cap(113, "Volume_monitor_enable", "monitor_volume"),
        Cap(116, "Volume_monitor_left_enable", "monitor_volume_left"),
        Cap(118, "Volume_monitor_right_enable", "monitor_volume_right"),
        Cap(120, "AI_noise_reduce_enable_capture", "noise_reduce_capture_interface1"),
        Cap(122, "AI_noise_reduce_enable_capture2", "noise_reduce_capture_interface2"),
        Cap(124, "Rate_enable_capture", "rate_capture"),
        Cap(132, "Bit_enable_capture", "bit_capture"),
        Cap(137, "Magic_voice_enable", "magic_voice"),

        // THX effects of the render endpoint. Keys, capabilities and properties differ in places.
        Cap(140, "Thx_spatial_audio_enable", "thx_spatial_audio"),
        Thx(141, "Thx_spatial_audio_open", Kind::Switch, "spatial_enabled", kRender),
        Cap(142, "Thx_upmix_enable", "thx_upmix"),
        Thx(143, "Thx_upmix_open", Kind::Switch, "upmix_enabled", kRender),
        Cap(144, "Thx_volume_leveling_enable", "thx_volume_leveling"),
        Thx(145, "Thx_volume_leveling_open", Kind::Switch, "volume_leveling_enabled", kRender),
        Thx(146, "Thx_volume_leveling_level", Kind::Level, "volume_leveling_level", kRender, 0),
        Cap(147, "Thx_bass_boost_enable", "thx_bass_boost"),
        Thx(148, "Thx_bass_boost_open", Kind::Switch, "bassboost_enabled", kRender),
        Thx(149, "Thx_bass_boost_level", Kind::Level, "bassboost_level", kRender, 55),
        Cap(150, "Thx_vocal_clarity_enable", "thx_vocal_clarity"),
        Thx(151, "Thx_vocal_clarity_open", Kind::Switch, "voice_clarity_enabled", kRender),
        Thx(152, "Thx_vocal_clarity_level", Kind::Level, "voice_clarity_level", kRender, 0),
        Cap(153, "EQ_mic_enable", "eq_mic"),
        Thx(154, "EQ_mic_open", Kind::Switch, "mic_eq_enabled", kCapture),
    };
    rows.insert(rows.end(), shared.begin(), shared.end());
    for (int n = 1; n <= 10; ++n)
        rows.push_back(Thx(154 + n, QStringLiteral("EQ_mic%1").arg(n), Kind::Float,
                           "mic_eq_band_" + std::to_string(n) + "_gain_db", kCapture));

    // THX microphone processing of the capture endpoint; no availability parameters.
    const std::vector<Row> mic = {
        Thx(165, "Mic_preview_enabled", Kind::Switch, "mic_preview_enabled", kCapture),
        Thx(166, "Mic_noise_cancellation_enabled", Kind::Switch, "mic_noise_cancellation_enabled", kCapture),
        Thx(167, "Mic_noise_cancellation_level", Kind::Float, "mic_noise_cancellation_level", kCapture),
        Thx(168, "Mic_high_pass_filter_enabled", Kind::Switch, "mic_high_pass_filter_enabled", kCapture),
        Thx(169, "Mic_high_pass_filter_cutoff_frequency", Kind::Float, "mic_high_pass_filter_cutoff_freq", kCapture),
        Thx(170, "Mic_voice_clarity_enabled", Kind::Switch, "mic_voice_clarity_enabled", kCapture),
        Thx(171, "Mic_voice_clarity_level", Kind::Float, "mic_voice_clarity_level", kCapture),
        Thx(172, "Mic_volume_leveling_enabled", Kind::Switch, "mic_volume_leveling_enabled", kCapture),
        Thx(173, "Mic_volume_leveling_level", Kind::Float, "mic_volume_leveling_level", kCapture),
        Thx(174, "Mic_voice_gate_enabled", Kind::Switch, "mic_voice_gate_enabled", kCapture),
        Thx(175, "Mic_voice_gate_threshold", Kind::Float, "mic_voice_gate_threshold", kCapture),
    };
    rows.insert(rows.end(), mic.begin(), mic.end());
    return rows;
}

// Whole percent with halves upward, computed in double from the single-precision value; a
// service or system value outside any sane range gives no undefined conversion.
int Percent(float fraction)
{
    const double v = std::trunc((static_cast<double>(fraction) + 0.005) * 100.0);
    return std::isfinite(v) ? static_cast<int>(std::clamp(v, -1.0e9, 1.0e9)) : 0;
}

// A percentage as the 0..1 fraction the endpoint or the service holds. Clamped first: 150 would
// otherwise reach them as 1.5.
float Fraction(const QVariant& percent) { return static_cast<float>(std::clamp(percent.toInt(), 0, 100)) / 100.0f; }

bool IsType(const QVariant& value, int metaType) { return value.metaType().id() == metaType; }

// A bool or a float property, with no other value field set.
ThxProperty Make(const std::string& id, bool value) { return ThxProperty::Bool(id, value); }
ThxProperty Make(const std::string& id, float value) { return ThxProperty::Float(id, value); }

} // namespace

void AudioDriver_Thx::InitParamSynCenter()
{
    m_paramSynCenter = new ParamSynCenter(this, kParamCount);
    for (const Row& row : Rows()) {
        ParamEndpoint::Getter get;
        ParamEndpoint::Setter set = [](EndpointType, const QVariant&) {};
        const std::string name = row.name;
        const bool capture = row.capture;
        const auto type = static_cast<SysAudioHelper::AudioType>(row.audioType);

        // The property when the service answers it with the expected type.
        const auto readBool = [this, name, capture]() {
            const std::optional<ThxProperty> p = GetCachedProperty(name, capture);
            return p && p->type == ThxPropertyType::Bool && p->boolValue.value_or(false);
        };
        const auto readFloat = [this, name, capture]() -> std::optional<float> {
            const std::optional<ThxProperty> p = GetCachedProperty(name, capture);
            if (p && p->type == ThxPropertyType::Float)
                return p->floatValue.value_or(0.0f);
            return std::nullopt;
        };

        switch (row.kind) {
        case Kind::Capability: {
            const QString capability = QString::fromStdString(name);
            get = [this, capability](EndpointType) {
                return QVariant(DeviceMgr::Instance()->GetCapability(m_deviceIndex, capability));
            };
            break;
        }
        case Kind::HasEndpoint:
            get = [this, type](EndpointType) {
                bool mute = false;
                float volume = 0.0f;
                return QVariant(m_sysAudioHelper->GetVolume(type, mute, volume));
            };
            break;
        case Kind::Mute:
            get = [this, type](EndpointType) {
                bool mute = false;
                float volume = 0.0f;
                m_sysAudioHelper->GetVolume(type, mute, volume);
                return QVariant(mute);
            };
            set = [this, type](EndpointType, const QVariant& v) {
                if (IsType(v, QMetaType::Bool))
                    m_sysAudioHelper->SetMute(type, v.toBool());
            };
            break;
        case Kind::Volume: {
            const int gateId = row.gateId;
            get = [this, type](EndpointType) {
                bool mute = false;
                float volume = 0.0f;
                m_sysAudioHelper->GetVolume(type, mute, volume);
                return QVariant(Percent(volume));
            };
            set = [this, type, gateId](EndpointType, const QVariant& v) {
                if (gateId >= 0 && !m_paramSynCenter->GetValue(gateId, kEndpointDevice).toBool())
                    return;
                if (IsType(v, QMetaType::Int))
                    m_sysAudioHelper->SetVolume(type, Fraction(v));
            };
            break;
        }
        case Kind::Switch:
        case Kind::EqOpen:
        case Kind::MultiEq: {
            const Kind kind = row.kind;
            get = [readBool](EndpointType) { return QVariant(readBool()); };
            set = [this, name, capture, kind](EndpointType source, const QVariant& v) {
                if (!IsType(v, QMetaType::Bool))
                    return;
                // A device that runs its own equaliser keeps the service's one as it is.
                if (kind == Kind::EqOpen && DeviceMgr::Instance()->GetCapability(m_deviceIndex, "Local_eq"))
                    return;
                bool written = WriteProperty(Make(name, v.toBool()), capture);
                if (kind == Kind::MultiEq)
                    written = WriteProperty(Make(std::string("eq_enabled"), v.toBool()), capture) && written;
                TellIfRefused(source, written);
            };
            break;
        }
        case Kind::Level: {
            const int fallback = static_cast<int>(row.fallback);
            get = [readFloat, fallback](EndpointType) {
                const std::optional<float> f = readFloat();
                return QVariant(f ? Percent(*f) : fallback);
            };
            set = [this, name, capture](EndpointType source, const QVariant& v) {
                if (IsType(v, QMetaType::Int))
                    TellIfRefused(source, WriteProperty(Make(name, Fraction(v)), capture));
            };
            break;
        }
        case Kind::Float: {
            const float fallback = row.fallback;
            get = [readFloat, fallback](EndpointType) { return QVariant(readFloat().value_or(fallback)); };
            set = [this, name, capture](EndpointType source, const QVariant& v) {
                if (IsType(v, QMetaType::Float))
                    TellIfRefused(source, WriteProperty(Make(name, static_cast<float>(v.toDouble())), capture));
            };
            break;
        }
        }

        auto* endpoint = new ParamEndpoint(this, kEndpointDevice, std::move(set), std::move(get));
        auto* param = new SynParam(nullptr, row.key, MetaTypeOf(row.kind), endpoint,
                                   row.flags == FlagSet::Availability, true, false, row.flags == FlagSet::NotLoaded);
        m_paramSynCenter->RegisterParam(row.id, param);
    }
}
