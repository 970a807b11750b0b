// The C-Media driver's hub against the library's stand-in: every parameter's key, type, flags and
// disconnected default, the volume, band and bit-depth conversions, the gated volume setters, the
// aliased monitor volumes, the format-support flags, and a profile load.
#include "CMediaFixture.h"

#include "support/HubNumbering.h"
#include "support/LogCapture.h"
#include "support/TestEnv.h"

#include <QJsonObject>
#include <QMetaType>
#include <QTest>

#include <cstring>

using namespace cmfix;

namespace {
AudioDriver_CMedia* Driver() { return AudioDriver_CMedia::Instance(); }

enum Flags { R, V, P }; // read-only, volume, plain

struct Expected {
    int id;
    const char* key;
    int type;
    Flags flags;
    QVariant unbound;
};

const QVariant F(false);
const QVariant V50(50);

// The hub as the settings pages and stored profiles know it.
const Expected kTable[] = {
    {0, "Volume_main_render_enable", QMetaType::Bool, P, F},
    {1, "Volume_main_mute_render", QMetaType::Bool, P, F},
    {2, "Volume_main_render", QMetaType::Int, V, V50},
    {3, "Volume_chat_enable_render", QMetaType::Bool, R, F},
    {4, "Volume_chat_mute_render", QMetaType::Bool, P, F},
    {5, "Volume_chat_render", QMetaType::Int, P, V50},
    {6, "Volume_left_enable_render", QMetaType::Bool, R, F},
    {7, "Volume_left_render", QMetaType::Int, P, V50},
    {8, "Volume_right_enable_render", QMetaType::Bool, R, F},
    {9, "Volume_right_render", QMetaType::Int, P, V50},
    {10, "EQ_enable", QMetaType::Bool, R, F},
    {11, "EQ_open", QMetaType::Bool, P, F},
    {12, "EQ1", QMetaType::Float, P, 0.0f},
    {13, "EQ2", QMetaType::Float, P, 0.0f},
    {14, "EQ3", QMetaType::Float, P, 0.0f},
    {15, "EQ4", QMetaType::Float, P, 0.0f},
    {16, "EQ5", QMetaType::Float, P, 0.0f},
    {17, "EQ6", QMetaType::Float, P, 0.0f},
    {18, "EQ7", QMetaType::Float, P, 0.0f},
    {19, "EQ8", QMetaType::Float, P, 0.0f},
    {20, "EQ9", QMetaType::Float, P, 0.0f},
    {21, "EQ10", QMetaType::Float, P, 0.0f},
    {63, "AI_noise_reduce_enable_render", QMetaType::Bool, R, F},
    {64, "AI_noise_reduce_render", QMetaType::Bool, P, F},
    {65, "AI_noise_reduce_chat_enable_render", QMetaType::Bool, R, F},
    {66, "AI_noise_reduce_chat_render", QMetaType::Bool, P, F},
    {67, "Rate_enable_render", QMetaType::Bool, R, F},
    {68, "Rate44_enable_render", QMetaType::Bool, P, F},
    {69, "Rate48_enable_render", QMetaType::Bool, P, F},
    {70, "Rate88_enable_render", QMetaType::Bool, P, F},
    {71, "Rate96_enable_render", QMetaType::Bool, P, F},
    {72, "Rate176_enable_render", QMetaType::Bool, P, F},
    {73, "Rate192_enable_render", QMetaType::Bool, P, F},
    {74, "Rate_render", QMetaType::Int, P, 48000},
    {75, "Bit_enable_render", QMetaType::Bool, R, F},
    {76, "Bit16_enable_render", QMetaType::Bool, P, F},
    {77, "Bit24_enable_render", QMetaType::Bool, P, F},
    {78, "Bit32_enable_render", QMetaType::Bool, P, F},
    {79, "Bit_render", QMetaType::Int, P, 16},
    {80, "Smart_volume_enable", QMetaType::Bool, R, F},
    {81, "Smart_volume_open", QMetaType::Bool, P, F},
    {82, "Smart_volume", QMetaType::Int, P, 50},
    {83, "Smart_volume_mode", QMetaType::Int, P, 0},
    {84, "Audio_brilliant_enable", QMetaType::Bool, R, F},
    {85, "Audio_brilliant_open", QMetaType::Bool, P, F},
    {86, "Audio_brilliant", QMetaType::Int, P, 5},
    {87, "Dynamic_bass_enable", QMetaType::Bool, R, F},
    {88, "Dynamic_bass_open", QMetaType::Bool, P, F},
    {89, "Dynamic_bass", QMetaType::Int, P, 5},
    {90, "Dynamic_bass_cutoff", QMetaType::Int, P, 250},
    {91, "Voice_clarity_enable", QMetaType::Bool, R, F},
    {92, "Voice_clarity_open", QMetaType::Bool, P, F},
    {93, "Voice_clarity", QMetaType::Int, P, 5},
    {94, "Voice_clarity_noisesupp", QMetaType::Int, P, 10},
    {95, "Surround_enable", QMetaType::Bool, R, F},
    {96, "Surround_open", QMetaType::Bool, P, F},
    {97, "Surround_mode", QMetaType::Int, P, 0},
    {98, "Surround_room", QMetaType::Int, P, 0},
    {99, "Surround_max_enable", QMetaType::Bool, R, F},
    {100, "Surround_max_open", QMetaType::Bool, P, F},
    {101, "Environment_enable", QMetaType::Bool, R, F},
    {102, "Environment_open", QMetaType::Bool, P, F},
    {103, "Environment_mode", QMetaType::Int, P, 0},
    {104, "Environment_room", QMetaType::Int, P, 0},
    {105, "Mic_gain_enable", QMetaType::Bool, R, F},
    {106, "Mic_gain_open", QMetaType::Bool, P, F},
    {107, "Mic_echo_enable", QMetaType::Bool, R, F},
    {108, "Mic_echo_open", QMetaType::Bool, P, F},
    {109, "Mic_echo", QMetaType::Int, P, 0},
    {110, "Volume_main_capture_enable", QMetaType::Bool, R, F},
    {111, "Volume_main_mute_capture", QMetaType::Bool, P, F},
    {112, "Volume_main_capture", QMetaType::Int, V, V50},
    {113, "Volume_monitor_enable", QMetaType::Bool, R, F},
    {114, "Volume_monitor_open", QMetaType::Bool, P, F},
    {115, "Volume_monitor", QMetaType::Int, P, V50},
    {116, "Volume_monitor_left_enable", QMetaType::Bool, R, F},
    {117, "Volume_monitor_left", QMetaType::Int, P, V50},
    {118, "Volume_monitor_right_enable", QMetaType::Bool, R, F},
    {119, "Volume_monitor_right", QMetaType::Int, P, V50},
    {120, "AI_noise_reduce_enable_capture", QMetaType::Bool, R, F},
    {121, "AI_noise_reduce_capture", QMetaType::Bool, P, F},
    {122, "AI_noise_reduce_enable_capture2", QMetaType::Bool, R, F},
    {123, "AI_noise_reduce_capture2", QMetaType::Bool, P, F},
    {124, "Rate_enable_capture", QMetaType::Bool, R, F},
    {125, "Rate44_enable_capture", QMetaType::Bool, P, F},
    {126, "Rate48_enable_capture", QMetaType::Bool, P, F},
    {127, "Rate88_enable_capture", QMetaType::Bool, P, F},
    {128, "Rate96_enable_capture", QMetaType::Bool, P, F},
    {129, "Rate176_enable_capture", QMetaType::Bool, P, F},
    {130, "Rate192_enable_capture", QMetaType::Bool, P, F},
    {131, "Rate_capture", QMetaType::Int, P, 48000},
    {132, "Bit_enable_capture", QMetaType::Bool, R, F},
    {133, "Bit16_enable_capture", QMetaType::Bool, P, F},
    {134, "Bit24_enable_capture", QMetaType::Bool, P, F},
    {135, "Bit32_enable_capture", QMetaType::Bool, P, F},
    {136, "Bit_capture", QMetaType::Int, P, 16},
    {137, "Magic_voice_enable", QMetaType::Bool, R, F},
    {138, "Magic_voice_open", QMetaType::Bool, P, F},
    {139, "Magic_voice_mode", QMetaType::Int, P, 0},
};

QVariant OfType(int type)
{
    switch (type) {
    case QMetaType::Bool: return true;
    case QMetaType::Int: return 7;
    default: return 1.0f;
    }
}

float FloatOf(const QByteArray& raw)
{
    float f = -1.0f;
    if (raw.size() == 4)
        std::memcpy(&f, raw.constData(), 4);
    return f;
}

std::int32_t IntOf(const QByteArray& raw)
{
    std::int32_t v = -12345;
    if (raw.size() == 4)
        std::memcpy(&v, raw.constData(), 4);
    return v;
}
} // namespace

