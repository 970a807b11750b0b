// The parameters of a THX session's hub: which system endpoint volume, descriptor capability or
// THX service property each one reads and writes, on which endpoint, its conversion, its write
// gate and the value it gives while nothing answers.
#include "audio/AudioDriver_Thx.h"

#include "audio/SysAudioHelper.h"
#include "device/ParamIds.h"
#include "device/ParamSynCenter.h"
#include "registry/DeviceMgr.h"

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
    ParamId::Id id;
    Kind kind;
    FlagSet flags;
    std::string name;                   // THX property, or the capability key
    bool capture = false;               // THX endpoint
    int audioType = 0;                  // SysAudioHelper::AudioType of the system endpoint kinds
    float fallback = 0.0f;              // value while the property cannot be read (a level's in percent)
    ParamId::Id gateId = ParamId::None; // a volume write needs this parameter to read true
};

int MetaTypeOf(Kind kind)
{
    switch (kind) {
    case Kind::Volume:
    case Kind::Level: return QMetaType::Int;
    case Kind::Float: return QMetaType::Float;
    default: return QMetaType::Bool;
    }
}

Row Cap(ParamId::Id id, const char* capability) { return {id, Kind::Capability, FlagSet::Availability, capability}; }
Row System(ParamId::Id id, Kind kind, int audioType, FlagSet flags = FlagSet::ReadWrite,
           ParamId::Id gateId = ParamId::None)
{
    return {id, kind, kind == Kind::HasEndpoint ? FlagSet::Availability : flags, {}, false, audioType, 0.0f, gateId};
}
Row Thx(ParamId::Id id, Kind kind, const std::string& property, bool capture, float fallback = 0.0f)
{
    return {id, kind, FlagSet::ReadWrite, property, capture, 0, fallback};
}

constexpr bool kRender = false;
constexpr bool kCapture = true;

