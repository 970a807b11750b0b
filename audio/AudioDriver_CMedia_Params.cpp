// The parameters of the C-Media driver's hub: which chip property of which chip endpoint each
// one reads and writes, its encoding, conversions, gates and the defaults while nothing answers.
#include "audio/AudioDriver_CMedia.h"

#include "device/ParamIds.h"
#include "device/ParamSynCenter.h"
#include "registry/DeviceMgr.h"

#include <QMetaType>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

namespace {

enum class Pattern { Capability, Switch, MonitorSwitch, Level, Volume, Band, RateSupport, BitSupport, BitDepth };
enum class FlagSet { ReadOnly, Volume, Plain };
enum class Gate { None, MainVolume, LeftVolume, RightVolume };

struct Row {
    ParamId::Id id;
    Pattern pattern;
    FlagSet flags;
    QString name;     // chip property, or the capability key
    int endpoint = 0; // chip endpoint
    int channel = -1; // volume channel selector
    int fallback = 0; // level default; candidate rate or depth of a format-support row
    Gate gate = Gate::None;
};

int MetaTypeOf(Pattern p)
{
    switch (p) {
    case Pattern::Level:
    case Pattern::Volume:
    case Pattern::BitDepth: return QMetaType::Int;
    case Pattern::Band: return QMetaType::Float;
    default: return QMetaType::Bool;
    }
}

Row Cap(ParamId::Id id, const char* capability, FlagSet flags = FlagSet::ReadOnly)
{
    return {id, Pattern::Capability, flags, capability};
}
Row Switch(ParamId::Id id, const char* property, int endpoint)
{
    return {id, Pattern::Switch, FlagSet::Plain, property, endpoint};
}
Row Level(ParamId::Id id, const char* property, int endpoint, int fallback)
{
    return {id, Pattern::Level, FlagSet::Plain, property, endpoint, -1, fallback};
}
Row Volume(ParamId::Id id, const char* property, int endpoint, int channel, FlagSet flags = FlagSet::Plain,
           Gate gate = Gate::None)
{
    return {id, Pattern::Volume, flags, property, endpoint, channel, 50, gate};
}

std::vector<Row> Rows()
{
    using E = AudioDriver_CMedia::ChipEndpoint;
    std::vector<Row> rows = {
        Cap(ParamId::VolumeMainRenderEnable, "main_volume", FlagSet::Plain),
        Switch(ParamId::VolumeMainMuteRender, "MuteControl", E::kMainRender),
        Volume(ParamId::VolumeMainRender, "VolumeScalarControl", E::kMainRender, -1, FlagSet::Volume, Gate::MainVolume),
        Cap(ParamId::VolumeChatEnableRender, "chat_volume"),
        Switch(ParamId::VolumeChatMuteRender, "MuteControl", E::kChatRender),
        Volume(ParamId::VolumeChatRender, "VolumeScalarControl", E::kChatRender, -1),
        Cap(ParamId::VolumeLeftEnableRender, "left_volume"),
        Volume(ParamId::VolumeLeftRender, "VolumeScalarControl", E::kMainRender, 0, FlagSet::Plain, Gate::LeftVolume),
        Cap(ParamId::VolumeRightEnableRender, "right_volume"),
        Volume(ParamId::VolumeRightRender, "VolumeScalarControl", E::kMainRender, 1, FlagSet::Plain, Gate::RightVolume),
        Cap(ParamId::EqEnable, "eq"),
        Switch(ParamId::EqOpen, "Enable_EQ_GFX", E::kMainRender),
        Cap(ParamId::AiNoiseReduceEnableRender, "noise_reduce_main_render"),
        Switch(ParamId::AiNoiseReduceRender, "AI_Playback_NR_Enable", E::kMainRender),
        Cap(ParamId::AiNoiseReduceChatEnableRender, "noise_reduce_chat_render"),
        Switch(ParamId::AiNoiseReduceChatRender, "AI_Playback_NR_Enable", E::kChatRender),
        Cap(ParamId::SmartVolumeEnable, "smart_volume"),
        Switch(ParamId::SmartVolumeOpen, "Enable_ADAPTIVEVOLUME_GFX", E::kMainRender),
        Level(ParamId::SmartVolume, "ADAPTIVEVOLUME_LEVEL", E::kMainRender, 50),
        Level(ParamId::SmartVolumeMode, "ADAPTIVEVOLUME_MODE", E::kMainRender, 0),
        Cap(ParamId::AudioBrilliantEnable, "audio_brilliant"),
        Switch(ParamId::AudioBrilliantOpen, "Enable_AUDIOBRILLIANT_LFX", E::kMainRender),
        Level(ParamId::AudioBrilliant, "AUDIOBRILLIANT_LEVEL", E::kMainRender, 5),
        Cap(ParamId::DynamicBassEnable, "dynamic_bass"),
        Switch(ParamId::DynamicBassOpen, "Enable_VIRTUALBASS_LFX", E::kMainRender),
        Level(ParamId::DynamicBass, "VIRTUALBASS_Level", E::kMainRender, 5),
        Level(ParamId::DynamicBassCutoff, "VIRTUALBASS_CutOffFrequency", E::kMainRender, 250),
        Cap(ParamId::VoiceClarityEnable, "voice_clarity"),
        Switch(ParamId::VoiceClarityOpen, "Enable_VOICECLARITY_LFX", E::kMainRender),
        Level(ParamId::VoiceClarity, "VOICECLARITY_LEVEL", E::kMainRender, 5),
        Level(ParamId::VoiceClarityNoisesupp, "VOICECLARITY_NOISESUPP_LEVEL", E::kMainRender, 10),
        Cap(ParamId::SurroundEnable, "surround_7_1"),
        Switch(ParamId::SurroundOpen, "Enable_CONLAB_HPSPK_LFX", E::kMainRender),
        Level(ParamId::SurroundMode, "CONLAB_HPSPK_MODE", E::kMainRender, 0),
        Level(ParamId::SurroundRoom, "CONLAB_HPSPK_ROOMSIZE", E::kMainRender, 0),
        Cap(ParamId::SurroundMaxEnable, "surround_7_1_max"),
        Switch(ParamId::SurroundMaxOpen, "Enable_Channel_COPY_LFX", E::kMainRender),
        Cap(ParamId::EnvironmentEnable, "environment_sound_effects"),
        Switch(ParamId::EnvironmentOpen, "Enable_RFX_GFX", E::kMainRender),
        Level(ParamId::EnvironmentMode, "RFX_ENVIRONMENT", E::kMainRender, 0),
        Level(ParamId::EnvironmentRoom, "RFX_ROOMSIZE", E::kMainRender, 0),
        Cap(ParamId::MicGainEnable, "microphone_gain"),
        Switch(ParamId::MicGainOpen, "AGCControl", E::kCapture),
        Cap(ParamId::MicEchoEnable, "microphone_echo"),
        Switch(ParamId::MicEchoOpen, "Enable_MICECHO", E::kCapture),
        Level(ParamId::MicEcho, "MICECHO_Level", E::kCapture, 0),
        Cap(ParamId::VolumeMainCaptureEnable, "microphone_volume"),
        Switch(ParamId::VolumeMainMuteCapture, "MuteControl", E::kCapture),
        Volume(ParamId::VolumeMainCapture, "VolumeScalarControl", E::kCapture, -1, FlagSet::Volume),
        Cap(ParamId::VolumeMonitorEnable, "monitor_volume"),
        {ParamId::VolumeMonitorOpen, Pattern::MonitorSwitch, FlagSet::Plain, "AAMuteControl", E::kCapture},
        // The monitor volume and its left channel address the same chip value.
        Volume(ParamId::VolumeMonitor, "AAVolumeScalarControl", E::kCapture, 0),
        Cap(ParamId::VolumeMonitorLeftEnable, "monitor_volume_left"),
        Volume(ParamId::VolumeMonitorLeft, "AAVolumeScalarControl", E::kCapture, 0),
        Cap(ParamId::VolumeMonitorRightEnable, "monitor_volume_right"),
        Volume(ParamId::VolumeMonitorRight, "AAVolumeScalarControl", E::kCapture, 1),
        Cap(ParamId::AiNoiseReduceEnableCapture, "noise_reduce_capture_interface1"),
        Switch(ParamId::AiNoiseReduceCapture, "Enable_NOISEREDUCTION_LFX", E::kCapture),
        Cap(ParamId::AiNoiseReduceEnableCapture2, "noise_reduce_capture_interface2"),
        Switch(ParamId::AiNoiseReduceCapture2, "AI_NR_Enable", E::kCapture),
        Cap(ParamId::MagicVoiceEnable, "magic_voice"),
        Switch(ParamId::MagicVoiceOpen, "Enable_MAGICVOICE", E::kCapture),
        Level(ParamId::MagicVoiceMode, "MagicVoice_Selection", E::kCapture, 0),
    };
    for (int n = 0; n < ParamId::EqBand.size; ++n)
        rows.push_back({ParamId::EqBand[n], Pattern::Band, FlagSet::Plain, QStringLiteral("EQ_Slider%1").arg(n + 1)});

    // Sample rate and bit depth of the playback side and of the microphone side.
    struct Side {
        const ParamId::FormatSide& ids;
        const char* suffix;
        int endpoint;
    };
    static const int kRates[] = {44100, 48000, 88200, 96000, 176400, 192000};
    static const int kDepths[] = {16, 24, 32};
    static_assert(std::size(kRates) == ParamId::RenderFormat.rateSupport.size
                  && std::size(kDepths) == ParamId::RenderFormat.bitSupport.size);
    for (const Side side : {Side{ParamId::RenderFormat, "render", E::kMainRender},
                            Side{ParamId::CaptureFormat, "capture", E::kCapture}}) {
        const QString s = QLatin1String(side.suffix);
        rows.push_back({side.ids.rateEnable, Pattern::Capability, FlagSet::ReadOnly, "rate_" + s});
        for (int i = 0; i < side.ids.rateSupport.size; ++i)
            rows.push_back({side.ids.rateSupport[i], Pattern::RateSupport, FlagSet::Plain, QString(), side.endpoint, -1,
                            kRates[i]});
        rows.push_back(
            {side.ids.rate, Pattern::Level, FlagSet::Plain, "DevSampleRateControl", side.endpoint, -1, 48000});
        rows.push_back({side.ids.bitEnable, Pattern::Capability, FlagSet::ReadOnly, "bit_" + s});
        for (int i = 0; i < side.ids.bitSupport.size; ++i)
            rows.push_back({side.ids.bitSupport[i], Pattern::BitSupport, FlagSet::Plain, QString(), side.endpoint, -1,
                            kDepths[i]});
        rows.push_back({side.ids.bit, Pattern::BitDepth, FlagSet::Plain, "DevBitDepthControl", side.endpoint, -1, 16});
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.id < b.id; });
    return rows;
}

