#include "app/simulate/SimulatedDevices.h"

#include "app/simulate/PlugControl.h"

#include "Auth.h"
#include "CMediaSDK/ConfLib.h"
#include "DeviceConnecter/HIDMgr.h"
#include "JMSDK/MouseFlashData.h"
#include "JMSDK/MouseLibrary.h"
#include "SimReceiver.h"
#include "SimResources.h"
#include "SimUpdateModel.h"
#include "THXSDK/ThxPropertiesClient.h"
#include "audio/AudioDriver_CMedia.h"
#include "common/Log.h"
#include "common/ProcessPaths.h"
#include "common/StoredSettings.h"
#include "common/UnsavedUserData.h"
#include "device/ConstantTables.h"
#include "platform/InMemoryAudioBackend.h"
#include "platform/OwnFolders.h"
#include "registry/DeviceMgr.h"
#include "shell/Updater.h"
#include "simheadset/SimHeadset.h"
#include "simled/SimLed.h"
#include "standins/cmconflib/SimConfLibControl.h"
#include "standins/jlsdk/SimJlControl.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMetaObject>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {
constexpr int kMouseReceiverPid = 0x4142;
const char* const kMousePath = "simulated/receiver/mouse";
// In a data folder refused to the program the simulated devices' memory is neither read nor
// written: held for the run only.
QString MemoryRefusal()
{
    return g_settings ? platform::KeptFolderRefusal(QFileInfo(g_settings->fileName()).absolutePath()) : QString();
}

// What the system and real devices keep between runs of the program, which the simulated ones
// would forget: endpoint volumes and mutes, the mouse's long-distance mode, a headset's firmware
// after an upgrade. An INI file beside the settings file; none without settings (tests).
StoredSettings* Memory()
{
    static QPointer<StoredSettings> memory;
    if (!memory && g_settings && QCoreApplication::instance()) {
        const QString path = QFileInfo(g_settings->fileName()).absolutePath()
                             + QStringLiteral("/simulated-devices.ini");
        if (const QString refused = MemoryRefusal(); !refused.isEmpty())
            memory = StoredSettings::Open(path, QByteArray(), SettingsRefusal{refused, {}, true}).release();
        else
            memory = OpenSimulatedMemory(path);
        memory->setParent(QCoreApplication::instance());
    }
    return memory.data();
}

QVariant Remembered(const QString& key, const QVariant& fallback)
{
    StoredSettings* memory = Memory();
    return memory ? memory->value(key, fallback) : fallback;
}

void Remember(const QString& key, const QVariant& value)
{
    if (StoredSettings* memory = Memory())
        memory->setValue(key, value);
}

// A volume as a scalar from 0 to 1; anything else in the file is left for the fallback.
float RememberedLevel(const QString& key, float fallback)
{
    bool ok = false;
    const float level = Remembered(key, fallback).toFloat(&ok);
    return ok && level >= 0.0f && level <= 1.0f ? level : fallback;
}

// Run when the program ends (and by tests): each part adds what it holds.
std::vector<std::function<void()>>& Rememberers()
{
    static std::vector<std::function<void()>> all;
    return all;
}

// A whole number from lo to hi; anything else in the file is left for the fallback.
int RememberedInt(const QString& key, int fallback, int lo, int hi)
{
    bool ok = false;
    const int value = Remembered(key, fallback).toInt(&ok);
    return ok && value >= lo && value <= hi ? value : fallback;
}

// The light bar keeps its lighting while it is off the program, as the real one does: it starts
// with what the last run left it holding, and what it holds is kept when the program ends.
void RememberLightBar(const std::shared_ptr<simled::SimVintrel>& bar)
{
    const QString prefix = QStringLiteral("light/vintrel/");
    simled::LightState s = bar->State();
    s.on = Remembered(prefix + QStringLiteral("on"), s.on).toBool();
    s.modeCode = RememberedInt(prefix + QStringLiteral("code"), s.modeCode, 0, 20);
    s.speed = RememberedInt(prefix + QStringLiteral("speed"), s.speed, 1, 10);
    s.bright = RememberedInt(prefix + QStringLiteral("bright"), s.bright, 1, 10);
    s.rgb = RememberedInt(prefix + QStringLiteral("color"), s.rgb, 0, 0xFFFFFF);
    bar->SetState(s);
    Rememberers().push_back([weak = std::weak_ptr<simled::SimVintrel>(bar), prefix] {
        const std::shared_ptr<simled::SimVintrel> kept = weak.lock();
        if (!kept)
            return;
        const simled::LightState now = kept->State();
        Remember(prefix + QStringLiteral("on"), now.on);
        Remember(prefix + QStringLiteral("code"), now.modeCode);
        Remember(prefix + QStringLiteral("speed"), now.speed);
        Remember(prefix + QStringLiteral("bright"), now.bright);
        Remember(prefix + QStringLiteral("color"), now.rgb);
    });
}

// A sanitizer build on a loaded machine takes seconds to bring the RPC libraries up.
constexpr int kThxServiceStartWaitMs = 15000;

