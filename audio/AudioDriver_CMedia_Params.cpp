// The parameters of the C-Media driver's hub: which chip property of which chip endpoint each
// one reads and writes, its encoding, conversions, gates and the defaults while nothing answers.
#include "audio/AudioDriver_CMedia.h"

#include "device/DeviceMgr.h"
#include "device/ParamSynCenter.h"

#include <QMetaType>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

enum class Pattern { Capability, Switch, MonitorSwitch, Level, Volume, Band, RateSupport, BitSupport, BitDepth };
enum class FlagSet { ReadOnly, Volume, Plain };
enum class Gate { None, MainVolume, LeftVolume, RightVolume };

struct Row {
    int id;
    QString key;
    Pattern pattern;
    FlagSet flags;
    QString name;      // chip property, or the capability key
    int endpoint = 0;  // chip endpoint
    int channel = -1;  // volume channel selector
    int fallback = 0;  // level default; candidate rate or depth of a format-support row
    Gate gate = Gate::None;
};

int MetaTypeOf(Pattern p)
{
    switch (p) {
    case Pattern::Level:
    case Pattern::Volume:
    case Pattern::BitDepth:
        return QMetaType::Int;
    case Pattern::Band:
        return QMetaType::Float;
    default:
        return QMetaType::Bool;
    }
}

Row Cap(int id, const char* key, const char* capability, FlagSet flags = FlagSet::ReadOnly)
{
    return {id, key, Pattern::Capability, flags, capability};
}
Row Switch(int id, const char* key, const char* property, int endpoint)
{
    return {id, key, Pattern::Switch, FlagSet::Plain, property, endpoint};
}
Row Level(int id, const char* key, const char* property, int endpoint, int fallback)
{
    return {id, key, Pattern::Level, FlagSet::Plain, property, endpoint, -1, fallback};
}
Row Volume(int id, const char* key, const char* property, int endpoint, int channel, FlagSet flags = FlagSet::Plain,
           Gate gate = Gate::None)
{
    return {id, key, Pattern::Volume, flags, property, endpoint, channel, 50, gate};
}