// Round half away from zero, within the int range.
int RoundToInt(float value)
{
    if (std::isnan(value))
        return 0;
    const double r = std::round(static_cast<double>(value));
    return static_cast<int>(std::clamp(r, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

// The volume scalar in percent, truncated as the chip's float reads.
int PercentOf(float scalar)
{
    const double v = (static_cast<double>(scalar) + 0.005) * 100.0;
    return static_cast<int>(std::clamp(std::trunc(v), static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

bool IsType(const QVariant& value, int metaType) { return value.metaType().id() == metaType; }

} // namespace

void AudioDriver_CMedia::InitParamSynCenter()
{
    paramSynCenter = new ParamSynCenter(this, kAudioParamSlots);
    for (const Row& row : Rows()) {
        ParamEndpoint::Getter get;
        ParamEndpoint::Setter set = [](EndpointType, const QVariant&) {};
        const int ep = row.endpoint;
        const QString name = row.name;

        switch (row.pattern) {
        case Pattern::Capability:
            get = [this, name](EndpointType) {
                return QVariant(DeviceMgr::Instance()->GetCapability(currentDeviceIndex, name));
            };
            break;
        case Pattern::Switch:
            get = [this, ep, name](EndpointType) { return QVariant(ReadProperty(ep, name) && ReadResultInt() == 1); };
            set = [this, ep, name](EndpointType, const QVariant& v) {
                if (IsType(v, QMetaType::Bool))
                    WritePropertyInt(ep, name, v.toBool() ? 1 : 0);
            };
            break;
        case Pattern::MonitorSwitch:
            // The chip holds the monitor's mute; the parameter is its opposite.
            get = [this, ep, name](EndpointType) {
                const int muted = ReadProperty(ep, name) ? ReadResultInt() : 1;
                return QVariant(muted == 0);
            };
            set = [this, ep, name](EndpointType, const QVariant& v) {
                if (IsType(v, QMetaType::Bool))
                    WritePropertyInt(ep, name, v.toBool() ? 0 : 1);
            };
            break;
        case Pattern::Level: {
            const int fallback = row.fallback;
            get = [this, ep, name, fallback](EndpointType) {
                return QVariant(ReadProperty(ep, name) ? ReadResultInt() : fallback);
            };
            set = [this, ep, name](EndpointType, const QVariant& v) {
                if (IsType(v, QMetaType::Int))
                    WritePropertyInt(ep, name, v.toInt());
            };
            break;
        }
        case Pattern::Volume: {
            const std::int32_t channel = row.channel;
            const Gate gate = row.gate;
            get = [this, ep, name, channel](EndpointType) {
                return QVariant(ReadProperty(ep, name, &channel, sizeof channel) ? PercentOf(ReadResultFloat()) : 50);
            };
            set = [this, ep, name, channel, gate](EndpointType, const QVariant& v) {
                if (gate == Gate::MainVolume
                    && !paramSynCenter->GetValue(ParamId::VolumeMainRenderEnable, kEndpointDevice).toBool())
                    return;
                if (gate == Gate::LeftVolume
                    && !paramSynCenter->GetValue(ParamId::VolumeLeftEnableRender, kEndpointDevice).toBool())
                    return;
                if (gate == Gate::RightVolume
                    && !paramSynCenter->GetValue(ParamId::VolumeRightEnableRender, kEndpointDevice).toBool())
                    return;
                if (!IsType(v, QMetaType::Int))
                    return;
                if (gate == Gate::LeftVolume || gate == Gate::RightVolume) {
                    const int channels = ReadProperty(kMainRender, QStringLiteral("GetVolumeChannelCount"))
                                             ? ReadResultInt()
                                             : 0;
                    if (channels < 2)
                        return;
                }
                // The chip takes a scalar of 0..1; a larger or negative percentage is no volume.
                const int percent = std::clamp(v.toInt(), 0, 100);
                WritePropertyFloat(ep, name, static_cast<float>(percent) / 100.0f, &channel, sizeof channel);
            };
            break;
        }
        case Pattern::Band:
            get = [this, name](EndpointType) {
                return QVariant(ReadProperty(kMainRender, name) ? static_cast<float>(ReadResultInt()) : 0.0f);
            };
            set = [this, name](EndpointType, const QVariant& v) {
                if (IsType(v, QMetaType::Float))
                    WritePropertyInt(kMainRender, name, RoundToInt(v.toFloat()));
            };
            break;
        case Pattern::RateSupport:
        case Pattern::BitSupport: {
            const bool rateRow = row.pattern == Pattern::RateSupport;
            const std::uint32_t candidate = static_cast<std::uint32_t>(row.fallback);
            get = [this, ep, rateRow, candidate](EndpointType) {
                if (!ReadProperty(ep, QStringLiteral("DevChannelNumControl")))
                    return QVariant(false);
                CMediaFormatQuery query{static_cast<std::uint16_t>(ReadResultInt()), 0, 0};
                if (rateRow) {
                    if (!ReadProperty(ep, QStringLiteral("DevBitDepthControl")))
                        return QVariant(false);
                    query.bitDepth = ReadResultUShort();
                    query.sampleRate = candidate;
                } else {
                    if (!ReadProperty(ep, QStringLiteral("DevSampleRateControl")))
                        return QVariant(false);
                    query.bitDepth = static_cast<std::uint16_t>(candidate);
                    query.sampleRate = static_cast<std::uint32_t>(ReadResultInt());
                }
                return QVariant(ReadProperty(ep, QStringLiteral("IsSupportFormat"), &query, sizeof query)
                                && ReadResultInt() == 1);
            };
            break;
        }
        case Pattern::BitDepth:
            get = [this, ep, name](EndpointType) {
                return QVariant(ReadProperty(ep, name) ? static_cast<int>(ReadResultUShort()) : 16);
            };
            set = [this, ep, name](EndpointType, const QVariant& v) {
                if (IsType(v, QMetaType::Int))
                    WritePropertyShort(ep, name, v.toInt());
            };
            break;
        }

        auto* endpoint = new ParamEndpoint(this, kEndpointDevice, std::move(set), std::move(get));
        const bool readOnly = row.flags == FlagSet::ReadOnly;
        const bool noConfigLoad = row.flags == FlagSet::Volume;
        auto* param = new SynParam(nullptr, ParamKeyText(row.id), MetaTypeOf(row.pattern), endpoint, readOnly, true,
                                   false, noConfigLoad);
        paramSynCenter->RegisterParam(row.id, param);
    }
}
