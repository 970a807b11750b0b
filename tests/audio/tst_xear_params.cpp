// The Xear driver's hub against the library's stand-in and the in-memory system endpoints: every
// parameter's key, type, flags, endpoint and property, the unbound defaults, the volume
// conversions and gates, the band rounding, the gated noise reduction, the monitor rows, a
// profile load, and changes travelling between hub and library.
#include "XearFixture.h"

#include "support/HubNumbering.h"
#include "support/LogCapture.h"
#include "support/TestEnv.h"

#include <QJsonObject>
#include <QMetaType>
#include <QTest>

#include <cstring>

using namespace xearfix;

namespace {
AudioDriver_CmXear* Driver() { return AudioDriver_CmXear::Instance(); }

enum Flags { R, V, P }; // read-only, volume, plain
enum Kind { Cap, Sys, Bool, Int, Band, Monitor };

struct Expected {
    int id;
    const char* key;
    Kind kind;
    Flags flags;
    int endpoint;         // endpoint index; -1 for the capability rows
    const char* property; // library property, capability, or null for the system rows
};

const Expected kTable[] = {
    {0, "Volume_main_render_enable", Sys, R, 0, nullptr},
    {1, "Volume_main_mute_render", Sys, P, 0, nullptr},
    {2, "Volume_main_render", Sys, V, 0, nullptr},
    {3, "Volume_chat_enable_render", Sys, R, 1, nullptr},
    {4, "Volume_chat_mute_render", Sys, P, 1, nullptr},
    {5, "Volume_chat_render", Sys, P, 1, nullptr},
    {6, "Volume_left_enable_render", Cap, R, -1, "left_volume"},
    {8, "Volume_right_enable_render", Cap, R, -1, "right_volume"},
    {10, "EQ_enable", Cap, R, -1, "eq"},
    {11, "EQ_open", Bool, P, 0, "Enable_EQ_GFX"},
    {12, "EQ1", Band, P, 0, "EQ_Slider1"},
    {13, "EQ2", Band, P, 0, "EQ_Slider2"},
    {14, "EQ3", Band, P, 0, "EQ_Slider3"},
    {15, "EQ4", Band, P, 0, "EQ_Slider4"},
    {16, "EQ5", Band, P, 0, "EQ_Slider5"},
    {17, "EQ6", Band, P, 0, "EQ_Slider6"},
    {18, "EQ7", Band, P, 0, "EQ_Slider7"},
    {19, "EQ8", Band, P, 0, "EQ_Slider8"},
    {20, "EQ9", Band, P, 0, "EQ_Slider9"},
    {21, "EQ10", Band, P, 0, "EQ_Slider10"},
    {63, "AI_noise_reduce_enable_render", Cap, R, -1, "noise_reduce_main_render"},
    {64, "AI_noise_reduce_render", Bool, P, 0, "AI_Playback_NR_Enable"},
    {65, "AI_noise_reduce_chat_enable_render", Cap, R, -1, "noise_reduce_chat_render"},
    {66, "AI_noise_reduce_chat_render", Bool, P, 1, "AI_Playback_NR_Enable"},
    {67, "Rate_enable_render", Cap, R, -1, "rate_render"},
    {75, "Bit_enable_render", Cap, R, -1, "bit_render"},
    {80, "Smart_volume_enable", Cap, R, -1, "smart_volume"},
    {81, "Smart_volume_open", Bool, P, 0, "Enable_ADAPTIVEVOLUME_GFX"},
    {82, "Smart_volume", Int, P, 0, "ADAPTIVEVOLUME_LEVEL"},
    {83, "Smart_volume_mode", Int, P, 0, "ADAPTIVEVOLUME_MODE"},
    {84, "Audio_brilliant_enable", Cap, R, -1, "audio_brilliant"},
    {85, "Audio_brilliant_open", Bool, P, 0, "Enable_AUDIOBRILLIANT_LFX"},
    {86, "Audio_brilliant", Int, P, 0, "AUDIOBRILLIANT_LEVEL"},
    {87, "Dynamic_bass_enable", Cap, R, -1, "dynamic_bass"},
    {88, "Dynamic_bass_open", Bool, P, 0, "Enable_VIRTUALBASS_LFX"},
    {89, "Dynamic_bass", Int, P, 0, "VIRTUALBASS_Level"},
    {90, "Dynamic_bass_cutoff", Int, P, 0, "VIRTUALBASS_CutOffFrequency"},
    {91, "Voice_clarity_enable", Cap, R, -1, "voice_clarity"},
    {92, "Voice_clarity_open", Bool, P, 0, "Enable_VOICECLARITY_LFX"},
    {93, "Voice_clarity", Int, P, 0, "VOICECLARITY_LEVEL"},
    {94, "Voice_clarity_noisesupp", Int, P, 0, "VOICECLARITY_NOISESUPP_LEVEL"},
    {95, "Surround_enable", Cap, R, -1, "surround_7_1"},
    {96, "Surround_open", Bool, P, 0, "Enable_CONLAB_HPSPK_LFX"},
    {97, "Surround_mode", Int, P, 0, "CONLAB_HPSPK_MODE"},
    {98, "Surround_room", Int, P, 0, "CONLAB_HPSPK_ROOMSIZE"},
    {99, "Surround_max_enable", Cap, R, -1, "surround_7_1_max"},
    {100, "Surround_max_open", Bool, P, 0, "Enable_Channel_COPY_LFX"},
    {101, "Environment_enable", Cap, R, -1, "environment_sound_effects"},
    {102, "Environment_open", Bool, P, 0, "Enable_RFX_GFX"},
    {103, "Environment_mode", Int, P, 0, "RFX_ENVIRONMENT"},
    {104, "Environment_room", Int, P, 0, "RFX_ROOMSIZE"},
    {105, "Mic_gain_enable", Cap, R, -1, "microphone_gain"},
    {106, "Mic_gain_open", Bool, P, 2, "AGCControl"},
    {107, "Mic_echo_enable", Cap, R, -1, "microphone_echo"},
    {108, "Mic_echo_open", Bool, P, 2, "Enable_MICECHO"},
    {109, "Mic_echo", Int, P, 2, "MICECHO_Level"},
    {110, "Volume_main_capture_enable", Sys, R, 2, nullptr},
    {111, "Volume_main_mute_capture", Sys, P, 2, nullptr},
    {112, "Volume_main_capture", Sys, V, 2, nullptr},
    {113, "Volume_monitor_enable", Cap, R, -1, "monitor_volume"},
    {114, "Volume_monitor_open", Bool, P, 2, "AAMuteControl"},
    {115, "Volume_monitor", Monitor, P, 2, "AAVolumeScalarControl"},
    {116, "Volume_monitor_left_enable", Cap, R, -1, "monitor_volume_left"},
    {118, "Volume_monitor_right_enable", Cap, R, -1, "monitor_volume_right"},
    {120, "AI_noise_reduce_enable_capture", Cap, R, -1, "noise_reduce_capture_interface1"},
    {121, "AI_noise_reduce_capture", Bool, P, 2, "Enable_NOISEREDUCTION_LFX"},
    {122, "AI_noise_reduce_enable_capture2", Cap, R, -1, "noise_reduce_capture_interface2"},
    {123, "AI_noise_reduce_capture2", Bool, P, 2, "AI_NR_Enable"},
    {124, "Rate_enable_capture", Cap, R, -1, "rate_capture"},
    {132, "Bit_enable_capture", Cap, R, -1, "bit_capture"},
    {137, "Magic_voice_enable", Cap, R, -1, "magic_voice"},
    {138, "Magic_voice_open", Bool, P, 2, "Enable_MAGICVOICE"},
    {139, "Magic_voice_mode", Int, P, 2, "MagicVoice_Selection"},
};

int MetaTypeOf(const Expected& e)
{
    if (e.kind == Band)
        return QMetaType::Float;
    if (e.kind == Int || e.kind == Monitor || (e.kind == Sys && (e.id == 2 || e.id == 5 || e.id == 112)))
        return QMetaType::Int;
    return QMetaType::Bool;
}

// What a getter gives while nothing answers.
QVariant Unbound(const Expected& e)
{
    switch (MetaTypeOf(e)) {
    case QMetaType::Int: return 0;
    case QMetaType::Float: return 0.0f;
    default: return false;
    }
}

QVariant Sample(const Expected& e)
{
    switch (MetaTypeOf(e)) {
    case QMetaType::Int: return 7;
    case QMetaType::Float: return 2.6f;
    default: return true;
    }
}

QByteArray Int32(std::int32_t v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); }