// The settings block of a mouse out of its box: the five buttons at their own clicks, 1000 Hz,
// five DPI levels from 400 to 6400 with 800 in force (the model's 50-DPI steps), 1 mm lift-off,
// high-performance sensor, sleep after 5 minutes.
std::vector<uint8_t> SimulatedMouseFactoryBlock()
{
    std::vector<uint8_t> block(sizeof(MouseFlashDataMap), 0);
    block[0] = 1;  // report rate code of 1000 Hz
    block[1] = 5;  // DPI levels in use
    block[2] = 1;  // the current level
    block[5] = 1;  // lift-off distance 1 mm
    block[8] = 30; // sleep time in 10 s
    block[13] = 3; // peak-performance time in 10 s
    block[14] = 1; // high-performance sensor mode
    const float one = 1.0f;
    for (int offset = 20; offset <= 32; offset += 4)
        std::memcpy(block.data() + offset, &one, sizeof one); // sensitivities
    struct Level {
        int dpi;
        uint8_t red, green, blue;
    };
    static const Level kLevels[5]
        = {{400, 255, 0, 0}, {800, 0, 255, 0}, {1600, 0, 0, 255}, {3200, 255, 255, 0}, {6400, 255, 0, 255}};
    for (int i = 0; i < 5; ++i) {
        uint8_t* entry = block.data() + 48 + 6 * i;
        entry[0] = entry[1] = static_cast<uint8_t>(kLevels[i].dpi / 50 - 1);
        entry[3] = kLevels[i].red;
        entry[4] = kLevels[i].green;
        entry[5] = kLevels[i].blue;
    }
    for (int button = 0; button < 5; ++button) {
        uint8_t* function = block.data() + 107 + 3 * button;
        function[0] = 1; // a mouse click of the button's own kind
        function[1] = static_cast<uint8_t>(1 << button);
    }
    return block;
}

// The mouse lives inside the stand-in mouse library of the program folder; its control entry
// points put one there behind its receiver. False when the library is not the stand-in; else
// `setOnline` takes the mouse off the air and back (its receiver unplugged and plugged again).
bool AddSimulatedMouse(std::function<void(bool)>* setOnline)
{
    QLibrary lib(MouseLibrary::Path());
    if (!lib.load()) {
        qWarning("ARVELO_SIMULATE: no mouse library in the program folder (%s); no simulated mouse",
                 qPrintable(lib.errorString()));
        return false;
    }
    using AddMouse = void (*)(const char*, unsigned, unsigned);
    using SetIdentity = void (*)(const char*, uint8_t, uint8_t);
    using SetBattery = void (*)(const char*, uint8_t, uint8_t);
    using SetFactoryBlock = void (*)(const char*, const uint8_t*, int);
    using SetOnline = void (*)(const char*, int);
    const auto add = reinterpret_cast<AddMouse>(lib.resolve("HIDUsbSim_AddMouse"));
    const auto online = reinterpret_cast<SetOnline>(lib.resolve("HIDUsbSim_SetOnline"));
    const auto identity = reinterpret_cast<SetIdentity>(lib.resolve("HIDUsbSim_SetIdentity"));
    const auto battery = reinterpret_cast<SetBattery>(lib.resolve("HIDUsbSim_SetBattery"));
    const auto factory = reinterpret_cast<SetFactoryBlock>(lib.resolve("HIDUsbSim_SetFactoryBlock"));
    if (!add || !identity || !battery || !factory || !online) {
        qWarning("ARVELO_SIMULATE: the mouse library is not the stand-in; no simulated mouse");
        return false;
    }
    // Kept loaded: the program loads the same library for the mouse and must find it there.
    add(kMousePath, static_cast<unsigned>(simheadset::VendorId()), kMouseReceiverPid);
    identity(kMousePath, 1, 3);
    battery(kMousePath, 64, 0);
    const std::vector<uint8_t> block = SimulatedMouseFactoryBlock();
    factory(kMousePath, block.data(), static_cast<int>(block.size()));
    *setOnline = [online](bool on) { online(kMousePath, on ? 1 : 0); };
    // The long-distance mode lives in the mouse, not in its settings block.
    using SetLongRange = bool (*)(const char*, bool);
    using GetLongRange = bool (*)(const char*, unsigned char*);
    const auto setLongRange = reinterpret_cast<SetLongRange>(lib.resolve("UsbMouseC_SetLongRangeMode"));
    const auto getLongRange = reinterpret_cast<GetLongRange>(lib.resolve("UsbMouseC_GetLongRangeMode"));
    if (setLongRange && getLongRange) {
        setLongRange(kMousePath, Remembered(QStringLiteral("mouse/long_distance"), false).toBool());
        Rememberers().push_back([getLongRange] {
            unsigned char mode = 0;
            if (getLongRange(kMousePath, &mode))
                Remember(QStringLiteral("mouse/long_distance"), mode != 0);
        });
    }
    return true;
}

// The Strelvo in disk mode, as the JL library's stand-in in the program folder sees it: asked
// into upgrade mode, the device leaves USB as a HID device and comes back as a removable drive
// of the chip; once an image has been written it restarts, back as a HID device with the firmware
// it took when that was the image the simulated server offers. A write takes a few seconds, as a
// real one does. Pulled out and plugged in by hand, the device is out of disk mode and shows what
// it holds: pulled out while it is written, it keeps its old firmware and the write fails;
// pulled out while it restarts, it stays out. A firmware it took is remembered for the next run.
class SimulatedDiskMode : public QObject {
public:
    SimulatedDiskMode(std::shared_ptr<simhid::SimHidBackend> backend, std::shared_ptr<simheadset::SimHeadset> headset,
                      const QString& deviceId, QObject* parent)
        : QObject(parent)
        , m_backend(std::move(backend))
        , m_headset(std::move(headset))
        , m_deviceId(deviceId)
    {
        // A headset upgraded in an earlier run starts with the firmware it took then.
        const QStringList v = Remembered(FirmwareKey(), QString()).toString().split(QLatin1Char('.'));
        if (v.size() == 3)
            m_headset->SetDongleFirmware(v[0].toInt(), v[1].toInt(), v[2].toInt());
        m_library.setFileName(DeviceMgr::ProgramFolder() + QStringLiteral("/JLSDK/jl_firmware_upgrade_x64.dll"));
        if (!m_library.load()) {
            qWarning("ARVELO_SIMULATE: no JL library in the program folder (%s); no disk mode",
                     qPrintable(m_library.errorString()));
            return;
        }
        const auto chip = reinterpret_cast<JlSimSetChipName>(m_library.resolve("jlsim_set_chip_name"));
        m_addDrive = reinterpret_cast<JlSimAddDrive>(m_library.resolve("jlsim_add_drive"));
        m_removeDrive = reinterpret_cast<JlSimRemoveDrive>(m_library.resolve("jlsim_remove_drive"));
        m_setObserver = reinterpret_cast<JlSimSetWriteObserver>(m_library.resolve("jlsim_set_write_observer"));
        const auto delay = reinterpret_cast<JlSimSetProgressDelayMs>(m_library.resolve("jlsim_set_progress_delay_ms"));
        if (!chip || !m_addDrive || !m_removeDrive || !m_setObserver || !delay) {
            qWarning("ARVELO_SIMULATE: the JL library is not the stand-in; no disk mode");
            m_addDrive = nullptr;
            return;
        }
        // Kept loaded: the upgrade loads the same library and must find the drive there.
        chip("AC7006");
        delay(kWriteStepMs);
        {
            std::lock_guard lock(WriteMutex());
            Current() = this;
        }
        m_setObserver(&SimulatedDiskMode::OnWrite, nullptr);
        m_headset->SetUpgradeModeObserver(
            [this] { QMetaObject::invokeMethod(this, &SimulatedDiskMode::EnterDiskMode, Qt::QueuedConnection); });
    }
    ~SimulatedDiskMode() override
    {
        m_headset->SetUpgradeModeObserver({});
        // The library may be gone by now (the program's end): a write that ends after this tells no one.
        std::lock_guard lock(WriteMutex());
        if (Current() == this)
            Current() = nullptr;
    }

