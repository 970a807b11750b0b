// The parameters of the Xear driver's hub: which library property, system endpoint volume or
// device capability each one reads and writes, on which endpoint, and its conversions.
#include "audio/AudioDriver_CmXear.h"

#include "audio/SysAudioHelper.h"
#include "device/ParamIds.h"
#include "device/ParamSynCenter.h"
#include "registry/DeviceMgr.h"

#include <QMetaType>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

enum class Family { Capability, Availability, Mute, Volume, Switch, Level, Band, MonitorVolume };
enum class FlagSet { ReadOnly, Volume, Plain };

struct Row {
    ParamId::Id id;
    Family family;
    FlagSet flags;
    int endpoint;                        // endpoint index, or the system endpoint type
    QString name;                        // library property, or the capability key
    QString gate;                        // capability both directions need first; empty: none
    ParamId::Id guardId = ParamId::None; // a volume write needs this parameter to read true first
};

int MetaTypeOf(Family f)
{
    switch (f) {
    case Family::Volume:
    case Family::Level:
    case Family::MonitorVolume: return QMetaType::Int;
    case Family::Band: return QMetaType::Float;
    default: return QMetaType::Bool;
    }
}

Row Cap(ParamId::Id id, const char* capability)
{
    return {id, Family::Capability, FlagSet::ReadOnly, -1, capability, {}};
}
Row Switch(ParamId::Id id, int endpoint, const char* property, const char* gate = "")
{
    return {id, Family::Switch, FlagSet::Plain, endpoint, property, gate};
}
Row Level(ParamId::Id id, int endpoint, const char* property)
{
    return {id, Family::Level, FlagSet::Plain, endpoint, property, {}};
}

