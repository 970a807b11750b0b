#pragma once
// The one numbering of the audio drivers' hub slots: an id per slot and the key the slot goes by
// in the hub and in stored profiles. Each driver registers only the slots it serves; the pages
// and the drivers' tables name the slots from here.
#include <QString>

#include <iterator>
#include <string_view>

inline constexpr int kAudioParamSlots = 176;

namespace ParamId {
// Unscoped, so that an id passes wherever the hub takes an int.
enum Id : int {
    None = -1, // no slot; the hub ignores it with a log line
    VolumeMainRenderEnable = 0,
    VolumeMainMuteRender = 1,
    VolumeMainRender = 2,
    VolumeChatEnableRender = 3,
    VolumeChatMuteRender = 4,
    VolumeChatRender = 5,
    VolumeLeftEnableRender = 6,
    VolumeLeftRender = 7,
    VolumeRightEnableRender = 8,
    VolumeRightRender = 9,
    EqEnable = 10,
    EqOpen = 11,
    Eq1 = 12,
    Eq2 = 13,
    Eq3 = 14,
    Eq4 = 15,
    Eq5 = 16,
    Eq6 = 17,
    Eq7 = 18,
    Eq8 = 19,
    Eq9 = 20,
    Eq10 = 21,
    MultiEqEnabled = 22,
    MultiEqBand1Enabled = 23,
    MultiEqBand2Enabled = 24,
    MultiEqBand3Enabled = 25,
    MultiEqBand4Enabled = 26,
    MultiEqBand5Enabled = 27,
    MultiEqBand6Enabled = 28,
    MultiEqBand7Enabled = 29,
    MultiEqBand8Enabled = 30,
    MultiEqBand9Enabled = 31,
    MultiEqBand10Enabled = 32,
    MultiEqBand1GainDb = 33,
    MultiEqBand2GainDb = 34,
    MultiEqBand3GainDb = 35,
    MultiEqBand4GainDb = 36,
    MultiEqBand5GainDb = 37,
    MultiEqBand6GainDb = 38,
    MultiEqBand7GainDb = 39,
    MultiEqBand8GainDb = 40,
    MultiEqBand9GainDb = 41,
    MultiEqBand10GainDb = 42,
    MultiEqBand1Freq = 43,
    MultiEqBand2Freq = 44,
    MultiEqBand3Freq = 45,
    MultiEqBand4Freq = 46,
    MultiEqBand5Freq = 47,
    MultiEqBand6Freq = 48,
    MultiEqBand7Freq = 49,
    MultiEqBand8Freq = 50,
    MultiEqBand9Freq = 51,
    MultiEqBand10Freq = 52,
    MultiEqBand1Q = 53,
    MultiEqBand2Q = 54,
    MultiEqBand3Q = 55,
    MultiEqBand4Q = 56,
    MultiEqBand5Q = 57,
    MultiEqBand6Q = 58,
    MultiEqBand7Q = 59,
    MultiEqBand8Q = 60,
    MultiEqBand9Q = 61,
    MultiEqBand10Q = 62,
    AiNoiseReduceEnableRender = 63,
    AiNoiseReduceRender = 64,
    AiNoiseReduceChatEnableRender = 65,
    AiNoiseReduceChatRender = 66,
    RateEnableRender = 67,
    Rate44EnableRender = 68,
    Rate48EnableRender = 69,
    Rate88EnableRender = 70,
    Rate96EnableRender = 71,
    Rate176EnableRender = 72,
    Rate192EnableRender = 73,
    RateRender = 74,
    BitEnableRender = 75,
    Bit16EnableRender = 76,
    Bit24EnableRender = 77,
    Bit32EnableRender = 78,
    BitRender = 79,
    SmartVolumeEnable = 80,
    SmartVolumeOpen = 81,
    SmartVolume = 82,
    SmartVolumeMode = 83,
    AudioBrilliantEnable = 84,
    AudioBrilliantOpen = 85,
    AudioBrilliant = 86,
    DynamicBassEnable = 87,
    DynamicBassOpen = 88,
    DynamicBass = 89,
    DynamicBassCutoff = 90,
    VoiceClarityEnable = 91,
    VoiceClarityOpen = 92,
    VoiceClarity = 93,
    VoiceClarityNoisesupp = 94,
    SurroundEnable = 95,
    SurroundOpen = 96,
    SurroundMode = 97,
    SurroundRoom = 98,
    SurroundMaxEnable = 99,
    SurroundMaxOpen = 100,
    EnvironmentEnable = 101,
    EnvironmentOpen = 102,
    EnvironmentMode = 103,
    EnvironmentRoom = 104,
    MicGainEnable = 105,
    MicGainOpen = 106,
    MicEchoEnable = 107,
    MicEchoOpen = 108,
    MicEcho = 109,
    VolumeMainCaptureEnable = 110,
    VolumeMainMuteCapture = 111,
    VolumeMainCapture = 112,
    VolumeMonitorEnable = 113,
    VolumeMonitorOpen = 114,
    VolumeMonitor = 115,
    VolumeMonitorLeftEnable = 116,
    VolumeMonitorLeft = 117,
    VolumeMonitorRightEnable = 118,
    VolumeMonitorRight = 119,
    AiNoiseReduceEnableCapture = 120,
    AiNoiseReduceCapture = 121,
    AiNoiseReduceEnableCapture2 = 122,
    AiNoiseReduceCapture2 = 123,
    RateEnableCapture = 124,
    Rate44EnableCapture = 125,
    Rate48EnableCapture = 126,
    Rate88EnableCapture = 127,
    Rate96EnableCapture = 128,
    Rate176EnableCapture = 129,
    Rate192EnableCapture = 130,
    RateCapture = 131,
    BitEnableCapture = 132,
    Bit16EnableCapture = 133,
    Bit24EnableCapture = 134,
    Bit32EnableCapture = 135,
    BitCapture = 136,
    MagicVoiceEnable = 137,
    MagicVoiceOpen = 138,
    MagicVoiceMode = 139,
    ThxSpatialAudioEnable = 140,
    ThxSpatialAudioOpen = 141,
    ThxUpmixEnable = 142,
    ThxUpmixOpen = 143,
    ThxVolumeLevelingEnable = 144,
    ThxVolumeLevelingOpen = 145,
    ThxVolumeLevelingLevel = 146,
    ThxBassBoostEnable = 147,
    ThxBassBoostOpen = 148,
    ThxBassBoostLevel = 149,
    ThxVocalClarityEnable = 150,
    ThxVocalClarityOpen = 151,
    ThxVocalClarityLevel = 152,
    EqMicEnable = 153,
    EqMicOpen = 154,
    EqMic1 = 155,
    EqMic2 = 156,
    EqMic3 = 157,
    EqMic4 = 158,
    EqMic5 = 159,
    EqMic6 = 160,
    EqMic7 = 161,
    EqMic8 = 162,
    EqMic9 = 163,
    EqMic10 = 164,
    MicPreviewEnabled = 165,
    MicNoiseCancellationEnabled = 166,
    MicNoiseCancellationLevel = 167,
    MicHighPassFilterEnabled = 168,
    MicHighPassFilterCutoffFrequency = 169,
    MicVoiceClarityEnabled = 170,
    MicVoiceClarityLevel = 171,
    MicVolumeLevelingEnabled = 172,
    MicVolumeLevelingLevel = 173,
    MicVoiceGateEnabled = 174,
    MicVoiceGateThreshold = 175,
};
} // namespace ParamId