    // The hot-plug control took the device away or gave it back: a drive goes with the device, and
    // a restart under way no longer brings it back.
    void FollowHotPlug()
    {
        m_restarting = false;
        if (!m_inDiskMode)
            return;
        m_inDiskMode = false;
        m_removeDrive(kLetter);
        m_headset->LeaveUpgradeMode();
    }

private:
    // The receiver's drive: the simulated Strelvo is reached through its receiver only.
    static constexpr char kLetter = 'E';
    // Each tenth of a write: about 3 s in all.
    static constexpr int kWriteStepMs = 250;

    QString FirmwareKey() const { return QStringLiteral("firmware/%1/dongle").arg(m_deviceId); }

    void EnterDiskMode()
    {
        if (!m_addDrive || m_inDiskMode || !m_headset->IsPlugged())
            return;
        m_inDiskMode = true;
        m_backend->Unplug(m_headset);
        DeviceMgr::Instance()->ScanDevices();
        m_addDrive(kLetter, "AC7006 UPGRADE DISK", "4082", "35DE");
    }

    static std::mutex& WriteMutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static SimulatedDiskMode*& Current()
    {
        static SimulatedDiskMode* current = nullptr;
        return current;
    }

    // On the thread that wrote the image.
    static void OnWrite(void*, char letter, const std::uint8_t* image, int size)
    {
        const QByteArray bytes(reinterpret_cast<const char*>(image), size);
        std::lock_guard lock(WriteMutex());
        if (SimulatedDiskMode* self = Current())
            QMetaObject::invokeMethod(
                self, [self, letter, bytes] { self->Restart(letter, bytes); }, Qt::QueuedConnection);
    }

    void Restart(char letter, const QByteArray& image)
    {
        if (!m_inDiskMode || letter != kLetter)
            return;
        m_inDiskMode = false;
        m_removeDrive(kLetter);
        m_headset->LeaveUpgradeMode();
        if (image.mid(kJlUfwHeaderSize) == simresources::FirmwareImage(m_deviceId, QStringLiteral("dongle"))) {
            const auto& v = simresources::kOfferedDongleVersion;
            m_headset->SetDongleFirmware(v[0], v[1], v[2]);
            Remember(FirmwareKey(), QStringLiteral("%1.%2.%3").arg(v[0]).arg(v[1]).arg(v[2]));
            RememberSimulatedState();
        }
        m_restarting = true;
        QTimer::singleShot(1000, this, [this] {
            if (!std::exchange(m_restarting, false))
                return;
            m_backend->Plug(m_headset);
            DeviceMgr::Instance()->ScanDevices();
        });
    }

    std::shared_ptr<simhid::SimHidBackend> m_backend;
    std::shared_ptr<simheadset::SimHeadset> m_headset;
    QString m_deviceId;
    QLibrary m_library;
    JlSimAddDrive m_addDrive = nullptr;
    JlSimRemoveDrive m_removeDrive = nullptr;
    JlSimSetWriteObserver m_setObserver = nullptr;
    bool m_inDiskMode = false;
    bool m_restarting = false;
};

// The simulated audio devices: their system endpoints, chip endpoints and THX service.
// `chat`: a second playback endpoint for game chat, as the descriptor's "chat_volume" promises.
struct AudioDevice {
    int pid;
    const char* name;
    bool thx;
    bool microphone;
    bool chat;
};
constexpr AudioDevice kAudioDevices[] = {
    {0x4061, "ARVELO Brenlow THX", true, true, true}, {0x4082, "ARVELO Strelvo", false, true, true},
    {0x40A1, "ARVELO Moravin", false, true, false},   {0x4101, "ARVELO Corvith Dock", false, true, false},
    {0x40B1, "ARVELO Vintrel", false, false, false},
};

QString UsbPath(int pid)
{
    return QStringLiteral("USB\\VID_%1&PID_%2&MI_00\\7&1B2C&0&0000")
        .arg(simheadset::VendorId(), 4, 16, QLatin1Char('0'))
        .arg(pid, 4, 16, QLatin1Char('0'))
        .toUpper();
}

