#include "XearFixture.h"

#include "CmXearSDK/XearSDK.h"
#include "DeviceConnecter/DeviceConnecter.h"
#include "DeviceConnecter/HIDMgr.h"
#include "registry/DeviceMgr.h"
#include "support/NoDevicesBackend.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstring>
#include <vector>

namespace xearfix {

namespace {

constexpr int kPids[] = {0x4031, 0x4032, 0x4033};
const char* const kIds[] = {"xzeta", "xeta", "xnoaudio"};

const char16_t* U(const QString& s) { return reinterpret_cast<const char16_t*>(s.utf16()); }

template <class Fn>
void Bind(QLibrary& lib, const char* name, Fn& fn)
{
    fn = reinterpret_cast<Fn>(lib.resolve(name));
}

QJsonObject Capabilities(int device)
{
    static const char* const keys[] = {"left_volume",
                                       "right_volume",
                                       "eq",
                                       "noise_reduce_main_render",
                                       "noise_reduce_chat_render",
                                       "rate_render",
                                       "bit_render",
                                       "smart_volume",
                                       "audio_brilliant",
                                       "dynamic_bass",
                                       "voice_clarity",
                                       "surround_7_1",
                                       "surround_7_1_max",
                                       "environment_sound_effects",
                                       "microphone_gain",
                                       "microphone_echo",
                                       "monitor_volume",
                                       "monitor_volume_left",
                                       "monitor_volume_right",
                                       "noise_reduce_capture_interface1",
                                       "noise_reduce_capture_interface2",
                                       "rate_capture",
                                       "bit_capture",
                                       "magic_voice"};
    QJsonObject caps;
    for (const char* k : keys)
        caps.insert(k, true);
    if (device == kEta) {
        caps.remove("noise_reduce_main_render");
        caps.remove("surround_7_1");
    }
    return caps;
}

QJsonObject Descriptor(int device)
{
    const QJsonObject hid{{"hid_name", "hid_for_device"}, {"need_hid_service", false}, {"hid_path_feature", "MI_03"}};
    const QJsonObject info{{"vid", QString::number(Vid(), 16)},
                           {"pid", QString::number(kPids[device], 16)},
                           {"wireless", false},
                           {"need_check_connected", false},
                           {"hid_infos", QJsonArray{hid}}};
    return QJsonObject{{"id", kIds[device]},
                       {"category", "HeadSet"},
                       {"displayName", QString("ARVELO %1").arg(kIds[device])},
                       {"connect_infos", QJsonArray{info}},
                       {"api", QJsonObject{{"provider", "cm_xear"}}},
                       {"capabilities", Capabilities(device)}};
}

// A system endpoint found by the device's key; "chat" in its description makes it the chat one.
platform::InMemoryAudioBackend::Endpoint SystemEndpoint(platform::AudioFlow flow, const char* kind, int device)
{
    using platform::AudioPropValue;
    platform::InMemoryAudioBackend::Endpoint e;
    e.flow = flow;
    e.id = SystemId(kind, device);
    e.volume = 0.5f;
    const QString name = QString("ARVELO %1 %2").arg(kIds[device], kind);
    const QString key = QString("vid_%1&pid_%2").arg(Vid(), 4, 16, QChar('0')).arg(kPids[device], 4, 16, QChar('0'));
    e.properties.append({platform::audiokey::kDeviceDesc, AudioPropValue::FromText(name)});
    e.properties.append({platform::audiokey::kFriendlyName, AudioPropValue::FromText(name)});
    e.properties.append({platform::audiokey::kFormFactor, AudioPropValue::FromUInt(platform::kFormFactorUnknown)});
    e.properties.append({QStringLiteral("{00000000-0000-0000-0000-000000000001},1"),
                         AudioPropValue::FromText("USB\\" + key.toUpper() + "&MI_00\\7&1B2C&0&0000")});
    return e;
}

bool Fail(int line)
{
    qWarning("StartWorld failed at line %d", line);
    return false;
}

} // namespace

int Vid() { return ARVELO_VENDOR_ID; }
int Pid(int device) { return kPids[device]; }

QUuid Guid(int n) { return QUuid(QString("a1b2c3d4-0000-4000-8000-%1").arg(n, 12, 10, QChar('0'))); }

XearGuid ToXear(const QUuid& uuid)
{
    XearGuid g{};
    g.data1 = uuid.data1;
    g.data2 = uuid.data2;
    g.data3 = uuid.data3;
    std::memcpy(g.data4, uuid.data4, sizeof g.data4);
    return g;
}

QString GuidText(const QUuid& uuid) { return uuid.toString(QUuid::WithoutBraces); }

QString SystemId(const char* kind, int device) { return QString("%1-%2").arg(kind).arg(device); }

// ---- StandIn

StandIn::StandIn(const QString& path) : m_lib(path)
{
    if (!m_lib.load())
        return;
    Bind(m_lib, "SimXear_Reset", m_reset);
    Bind(m_lib, "SimXear_AddEndpoint", m_add);
    Bind(m_lib, "SimXear_SetProperty", m_set);
    Bind(m_lib, "SimXear_RemoveProperty", m_remove);
    Bind(m_lib, "SimXear_LastSet", m_lastSet);
    Bind(m_lib, "SimXear_SetEndpointListType", m_listType);
    Bind(m_lib, "SimXear_ForceResult", m_force);
    Bind(m_lib, "SimXear_BlockCounts", m_blocks);
    Bind(m_lib, "SimXear_FireEvent", m_fire);
    Bind(m_lib, "SimXear_WaitEvents", m_wait);
    Bind(m_lib, "SimXear_CallLog", m_log);
    Bind(m_lib, "SimXear_ClearCallLog", m_clearLog);
}

void StandIn::Reset() { m_reset(); }

void StandIn::AddEndpoint(const QUuid& guid) { m_add(ToXear(guid)); }

void StandIn::AddEndpoint(const QUuid& guid, const Attributes& a)
{
    AddEndpoint(guid);
    SetInt(guid, "DataFlow", a.flow);
    SetInt(guid, "JackType", a.jack);
    SetInt(guid, "USBVendorID", a.vid);
    SetInt(guid, "USBProductID", a.pid);
}

void StandIn::SetRaw(const QUuid& guid, const QString& name, int type, int size, const QByteArray& payload)
{
    m_set(ToXear(guid), U(name), type, size, payload.constData(), static_cast<std::int32_t>(payload.size()));
}

void StandIn::SetInt(const QUuid& guid, const QString& name, int value)
{
    const std::int32_t v = value;
    SetRaw(guid, name, kXearTypeInt, 4, QByteArray(reinterpret_cast<const char*>(&v), 4));
}

void StandIn::SetFloat(const QUuid& guid, const QString& name, float value)
{
    SetRaw(guid, name, kXearTypeFloat, 4, QByteArray(reinterpret_cast<const char*>(&value), 4));
}

void StandIn::SetText(const QUuid& guid, const QString& name, const QString& text)
{
    const QByteArray bytes(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    SetRaw(guid, name, kXearTypeText, static_cast<int>(bytes.size()), bytes);
}

void StandIn::Remove(const QUuid& guid, const QString& name) { m_remove(ToXear(guid), U(name)); }

QByteArray StandIn::LastSet(const QUuid& guid, const QString& name, int* type, int* size) const
{
    char out[256];
    std::int32_t t = 0;
    std::int32_t s = 0;
    const int n = m_lastSet(ToXear(guid), U(name), &t, &s, out, sizeof out);
    if (type)
        *type = t;
    if (size)
        *size = s;
    return n < 0 ? QByteArray() : QByteArray(out, qMin(n, int(sizeof out)));
}

void StandIn::SetEndpointListType(int type) { m_listType(type); }

void StandIn::Force(const QString& entry, const QString& property, int code) { m_force(U(entry), U(property), code); }

SimXearBlockCounts StandIn::Blocks() const { return m_blocks(); }

void StandIn::Fire(int event, const QUuid& guid) { m_fire(event, ToXear(guid)); }

void StandIn::WaitEvents() { m_wait(); }

QStringList StandIn::Calls() const
{
    const int n = m_log(nullptr, 0);
    std::vector<char16_t> out(n + 1);
    m_log(out.data(), n + 1);
    return QString::fromUtf16(out.data(), n).split('\n', Qt::SkipEmptyParts);
}

void StandIn::ClearCalls() { m_clearLog(); }

// ---- World

platform::InMemoryAudioBackend& AudioBackend()
{
    static platform::InMemoryAudioBackend backend;
    return backend;
}

bool StartWorld(const QString& programFolder)
{
    testenv::InitPathsInSandbox();
    XearSDK::SetProgramFolderForTests(programFolder);
    platform::AudioEndpointBackend::SetInstanceForTests(&AudioBackend());
    using platform::AudioFlow;
    AudioBackend().AddEndpoint(SystemEndpoint(AudioFlow::Render, "render", kZeta));
    AudioBackend().AddEndpoint(SystemEndpoint(AudioFlow::Render, "chat", kZeta));
    AudioBackend().AddEndpoint(SystemEndpoint(AudioFlow::Capture, "capture", kZeta));
    AudioBackend().AddEndpoint(SystemEndpoint(AudioFlow::Render, "render", kEta));
    AudioBackend().AddEndpoint(SystemEndpoint(AudioFlow::Capture, "capture", kEta));

    if (!HIDMgr::SetBackendForTesting(std::make_shared<NoDevicesBackend>()))
        return Fail(__LINE__);
    static QTemporaryDir program;
    if (!QDir(program.path()).mkpath("data/devices"))
        return Fail(__LINE__);
    for (int device = kZeta; device <= kNoAudio; ++device) {
        QFile f(
            QString("%1/data/devices/%2_%3.json").arg(program.path()).arg(device, 3, 10, QChar('0')).arg(kIds[device]));
        if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(Descriptor(device)).toJson()) <= 0)
            return Fail(__LINE__);
    }
    DeviceMgr::SetProgramFolder(program.path());
    DeviceMgr* mgr = DeviceMgr::Instance();
    if (mgr->GetDeviceCount() != 3)
        return Fail(__LINE__);
    for (int device = kZeta; device <= kNoAudio; ++device) {
        // Installed resources and an online connecter: these suites talk to the library, not to HID.
        mgr->GetDevice(device)->resourceComplete = true;
        mgr->GetDevice(device)->connecter->OnDeviceOnlineChanged(0, true);
        if (mgr->GetDevice(device)->connecter->GetCurrentPid() != kPids[device])
            return Fail(__LINE__);
    }
    return true;
}

void Unbind(AudioDriver_CmXear* driver)
{
    for (int i = -1; i < 3; ++i) {
        if (driver->GetParamSynCenter(i))
            driver->DisconnectDevice(i);
    }
}

UiProbe::UiProbe(ParamSynCenter* hub, int id, QList<int>* order)
{
    auto* endpoint = new ParamEndpoint(
        this, kEndpointUi,
        [this, id, order](EndpointType, const QVariant& value) {
            values.append(value);
            held = value;
            if (order)
                order->append(id);
        },
        [this](EndpointType) { return held; });
    hub->BindEndpoint(id, endpoint);
}

} // namespace xearfix