struct ParamSlot {
    ParamId::Id id;
    std::string_view key; // what stored profiles hold: never change a key
};

// Slot by slot, in id order.
inline constexpr ParamSlot kParamSlots[] = {
    {ParamId::VolumeMainRenderEnable, "Volume_main_render_enable"},
    {ParamId::VolumeMainMuteRender, "Volume_main_mute_render"},
    {ParamId::VolumeMainRender, "Volume_main_render"},
    {ParamId::VolumeChatEnableRender, "Volume_chat_enable_render"},
    {ParamId::VolumeChatMuteRender, "Volume_chat_mute_render"},
    {ParamId::VolumeChatRender, "Volume_chat_render"},
    {ParamId::VolumeLeftEnableRender, "Volume_left_enable_render"},
    {ParamId::VolumeLeftRender, "Volume_left_render"},
    {ParamId::VolumeRightEnableRender, "Volume_right_enable_render"},
    {ParamId::VolumeRightRender, "Volume_right_render"},
    {ParamId::EqEnable, "EQ_enable"},
    {ParamId::EqOpen, "EQ_open"},
    {ParamId::Eq1, "EQ1"},
    {ParamId::Eq2, "EQ2"},
    {ParamId::Eq3, "EQ3"},
    {ParamId::Eq4, "EQ4"},
    {ParamId::Eq5, "EQ5"},
    {ParamId::Eq6, "EQ6"},
    {ParamId::Eq7, "EQ7"},
    {ParamId::Eq8, "EQ8"},
    {ParamId::Eq9, "EQ9"},
    {ParamId::Eq10, "EQ10"},
    {ParamId::MultiEqEnabled, "Multi_eq_enabled"},
    {ParamId::MultiEqBand1Enabled, "Multi_eq_band_1_enabled"},
    {ParamId::MultiEqBand2Enabled, "Multi_eq_band_2_enabled"},
    {ParamId::MultiEqBand3Enabled, "Multi_eq_band_3_enabled"},
    {ParamId::MultiEqBand4Enabled, "Multi_eq_band_4_enabled"},
    {ParamId::MultiEqBand5Enabled, "Multi_eq_band_5_enabled"},
    {ParamId::MultiEqBand6Enabled, "Multi_eq_band_6_enabled"},
    {ParamId::MultiEqBand7Enabled, "Multi_eq_band_7_enabled"},
    {ParamId::MultiEqBand8Enabled, "Multi_eq_band_8_enabled"},
    {ParamId::MultiEqBand9Enabled, "Multi_eq_band_9_enabled"},
    {ParamId::MultiEqBand10Enabled, "Multi_eq_band_10_enabled"},
    {ParamId::MultiEqBand1GainDb, "Multi_eq_band_1_gain_db"},
    {ParamId::MultiEqBand2GainDb, "Multi_eq_band_2_gain_db"},
    {ParamId::MultiEqBand3GainDb, "Multi_eq_band_3_gain_db"},
    {ParamId::MultiEqBand4GainDb, "Multi_eq_band_4_gain_db"},
    {ParamId::MultiEqBand5GainDb, "Multi_eq_band_5_gain_db"},
    {ParamId::MultiEqBand6GainDb, "Multi_eq_band_6_gain_db"},
    {ParamId::MultiEqBand7GainDb, "Multi_eq_band_7_gain_db"},
    {ParamId::MultiEqBand8GainDb, "Multi_eq_band_8_gain_db"},
    {ParamId::MultiEqBand9GainDb, "Multi_eq_band_9_gain_db"},
    {ParamId::MultiEqBand10GainDb, "Multi_eq_band_10_gain_db"},
    {ParamId::MultiEqBand1Freq, "Multi_eq_band_1_freq"},
    {ParamId::MultiEqBand2Freq, "Multi_eq_band_2_freq"},
    {ParamId::MultiEqBand3Freq, "Multi_eq_band_3_freq"},
    {ParamId::MultiEqBand4Freq, "Multi_eq_band_4_freq"},
    {ParamId::MultiEqBand5Freq, "Multi_eq_band_5_freq"},
    {ParamId::MultiEqBand6Freq, "Multi_eq_band_6_freq"},
    {ParamId::MultiEqBand7Freq, "Multi_eq_band_7_freq"},
    {ParamId::MultiEqBand8Freq, "Multi_eq_band_8_freq"},
    {ParamId::MultiEqBand9Freq, "Multi_eq_band_9_freq"},
    {ParamId::MultiEqBand10Freq, "Multi_eq_band_10_freq"},
    {ParamId::MultiEqBand1Q, "Multi_eq_band_1_q"},
    {ParamId::MultiEqBand2Q, "Multi_eq_band_2_q"},
    {ParamId::MultiEqBand3Q, "Multi_eq_band_3_q"},
    {ParamId::MultiEqBand4Q, "Multi_eq_band_4_q"},
    {ParamId::MultiEqBand5Q, "Multi_eq_band_5_q"},
    {ParamId::MultiEqBand6Q, "Multi_eq_band_6_q"},
    {ParamId::MultiEqBand7Q, "Multi_eq_band_7_q"},
    {ParamId::MultiEqBand8Q, "Multi_eq_band_8_q"},
    {ParamId::MultiEqBand9Q, "Multi_eq_band_9_q"},
    {ParamId::MultiEqBand10Q, "Multi_eq_band_10_q"},
    {ParamId::AiNoiseReduceEnableRender, "AI_noise_reduce_enable_render"},
    {ParamId::AiNoiseReduceRender, "AI_noise_reduce_render"},
    {ParamId::AiNoiseReduceChatEnableRender, "AI_noise_reduce_chat_enable_render"},
    {ParamId::AiNoiseReduceChatRender, "AI_noise_reduce_chat_render"},
    {ParamId::RateEnableRender, "Rate_enable_render"},
    {ParamId::Rate44EnableRender, "Rate44_enable_render"},
    {ParamId::Rate48EnableRender, "Rate48_enable_render"},
    {ParamId::Rate88EnableRender, "Rate88_enable_render"},
    {ParamId::Rate96EnableRender, "Rate96_enable_render"},
    {ParamId::Rate176EnableRender, "Rate176_enable_render"},
    {ParamId::Rate192EnableRender, "Rate192_enable_render"},
    {ParamId::RateRender, "Rate_render"},
    {ParamId::BitEnableRender, "Bit_enable_render"},
    {ParamId::Bit16EnableRender, "Bit16_enable_render"},
    {ParamId::Bit24EnableRender, "Bit24_enable_render"},
    {ParamId::Bit32EnableRender, "Bit32_enable_render"},
    {ParamId::BitRender, "Bit_render"},
    {ParamId::SmartVolumeEnable, "Smart_volume_enable"},
    {ParamId::SmartVolumeOpen, "Smart_volume_open"},
    {ParamId::SmartVolume, "Smart_volume"},
    {ParamId::SmartVolumeMode, "Smart_volume_mode"},
    {ParamId::AudioBrilliantEnable, "Audio_brilliant_enable"},
    {ParamId::AudioBrilliantOpen, "Audio_brilliant_open"},
    {ParamId::AudioBrilliant, "Audio_brilliant"},
    {ParamId::DynamicBassEnable, "Dynamic_bass_enable"},
    {ParamId::DynamicBassOpen, "Dynamic_bass_open"},
    {ParamId::DynamicBass, "Dynamic_bass"},
    {ParamId::DynamicBassCutoff, "Dynamic_bass_cutoff"},
    {ParamId::VoiceClarityEnable, "Voice_clarity_enable"},
    {ParamId::VoiceClarityOpen, "Voice_clarity_open"},
    {ParamId::VoiceClarity, "Voice_clarity"},
    {ParamId::VoiceClarityNoisesupp, "Voice_clarity_noisesupp"},
    {ParamId::SurroundEnable, "Surround_enable"},
    {ParamId::SurroundOpen, "Surround_open"},
    {ParamId::SurroundMode, "Surround_mode"},
    {ParamId::SurroundRoom, "Surround_room"},
    {ParamId::SurroundMaxEnable, "Surround_max_enable"},
    {ParamId::SurroundMaxOpen, "Surround_max_open"},
    {ParamId::EnvironmentEnable, "Environment_enable"},
    {ParamId::EnvironmentOpen, "Environment_open"},
    {ParamId::EnvironmentMode, "Environment_mode"},
    {ParamId::EnvironmentRoom, "Environment_room"},
    {ParamId::MicGainEnable, "Mic_gain_enable"},
    {ParamId::MicGainOpen, "Mic_gain_open"},
    {ParamId::MicEchoEnable, "Mic_echo_enable"},
    {ParamId::MicEchoOpen, "Mic_echo_open"},
    {ParamId::MicEcho, "Mic_echo"},
    {ParamId::VolumeMainCaptureEnable, "Volume_main_capture_enable"},
    {ParamId::VolumeMainMuteCapture, "Volume_main_mute_capture"},
    {ParamId::VolumeMainCapture, "Volume_main_capture"},
    {ParamId::VolumeMonitorEnable, "Volume_monitor_enable"},
    {ParamId::VolumeMonitorOpen, "Volume_monitor_open"},
    {ParamId::VolumeMonitor, "Volume_monitor"},
    {ParamId::VolumeMonitorLeftEnable, "Volume_monitor_left_enable"},
    {ParamId::VolumeMonitorLeft, "Volume_monitor_left"},
    {ParamId::VolumeMonitorRightEnable, "Volume_monitor_right_enable"},
    {ParamId::VolumeMonitorRight, "Volume_monitor_right"},
    {ParamId::AiNoiseReduceEnableCapture, "AI_noise_reduce_enable_capture"},
    {ParamId::AiNoiseReduceCapture, "AI_noise_reduce_capture"},
    {ParamId::AiNoiseReduceEnableCapture2, "AI_noise_reduce_enable_capture2"},
    {ParamId::AiNoiseReduceCapture2, "AI_noise_reduce_capture2"},
    {ParamId::RateEnableCapture, "Rate_enable_capture"},
    {ParamId::Rate44EnableCapture, "Rate44_enable_capture"},
    {ParamId::Rate48EnableCapture, "Rate48_enable_capture"},
    {ParamId::Rate88EnableCapture, "Rate88_enable_capture"},
    {ParamId::Rate96EnableCapture, "Rate96_enable_capture"},
    {ParamId::Rate176EnableCapture, "Rate176_enable_capture"},
    {ParamId::Rate192EnableCapture, "Rate192_enable_capture"},
    {ParamId::RateCapture, "Rate_capture"},
    {ParamId::BitEnableCapture, "Bit_enable_capture"},
    {ParamId::Bit16EnableCapture, "Bit16_enable_capture"},
    {ParamId::Bit24EnableCapture, "Bit24_enable_capture"},
    {ParamId::Bit32EnableCapture, "Bit32_enable_capture"},
    {ParamId::BitCapture, "Bit_capture"},
    {ParamId::MagicVoiceEnable, "Magic_voice_enable"},
    {ParamId::MagicVoiceOpen, "Magic_voice_open"},
    {ParamId::MagicVoiceMode, "Magic_voice_mode"},
    {ParamId::ThxSpatialAudioEnable, "Thx_spatial_audio_enable"},
    {ParamId::ThxSpatialAudioOpen, "Thx_spatial_audio_open"},
    {ParamId::ThxUpmixEnable, "Thx_upmix_enable"},
    {ParamId::ThxUpmixOpen, "Thx_upmix_open"},
    {ParamId::ThxVolumeLevelingEnable, "Thx_volume_leveling_enable"},
    {ParamId::ThxVolumeLevelingOpen, "Thx_volume_leveling_open"},
    {ParamId::ThxVolumeLevelingLevel, "Thx_volume_leveling_level"},
    {ParamId::ThxBassBoostEnable, "Thx_bass_boost_enable"},
    {ParamId::ThxBassBoostOpen, "Thx_bass_boost_open"},
    {ParamId::ThxBassBoostLevel, "Thx_bass_boost_level"},
    {ParamId::ThxVocalClarityEnable, "Thx_vocal_clarity_enable"},
    {ParamId::ThxVocalClarityOpen, "Thx_vocal_clarity_open"},
    {ParamId::ThxVocalClarityLevel, "Thx_vocal_clarity_level"},
    {ParamId::EqMicEnable, "EQ_mic_enable"},
    {ParamId::EqMicOpen, "EQ_mic_open"},
    {ParamId::EqMic1, "EQ_mic1"},
    {ParamId::EqMic2, "EQ_mic2"},
    {ParamId::EqMic3, "EQ_mic3"},
    {ParamId::EqMic4, "EQ_mic4"},
    {ParamId::EqMic5, "EQ_mic5"},
    {ParamId::EqMic6, "EQ_mic6"},
    {ParamId::EqMic7, "EQ_mic7"},
    {ParamId::EqMic8, "EQ_mic8"},
    {ParamId::EqMic9, "EQ_mic9"},
    {ParamId::EqMic10, "EQ_mic10"},
    {ParamId::MicPreviewEnabled, "Mic_preview_enabled"},
    {ParamId::MicNoiseCancellationEnabled, "Mic_noise_cancellation_enabled"},
    {ParamId::MicNoiseCancellationLevel, "Mic_noise_cancellation_level"},
    {ParamId::MicHighPassFilterEnabled, "Mic_high_pass_filter_enabled"},
    {ParamId::MicHighPassFilterCutoffFrequency, "Mic_high_pass_filter_cutoff_frequency"},
    {ParamId::MicVoiceClarityEnabled, "Mic_voice_clarity_enabled"},
    {ParamId::MicVoiceClarityLevel, "Mic_voice_clarity_level"},
    {ParamId::MicVolumeLevelingEnabled, "Mic_volume_leveling_enabled"},
    {ParamId::MicVolumeLevelingLevel, "Mic_volume_leveling_level"},
    {ParamId::MicVoiceGateEnabled, "Mic_voice_gate_enabled"},
    {ParamId::MicVoiceGateThreshold, "Mic_voice_gate_threshold"},
};