// The system's endpoints of the simulated devices, so their volume and mute are held; the real
// sound server is left alone (its endpoints are not these devices).
void AddSystemEndpoints()
{
    using platform::AudioFlow;
    using platform::AudioPropValue;
    // Lives as long as the process: drivers hold its endpoints until their own destruction.
    auto* backend = new platform::InMemoryAudioBackend;
    enum Kind { Main, Chat, Microphone };
    for (const AudioDevice& d : kAudioDevices) {
        for (Kind kind : {Main, Chat, Microphone}) {
            if ((kind == Microphone && !d.microphone) || (kind == Chat && !d.chat))
                continue;
            const AudioFlow flow = kind == Microphone ? AudioFlow::Capture : AudioFlow::Render;
            platform::InMemoryAudioBackend::Endpoint e;
            e.flow = flow;
            e.id = QStringLiteral("simulated-%1-%2")
                       .arg(d.pid, 4, 16)
                       .arg(kind == Main   ? "out"
                            : kind == Chat ? "chat"
                                           : "in");
            e.volume = RememberedLevel(QStringLiteral("system/%1/volume").arg(e.id), kind == Main   ? 0.6f
                                                                                     : kind == Chat ? 0.5f
                                                                                                    : 0.8f);
            e.muted = Remembered(QStringLiteral("system/%1/muted").arg(e.id), false).toBool();
            // The system tells the chat endpoint apart by "Chat" in its description.
            const QString name = QString::fromLatin1(d.name) + (kind == Chat ? QStringLiteral(" Chat") : QString());
            e.properties.append({platform::audiokey::kDeviceDesc, AudioPropValue::FromText(name)});
            e.properties.append(
                {platform::audiokey::kFriendlyName, AudioPropValue::FromText((kind == Microphone ? "Microphone ("
                                                                              : kind == Chat     ? "Headset Earphone ("
                                                                                                 : "Speakers (")
                                                                             + name + ")")});
            e.properties.append(
                {platform::audiokey::kFormFactor, AudioPropValue::FromUInt(platform::kFormFactorHeadset)});
            e.properties.append(
                {QStringLiteral("{00000000-0000-0000-0000-000000000001},1"), AudioPropValue::FromText(UsbPath(d.pid))});
            backend->AddEndpoint(e);
            Rememberers().push_back([backend, id = e.id] {
                Remember(QStringLiteral("system/%1/volume").arg(id), backend->Volume(id));
                Remember(QStringLiteral("system/%1/muted").arg(id), backend->Muted(id));
            });
        }
    }
    platform::AudioEndpointBackend::SetInstanceForTests(backend);
}