class TestCMediaParams : public QObject {
    Q_OBJECT

    std::unique_ptr<StandIn> lib;
    ParamSynCenter* hub = nullptr;

    ParamEndpoint* DeviceSide(int id) { return hub->Param(id)->Endpoint(kEndpointDevice); }
    QVariant Read(int id) { return DeviceSide(id)->Get(kEndpointDevice); }
    void Write(int id, const QVariant& v) { DeviceSide(id)->Set(kEndpointUi, v); }

    void Bind(int device)
    {
        const unsigned base = device == kAlpha ? 10 : 40;
        lib->AddChip(kConfLibFlowRender, base, 7, device);
        lib->AddChip(kConfLibFlowRender, base + 1, 4, device);
        lib->AddChip(kConfLibFlowCapture, base + 10, 2, device);
        QVERIFY(Driver()->ConnectDevice(device, false));
        lib->ClearCalls();
    }

private slots:
    void initTestCase()
    {
        LogCapture::Install();
        QVERIFY(StartWorld(testenv::ProgramDir()));
        lib = std::make_unique<StandIn>(ConfLibPath());
        QVERIFY(lib->IsLoaded());
        hub = Driver()->GetParamSynCenter(-1);
        QVERIFY(hub);
    }

    void init()
    {
        Unbind(Driver());
        lib->Reset();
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
        int registered = 0;
        for (int id = 0; id < hub->Count(); ++id) {
            if (hub->Param(id)) {
                ++registered;
                QCOMPARE(hub->Param(id)->parent(), hub);
                QVERIFY((id >= 0 && id <= 21) || (id >= 63 && id <= 139));
            }
        }
        QCOMPARE(registered, 99);
        QCOMPARE(int(std::size(kTable)), 99);
    }