float FloatOf(const QByteArray& raw)
{
    float f = -1.0f;
    if (raw.size() == 4)
        std::memcpy(&f, raw.constData(), 4);
    return f;
}
} // namespace

class TestXearParams : public QObject {
    Q_OBJECT

    std::unique_ptr<StandIn> lib;
    ParamSynCenter* hub = nullptr;

    ParamEndpoint* DeviceSide(int id) { return hub->Param(id)->Endpoint(kEndpointDevice); }
    QVariant Read(int id) { return DeviceSide(id)->Get(kEndpointDevice); }
    void Write(int id, const QVariant& v) { DeviceSide(id)->Set(kEndpointUi, v); }
    QUuid Ep(int device, int index) { return Guid((device == kZeta ? 1 : 11) + index); }

    // Library endpoints main, chat, capture for the device (1..3 for zeta, 11..13 for eta).
    void Bind(int device)
    {
        lib->AddEndpoint(Ep(device, 0), {1, 1, Vid(), Pid(device)});
        lib->AddEndpoint(Ep(device, 1), {1, 20, Vid(), Pid(device)});
        lib->AddEndpoint(Ep(device, 2), {2, 15, Vid(), Pid(device)});
        QVERIFY(Driver()->ConnectDevice(device, false));
        lib->ClearCalls();
    }

private slots:
    void initTestCase()
    {
        LogCapture::Install();
        QVERIFY(StartWorld(testenv::ProgramDir()));
        lib = std::make_unique<StandIn>(testenv::ProgramDir() + "/CmXearSDK/CmXearSDK.dll");
        QVERIFY(lib->IsLoaded());
        hub = Driver()->GetParamSynCenter(-1);
        QVERIFY(hub);
    }