namespace paramids_detail {
constexpr bool InIdOrder()
{
    for (int i = 0; i < int(std::size(kParamSlots)); ++i) {
        if (kParamSlots[i].id != i)
            return false;
    }
    return true;
}
constexpr bool KeysUnique()
{
    for (int i = 0; i < int(std::size(kParamSlots)); ++i) {
        for (int j = i + 1; j < int(std::size(kParamSlots)); ++j) {
            if (kParamSlots[i].key == kParamSlots[j].key)
                return false;
        }
    }
    return true;
}
// Not constexpr: reaching it in a constant expression stops the build.
inline void IndexOutsideRun() {}
} // namespace paramids_detail

static_assert(std::size(kParamSlots) == kAudioParamSlots, "one row per slot");
static_assert(paramids_detail::InIdOrder(), "row n holds slot n");
static_assert(paramids_detail::KeysUnique(), "a key names one slot");

// The stored key of slot id; empty outside the numbering.
constexpr std::string_view ParamKey(int id)
{
    return id >= 0 && id < kAudioParamSlots ? kParamSlots[id].key : std::string_view();
}
inline QString ParamKeyText(int id)
{
    const std::string_view key = ParamKey(id);
    return QString::fromLatin1(key.data(), qsizetype(key.size()));
}

// Consecutive slots of one kind, such as the bands of an equaliser.
struct ParamRun {
    ParamId::Id first;
    int size;