// The chip endpoints of the C-Media devices in the stand-in chip library of the program folder,
// with their volume and mute. False when the library is not the stand-in.
bool AddChipEndpoints()
{
    QLibrary lib(ConfLibPath());
    if (!lib.load()) {
        qWarning("ARVELO_SIMULATE: no chip library in the program folder (%s); the C-Media views stay closed",
                 qPrintable(lib.errorString()));
        return false;
    }
    const auto add = reinterpret_cast<SimConfLibAddDeviceFn>(lib.resolve("SimConfLib_AddDevice"));
    const auto set = reinterpret_cast<SimConfLibSetPropertyFn>(lib.resolve("SimConfLib_SetProperty"));
    if (!add || !set) {
        qWarning("ARVELO_SIMULATE: the chip library is not the stand-in; the C-Media views stay closed");
        return false;
    }
    struct Value {
        const char16_t* name;
        const char16_t* text;
    };
    // Effects on and off, levels and a format, as a configured device answers them.
    static const Value kRender[] = {
        {u"MuteControl", u"0"},
        {u"GetVolumeChannelCount", u"2"},
        {u"Enable_ADAPTIVEVOLUME_GFX", u"1"},
        {u"ADAPTIVEVOLUME_LEVEL", u"40"},
        {u"ADAPTIVEVOLUME_MODE", u"0"},
        {u"Enable_VIRTUALBASS_LFX", u"1"},
        {u"VIRTUALBASS_Level", u"6"},
        {u"VIRTUALBASS_CutOffFrequency", u"200"},
        {u"Enable_VOICECLARITY_LFX", u"0"},
        {u"VOICECLARITY_LEVEL", u"5"},
        {u"VOICECLARITY_NOISESUPP_LEVEL", u"10"},
        {u"Enable_EQ_GFX", u"1"},
        {u"EQ_Slider1", u"3"},
        {u"EQ_Slider2", u"2"},
        {u"EQ_Slider3", u"0"},
        {u"EQ_Slider4", u"-1"},
        {u"EQ_Slider5", u"0"},
        {u"EQ_Slider6", u"1"},
        {u"EQ_Slider7", u"2"},
        {u"EQ_Slider8", u"0"},
        {u"EQ_Slider9", u"-2"},
        {u"EQ_Slider10", u"0"},
        {u"DevChannelNumControl", u"2"},
        {u"DevSampleRateControl", u"48000"},
        {u"DevBitDepthControl", u"16"},
        {u"Enable_AUDIOBRILLIANT_LFX", u"0"},
        {u"AUDIOBRILLIANT_LEVEL", u"5"},
        {u"Enable_RFX_GFX", u"0"},
        {u"RFX_ENVIRONMENT", u"0"},
        {u"RFX_ROOMSIZE", u"50"},
        {u"Enable_CONLAB_HPSPK_LFX", u"1"},
        {u"CONLAB_HPSPK_MODE", u"0"},
        {u"CONLAB_HPSPK_ROOMSIZE", u"50"},
        {u"Enable_Channel_COPY_LFX", u"0"},
        {u"AI_Playback_NR_Enable", u"0"},
    };
    static const Value kCapture[] = {
        {u"MuteControl", u"0"},          {u"AGCControl", u"0"},
        {u"AAMuteControl", u"1"},        {u"Enable_NOISEREDUCTION_LFX", u"1"},
        {u"AI_NR_Enable", u"0"},         {u"Enable_MICECHO", u"0"},
        {u"DevChannelNumControl", u"1"}, {u"DevSampleRateControl", u"48000"},
        {u"DevBitDepthControl", u"16"},  {u"Enable_MAGICVOICE", u"0"},
        {u"MagicVoice_Selection", u"0"}, {u"MICECHO_Level", u"5"},
    };
    const auto get = reinterpret_cast<SimConfLibGetPropertyFn>(lib.resolve("SimConfLib_GetProperty"));
    // A level or switch the user changes comes back as the device kept it; all channels when
    // `channel` is none.
    const auto keep = [&](std::uint32_t endpoint, const QString& prefix, const char16_t* name,
                          std::optional<std::int32_t> channel) {
        const QString key = prefix + QString::fromUtf16(name)
                            + (channel ? QStringLiteral("/%1").arg(*channel) : QString());
        const std::int32_t selector = channel.value_or(0);
        const void* param = channel ? &selector : nullptr;
        const std::int32_t paramLen = channel ? static_cast<std::int32_t>(sizeof selector) : 0;
        // Only a level from 0 to 1 or a switch of 0 or 1 goes to the library.
        const QVariant stored = Remembered(key, QVariant());
        bool ok = false;
        const double value = stored.toString().toDouble(&ok);
        const bool isSwitch = !channel;
        if (ok && value >= 0 && value <= 1 && (!isSwitch || value == 0 || value == 1))
            set(endpoint, name, param, paramLen, stored.toString().toStdU16String().c_str());
        if (!get)
            return;
        Rememberers().push_back([get, endpoint, key, name, channel] {
            char16_t text[64] = {};
            const std::int32_t selector = channel.value_or(0);
            if (get(endpoint, name, channel ? &selector : nullptr,
                    channel ? static_cast<std::int32_t>(sizeof selector) : 0, text, 64))
                Remember(key, QString::fromUtf16(text));
        });
    };
    // Kept loaded: the driver loads the same library and must find the endpoints there.
    std::uint32_t number = 10;
    for (const AudioDevice& d : kAudioDevices) {
        if (d.thx)
            continue;
        const std::u16string id = UsbPath(d.pid).toLower().toStdU16String();
        const auto endpoint = [&](std::int32_t flow, std::uint32_t type, const char16_t* scalarName,
                                  const char16_t* volume, const auto& values) {
            add(flow, ConfLibDevice{number, type, 0, 1}, id.c_str());
            for (const Value& v : values)
                set(number, v.name, nullptr, 0, v.text);
            for (const std::int32_t channel : {-1, 0, 1}) // all channels, left, right
                set(number, scalarName, &channel, sizeof channel, volume);
            // The formats the endpoint plays or records, at its channel count and bit depth.
            const std::uint16_t channels = flow == kConfLibFlowRender ? 2 : 1;
            for (const std::uint16_t bits : {16, 24}) {
                for (const std::uint32_t rate : {44100u, 48000u, 96000u}) {
                    const CMediaFormatQuery query{channels, bits, rate};
                    set(number, u"IsSupportFormat", &query, sizeof query, u"1");
                }
            }
            const QString prefix
                = QStringLiteral("chip/%1-%2-%3/").arg(d.pid, 4, 16, QLatin1Char('0')).arg(flow).arg(type);
            for (const std::int32_t channel : {-1, 0, 1})
                keep(number, prefix, scalarName, channel);
            keep(number, prefix, u"MuteControl", std::nullopt);
            ++number;
        };
        endpoint(kConfLibFlowRender, 1, u"VolumeScalarControl", u"0.6", kRender);
        if (d.chat) // the second playback endpoint of the same device, of another kind than the main one
            endpoint(kConfLibFlowRender, 3, u"VolumeScalarControl", u"0.5", kRender);
        if (d.microphone) {
            endpoint(kConfLibFlowCapture, 2, u"VolumeScalarControl", u"0.8", kCapture);
            // The monitor volume of the same microphone endpoint.
            for (const std::int32_t channel : {-1, 0, 1})
                set(number - 1, u"AAVolumeScalarControl", &channel, sizeof channel, u"0.3");
            const QString prefix
                = QStringLiteral("chip/%1-%2-2/").arg(d.pid, 4, 16, QLatin1Char('0')).arg(kConfLibFlowCapture);
            for (const std::int32_t channel : {-1, 0, 1})
                keep(number - 1, prefix, u"AAVolumeScalarControl", channel);
            keep(number - 1, prefix, u"AAMuteControl", std::nullopt);
        }
    }
    return true;
}

// The THX headset's service stand-in, a process of its own as the real service is, on its socket
// under a program-data folder of the run's own. It ends with the program: terminated when the
// event loop ends, and sent SIGTERM by the system should the program die first.
class SimulatedThxService : public QObject {
public:
    explicit SimulatedThxService(QObject* parent) : QObject(parent)
    {
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &SimulatedThxService::Stop);
    }
    ~SimulatedThxService() override { Stop(); }

    // Starts the process; it announces itself once the socket takes calls (WaitUntilListening).
    bool Start()
    {
        if (qEnvironmentVariableIsEmpty("ARVELO_PROGRAM_DATA")) {
            if (!m_programData.isValid()) {
                qWarning("ARVELO_SIMULATE: no folder for the THX service stand-in's socket (%s)",
                         qPrintable(m_programData.errorString()));
                return false;
            }
            qputenv("ARVELO_PROGRAM_DATA", QFile::encodeName(m_programData.path()));
        }
        m_socketPath = ThxPropertiesClient::SocketPath(GetProgramDataFolder(), "ARVELO_BRENLOWTHX");
        m_process.setProgram(DeviceMgr::ProgramFolder() + QStringLiteral("/") + QLatin1String(kServiceProgram));
        QStringList arguments{QStringLiteral("--socket"), m_socketPath};
        // What the real service keeps across runs, the stand-in keeps beside the settings; in a
        // data folder refused to the program it keeps nothing.
        const QString settingsFolder = g_settings ? QFileInfo(g_settings->fileName()).absolutePath() : QString();
        if (!settingsFolder.isEmpty() && platform::KeptFolderRefusal(settingsFolder).isEmpty())
            arguments << QStringLiteral("--store") << settingsFolder + QStringLiteral("/simulated-thx-service.store");
        m_process.setArguments(arguments);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel); // its complaints reach our log
        const pid_t parent = ::getpid();
        // In the child before it runs the stand-in: it is told when we go, however we go. A parent
        // gone before the request took is seen by its pid.
        m_process.setChildProcessModifier([parent] {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent)
                ::_exit(1);
        });
        m_process.start(QIODevice::ReadOnly);
        return true;
    }

    // Blocks until the stand-in listens or `timeoutMs` has passed (no event loop runs meanwhile);
    // false with a log line when it did not start.
    bool WaitUntilListening(int timeoutMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        if (!m_process.waitForStarted(static_cast<int>(deadline.remainingTime()))) {
            Fail(m_process.errorString());
            return false;
        }
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
                Fail(m_process.state() == QProcess::Running
                         ? QStringLiteral("no answer within %1 ms").arg(timeoutMs)
                         : QStringLiteral("it ended with %1").arg(m_process.exitCode()));
                return false;
            }
        }
        const QByteArray line = m_process.readLine().trimmed();
        if (line != "LISTENING " + QFile::encodeName(m_socketPath)) {
            Fail(QStringLiteral("it said \"%1\"").arg(QString::fromLocal8Bit(line)));
            return false;
        }
        return true;
    }