    void init()
    {
        Unbind(Driver());
        lib->Reset();
        AudioBackend().ClearFailures();
    }

    void cleanup()
    {
        const SimXearBlockCounts c = lib->Blocks();
        QCOMPARE(c.outstanding, 0);
        QCOMPARE(c.badFrees, 0);
    }

    // The table's rows take their ids and keys from the one numbering.
    void followsNumbering()
    {
        const QStringList wrong = testenv::NumberingMismatches(*hub);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
    }

    void hubSlots()
    {
        QCOMPARE(hub->Count(), 176);
        QCOMPARE(int(std::size(kTable)), 73);
        QList<int> listed;
        for (const Expected& e : kTable)
            listed << e.id;
        int registered = 0;
        for (int id = 0; id < hub->Count(); ++id) {
            QCOMPARE(hub->Param(id) != nullptr, listed.contains(id));
            if (hub->Param(id)) {
                ++registered;
                QCOMPARE(hub->Param(id)->parent(), hub);
            }
        }
        QCOMPARE(registered, 73);
        for (int empty : {7, 9, 68, 117})
            QCOMPARE(hub->Param(empty), nullptr);
    }

    void table_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(std::size(kTable)); ++i)
            QTest::newRow(kTable[i].key) << i;
    }

    // Key, type and flags; unbound every getter gives its default and no setter reaches the
    // library or the system; bound, each library row reads and writes its property on its endpoint.
    void table()
    {
        QFETCH(int, row);
        const Expected& e = kTable[row];
        SynParam* p = hub->Param(e.id);
        QVERIFY(p);
        QCOMPARE(p->Key(), QString(e.key));
        QCOMPARE(p->MetaTypeId(), MetaTypeOf(e));
        QCOMPARE(p->deviceReadOnly, e.flags == R);
        QVERIFY(p->echoToUi);
        QVERIFY(!p->relayOnly);
        QCOMPARE(p->noConfigLoad, e.flags == V);
        QCOMPARE(p->deviceReadOnly, QString(e.key).contains("enable"));

        const QVariant unbound = hub->GetValue(e.id, kEndpointDevice);
        if (e.id == 64) {
            QVERIFY(unbound.isNull()); // no device, so no capability
        } else {
            QCOMPARE(unbound.metaType().id(), MetaTypeOf(e));
            QCOMPARE(unbound, Unbound(e));
        }
        const float volumeBefore = AudioBackend().Volume(SystemId("render", kZeta));
        Write(e.id, Sample(e));
        QVERIFY(lib->Calls().isEmpty());
        QCOMPARE(AudioBackend().Volume(SystemId("render", kZeta)), volumeBefore);

        Bind(kZeta);
        if (e.kind == Cap) {
            QCOMPARE(Read(e.id), QVariant(true));
            Write(e.id, false);
            QVERIFY(lib->Calls().isEmpty());
            return;
        }
        if (e.kind == Sys)
            return; // the system rows have their own tests
        const QUuid guid = Ep(kZeta, e.endpoint);
        Write(e.id, Sample(e));
        const QByteArray written = lib->LastSet(guid, e.property);
        switch (e.kind) {
        case Bool:
            QCOMPARE(written, Int32(1));
            QCOMPARE(Read(e.id), QVariant(true));
            break;
        case Int:
            QCOMPARE(written, Int32(7));
            QCOMPARE(Read(e.id), QVariant(7));
            lib->Remove(guid, e.property);
            QCOMPARE(Read(e.id), QVariant(0));
            break;
        case Band:
            QCOMPARE(written, Int32(3));
            QCOMPARE(Read(e.id), QVariant(3.0f));
            break;
        case Monitor:
            QCOMPARE(FloatOf(written), 0.07f);
            QCOMPARE(Read(e.id), QVariant(7));
            break;
        default: break;
        }
        // Only that property of that endpoint was written.
        int sets = 0;
        for (const QString& call : lib->Calls())
            sets += call.startsWith("CmSetProperty ");
        QCOMPARE(sets, 1);
        QVERIFY(lib->Calls().contains(
            QString("CmSetProperty %1 %2 %3 4").arg(GuidText(guid), e.property).arg(e.kind == Monitor ? 3 : 2)));
    }

    void mainVolumeRoundTrip()
    {
        Bind(kZeta);
        for (int percent = 0; percent <= 100; ++percent) {
            Write(2, percent);
            QCOMPARE(AudioBackend().Volume(SystemId("render", kZeta)), percent / 100.0f);
            QCOMPARE(Read(2), QVariant(percent));
        }
        Write(2, 30.0f); // another type: nothing
        QCOMPARE(Read(2), QVariant(100));
    }

    void volumeReads_data()
    {
        QTest::addColumn<float>("scalar");
        QTest::addColumn<int>("percent");
        QTest::newRow("0.336") << 0.336f << 34;
        QTest::newRow("0.334") << 0.334f << 33;
        QTest::newRow("full") << 1.0f << 100;
        QTest::newRow("silent") << 0.0f << 0;
    }

    void volumeReads()
    {
        QFETCH(float, scalar);
        QFETCH(int, percent);
        Bind(kZeta);
        for (const char* kind : {"render", "chat", "capture"})
            QVERIFY(AudioBackend().ChangeVolume(SystemId(kind, kZeta), scalar));
        QCOMPARE(Read(2), QVariant(percent));
        QCOMPARE(Read(5), QVariant(percent));
        QCOMPARE(Read(112), QVariant(percent));
    }

    void muteAndAvailability()
    {
        Bind(kZeta);
        Write(4, true);
        QVERIFY(AudioBackend().Muted(SystemId("chat", kZeta)));
        QCOMPARE(Read(4), QVariant(true));
        Write(4, 1); // another type: nothing
        Write(111, true);
        QVERIFY(AudioBackend().Muted(SystemId("capture", kZeta)));
        QCOMPARE(Read(0), QVariant(true));
        QCOMPARE(Read(3), QVariant(true));

        // A failing read: unavailable, not muted, no volume.
        AudioBackend().Fail(platform::InMemoryAudioBackend::Step::GetMute, platform::kAudioFail,
                            SystemId("chat", kZeta));
        QCOMPARE(Read(3), QVariant(false));
        QCOMPARE(Read(4), QVariant(false));
        QCOMPARE(Read(5), QVariant(0));
    }

    void volumeGates()
    {
        Bind(kEta); // no chat system endpoint
        const float chatBefore = AudioBackend().Volume(SystemId("chat", kZeta));
        QCOMPARE(Read(3), QVariant(false));
        Write(5, 30);
        QCOMPARE(AudioBackend().Volume(SystemId("chat", kZeta)), chatBefore);

        // The microphone volume is written without asking whether it can be read.
        AudioBackend().Fail(platform::InMemoryAudioBackend::Step::GetVolume, platform::kAudioFail,
                            SystemId("capture", kEta));
        QCOMPARE(Read(110), QVariant(false));
        Write(112, 40);
        QCOMPARE(AudioBackend().Volume(SystemId("capture", kEta)), 0.4f);
        // The main volume is not: its availability must read true first.
        AudioBackend().Fail(platform::InMemoryAudioBackend::Step::GetVolume, platform::kAudioFail,
                            SystemId("render", kEta));
        Write(2, 10);
        QVERIFY(AudioBackend().Volume(SystemId("render", kEta)) != 0.1f);
    }

    void switchesBandsAndMonitor()
    {
        Bind(kZeta);
        const QUuid main = Ep(kZeta, 0);
        const QUuid capture = Ep(kZeta, 2);
        lib->SetInt(main, "Enable_EQ_GFX", 2);
        QCOMPARE(Read(11), QVariant(false));
        lib->SetFloat(main, "Enable_EQ_GFX", 1.0f);
        QCOMPARE(Read(11), QVariant(false));
        lib->SetRaw(main, "Enable_EQ_GFX", kXearTypeByte, 1, QByteArray(1, 1));
        QCOMPARE(Read(11), QVariant(true));
        Write(11, false);
        QCOMPARE(lib->LastSet(main, "Enable_EQ_GFX"), Int32(0));
        Write(11, 1); // an int is not a switch value
        QCOMPARE(lib->LastSet(main, "Enable_EQ_GFX"), Int32(0));

        // Bands: rounded half away from zero; the page is handed the whole number back.
        UiProbe eq3(hub, 14);
        hub->SetValue(14, 2.6f);
        QCOMPARE(lib->LastSet(main, "EQ_Slider3"), Int32(3));
        QCOMPARE(eq3.values.last(), QVariant(3.0f));
        Write(14, -2.5f);
        QCOMPARE(lib->LastSet(main, "EQ_Slider3"), Int32(-3));
        Write(14, 4); // an int is not a band value
        QCOMPARE(lib->LastSet(main, "EQ_Slider3"), Int32(-3));

        // Monitor: not inverted; the volume as a float scalar, 0 when unreadable.
        Write(114, true);
        QCOMPARE(lib->LastSet(capture, "AAMuteControl"), Int32(1));
        QCOMPARE(Read(114), QVariant(true));
        Write(115, 50);
        QCOMPARE(FloatOf(lib->LastSet(capture, "AAVolumeScalarControl")), 0.5f);
        QCOMPARE(Read(115), QVariant(50));
        lib->SetFloat(capture, "AAVolumeScalarControl", 0.336f);
        QCOMPARE(Read(115), QVariant(34));
        lib->SetInt(capture, "AAVolumeScalarControl", 1);
        QCOMPARE(Read(115), QVariant(0));
        lib->Force("CmGetProperty", "AAVolumeScalarControl", 5);
        QCOMPARE(Read(115), QVariant(0));
    }

    void gatedNoiseReduction()
    {
        Bind(kEta); // without "noise_reduce_main_render"
        QVERIFY(Read(64).isNull());
        Write(64, true);
        QVERIFY(lib->LastSet(Ep(kEta, 0), "AI_Playback_NR_Enable").isNull());
        QVERIFY(!lib->Calls().contains("CmGetProperty " + GuidText(Ep(kEta, 0)) + " AI_Playback_NR_Enable"));
        Write(66, true);
        QCOMPARE(lib->LastSet(Ep(kEta, 1), "AI_Playback_NR_Enable"), Int32(1));
        QCOMPARE(Read(66), QVariant(true));
    }

    void capabilityWinsOverPage()
    {
        Bind(kEta); // without "surround_7_1"
        UiProbe page(hub, 95);
        hub->SetValue(95, true);
        QCOMPARE(hub->Param(95)->Value(), QVariant(false));
        QCOMPARE(page.values.last(), QVariant(false));
    }

    void profileLoad()
    {
        Bind(kZeta);
        const float main = AudioBackend().Volume(SystemId("render", kZeta));
        const float mic = AudioBackend().Volume(SystemId("capture", kZeta));
        const QJsonObject profile{{"Volume_main_render", 10}, {"Volume_main_capture", 10},
                                  {"Volume_chat_render", 30}, {"EQ2", 3.0},
                                  {"Surround_open", true},    {"Surround_enable", false}};
        QVERIFY(Driver()->ApplyParams(profile, kZeta));
        QCOMPARE(AudioBackend().Volume(SystemId("render", kZeta)), main);
        QCOMPARE(AudioBackend().Volume(SystemId("capture", kZeta)), mic);
        QCOMPARE(AudioBackend().Volume(SystemId("chat", kZeta)), 0.3f);
        QCOMPARE(lib->LastSet(Ep(kZeta, 0), "EQ_Slider2"), Int32(3));
        QCOMPARE(lib->LastSet(Ep(kZeta, 0), "Enable_CONLAB_HPSPK_LFX"), Int32(1));
        QCOMPARE(hub->Param(95)->Value(), QVariant(true));
        QVERIFY(Driver()->IsDeviceConnected(kZeta)); // bound before, bound after
    }

    void hubAndLibraryMeet()
    {
        Bind(kZeta);
        UiProbe level(hub, 93);
        hub->SetValue(93, 8);
        QCOMPARE(lib->LastSet(Ep(kZeta, 0), "VOICECLARITY_LEVEL"), Int32(8));
        QCOMPARE(level.values.last(), QVariant(8));

        // The library changes the level by itself: the next re-read of the hub shows it.
        lib->SetInt(Ep(kZeta, 0), "VOICECLARITY_LEVEL", 3);
        hub->NotifyDeviceChanged(93);
        QCOMPARE(level.values.last(), QVariant(3));
        QCOMPARE(hub->Param(93)->Value(), QVariant(3));
        // A disconnection clears the hub's values.
        Driver()->DisconnectDevice(kZeta);
        QVERIFY(hub->Param(93)->Value().isNull());
    }

    void cleanupTestCase()
    {
        AudioDriver_CmXear::DestroyInstance();
        platform::AudioEndpointBackend::SetInstanceForTests(nullptr);
    }
};

QTEST_MAIN(TestXearParams)
#include "tst_xear_params.moc"