std::vector<Row> Rows()
{
    using E = AudioDriver_CmXear::EndpointIndex;
    std::vector<Row> rows = {
        {ParamId::VolumeMainRenderEnable, Family::Availability, FlagSet::ReadOnly, E::kMainRender, {}, {}},
        {ParamId::VolumeMainMuteRender, Family::Mute, FlagSet::Plain, E::kMainRender, {}, {}},
        {ParamId::VolumeMainRender,
         Family::Volume,
         FlagSet::Volume,
         E::kMainRender,
         {},
         {},
         ParamId::VolumeMainRenderEnable},
        {ParamId::VolumeChatEnableRender, Family::Availability, FlagSet::ReadOnly, E::kChatRender, {}, {}},
        {ParamId::VolumeChatMuteRender, Family::Mute, FlagSet::Plain, E::kChatRender, {}, {}},
        {ParamId::VolumeChatRender,
         Family::Volume,
         FlagSet::Plain,
         E::kChatRender,
         {},
         {},
         ParamId::VolumeChatEnableRender},
        Cap(ParamId::VolumeLeftEnableRender, "left_volume"),
        Cap(ParamId::VolumeRightEnableRender, "right_volume"),
        Cap(ParamId::EqEnable, "eq"),
        Switch(ParamId::EqOpen, E::kMainRender, "Enable_EQ_GFX"),
        Cap(ParamId::AiNoiseReduceEnableRender, "noise_reduce_main_render"),
        Switch(ParamId::AiNoiseReduceRender, E::kMainRender, "AI_Playback_NR_Enable", "noise_reduce_main_render"),
        Cap(ParamId::AiNoiseReduceChatEnableRender, "noise_reduce_chat_render"),
        Switch(ParamId::AiNoiseReduceChatRender, E::kChatRender, "AI_Playback_NR_Enable"),
        Cap(ParamId::RateEnableRender, "rate_render"),
        Cap(ParamId::BitEnableRender, "bit_render"),
        Cap(ParamId::SmartVolumeEnable, "smart_volume"),
        Switch(ParamId::SmartVolumeOpen, E::kMainRender, "Enable_ADAPTIVEVOLUME_GFX"),
        Level(ParamId::SmartVolume, E::kMainRender, "ADAPTIVEVOLUME_LEVEL"),
        Level(ParamId::SmartVolumeMode, E::kMainRender, "ADAPTIVEVOLUME_MODE"),
        Cap(ParamId::AudioBrilliantEnable, "audio_brilliant"),
        Switch(ParamId::AudioBrilliantOpen, E::kMainRender, "Enable_AUDIOBRILLIANT_LFX"),
        Level(ParamId::AudioBrilliant, E::kMainRender, "AUDIOBRILLIANT_LEVEL"),
        Cap(ParamId::DynamicBassEnable, "dynamic_bass"),
        Switch(ParamId::DynamicBassOpen, E::kMainRender, "Enable_VIRTUALBASS_LFX"),
        Level(ParamId::DynamicBass, E::kMainRender, "VIRTUALBASS_Level"),
        Level(ParamId::DynamicBassCutoff, E::kMainRender, "VIRTUALBASS_CutOffFrequency"),
        Cap(ParamId::VoiceClarityEnable, "voice_clarity"),
        Switch(ParamId::VoiceClarityOpen, E::kMainRender, "Enable_VOICECLARITY_LFX"),
        Level(ParamId::VoiceClarity, E::kMainRender, "VOICECLARITY_LEVEL"),
        Level(ParamId::VoiceClarityNoisesupp, E::kMainRender, "VOICECLARITY_NOISESUPP_LEVEL"),
        Cap(ParamId::SurroundEnable, "surround_7_1"),
        Switch(ParamId::SurroundOpen, E::kMainRender, "Enable_CONLAB_HPSPK_LFX"),
        Level(ParamId::SurroundMode, E::kMainRender, "CONLAB_HPSPK_MODE"),
        Level(ParamId::SurroundRoom, E::kMainRender, "CONLAB_HPSPK_ROOMSIZE"),
        Cap(ParamId::SurroundMaxEnable, "surround_7_1_max"),
        Switch(ParamId::SurroundMaxOpen, E::kMainRender, "Enable_Channel_COPY_LFX"),
        Cap(ParamId::EnvironmentEnable, "environment_sound_effects"),
        Switch(ParamId::EnvironmentOpen, E::kMainRender, "Enable_RFX_GFX"),
        Level(ParamId::EnvironmentMode, E::kMainRender, "RFX_ENVIRONMENT"),
        Level(ParamId::EnvironmentRoom, E::kMainRender, "RFX_ROOMSIZE"),
        Cap(ParamId::MicGainEnable, "microphone_gain"),
        Switch(ParamId::MicGainOpen, E::kCapture, "AGCControl"),
        Cap(ParamId::MicEchoEnable, "microphone_echo"),
        Switch(ParamId::MicEchoOpen, E::kCapture, "Enable_MICECHO"),
        Level(ParamId::MicEcho, E::kCapture, "MICECHO_Level"),
        {ParamId::VolumeMainCaptureEnable, Family::Availability, FlagSet::ReadOnly, E::kCapture, {}, {}},
        {ParamId::VolumeMainMuteCapture, Family::Mute, FlagSet::Plain, E::kCapture, {}, {}},
        {ParamId::VolumeMainCapture, Family::Volume, FlagSet::Volume, E::kCapture, {}, {}},
        Cap(ParamId::VolumeMonitorEnable, "monitor_volume"),
        // The chip's own sense: 1 is written for on and read as on, unlike the C-Media map.
        Switch(ParamId::VolumeMonitorOpen, E::kCapture, "AAMuteControl"),
        {ParamId::VolumeMonitor, Family::MonitorVolume, FlagSet::Plain, E::kCapture, "AAVolumeScalarControl", {}},
        Cap(ParamId::AiNoiseReduceEnableCapture, "noise_reduce_capture_interface1"),
        Switch(ParamId::AiNoiseReduceCapture, E::kCapture, "Enable_NOISEREDUCTION_LFX"),
        Cap(ParamId::AiNoiseReduceEnableCapture2, "noise_reduce_capture_interface2"),
        Switch(ParamId::AiNoiseReduceCapture2, E::kCapture, "AI_NR_Enable"),
        Cap(ParamId::RateEnableCapture, "rate_capture"),
        Cap(ParamId::BitEnableCapture, "bit_capture"),
        Cap(ParamId::MagicVoiceEnable, "magic_voice"),
        Switch(ParamId::MagicVoiceOpen, E::kCapture, "Enable_MAGICVOICE"),
        Level(ParamId::MagicVoiceMode, E::kCapture, "MagicVoice_Selection"),
    };
    for (int n = 0; n < ParamId::EqBand.size; ++n)
        rows.push_back({ParamId::EqBand[n],
                        Family::Band,
                        FlagSet::Plain,
                        E::kMainRender,
                        QStringLiteral("EQ_Slider%1").arg(n + 1),
                        {}});
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.id < b.id; });
    // The monitor sides' availability is registered last.
    rows.push_back(Cap(ParamId::VolumeMonitorLeftEnable, "monitor_volume_left"));
    rows.push_back(Cap(ParamId::VolumeMonitorRightEnable, "monitor_volume_right"));
    return rows;
}