std::vector<Row> Rows()
{
    using E = AudioDriver_CMedia::ChipEndpoint;
    std::vector<Row> rows = {
        Cap(0, "Volume_main_render_enable", "main_volume", FlagSet::Plain),
        Switch(1, "Volume_main_mute_render", "MuteControl", E::kMainRender),
        Volume(2, "Volume_main_render", "VolumeScalarControl", E::kMainRender, -1, FlagSet::Volume, Gate::MainVolume),
        Cap(3, "Volume_chat_enable_render", "chat_volume"),
        Switch(4, "Volume_chat_mute_render", "MuteControl", E::kChatRender),
        Volume(5, "Volume_chat_render", "VolumeScalarControl", E::kChatRender, -1),
        Cap(6, "Volume_left_enable_render", "left_volume"),
        Volume(7, "Volume_left_render", "VolumeScalarControl", E::kMainRender, 0, FlagSet::Plain, Gate::LeftVolume),
        Cap(8, "Volume_right_enable_render", "right_volume"),
        Volume(9, "Volume_right_render", "VolumeScalarControl", E::kMainRender, 1, FlagSet::Plain, Gate::RightVolume),
        Cap(10, "EQ_enable", "eq"),
        Switch(11, "EQ_open", "Enable_EQ_GFX", E::kMainRender),
        Cap(63, "AI_noise_reduce_enable_render", "noise_reduce_main_render"),
        Switch(64, "AI_noise_reduce_render", "AI_Playback_NR_Enable", E::kMainRender),
        Cap(65, "AI_noise_reduce_chat_enable_render", "noise_reduce_chat_render"),
        Switch(66, "AI_noise_reduce_chat_render", "AI_Playback_NR_Enable", E::kChatRender),
        Cap(80, "Smart_volume_enable", "smart_volume"),
        Switch(81, "Smart_volume_open", "Enable_ADAPTIVEVOLUME_GFX", E::kMainRender),
        Level(82, "Smart_volume", "ADAPTIVEVOLUME_LEVEL", E::kMainRender, 50),
        Level(83, "Smart_volume_mode", "ADAPTIVEVOLUME_MODE", E::kMainRender, 0),
        Cap(84, "Audio_brilliant_enable", "audio_brilliant"),
        Switch(85, "Audio_brilliant_open", "Enable_AUDIOBRILLIANT_LFX", E::kMainRender),
        Level(86, "Audio_brilliant", "AUDIOBRILLIANT_LEVEL", E::kMainRender, 5),
        Cap(87, "Dynamic_bass_enable", "dynamic_bass"),
        Switch(88, "Dynamic_bass_open", "Enable_VIRTUALBASS_LFX", E::kMainRender),
        Level(89, "Dynamic_bass", "VIRTUALBASS_Level", E::kMainRender, 5),
        Level(90, "Dynamic_bass_cutoff", "VIRTUALBASS_CutOffFrequency", E::kMainRender, 250),
        Cap(91, "Voice_clarity_enable", "voice_clarity"),
        Switch(92, "Voice_clarity_open", "Enable_VOICECLARITY_LFX", E::kMainRender),
        Level(93, "Voice_clarity", "VOICECLARITY_LEVEL", E::kMainRender, 5),
        Level(94, "Voice_clarity_noisesupp", "VOICECLARITY_NOISESUPP_LEVEL", E::kMainRender, 10),
        Cap(95, "Surround_enable", "surround_7_1"),
        Switch(96, "Surround_open", "Enable_CONLAB_HPSPK_LFX", E::kMainRender),
        Level(97, "Surround_mode", "CONLAB_HPSPK_MODE", E::kMainRender, 0),
        Level(98, "Surround_room", "CONLAB_HPSPK_ROOMSIZE", E::kMainRender, 0),
        Cap(99, "Surround_max_enable", "surround_7_1_max"),
        Switch(100, "Surround_max_open", "Enable_Channel_COPY_LFX", E::kMainRender),
        Cap(101, "Environment_enable", "environment_sound_effects"),
        Switch(102, "Environment_open", "Enable_RFX_GFX", E::kMainRender),
        Level(103, "Environment_mode", "RFX_ENVIRONMENT", E::kMainRender, 0),
        Level(104, "Environment_room", "RFX_ROOMSIZE", E::kMainRender, 0),
        Cap(105, "Mic_gain_enable", "microphone_gain"),
        Switch(106, "Mic_gain_open", "AGCControl", E::kCapture),
        Cap(107, "Mic_echo_enable", "microphone_echo"),
        Switch(108, "Mic_echo_open", "Enable_MICECHO", E::kCapture),
        Level(109, "Mic_echo", "MICECHO_Level", E::kCapture, 0),
        Cap(110, "Volume_main_capture_enable", "microphone_volume"),
        Switch(111, "Volume_main_mute_capture", "MuteControl", E::kCapture),
        Volume(112, "Volume_main_capture", "VolumeScalarControl", E::kCapture, -1, FlagSet::Volume),
        Cap(113, "Volume_monitor_enable", "monitor_volume"),
        {114, "Volume_monitor_open", Pattern::MonitorSwitch, FlagSet::Plain, "AAMuteControl", E::kCapture},
        // 115 and 117 address the same chip value.
        Volume(115, "Volume_monitor", "AAVolumeScalarControl", E::kCapture, 0),
        Cap(116, "Volume_monitor_left_enable", "monitor_volume_left"),
        Volume(117, "Volume_monitor_left", "AAVolumeScalarControl", E::kCapture, 0),
        Cap(118, "Volume_monitor_right_enable", "monitor_volume_right"),
        Volume(119, "Volume_monitor_right", "AAVolumeScalarControl", E::kCapture, 1),
        Cap(120, "AI_noise_reduce_enable_capture", "noise_reduce_capture_interface1"),
        Switch(121, "AI_noise_reduce_capture", "Enable_NOISEREDUCTION_LFX", E::kCapture),
        Cap(122, "AI_noise_reduce_enable_capture2", "noise_reduce_capture_interface2"),
        Switch(123, "AI_noise_reduce_capture2", "AI_NR_Enable", E::kCapture),
        Cap(137, "Magic_voice_enable", "magic_voice"),
        Switch(138, "Magic_voice_open", "Enable_MAGICVOICE", E::kCapture),
        Level(139, "Magic_voice_mode", "MagicVoice_Selection", E::kCapture, 0),
    };
    for (int n = 1; n <= 10; ++n)
        rows.push_back({11 + n, QStringLiteral("EQ%1").arg(n), Pattern::Band, FlagSet::Plain,
                        QStringLiteral("EQ_Slider%1").arg(n)});

    // Sample rate and bit depth, the playback side from id 67 and the microphone side from 124.
    struct Side {
        int base;
        const char* suffix;
        int endpoint;
    };
    static const int kRates[] = {44100, 48000, 88200, 96000, 176400, 192000};
    static const int kDepths[] = {16, 24, 32};
    for (const Side side : {Side{67, "render", E::kMainRender}, Side{124, "capture", E::kCapture}}) {
        const QString s = QLatin1String(side.suffix);
        rows.push_back({side.base, "Rate_enable_" + s, Pattern::Capability, FlagSet::ReadOnly, "rate_" + s});
        for (int i = 0; i < 6; ++i)
            rows.push_back({side.base + 1 + i, QStringLiteral("Rate%1_enable_%2").arg(kRates[i] / 1000).arg(s),
                            Pattern::RateSupport, FlagSet::Plain, QString(), side.endpoint, -1, kRates[i]});
        rows.push_back({side.base + 7, "Rate_" + s, Pattern::Level, FlagSet::Plain, "DevSampleRateControl",
                        side.endpoint, -1, 48000});
        rows.push_back({side.base + 8, "Bit_enable_" + s, Pattern::Capability, FlagSet::ReadOnly, "bit_" + s});
        for (int i = 0; i < 3; ++i)
            rows.push_back({side.base + 9 + i, QStringLiteral("Bit%1_enable_%2").arg(kDepths[i]).arg(s),
                            Pattern::BitSupport, FlagSet::Plain, QString(), side.endpoint, -1, kDepths[i]});
        rows.push_back({side.base + 12, "Bit_" + s, Pattern::BitDepth, FlagSet::Plain, "DevBitDepthControl",
                        side.endpoint, -1, 16});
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
    paramSynCenter = new ParamSynCenter(this, kHubSlots);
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
                if (gate == Gate::MainVolume && !paramSynCenter->GetValue(0, kEndpointDevice).toBool())
                    return;
                if (gate == Gate::LeftVolume && !paramSynCenter->GetValue(6, kEndpointDevice).toBool())
                    return;
                if (gate == Gate::RightVolume && !paramSynCenter->GetValue(8, kEndpointDevice).toBool())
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
        auto* param = new SynParam(nullptr, row.key, MetaTypeOf(row.pattern), endpoint, readOnly, true, false,
                                   noConfigLoad);
        paramSynCenter->RegisterParam(row.id, param);
    }
}
