// The parameters of the Xear driver's hub: which library property, system endpoint volume or
// device capability each one reads and writes, on which endpoint, and its conversions.
#include "audio/AudioDriver_CmXear.h"

#include "audio/SysAudioHelper.h"
#include "device/DeviceMgr.h"
#include "device/ParamSynCenter.h"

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
    int id;
    const char* key;
    Family family;
    FlagSet flags;
    int endpoint;     // endpoint index, or the system endpoint type
    QString name;     // library property, or the capability key
    QString gate;     // capability both directions need first; empty: none
    int guardId = -1; // a volume write needs this parameter to read true first
};

int MetaTypeOf(Family f)
{
    switch (f) {
    case Family::Volume:
    case Family::Level:
    case Family::MonitorVolume:
        return QMetaType::Int;
    case Family::Band:
        return QMetaType::Float;
    default:
        return QMetaType::Bool;
    }
}

Row Cap(int id, const char* key, const char* capability)
{
    return {id, key, Family::Capability, FlagSet::ReadOnly, -1, capability, {}};
}
Row Switch(int id, const char* key, int endpoint, const char* property, const char* gate = "")
{
    return {id, key, Family::Switch, FlagSet::Plain, endpoint, property, gate};
}
Row Level(int id, const char* key, int endpoint, const char* property)
{
    return {id, key, Family::Level, FlagSet::Plain, endpoint, property, {}};
}