private:
    static constexpr char kServiceProgram[] = "thxstandin-service";
    static constexpr int kStopWaitMs = 3000;

    void Fail(const QString& why)
    {
        qWarning("ARVELO_SIMULATE: the THX service stand-in %s did not start on %s: %s; the THX view stays closed",
                 qPrintable(m_process.program()), qPrintable(m_socketPath), qPrintable(why));
        Stop();
    }

    // Its socket goes with it; the folder the socket was in goes after (members go in reverse).
    void Stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(kStopWaitMs)) {
            qWarning("ARVELO_SIMULATE: the THX service stand-in did not end within %d ms; killed", kStopWaitMs);
            m_process.kill();
            m_process.waitForFinished(kStopWaitMs);
        }
    }

    QTemporaryDir m_programData;
    QString m_socketPath;
    QProcess m_process;
};

// The receiver the headset with its dock sits behind, as the receiver library sees it: listed under
// the dock's own interface path, with the dock (channel 3) behind it, both taking the images the
// simulated server offers. After an image has gone in and the part has restarted, the headset
// reports the new version: it reconnects as a restarted device does.
class SimulatedReceiverLink : public QObject {
public:
    SimulatedReceiverLink(std::shared_ptr<simhid::SimHidBackend> backend,
                          std::shared_ptr<simheadset::SimHeadset> headset, int pid, const QString& deviceId,
                          QObject* parent)
        : QObject(parent)
        , m_backend(std::move(backend))
        , m_headset(std::move(headset))
        , m_sim(radiolink::CurrentAuthConfig())
        , m_model(m_sim)
        , m_deviceId(deviceId)
    {
        // A headset upgraded in an earlier run starts with the firmware it took then.
        for (const bool dongle : {false, true}) {
            const QStringList v = Remembered(FirmwareKey(dongle), QString()).toString().split(QLatin1Char('.'));
            if (v.size() != 3)
                continue;
            if (dongle)
                m_headset->SetDongleFirmware(v[0].toInt(), v[1].toInt(), v[2].toInt());
            else
                m_headset->SetFirmware(v[0].toInt(), v[1].toInt(), v[2].toInt());
        }
        m_path = QStringLiteral("\\\\?\\hid#vid_%1&pid_%2&mi_03#8&2c3d&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}")
                     .arg(simheadset::VendorId(), 4, 16, QLatin1Char('0'))
                     .arg(pid, 4, 16, QLatin1Char('0'))
                     .toStdString();
        simreceiver::SimDevice receiver;
        receiver.channel = 2;
        receiver.name = "ARVELO Receiver";
        m_model.AddDevice(receiver);
        simreceiver::SimDevice dock;
        dock.channel = 3;
        dock.name = "ARVELO Corvith Dock";
        m_model.AddDevice(dock);
        m_dongleLength = static_cast<size_t>(simresources::FirmwareImage(deviceId, QStringLiteral("dongle")).size());
        m_deviceLength = static_cast<size_t>(
            simresources::FirmwareImage(deviceId, QStringLiteral("device_delta")).size());
        simreceiver::SimUpdateTarget target;
        target.imageLength = m_dongleLength;
        m_model.SetTarget(2, target);
        target.imageLength = m_deviceLength;
        m_model.SetTarget(3, target);

        m_interface = {"HID\\VID_35DE&MI_03", m_path.c_str(), "ARVELO Receiver"};
        m_hooks = *m_sim.Hooks();
        m_hooks.user = this;
        m_hooks.interfaceCount = 1;
        m_hooks.interfaces = &m_interface;
        m_hooks.open = [](void* user, const char* path) -> void* {
            auto* self = static_cast<SimulatedReceiverLink*>(user);
            if (!path || self->m_path != path)
                return nullptr;
            const RadiolinkTransportHooks* h = self->m_sim.Hooks();
            return h->open(h->user, simreceiver::SimReceiver::kPath);
        };
        // The model answers on the library's thread; what it took is looked at here, when a part
        // restarts (nothing to look at before).
        m_model.SetRestartObserver([this](int) {
            QMetaObject::invokeMethod(this, &SimulatedReceiverLink::FollowRestarts, Qt::QueuedConnection);
        });
        radiolink_set_transport_hooks(&m_hooks);
    }
    ~SimulatedReceiverLink() override
    {
        radiolink_set_transport_hooks(nullptr);
        m_model.SetRestartObserver({}); // a restart posted before this is dropped with the object
    }

private:
    QString FirmwareKey(bool dongle) const
    {
        return QStringLiteral("firmware/%1/%2")
            .arg(m_deviceId, dongle ? QStringLiteral("dongle") : QStringLiteral("device"));
    }
    void RememberFirmware(bool dongle, const int (&v)[3])
    {
        Remember(FirmwareKey(dongle), QStringLiteral("%1.%2.%3").arg(v[0]).arg(v[1]).arg(v[2]));
        if (StoredSettings* memory = Memory())
            memory->Save();
    }