    void table_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(std::size(kTable)); ++i)
            QTest::newRow(kTable[i].key) << i;
    }

    // Key, type, flags and the disconnected default of every parameter; unbound, no setter reaches the library.
    void table()
    {
        QFETCH(int, row);
        const Expected& e = kTable[row];
        SynParam* p = hub->Param(e.id);
        QVERIFY(p);
        QCOMPARE(p->Key(), QString(e.key));
        QCOMPARE(p->MetaTypeId(), e.type);
        QCOMPARE(p->deviceReadOnly, e.flags == R);
        QVERIFY(p->echoToUi);
        QVERIFY(!p->relayOnly);
        QCOMPARE(p->noConfigLoad, e.flags == V);
        const QVariant unbound = hub->GetValue(e.id, kEndpointDevice);
        QCOMPARE(unbound.metaType().id(), e.type);
        QCOMPARE(unbound, e.unbound);
        Write(e.id, OfType(e.type));
        QVERIFY(lib->Calls().isEmpty());
    }

    void volumeReads_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("percent");
        QTest::newRow("half") << "0.5" << 50;
        QTest::newRow("full") << "1" << 100;
        QTest::newRow("nearly full") << "0.999" << 100;
        QTest::newRow("narrowed first") << "0.295" << 29;
        QTest::newRow("no number") << "loud" << 0;
    }

    void volumeReads()
    {
        QFETCH(QString, text);
        QFETCH(int, percent);
        Bind(kAlpha);
        lib->Set(11, "VolumeScalarControl", text, Channel(-1));
        QCOMPARE(Read(5), QVariant(percent));
        lib->Remove(11, "VolumeScalarControl", Channel(-1));
        QCOMPARE(Read(5), QVariant(50));
    }

    void writesAndConversions()
    {
        Bind(kAlpha);
        Write(5, 37);
        QCOMPARE(FloatOf(lib->LastWrite(11, "VolumeScalarControl", Channel(-1))), 0.37f);
        QCOMPARE(Read(5), QVariant(37));
        Write(5, 150);
        QCOMPARE(FloatOf(lib->LastWrite(11, "VolumeScalarControl", Channel(-1))), 1.0f);
        Write(5, -5);
        QCOMPARE(FloatOf(lib->LastWrite(11, "VolumeScalarControl", Channel(-1))), 0.0f);
        Write(5, true); // another type: nothing
        QCOMPARE(FloatOf(lib->LastWrite(11, "VolumeScalarControl", Channel(-1))), 0.0f);

        const QList<QPair<float, int>> bands{{2.5f, 3}, {-2.5f, -3}, {2.4f, 2}, {-0.4f, 0}};
        for (const auto& [gain, written] : bands) {
            Write(12, gain);
            QCOMPARE(IntOf(lib->LastWrite(10, "EQ_Slider1")), written);
        }
        Write(21, 4); // an int is not a band value
        QVERIFY(lib->LastWrite(10, "EQ_Slider10").isNull());
        lib->Set(10, "EQ_Slider10", "-6");
        QCOMPARE(Read(21), QVariant(-6.0f));

        Write(79, 65560);
        QCOMPARE(lib->LastWrite(10, "DevBitDepthControl"), QByteArray("\x18\x00", 2));
        QCOMPARE(Read(79), QVariant(24));
        Write(136, 32);
        QCOMPARE(Read(136), QVariant(32));

        Write(1, true);
        QCOMPARE(IntOf(lib->LastWrite(10, "MuteControl")), 1);
        QCOMPARE(Read(1), QVariant(true));
        lib->Set(10, "MuteControl", "2");
        QCOMPARE(Read(1), QVariant(false));

        Write(90, 400);
        QCOMPARE(Read(90), QVariant(400));
        lib->Remove(10, "VIRTUALBASS_CutOffFrequency");
        QCOMPARE(Read(90), QVariant(250));

        // Capabilities come from the descriptor and never reach the library.
        QCOMPARE(Read(10), QVariant(true));
        Write(10, false);
        QCOMPARE(Read(10), QVariant(true));
        QVERIFY(!lib->Calls().contains("PropertyControl 10 write EQ_enable"));
    }

    void gates()
    {
        Bind(kBeta); // no "main_volume" capability
        Write(2, 30);
        QVERIFY(lib->LastWrite(40, "VolumeScalarControl", Channel(-1)).isNull());
        Unbind(Driver());
        Bind(kAlpha);
        Write(2, 30);
        QCOMPARE(FloatOf(lib->LastWrite(10, "VolumeScalarControl", Channel(-1))), 0.3f);

        // Left and right need their capability and at least two channels.
        Write(7, 20);
        QVERIFY(lib->LastWrite(10, "VolumeScalarControl", Channel(0)).isNull());
        lib->Set(10, "GetVolumeChannelCount", "1");
        Write(7, 20);
        QVERIFY(lib->LastWrite(10, "VolumeScalarControl", Channel(0)).isNull());
        lib->Set(10, "GetVolumeChannelCount", "2");
        lib->ClearCalls();
        Write(7, true); // the type test comes before the channel count
        QVERIFY(!lib->Calls().contains("PropertyControl 10 read GetVolumeChannelCount"));
        Write(7, 20);
        Write(9, 80);
        QCOMPARE(FloatOf(lib->LastWrite(10, "VolumeScalarControl", Channel(0))), 0.2f);
        QCOMPARE(FloatOf(lib->LastWrite(10, "VolumeScalarControl", Channel(1))), 0.8f);
        QCOMPARE(Read(7), QVariant(20));
        QCOMPARE(Read(9), QVariant(80));
    }

    void monitor()
    {
        Bind(kAlpha);
        Write(115, 40);
        QCOMPARE(Read(117), QVariant(40));
        Write(117, 60);
        QCOMPARE(Read(115), QVariant(60));
        QVERIFY(lib->LastWrite(20, "AAVolumeScalarControl", Channel(1)).isNull());

        QCOMPARE(Read(114), QVariant(false)); // unreadable counts as muted
        lib->Set(20, "AAMuteControl", "0");
        QCOMPARE(Read(114), QVariant(true));
        lib->Set(20, "AAMuteControl", "2");
        QCOMPARE(Read(114), QVariant(false));
        Write(114, true);
        QCOMPARE(IntOf(lib->LastWrite(20, "AAMuteControl")), 0);
        Write(114, false);
        QCOMPARE(IntOf(lib->LastWrite(20, "AAMuteControl")), 1);
    }

    void formatSupport_data()
    {
        QTest::addColumn<unsigned>("chip");
        QTest::addColumn<int>("rateBase"); // id of the 44.1 kHz flag
        QTest::newRow("playback") << 10u << 68;
        QTest::newRow("microphone") << 20u << 125;
    }

    void formatSupport()
    {
        QFETCH(unsigned, chip);
        QFETCH(int, rateBase);
        Bind(kAlpha);
        lib->Set(chip, "DevChannelNumControl", "2");
        lib->Set(chip, "DevBitDepthControl", "24");
        lib->Set(chip, "DevSampleRateControl", "48000");
        lib->Set(chip, "IsSupportFormat", "1", Format(2, 24, 48000));
        lib->Set(chip, "IsSupportFormat", "1", Format(2, 24, 96000));
        lib->Set(chip, "IsSupportFormat", "1", Format(2, 16, 48000));
        lib->Set(chip, "IsSupportFormat", "0", Format(2, 32, 48000));
        const QList<bool> rates{false, true, false, true, false, false};
        for (int i = 0; i < 6; ++i)
            QCOMPARE(Read(rateBase + i), QVariant(rates[i]));
        const QList<bool> depths{true, true, false};
        for (int i = 0; i < 3; ++i)
            QCOMPARE(Read(rateBase + 8 + i), QVariant(depths[i]));
        QCOMPARE(Read(rateBase + 6), QVariant(48000));
        QCOMPARE(Read(rateBase + 11), QVariant(24));

        lib->Remove(chip, "DevBitDepthControl");
        for (int i = 0; i < 6; ++i)
            QCOMPARE(Read(rateBase + i), QVariant(false));
        QCOMPARE(Read(rateBase + 8), QVariant(true));
        lib->Remove(chip, "DevSampleRateControl");
        for (int i = 0; i < 3; ++i)
            QCOMPARE(Read(rateBase + 8 + i), QVariant(false));
    }

    void profileLoad()
    {
        Bind(kAlpha);
        const QJsonObject profile{{"Volume_main_render", 10},
                                  {"Volume_main_capture", 10},
                                  {"Volume_chat_render", 30},
                                  {"EQ_enable", false},
                                  {"EQ2", 3.0},
                                  {"Surround_open", true}};
        QVERIFY(Driver()->ApplyParams(profile, kAlpha));
        QVERIFY(lib->LastWrite(10, "VolumeScalarControl", Channel(-1)).isNull());
        QVERIFY(lib->LastWrite(20, "VolumeScalarControl", Channel(-1)).isNull());
        QCOMPARE(FloatOf(lib->LastWrite(11, "VolumeScalarControl", Channel(-1))), 0.3f);
        QCOMPARE(IntOf(lib->LastWrite(10, "EQ_Slider2")), 3);
        QCOMPARE(lib->Get(10, "Enable_CONLAB_HPSPK_LFX"), QString("1"));
        QCOMPARE(hub->Param(10)->Value(), QVariant(true));
        QVERIFY(Driver()->IsDeviceConnected(kAlpha)); // bound before, bound after
    }

    void hubAndStoreMeet()
    {
        Bind(kAlpha);
        UiProbe mute(hub, 111);
        hub->SetValue(111, true);
        QCOMPARE(lib->Get(20, "MuteControl"), QString("1"));
        mute.Clear();
        lib->Set(20, "MuteControl", "0");
        lib->Fire(0, 0, 0, 0x80);
        QTRY_COMPARE(mute.values, QVariantList{false});
        QCOMPARE(hub->Param(111)->Value(), QVariant(false));
        // A disconnection clears the hub's values.
        Driver()->DisconnectDevice(kAlpha);
        QVERIFY(hub->Param(111)->Value().isNull());
    }

    void cleanupTestCase()
    {
        Unbind(Driver());
        platform::AudioEndpointBackend::SetInstanceForTests(nullptr);
    }
};

QTEST_MAIN(TestCMediaParams)
#include "tst_cmedia_params.moc"