std::vector<Row> Rows()
{
    using S = SysAudioHelper;
    std::vector<Row> rows = {
        System(ParamId::VolumeMainRenderEnable, Kind::HasEndpoint, S::MainRender),
        System(ParamId::VolumeMainMuteRender, Kind::Mute, S::MainRender),
        System(ParamId::VolumeMainRender, Kind::Volume, S::MainRender, FlagSet::NotLoaded,
               ParamId::VolumeMainRenderEnable),
        System(ParamId::VolumeChatEnableRender, Kind::HasEndpoint, S::ChatRender),
        System(ParamId::VolumeChatMuteRender, Kind::Mute, S::ChatRender),
        System(ParamId::VolumeChatRender, Kind::Volume, S::ChatRender, FlagSet::ReadWrite,
               ParamId::VolumeChatEnableRender),
        Cap(ParamId::VolumeLeftEnableRender, "left_volume"),
        Cap(ParamId::VolumeRightEnableRender, "right_volume"),
        Cap(ParamId::EqEnable, "eq"),
        Thx(ParamId::EqOpen, Kind::EqOpen, "eq_enabled", kRender),
    };
    for (int n = 0; n < ParamId::EqBand.size; ++n)
        rows.push_back(Thx(ParamId::EqBand[n], Kind::Float, "eq_band_" + std::to_string(n + 1) + "_gain_db", kRender));
    rows.push_back(Thx(ParamId::MultiEqEnabled, Kind::MultiEq, "multi_eq_enabled", kRender));

    // The multi-band equaliser, band after band.
    static const float kBandFreq[] = {32, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
    for (int b = 0; b < ParamId::MultiEqBandEnabled.size; ++b) {
        const std::string band = "multi_eq_band_" + std::to_string(b + 1);
        rows.push_back(Thx(ParamId::MultiEqBandEnabled[b], Kind::Switch, band + "_enabled", kRender));
        rows.push_back(Thx(ParamId::MultiEqBandGainDb[b], Kind::Float, band + "_gain_db", kRender));
        rows.push_back(Thx(ParamId::MultiEqBandFreq[b], Kind::Float, band + "_freq", kRender, kBandFreq[b]));
        rows.push_back(Thx(ParamId::MultiEqBandQ[b], Kind::Float, band + "_q", kRender, 1.4f));
    }

    // The shared audio features: only their availability; their switches and values stay empty.
    const std::vector<Row> shared = {
        Cap(ParamId::AiNoiseReduceEnableRender, "noise_reduce_main_render"),
        Cap(ParamId::AiNoiseReduceChatEnableRender, "noise_reduce_chat_render"),
        Cap(ParamId::RateEnableRender, "rate_render"),
        Cap(ParamId::BitEnableRender, "bit_render"),
        Cap(ParamId::SmartVolumeEnable, "smart_volume"),
        Cap(ParamId::AudioBrilliantEnable, "audio_brilliant"),
        Cap(ParamId::DynamicBassEnable, "dynamic_bass"),
        Cap(ParamId::VoiceClarityEnable, "voice_clarity"),
        Cap(ParamId::SurroundEnable, "surround_7_1"),
        Cap(ParamId::SurroundMaxEnable, "surround_7_1_max"),
        Cap(ParamId::EnvironmentEnable, "environment_sound_effects"),
        Cap(ParamId::MicGainEnable, "microphone_gain"),
        Cap(ParamId::MicEchoEnable, "microphone_echo"),
        // The capture volume is written whatever its availability reads.
        System(ParamId::VolumeMainCaptureEnable, Kind::HasEndpoint, S::Capture),
        System(ParamId::VolumeMainMuteCapture, Kind::Mute, S::Capture),
        System(ParamId::VolumeMainCapture, Kind::Volume, S::Capture, FlagSet::NotLoaded),
        Cap(ParamId::VolumeMonitorEnable, "monitor_volume"),
        Cap(ParamId::VolumeMonitorLeftEnable, "monitor_volume_left"),
        Cap(ParamId::VolumeMonitorRightEnable, "monitor_volume_right"),
        Cap(ParamId::AiNoiseReduceEnableCapture, "noise_reduce_capture_interface1"),
        Cap(ParamId::AiNoiseReduceEnableCapture2, "noise_reduce_capture_interface2"),
        Cap(ParamId::RateEnableCapture, "rate_capture"),
        Cap(ParamId::BitEnableCapture, "bit_capture"),
        Cap(ParamId::MagicVoiceEnable, "magic_voice"),

        // THX effects of the render endpoint. Keys, capabilities and properties differ in places.
        Cap(ParamId::ThxSpatialAudioEnable, "thx_spatial_audio"),
        Thx(ParamId::ThxSpatialAudioOpen, Kind::Switch, "spatial_enabled", kRender),
        Cap(ParamId::ThxUpmixEnable, "thx_upmix"),
        Thx(ParamId::ThxUpmixOpen, Kind::Switch, "upmix_enabled", kRender),
        Cap(ParamId::ThxVolumeLevelingEnable, "thx_volume_leveling"),
        Thx(ParamId::ThxVolumeLevelingOpen, Kind::Switch, "volume_leveling_enabled", kRender),
        Thx(ParamId::ThxVolumeLevelingLevel, Kind::Level, "volume_leveling_level", kRender, 0),
        Cap(ParamId::ThxBassBoostEnable, "thx_bass_boost"),
        Thx(ParamId::ThxBassBoostOpen, Kind::Switch, "bassboost_enabled", kRender),
        Thx(ParamId::ThxBassBoostLevel, Kind::Level, "bassboost_level", kRender, 55),
        Cap(ParamId::ThxVocalClarityEnable, "thx_vocal_clarity"),
        Thx(ParamId::ThxVocalClarityOpen, Kind::Switch, "voice_clarity_enabled", kRender),
        Thx(ParamId::ThxVocalClarityLevel, Kind::Level, "voice_clarity_level", kRender, 0),
        Cap(ParamId::EqMicEnable, "eq_mic"),
        Thx(ParamId::EqMicOpen, Kind::Switch, "mic_eq_enabled", kCapture),
    };
    rows.insert(rows.end(), shared.begin(), shared.end());
    for (int n = 0; n < ParamId::EqMicBand.size; ++n)
        rows.push_back(
            Thx(ParamId::EqMicBand[n], Kind::Float, "mic_eq_band_" + std::to_string(n + 1) + "_gain_db", kCapture));

    // THX microphone processing of the capture endpoint; no availability parameters.
    const std::vector<Row> mic = {
        Thx(ParamId::MicPreviewEnabled, Kind::Switch, "mic_preview_enabled", kCapture),
        Thx(ParamId::MicNoiseCancellationEnabled, Kind::Switch, "mic_noise_cancellation_enabled", kCapture),
        Thx(ParamId::MicNoiseCancellationLevel, Kind::Float, "mic_noise_cancellation_level", kCapture),
        Thx(ParamId::MicHighPassFilterEnabled, Kind::Switch, "mic_high_pass_filter_enabled", kCapture),
        Thx(ParamId::MicHighPassFilterCutoffFrequency, Kind::Float, "mic_high_pass_filter_cutoff_freq", kCapture),
        Thx(ParamId::MicVoiceClarityEnabled, Kind::Switch, "mic_voice_clarity_enabled", kCapture),
        Thx(ParamId::MicVoiceClarityLevel, Kind::Float, "mic_voice_clarity_level", kCapture),
        Thx(ParamId::MicVolumeLevelingEnabled, Kind::Switch, "mic_volume_leveling_enabled", kCapture),
        Thx(ParamId::MicVolumeLevelingLevel, Kind::Float, "mic_volume_leveling_level", kCapture),
        Thx(ParamId::MicVoiceGateEnabled, Kind::Switch, "mic_voice_gate_enabled", kCapture),
        Thx(ParamId::MicVoiceGateThreshold, Kind::Float, "mic_voice_gate_threshold", kCapture),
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
    m_paramSynCenter = new ParamSynCenter(this, kAudioParamSlots);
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
            const ParamId::Id gateId = row.gateId;
            get = [this, type](EndpointType) {
                bool mute = false;
                float volume = 0.0f;
                m_sysAudioHelper->GetVolume(type, mute, volume);
                return QVariant(Percent(volume));
            };
            set = [this, type, gateId](EndpointType, const QVariant& v) {
                if (gateId != ParamId::None && !m_paramSynCenter->GetValue(gateId, kEndpointDevice).toBool())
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
        auto* param = new SynParam(nullptr, ParamKeyText(row.id), MetaTypeOf(row.kind), endpoint,
                                   row.flags == FlagSet::Availability, true, false, row.flags == FlagSet::NotLoaded);
        m_paramSynCenter->RegisterParam(row.id, param);
    }
}