    void FollowRestarts()
    {
        bool restarted = false;
        const auto follow = [&](int channel, size_t length, int& seen) {
            const int restarts = m_model.Restarts(channel);
            if (restarts == seen)
                return false;
            seen = restarts;
            return m_model.Received(channel).size() == length;
        };
        if (follow(3, m_deviceLength, m_deviceRestarts)) {
            const auto& v = simresources::kOfferedDeviceVersion;
            m_headset->SetFirmware(v[0], v[1], v[2]);
            RememberFirmware(false, v);
            restarted = true;
        }
        if (follow(2, m_dongleLength, m_dongleRestarts)) {
            const auto& v = simresources::kOfferedDongleVersion;
            m_headset->SetDongleFirmware(v[0], v[1], v[2]);
            RememberFirmware(true, v);
            restarted = true;
        }
        // No udev event comes for a simulated device: the registry looks again, as it does on one.
        if (restarted) {
            m_backend->Unplug(m_headset);
            DeviceMgr::Instance()->ScanDevices();
            QTimer::singleShot(1000, this, [this] {
                m_backend->Plug(m_headset);
                DeviceMgr::Instance()->ScanDevices();
            });
        }
    }

    std::shared_ptr<simhid::SimHidBackend> m_backend;
    std::shared_ptr<simheadset::SimHeadset> m_headset;
    simreceiver::SimReceiver m_sim; // outlives every transport: the link lives as long as the application
    simreceiver::SimUpdateModel m_model;
    std::string m_path;
    RadiolinkSimInterface m_interface{};
    RadiolinkTransportHooks m_hooks{};
    size_t m_dongleLength = 0;
    size_t m_deviceLength = 0;
    int m_deviceRestarts = 0;
    int m_dongleRestarts = 0;
    QString m_deviceId;
};

// Hot-plug by hand: the control's lines unplug and plug the simulated devices again, as a user
// pulls a cable or a receiver. No udev event comes for a simulated device: the registry looks
// again, as it does on one.
class SimulatedPlugControl : public QObject {
public:
    struct Device {
        QString model;
        std::shared_ptr<simhid::SimHidDevice> device;
        std::function<void(bool)> alsoOnline; // a part outside the HID backend (the mouse behind its receiver)
    };

    SimulatedPlugControl(std::shared_ptr<simhid::SimHidBackend> backend, std::vector<Device> devices, QObject* parent)
        : QObject(parent)
        , m_backend(std::move(backend))
        , m_devices(std::move(devices))
    {
    }

    // Only the owner of the single-instance lock gets here: a socket left at the path is a
    // crashed run's.
    bool Listen()
    {
        const QString path = simplug::ControlPath();
        if (path.isEmpty()) {
            qWarning("ARVELO_SIMULATE: no private runtime folder; no hot-plug control");
            return false;
        }
        QLocalServer::removeServer(path);
        m_server.setSocketOptions(QLocalServer::UserAccessOption);
        if (!m_server.listen(path)) {
            qWarning("ARVELO_SIMULATE: cannot listen on %s: %s; no hot-plug control", qUtf8Printable(path),
                     qUtf8Printable(m_server.errorString()));
            return false;
        }
        connect(&m_server, &QLocalServer::newConnection, this, &SimulatedPlugControl::OnNewConnection);
        return true;
    }

private:
    void OnNewConnection()
    {
        while (QLocalSocket* socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadLines(socket); });
            ReadLines(socket);
        }
    }

    void ReadLines(QLocalSocket* socket)
    {
        while (socket->canReadLine()) {
            const QByteArray line = socket->readLine(simplug::kMaxLineBytes + 1);
            if (!line.endsWith('\n'))
                return Refuse(socket);
            socket->write(Answer(line.chopped(1)) + '\n');
        }
        if (socket->bytesAvailable() >= simplug::kMaxLineBytes)
            Refuse(socket);
    }

    static void Refuse(QLocalSocket* socket)
    {
        socket->write(QByteArrayLiteral("error: line longer than ") + QByteArray::number(simplug::kMaxLineBytes)
                      + QByteArrayLiteral(" bytes\n"));
        socket->disconnectFromServer();
    }

    QByteArray Answer(const QByteArray& line)
    {
        QString why;
        const std::optional<simplug::Command> command = simplug::ParseLine(line, &why);
        if (!command)
            return "error: " + why.toUtf8();
        const auto it = std::find_if(m_devices.begin(), m_devices.end(),
                                     [&](const Device& d) { return d.model == command->model; });
        if (it == m_devices.end())
            return "error: no simulated device " + command->model.toLatin1();
        if (command->plug) {
            m_backend->Plug(it->device);
            if (it->alsoOnline)
                it->alsoOnline(true);
        } else {
            if (it->alsoOnline)
                it->alsoOnline(false);
            m_backend->Unplug(it->device);
        }
        qWarning("ARVELO_SIMULATE: %s %s through the hot-plug control", qPrintable(command->model),
                 command->plug ? "plugged" : "unplugged");
        DeviceMgr::Instance()->ScanDevices();
        return "ok";
    }

    std::shared_ptr<simhid::SimHidBackend> m_backend;
    std::vector<Device> m_devices;
    QLocalServer m_server;
};

// The manual server is the maker-server stand-in, unless the settings name another.
void PointManualAtStandIn()
{
    if (g_settings && g_settings->contains(QStringLiteral("ManualBaseUrl")))
        return;
    g_manualBaseUrl = Updater::Instance()->GetServerUrl().trimmed() + QStringLiteral("manual/");
}

SimulatedThxService* StartThxService()
{
    if (!QCoreApplication::instance()) {
        qWarning("ARVELO_SIMULATE: no application object; no THX service stand-in");
        return nullptr;
    }
    auto* service = new SimulatedThxService(QCoreApplication::instance());
    if (!service->Start()) {
        delete service;
        return nullptr;
    }
    return service;
}
} // namespace