std::vector<Row> Rows()
{
    using E = AudioDriver_CmXear::EndpointIndex;
    std::vector<Row> rows = {
        {0, "Volume_main_render_enable", Family::Availability, FlagSet::ReadOnly, E::kMainRender, {}, {}},
        {1, "Volume_main_mute_render", Family::Mute, FlagSet::Plain, E::kMainRender, {}, {}},
        {2, "Volume_main_render", Family::Volume, FlagSet::Volume, E::kMainRender, {}, {}, 0},
        {3, "Volume_chat_enable_render", Family::Availability, FlagSet::ReadOnly, E::kChatRender, {}, {}},
        {4, "Volume_chat_mute_render", Family::Mute, FlagSet::Plain, E::kChatRender, {}, {}},
        {5, "Volume_chat_render", Family::Volume, FlagSet::Plain, E::kChatRender, {}, {}, 3},
        Cap(6, "Volume_left_enable_render", "left_volume"),
        Cap(8, "Volume_right_enable_render", "right_volume"),
        Cap(10, "EQ_enable", "eq"),
        Switch(11, "EQ_open", E::kMainRender, "Enable_EQ_GFX"),
        Cap(63, "AI_noise_reduce_enable_render", "noise_reduce_main_render"),
        Switch(64, "AI_noise_reduce_render", E::kMainRender, "AI_Playback_NR_Enable", "noise_reduce_main_render"),
        Cap(65, "AI_noise_reduce_chat_enable_render", "noise_reduce_chat_render"),
        Switch(66, "AI_noise_reduce_chat_render", E::kChatRender, "AI_Playback_NR_Enable"),
        Cap(67, "Rate_enable_render", "rate_render"),
        Cap(75, "Bit_enable_render", "bit_render"),
        Cap(80, "Smart_volume_enable", "smart_volume"),
        Switch(81, "Smart_volume_open", E::kMainRender, "Enable_ADAPTIVEVOLUME_GFX"),
        Level(82, "Smart_volume", E::kMainRender, "ADAPTIVEVOLUME_LEVEL"),
        Level(83, "Smart_volume_mode", E::kMainRender, "ADAPTIVEVOLUME_MODE"),
        Cap(84, "Audio_brilliant_enable", "audio_brilliant"),
        Switch(85, "Audio_brilliant_open", E::kMainRender, "Enable_AUDIOBRILLIANT_LFX"),
        Level(86, "Audio_brilliant", E::kMainRender, "AUDIOBRILLIANT_LEVEL"),
        Cap(87, "Dynamic_bass_enable", "dynamic_bass"),
        Switch(88, "Dynamic_bass_open", E::kMainRender, "Enable_VIRTUALBASS_LFX"),
        Level(89, "Dynamic_bass", E::kMainRender, "VIRTUALBASS_Level"),
        Level(90, "Dynamic_bass_cutoff", E::kMainRender, "VIRTUALBASS_CutOffFrequency"),
        Cap(91, "Voice_clarity_enable", "voice_clarity"),
        Switch(92, "Voice_clarity_open", E::kMainRender, "Enable_VOICECLARITY_LFX"),
        Level(93, "Voice_clarity", E::kMainRender, "VOICECLARITY_LEVEL"),
        Level(94, "Voice_clarity_noisesupp", E::kMainRender, "VOICECLARITY_NOISESUPP_LEVEL"),
        Cap(95, "Surround_enable", "surround_7_1"),
        Switch(96, "Surround_open", E::kMainRender, "Enable_CONLAB_HPSPK_LFX"),
        Level(97, "Surround_mode", E::kMainRender, "CONLAB_HPSPK_MODE"),
        Level(98, "Surround_room", E::kMainRender, "CONLAB_HPSPK_ROOMSIZE"),
        Cap(99, "Surround_max_enable", "surround_7_1_max"),
        Switch(100, "Surround_max_open", E::kMainRender, "Enable_Channel_COPY_LFX"),
        Cap(101, "Environment_enable", "environment_sound_effects"),
        Switch(102, "Environment_open", E::kMainRender, "Enable_RFX_GFX"),
        Level(103, "Environment_mode", E::kMainRender, "RFX_ENVIRONMENT"),
        Level(104, "Environment_room", E::kMainRender, "RFX_ROOMSIZE"),
        Cap(105, "Mic_gain_enable", "microphone_gain"),
        Switch(106, "Mic_gain_open", E::kCapture, "AGCControl"),
        Cap(107, "Mic_echo_enable", "microphone_echo"),
        Switch(108, "Mic_echo_open", E::kCapture, "Enable_MICECHO"),
        Level(109, "Mic_echo", E::kCapture, "MICECHO_Level"),
        {110, "Volume_main_capture_enable", Family::Availability, FlagSet::ReadOnly, E::kCapture, {}, {}},
        {111, "Volume_main_mute_capture", Family::Mute, FlagSet::Plain, E::kCapture, {}, {}},
        {112, "Volume_main_capture", Family::Volume, FlagSet::Volume, E::kCapture, {}, {}},
        Cap(113, "Volume_monitor_enable", "monitor_volume"),
        // The chip's own sense: 1 is written for on and read as on, unlike the C-Media map.
        Switch(114, "Volume_monitor_open", E::kCapture, "AAMuteControl"),
        {115, "Volume_monitor", Family::MonitorVolume, FlagSet::Plain, E::kCapture, "AAVolumeScalarControl", {}},
        Cap(120, "AI_noise_reduce_enable_capture", "noise_reduce_capture_interface1"),
        Switch(121, "AI_noise_reduce_capture", E::kCapture, "Enable_NOISEREDUCTION_LFX"),
        Cap(122, "AI_noise_reduce_enable_capture2", "noise_reduce_capture_interface2"),
        Switch(123, "AI_noise_reduce_capture2", E::kCapture, "AI_NR_Enable"),
        Cap(124, "Rate_enable_capture", "rate_capture"),
        Cap(132, "Bit_enable_capture", "bit_capture"),
        Cap(137, "Magic_voice_enable", "magic_voice"),
        Switch(138, "Magic_voice_open", E::kCapture, "Enable_MAGICVOICE"),
        Level(139, "Magic_voice_mode", E::kCapture, "MagicVoice_Selection"),
    };
    for (int n = 1; n <= 10; ++n)
        rows.push_back({11 + n, nullptr, Family::Band, FlagSet::Plain, E::kMainRender,
                        QStringLiteral("EQ_Slider%1").arg(n), {}});
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.id < b.id; });
    // 116 and 118 are registered last.
    rows.push_back(Cap(116, "Volume_monitor_left_enable", "monitor_volume_left"));
    rows.push_back(Cap(118, "Volume_monitor_right_enable", "monitor_volume_right"));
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
    paramSynCenter = new ParamSynCenter(this, kHubSlots);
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
            const int guardId = row.guardId;
            get = [this, t](EndpointType) {
                bool mute = false;
                float volume = 0.0f;
                return QVariant(PercentOf(sysAudioHelper->GetVolume(t, mute, volume) ? volume : 0.0f));
            };
            set = [this, t, guardId](EndpointType, const QVariant& v) {
                if (!IsType(v, QMetaType::Int))
                    return;
                if (guardId >= 0 && !paramSynCenter->GetValue(guardId, kEndpointDevice).toBool())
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

        const QString key = row.key ? QString::fromLatin1(row.key) : QStringLiteral("EQ%1").arg(row.id - 11);
        auto* endpoint = new ParamEndpoint(this, kEndpointDevice, std::move(set), std::move(get));
        const bool readOnly = row.flags == FlagSet::ReadOnly;
        const bool noConfigLoad = row.flags == FlagSet::Volume;
        auto* param = new SynParam(nullptr, key, MetaTypeOf(row.family), endpoint, readOnly, true, false, noConfigLoad);
        paramSynCenter->RegisterParam(row.id, param);
    }
}
