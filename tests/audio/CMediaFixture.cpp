#include "CMediaFixture.h"

#include "DeviceConnecter/DeviceConnecter.h"
#include "DeviceConnecter/HIDMgr.h"
#include "registry/DeviceMgr.h"
#include "support/NoDevicesBackend.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstring>
#include <vector>

namespace cmfix {

namespace {

constexpr int kPids[] = {0x4021, 0x4022, 0x4023, 0x4024};
const char* const kIds[] = {"cmalpha", "cmbeta", "cmnoaudio", "cmupper"};

const char16_t* U(const QString& s) { return reinterpret_cast<const char16_t*>(s.utf16()); }

template <class Fn>
void Bind(QLibrary& lib, const char* name, Fn& fn)
{
    fn = reinterpret_cast<Fn>(lib.resolve(name));
}

QJsonObject Capabilities(bool mainVolume)
{
    static const char* const keys[] = {"chat_volume",
                                       "left_volume",
                                       "right_volume",
                                       "microphone_volume",
                                       "monitor_volume",
                                       "monitor_volume_left",
                                       "monitor_volume_right",
                                       "eq",
                                       "rate_render",
                                       "rate_capture",
                                       "bit_render",
                                       "bit_capture",
                                       "noise_reduce_main_render",
                                       "noise_reduce_chat_render",
                                       "smart_volume",
                                       "audio_brilliant",
                                       "dynamic_bass",
                                       "voice_clarity",
                                       "surround_7_1",
                                       "surround_7_1_max",
                                       "environment_sound_effects",
                                       "microphone_gain",
                                       "microphone_echo",
                                       "noise_reduce_capture_interface1",
                                       "noise_reduce_capture_interface2",
                                       "magic_voice"};
    QJsonObject caps;
    for (const char* k : keys)
        caps.insert(k, true);
    caps.insert("main_volume", mainVolume);
    return caps;
}

QJsonObject Descriptor(int device)
{
    const QJsonObject hid{{"hid_name", "hid_for_device"}, {"need_hid_service", false}, {"hid_path_feature", "MI_03"}};
    const QJsonObject info{{"vid", QString::number(ARVELO_VENDOR_ID, 16)},
                           {"pid", QString::number(kPids[device], 16)},
                           {"wireless", false},
                           {"need_check_connected", false},
                           {"hid_infos", QJsonArray{hid}}};
    return QJsonObject{{"id", kIds[device]},
                       {"category", "HeadSet"},
                       {"displayName", QString("ARVELO %1").arg(kIds[device])},
                       {"connect_infos", QJsonArray{info}},
                       {"api", QJsonObject{{"provider", device == kUpper ? "C_Media" : "c_media"},
                                           {"guid_c_media", "{" + GuidText(device) + "}"}}},
                       {"capabilities", Capabilities(device != kBeta)}};
}

platform::InMemoryAudioBackend::Endpoint SystemEndpoint(platform::AudioFlow flow, const QString& id, int device)
{
    platform::InMemoryAudioBackend::Endpoint e;
    e.flow = flow;
    e.id = id;
    e.volume = 0.5f;
    const QString name = QString("ARVELO %1").arg(kIds[device]);
    e.properties.append({platform::audiokey::kDeviceDesc, platform::AudioPropValue::FromText(name)});
    e.properties.append(
        {platform::audiokey::kFriendlyName, platform::AudioPropValue::FromText("Speakers (" + name + ")")});
    e.properties.append(
        {platform::audiokey::kFormFactor, platform::AudioPropValue::FromUInt(platform::kFormFactorUnknown)});
    e.properties.append(
        {QStringLiteral("{00000000-0000-0000-0000-000000000001},1"),
         platform::AudioPropValue::FromText("USB\\" + Key(device).toUpper() + "&MI_00\\7&1B2C&0&0000")});
    return e;
}

} // namespace

QString Key(int device)
{
    return QString("vid_%1&pid_%2").arg(ARVELO_VENDOR_ID, 4, 16, QChar('0')).arg(kPids[device], 4, 16, QChar('0'));
}

QString GuidText(int device) { return QString("a1b2c3d4-0000-4000-8000-00000000000%1").arg(device); }

// ---- StandIn

StandIn::StandIn(const QString& path) : m_lib(path)
{
    if (!m_lib.load())
        return;
    Bind(m_lib, "SimConfLib_Reset", m_reset);
    Bind(m_lib, "SimConfLib_AddDevice", m_addDevice);
    Bind(m_lib, "SimConfLib_SetProperty", m_set);
    Bind(m_lib, "SimConfLib_GetProperty", m_get);
    Bind(m_lib, "SimConfLib_RemoveProperty", m_remove);
    Bind(m_lib, "SimConfLib_LastWrite", m_lastWrite);
    Bind(m_lib, "SimConfLib_ForceStatus", m_force);
    Bind(m_lib, "SimConfLib_FireEvent", m_fire);
    Bind(m_lib, "SimConfLib_WaitEvents", m_wait);
    Bind(m_lib, "SimConfLib_SetDelay", m_delay);
    Bind(m_lib, "SimConfLib_CallLog", m_log);
    Bind(m_lib, "SimConfLib_ClearCallLog", m_clearLog);
    Bind(m_lib, "SimConfLib_HasCallback", m_hasCallback);
    SimConfLibKeepCallLogFn keepLog = nullptr;
    Bind(m_lib, "SimConfLib_KeepCallLog", keepLog);
    if (keepLog)
        keepLog(true); // the suites read the calls
}

void StandIn::Reset() { m_reset(); }

void StandIn::AddDevice(int flow, unsigned number, unsigned type, unsigned state, const QString& deviceId)
{
    m_addDevice(flow, ConfLibDevice{number, type, 0x5a, state}, U(deviceId));
}

void StandIn::AddChip(int flow, unsigned number, unsigned type, int device, unsigned state)
{
    AddDevice(flow, number, type, state,
              QString("{0.0.%1.00000000}.{%2}\\usb\\%3&mi_00").arg(flow).arg(number).arg(Key(device)));
}

void StandIn::Set(unsigned number, const QString& name, const QString& value, const QByteArray& param)
{
    m_set(number, U(name), param.constData(), param.size(), U(value));
}

QString StandIn::Get(unsigned number, const QString& name, const QByteArray& param) const
{
    std::vector<char16_t> out(1024);
    if (!m_get(number, U(name), param.constData(), param.size(), out.data(), static_cast<int>(out.size())))
        return {};
    return QString::fromUtf16(out.data());
}

void StandIn::Remove(unsigned number, const QString& name, const QByteArray& param)
{
    m_remove(number, U(name), param.constData(), param.size());
}

QByteArray StandIn::LastWrite(unsigned number, const QString& name, const QByteArray& param) const
{
    char out[64];
    const int n = m_lastWrite(number, U(name), param.constData(), param.size(), out, sizeof out);
    return n < 0 ? QByteArray() : QByteArray(out, n);
}

void StandIn::Force(const QString& entry, const QString& property, int status)
{
    m_force(U(entry), U(property), status);
}

void StandIn::Fire(int type, int id, int componentType, int eventId) { m_fire(type, id, componentType, eventId); }

void StandIn::WaitEvents() { m_wait(); }

void StandIn::SetDelay(int ms) { m_delay(ms); }

QStringList StandIn::Calls() const
{
    const int n = m_log(nullptr, 0);
    std::vector<char16_t> out(n + 1);
    m_log(out.data(), n + 1);
    return QString::fromUtf16(out.data(), n).split('\n', Qt::SkipEmptyParts);
}

void StandIn::ClearCalls() { m_clearLog(); }

bool StandIn::HasCallback() const { return m_hasCallback(); }

QByteArray Channel(int channel)
{
    const std::int32_t c = channel;
    return QByteArray(reinterpret_cast<const char*>(&c), 4);
}

QByteArray Format(int channels, int bits, unsigned rate)
{
    const CMediaFormatQuery q{static_cast<std::uint16_t>(channels), static_cast<std::uint16_t>(bits), rate};
    return QByteArray(reinterpret_cast<const char*>(&q), sizeof q);
}

// ---- World

namespace {
bool Fail(int line)
{
    qWarning("StartWorld failed at line %d", line);
    return false;
}
} // namespace

platform::InMemoryAudioBackend& AudioBackend()
{
    static platform::InMemoryAudioBackend backend;
    return backend;
}

bool StartWorld(const QString& libraryFolder)
{
    testenv::InitPathsInSandbox();
    SetConfLibProgramFolderForTests(libraryFolder);
    platform::AudioEndpointBackend::SetInstanceForTests(&AudioBackend());
    for (int device : {kAlpha, kBeta}) {
        const QString n = QString::number(device);
        AudioBackend().AddEndpoint(SystemEndpoint(platform::AudioFlow::Render, "render-" + n, device));
        AudioBackend().AddEndpoint(SystemEndpoint(platform::AudioFlow::Capture, "capture-" + n, device));
    }

    if (!HIDMgr::SetBackendForTesting(std::make_shared<NoDevicesBackend>()))
        return Fail(__LINE__);
    static QTemporaryDir program;
    if (!QDir(program.path()).mkpath("data/devices"))
        return Fail(__LINE__);
    for (int device = kAlpha; device <= kUpper; ++device) {
        QFile f(
            QString("%1/data/devices/%2_%3.json").arg(program.path()).arg(device, 3, 10, QChar('0')).arg(kIds[device]));
        if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(Descriptor(device)).toJson()) <= 0)
            return Fail(__LINE__);
    }
    DeviceMgr::SetProgramFolder(program.path());
    DeviceMgr* mgr = DeviceMgr::Instance();
    if (mgr->GetDeviceCount() != 4)
        return Fail(__LINE__);
    for (int device = kAlpha; device <= kUpper; ++device) {
        if (mgr->GetDeviceId(device) != QLatin1String(kIds[device]))
            return Fail(__LINE__);
        // The resource packages count as installed: these suites talk to the chip, not to the server.
        mgr->GetDevice(device)->resourceComplete = true;
        mgr->GetDevice(device)->connecter->OnDeviceOnlineChanged(0, true);
        if (mgr->GetDevice(device)->connecter->GetCurrentPid() != kPids[device])
            return Fail(__LINE__);
    }
    return true;
}

void Unbind(AudioDriver_CMedia* driver)
{
    for (int i = -1; i < 4; ++i) {
        if (driver->GetParamSynCenter(i))
            driver->DisconnectDevice(i);
    }
}

bool InOrder(const QStringList& calls, const QStringList& expected, QString* missing)
{
    int at = 0;
    for (const QString& e : expected) {
        while (at < calls.size() && calls[at] != e)
            ++at;
        if (at == calls.size()) {
            if (missing)
                *missing = e;
            return false;
        }
        ++at;
    }
    return true;
}

UiProbe::UiProbe(ParamSynCenter* hub, int id)
{
    auto* endpoint = new ParamEndpoint(
        this, kEndpointUi,
        [this](EndpointType, const QVariant& value) {
            values.append(value);
            threads.append(QThread::currentThread());
            held = value;
        },
        [this](EndpointType) { return held; });
    hub->BindEndpoint(id, endpoint);
}

} // namespace cmfix