    // Slot index of the run. An index outside the run does not compile in a constant expression
    // and gives ParamId::None at run time.
    constexpr ParamId::Id operator[](int index) const
    {
        if (index < 0 || index >= size) {
            paramids_detail::IndexOutsideRun();
            return ParamId::None;
        }
        return ParamId::Id(first + index);
    }
    constexpr ParamId::Id Last() const { return ParamId::Id(first + size - 1); }
};

namespace ParamId {
inline constexpr ParamRun EqBand{Eq1, 10};
inline constexpr ParamRun EqMicBand{EqMic1, 10};
inline constexpr ParamRun MultiEqBandEnabled{MultiEqBand1Enabled, 10};
inline constexpr ParamRun MultiEqBandGainDb{MultiEqBand1GainDb, 10};
inline constexpr ParamRun MultiEqBandFreq{MultiEqBand1Freq, 10};
inline constexpr ParamRun MultiEqBandQ{MultiEqBand1Q, 10};

// The sample-format slots of one side: availability, support of each candidate rate (44.1, 48,
// 88.2, 96, 176.4, 192 kHz) and depth (16, 24, 32 bits), and the chosen rate and depth.
struct FormatSide {
    Id rateEnable;
    ParamRun rateSupport;
    Id rate;
    Id bitEnable;
    ParamRun bitSupport;
    Id bit;
};
inline constexpr FormatSide RenderFormat{RateEnableRender, {Rate44EnableRender, 6}, RateRender,
                                         BitEnableRender,  {Bit16EnableRender, 3},  BitRender};
inline constexpr FormatSide CaptureFormat{RateEnableCapture, {Rate44EnableCapture, 6}, RateCapture,
                                          BitEnableCapture,  {Bit16EnableCapture, 3},  BitCapture};
} // namespace ParamId

static_assert(ParamId::EqBand.Last() == ParamId::Eq10 && ParamId::EqMicBand.Last() == ParamId::EqMic10);
static_assert(ParamId::MultiEqBandEnabled.Last() == ParamId::MultiEqBand10Enabled
              && ParamId::MultiEqBandGainDb.Last() == ParamId::MultiEqBand10GainDb
              && ParamId::MultiEqBandFreq.Last() == ParamId::MultiEqBand10Freq
              && ParamId::MultiEqBandQ.Last() == ParamId::MultiEqBand10Q);
static_assert(ParamId::RenderFormat.rateSupport.Last() == ParamId::Rate192EnableRender
              && ParamId::RenderFormat.bitSupport.Last() == ParamId::Bit32EnableRender
              && ParamId::CaptureFormat.rateSupport.Last() == ParamId::Rate192EnableCapture
              && ParamId::CaptureFormat.bitSupport.Last() == ParamId::Bit32EnableCapture);