// Whole percent of a 0..1 scalar, as the pages show it.
int PercentOf(float scalar)
{
    const double v = std::trunc((static_cast<double>(scalar) + 0.005) * 100.0);
    if (std::isnan(v))
        return 0;
    return static_cast<int>(std::clamp(v, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

// Half away from zero, within the int range.
int RoundToInt(float value)
{
    const double r = std::round(static_cast<double>(value));
    if (std::isnan(r))
        return 0;
    return static_cast<int>(std::clamp(r, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

bool IsType(const QVariant& value, int metaType) { return value.metaType().id() == metaType; }

const char16_t* Utf16(const QString& s) { return reinterpret_cast<const char16_t*>(s.utf16()); }

} // namespace

void AudioDriver_CmXear::InitParamSynCenter()
{
    paramSynCenter = new ParamSynCenter(this, kAudioParamSlots);
    for (const Row& row : Rows()) {
        ParamEndpoint::Getter get;
        ParamEndpoint::Setter set = [](EndpointType, const QVariant&) {};
        const int ep = row.endpoint;
        const auto t = static_cast<SysAudioHelper::AudioType>(row.endpoint);
        const QString name = row.name;
        const QString gate = row.gate;
        const auto gateOpen = [this, gate] {
            return gate.isEmpty() || DeviceMgr::Instance()->GetCapability(currentDeviceIndex, gate);
        };

        switch (row.family) {
        case Family::Capability:
            get = [this, name](EndpointType) {
                return QVariant(DeviceMgr::Instance()->GetCapability(currentDeviceIndex, name));
            };
            break;
        case Family::Availability:
            get = [this, t](EndpointType) {
                bool mute = false;
                float volume = 0.0f;
                return QVariant(sysAudioHelper->GetVolume(t, mute, volume));
            };
            break;
        case Family::Mute:
            get = [this, t](EndpointType) {
                bool mute = false;
                float volume = 0.0f;
                return QVariant(sysAudioHelper->GetVolume(t, mute, volume) && mute);
            };
            set = [this, t](EndpointType, const QVariant& v) {
                if (IsType(v, QMetaType::Bool))
                    sysAudioHelper->SetMute(t, v.toBool());
            };
            break;
        case Family::Volume: {
            const ParamId::Id guardId = row.guardId;
            get = [this, t](EndpointType) {
                bool mute = false;
                float volume = 0.0f;
                return QVariant(PercentOf(sysAudioHelper->GetVolume(t, mute, volume) ? volume : 0.0f));
            };
            set = [this, t, guardId](EndpointType, const QVariant& v) {
                if (!IsType(v, QMetaType::Int))
                    return;
                if (guardId != ParamId::None && !paramSynCenter->GetValue(guardId, kEndpointDevice).toBool())
                    return;
                sysAudioHelper->SetVolume(t, static_cast<float>(v.toInt()) / 100.0f);
            };
            break;
        }
        case Family::Switch:
            get = [this, ep, name, gateOpen](EndpointType) {
                if (!gateOpen())
                    return QVariant();
                const QVariant v = GetProperty(ep, Utf16(name));
                return QVariant(IsType(v, QMetaType::Int) && v.toInt() == 1);
            };
            set = [this, ep, name, gateOpen](EndpointType, const QVariant& v) {
                if (IsType(v, QMetaType::Bool) && gateOpen())
                    SetProperty(ep, Utf16(name), QVariant(v.toBool() ? 1 : 0));
            };
            break;
        case Family::Level:
            get = [this, ep, name](EndpointType) {
                const QVariant v = GetProperty(ep, Utf16(name));
                return QVariant(IsType(v, QMetaType::Int) ? v.toInt() : 0);
            };
            set = [this, ep, name](EndpointType, const QVariant& v) {
                if (IsType(v, QMetaType::Int))
                    SetProperty(ep, Utf16(name), QVariant(v.toInt()));
            };
            break;
        case Family::Band:
            get = [this, ep, name](EndpointType) {
                const QVariant v = GetProperty(ep, Utf16(name));
                return QVariant(IsType(v, QMetaType::Int) ? static_cast<float>(v.toInt()) : 0.0f);
            };
            set = [this, ep, name](EndpointType, const QVariant& v) {
                if (IsType(v, QMetaType::Float))
                    SetProperty(ep, Utf16(name), QVariant(RoundToInt(v.toFloat())));
            };
            break;
        case Family::MonitorVolume:
            get = [this, ep, name](EndpointType) {
                const QVariant v = GetProperty(ep, Utf16(name));
                return QVariant(IsType(v, QMetaType::Float) ? PercentOf(v.toFloat()) : 0);
            };
            set = [this, ep, name](EndpointType, const QVariant& v) {
                if (IsType(v, QMetaType::Int))
                    SetProperty(ep, Utf16(name), QVariant(static_cast<float>(v.toInt()) / 100.0f));
            };
            break;
        }

        auto* endpoint = new ParamEndpoint(this, kEndpointDevice, std::move(set), std::move(get));
        const bool readOnly = row.flags == FlagSet::ReadOnly;
        const bool noConfigLoad = row.flags == FlagSet::Volume;
        auto* param = new SynParam(nullptr, ParamKeyText(row.id), MetaTypeOf(row.family), endpoint, readOnly, true,
                                   false, noConfigLoad);
        paramSynCenter->RegisterParam(row.id, param);
    }
}