void RememberSimulatedState()
{
    for (const auto& remember : Rememberers())
        remember();
    if (StoredSettings* memory = Memory())
        memory->Save();
}

StoredSettings* OpenSimulatedMemory(const QString& path)
{
    QStringList warnings;
    StoredSettings* memory = OpenSettingsFile(path, warnings);
    for (const QString& line : std::as_const(warnings))
        LOG(WARNING) << "Simulated devices: " << line;
    return memory;
}

bool SimulationRequested() { return qEnvironmentVariable("ARVELO_SIMULATE") == QLatin1String("1"); }

bool InstallSimulatedDevices()
{
    SimulatedThxService* thxService = StartThxService();
    auto backend = std::make_shared<simhid::SimHidBackend>();
    auto headset = [](int pid, simheadset::Link link, const char* product) {
        simheadset::SimHeadsetOptions o;
        o.pid = pid;
        o.link = link;
        o.ledInterface = false;
        o.product = QString::fromLatin1(product);
        auto device = std::make_shared<simheadset::SimHeadset>(o);
        device->SetBattery(72, 0);
        device->SetFirmware(1, 2, 3);
        return device;
    };
    // What the hot-plug control can take away and give back, by model key.
    std::vector<SimulatedPlugControl::Device> pluggable;
    const auto plug = [&](const char* model, std::shared_ptr<simhid::SimHidDevice> device,
                          std::function<void(bool)> alsoOnline = {}) {
        backend->Plug(device);
        pluggable.push_back({QString::fromLatin1(model), std::move(device), std::move(alsoOnline)});
    };
    // A THX headset on its cable and two chip-driver headsets, one behind its receiver.
    plug("brenlowthx", headset(0x4061, simheadset::Link::Cable, "ARVELO Brenlow THX"));
    {
        auto strelvo = headset(0x4082, simheadset::Link::Receiver, "ARVELO Strelvo");
        SimulatedDiskMode* disk = QCoreApplication::instance()
                                      ? new SimulatedDiskMode(backend, strelvo, QStringLiteral("strelvo"),
                                                              QCoreApplication::instance())
                                      : nullptr;
        plug("strelvo", strelvo, disk ? std::function<void(bool)>([disk](bool) { disk->FollowHotPlug(); }) : nullptr);
    }
    plug("moravin", headset(0x40A1, simheadset::Link::Cable, "ARVELO Moravin"));
    // A headset with its dock behind their receiver, lights on both: one interface, three collections.
    {
        simheadset::SimHeadsetOptions o;
        o.pid = 0x4101;
        o.link = simheadset::Link::Receiver;
        o.deviceMi = o.ledMi = o.dockLedMi = 3;
        o.deviceCol = 1;
        o.ledCol = 2;
        o.dockLedCol = 3;
        o.dockLedInterface = true;
        o.product = QStringLiteral("ARVELO Corvith Dock");
        auto docked = std::make_shared<simheadset::SimHeadset>(o);
        docked->SetBattery(80, 0);
        docked->SetFirmware(1, 2, 3);
        plug("corvithdock", docked);
        if (QCoreApplication::instance())
            new SimulatedReceiverLink(backend, docked, o.pid, QStringLiteral("corvithdock"),
                                      QCoreApplication::instance());
    }
    // The speaker with its light bar on its cable: parameter and light collections of one interface.
    {
        simheadset::SimHeadsetOptions o;
        o.pid = 0x40B1;
        o.link = simheadset::Link::Cable;
        o.deviceMi = o.ledMi = 3;
        o.deviceCol = 1;
        o.ledCol = 2;
        o.product = QStringLiteral("ARVELO Vintrel");
        auto speaker = std::make_shared<simled::SimVintrel>(o);
        speaker->SetFirmware(1, 2, 3);
        RememberLightBar(speaker);
        plug("vintrel", speaker);
    }
    // The keyboard with its lights.
    plug("kadrine", std::make_shared<simled::SimKadrine>(0x40E1));
    // The mouse's receiver: present on USB, the mouse itself answers through the mouse library.
    if (std::function<void(bool)> mouseOnline; AddSimulatedMouse(&mouseOnline)) {
        auto receiver = std::make_shared<simhid::SimHidDevice>(simheadset::VendorId(), kMouseReceiverPid);
        receiver->AddInterface(0, -1, QStringLiteral("ARVELO Mouse Receiver"));
        plug("nebrill_upgrades", receiver, std::move(mouseOnline));
    }
    AddSystemEndpoints();
    AddChipEndpoints();
    PointManualAtStandIn();
    if (QCoreApplication::instance())
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &RememberSimulatedState);
    // What the devices hold is taken and written before the quit question too, and named there
    // when the disk takes none of it, as what the program keeps for the next start is.
    if (StoredSettings* memory = Memory(); memory && MemoryRefusal().isEmpty())
        unsaved::Register(memory, [memory] {
            RememberSimulatedState();
            if (const std::optional<QString> why = memory->Unwritten())
                return QStringList{QCoreApplication::translate("SimulatedDevices", "simulated devices: %1").arg(*why)};
            return QStringList();
        });
    // Waited for on the event loop's first turn, ahead of every device event posted after this:
    // the stand-in comes up while the window is built, and is listening before a device's
    // profile goes to it.
    if (thxService)
        QMetaObject::invokeMethod(
            thxService, [thxService] { thxService->WaitUntilListening(kThxServiceStartWaitMs); }, Qt::QueuedConnection);
    if (!HIDMgr::SetBackendForTesting(backend)) {
        qWarning("ARVELO_SIMULATE: the HID manager exists already; the real devices stay");
        return false;
    }
    if (QCoreApplication::instance())
        (new SimulatedPlugControl(backend, std::move(pluggable), QCoreApplication::instance()))->Listen();
    qWarning("ARVELO_SIMULATE: running against simulated devices");
    return true;
}
