#include "audio/AudioDriver_CmXear.h"

#include "CmXearSDK/XearData.h"
#include "CmXearSDK/XearSDK.h"
#include "DeviceConnecter/DeviceConnecter.h"
#include "audio/SysAudioHelper.h"
#include "common/Log.h"
#include "device/ParamSynCenter.h"

#include <QDebug>
#include <QFloat16>
#include <QMetaType>

#include <cstring>
#include <mutex>
#include <vector>

namespace {

std::mutex g_instanceLock;
AudioDriver_CmXear* g_instance = nullptr;

bool IsNullGuid(const XearGuid& g)
{
    static const XearGuid kNull{};
    return std::memcmp(&g, &kNull, sizeof g) == 0;
}

QString GuidText(const XearGuid& g)
{
    return QString::asprintf("%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", g.data1, g.data2, g.data3, g.data4[0],
                             g.data4[1], g.data4[2], g.data4[3], g.data4[4], g.data4[5], g.data4[6], g.data4[7]);
}

QString NameText(const char16_t* name) { return name ? QString::fromUtf16(name) : QString(); }

bool IsInt(const QVariant& v) { return v.metaType().id() == QMetaType::Int; }

} // namespace

// ---- Life

AudioDriver_CmXear* AudioDriver_CmXear::Instance()
{
    // Lives to the end of the process unless destroyed explicitly: its endpoint helper and hub
    // must not meet static destruction after the application.
    std::lock_guard<std::mutex> l(g_instanceLock);
    if (!g_instance)
        g_instance = new AudioDriver_CmXear();
    return g_instance;
}

void AudioDriver_CmXear::DestroyInstance()
{
    AudioDriver_CmXear* driver = nullptr;
    {
        std::lock_guard<std::mutex> l(g_instanceLock);
        std::swap(driver, g_instance);
    }
    delete driver;
}

AudioDriver_CmXear::AudioDriver_CmXear() : AudioDriver_SingleDevice(nullptr)
{
    connect(sysAudioHelper, &SysAudioHelper::volumeChanged, this, &AudioDriver_CmXear::OnVolumeChanged);
    InitParamSynCenter();
}

AudioDriver_CmXear::~AudioDriver_CmXear()
{
    DisconnectDevice(currentDeviceIndex);
    if (sdkInitialized) {
        if (XearSDK::CmXearDeinit)
            XearSDK::CmXearDeinit();
        sdkInitialized = false;
    }
}

// ---- Binding

void AudioDriver_CmXear::ClearEndpoints()
{
    for (XearGuid& g : endpointGuids)
        g = XearGuid{};
    failedReads.clear();
}

bool AudioDriver_CmXear::ConnectDevice(int deviceIndex, bool force)
{
    // Forced or not, this driver binds only a device whose system endpoints are found, or are
    // bound once the sound server answers (BindSystemAudio).
    (void)force;
    unsigned short vid = 0;
    unsigned short pid = 0;
    if (!BindSystemAudio(deviceIndex, false, vid, pid))
        return false;

    connected = false;
    ClearEndpoints();
    if (!XearSDK::LoadSdkDll()) {
        LOG(WARNING) << "XearSDK::LoadSdkDll failed!";
    } else {
        if (!sdkInitialized) {
            if (XearSDK::CmXearInit() != 0)
                LOG(WARNING) << "XearSDK::CmXearInit failed! " << 1;
            else
                sdkInitialized = true;
        }
        QList<XearGuid> guids;
        if (!sdkInitialized)
            LOG(WARNING) << "XearSDK::CmXearInit failed!";
        else if (!SDK_GetGUIDs(guids))
            LOG(WARNING) << "SDK_GetGUIDs failed!";
        else
            PickEndpoints(guids, vid, pid);
    }

    if (!connected) {
        LOG(WARNING) << "Cannot connect to cmedia driver: " << currentDeviceIndex;
        DisconnectDevice(currentDeviceIndex);
    }
    return connected;
}

void AudioDriver_CmXear::PickEndpoints(const QList<XearGuid>& guids, int vid, int pid)
{
    static const char16_t* const kAttributes[] = {u"DataFlow", u"JackType", u"USBVendorID", u"USBProductID"};
    for (const XearGuid& guid : guids) {
        int value[4] = {};
        bool readable = true;
        for (int a = 0; a < 4 && readable; ++a) {
            const QVariant v = GetProperty(guid, kAttributes[a]);
            readable = IsInt(v);
            if (readable)
                value[a] = v.toInt();
        }
        if (!readable || value[2] != vid || value[3] != pid)
            continue;
        const int flow = value[0];
        const int jack = value[1];
        int slot = -1;
        if (flow == 1 && jack == 1)
            slot = kMainRender;
        else if (flow == 1 && jack == 20)
            slot = kChatRender;
        else if (flow == 2 && (jack == 15 || jack == 2))
            slot = kCapture;
        if (slot >= 0 && IsNullGuid(endpointGuids[slot]))
            endpointGuids[slot] = guid;
        if (!IsNullGuid(endpointGuids[0]) && !IsNullGuid(endpointGuids[1]) && !IsNullGuid(endpointGuids[2]))
            break;
    }
    for (const XearGuid& g : endpointGuids)
        connected = connected || !IsNullGuid(g);
}

bool AudioDriver_CmXear::SDK_GetGUIDs(QList<XearGuid>& guids)
{
    std::int32_t type = 0;
    std::int32_t count = 0;
    void* data = nullptr;
    if (XearSDK::CmGetAudioEndpoint(&type, &count, &data) != 0) {
        LOG(WARNING) << "XearSDK::CmGetAudioEndpoint failed! " << 1;
        return false;
    }
    const bool listed = xeardata::AppendEndpoints(type, count, data, guids);
    XearSDK::CmFreeData(type, count, data);
    if (!listed)
        LOG(WARNING) << "XearSDK::CmGetAudioEndpoint failed! " << 0;
    return listed;
}

void AudioDriver_CmXear::DisconnectDevice(int deviceIndex)
{
    if (deviceIndex != currentDeviceIndex)
        return;
    ClearEndpoints();
    sysAudioHelper->Uninitialize();
    if (paramSynCenter)
        paramSynCenter->ClearValues();
    connected = false;
    currentDeviceIndex = -1;
}

XearGuid AudioDriver_CmXear::EndpointGuid(int endpointIndex) const
{
    return endpointIndex >= 0 && endpointIndex < 3 ? endpointGuids[endpointIndex] : XearGuid{};
}

// ---- Properties

QVariant AudioDriver_CmXear::GetProperty(const XearGuid& endpoint, const char16_t* name)
{
    if (!XearSDK::CmGetProperty || IsNullGuid(endpoint) || !name)
        return {};
    std::int32_t type = 0;
    std::int32_t size = 0;
    void* data = nullptr;
    if (XearSDK::CmGetProperty(endpoint, name, 0, 0, 0, &type, &size, &data) != 0) {
        // A page binding reads every parameter: one warning per property and connection is enough.
        const QString key = GuidText(endpoint) + QLatin1Char(' ') + NameText(name);
        if (!failedReads.contains(key)) {
            failedReads.insert(key);
            LOG(WARNING) << "XearSDK::CmGetProperty failed! " << NameText(name) << " " << 1;
        } else {
            qDebug().noquote() << "XearSDK::CmGetProperty failed again:" << NameText(name);
        }
        return {};
    }
    xeardata::Refusal why = xeardata::Refusal::None;
    QVariant value = xeardata::Decode(type, size, data, &why);
    if (why != xeardata::Refusal::None && why != xeardata::Refusal::Empty && why != xeardata::Refusal::UnknownType)
        LOG(WARNING) << "XearSDK::CmGetProperty refused " << NameText(name) << ": " << xeardata::RefusalText(why)
                     << ", type " << type << ", size " << size;
    XearSDK::CmFreeData(type, size, data);
    return value;
}

QVariant AudioDriver_CmXear::GetProperty(int endpointIndex, const char16_t* name)
{
    return GetProperty(EndpointGuid(endpointIndex), name);
}

bool AudioDriver_CmXear::SetProperty(int endpointIndex, const char16_t* name, const QVariant& value)
{
    const XearGuid endpoint = EndpointGuid(endpointIndex);
    if (!XearSDK::CmSetProperty || IsNullGuid(endpoint) || !name)
        return false;
    std::int32_t type = 0;
    std::int32_t size = 0;
    std::int32_t integer = 0;
    float real = 0.0f;
    unsigned char byte = 0;
    std::vector<char16_t> text;
    const void* data = nullptr;
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
        integer = static_cast<std::int32_t>(value.metaType().id() == QMetaType::Int ? value.toInt()
                                                                                    : static_cast<int>(value.toUInt()));
        type = kXearTypeInt;
        size = 4;
        data = &integer;
        break;
    case QMetaType::QString: {
        const QString s = value.toString();
        text.assign(reinterpret_cast<const char16_t*>(s.utf16()),
                    reinterpret_cast<const char16_t*>(s.utf16()) + s.size());
        text.push_back(0);
        type = kXearTypeText;
        size = static_cast<std::int32_t>(2 * s.size() + 2);
        data = text.data();
        break;
    }
    case QMetaType::Char:
        byte = static_cast<unsigned char>(value.value<char>());
        type = kXearTypeByte;
        size = 1;
        data = &byte;
        break;
    case QMetaType::Float:
        real = value.toFloat();
        type = kXearTypeFloat;
        size = 4;
        data = &real;
        break;
    default:
        // Half floats have no built-in type id in this Qt.
        if (value.metaType() != QMetaType::fromType<qfloat16>())
            return false;
        real = static_cast<float>(value.value<qfloat16>());
        type = kXearTypeFloat;
        size = 4;
        data = &real;
        break;
    }
    return XearSDK::CmSetProperty(endpoint, name, type, size, data) == 0;
}

// ---- Test sound

bool AudioDriver_CmXear::StopTestSound()
{
    if (!XearSDK::CmStopAudio) {
        LOG(WARNING) << "XearSDK::CmStopAudio is null!";
        return false;
    }
    if (XearSDK::CmStopAudio(endpointGuids[kMainRender]) == 0)
        return true;
    LOG(WARNING) << "XearSDK::CmStopAudio failed! " << 1;
    return false;
}

bool AudioDriver_CmXear::PlayTestSound(const QString& wavPath, std::uint32_t channel)
{
    // Without a bound playback endpoint the library would be handed a null one.
    if (XearSDK::CmPlayAudio && IsNullGuid(endpointGuids[kMainRender])) {
        LOG(WARNING) << "PlayTestSound refused, no playback endpoint bound: " << wavPath;
        return false;
    }
    StopTestSound();
    if (!XearSDK::CmPlayAudio) {
        LOG(WARNING) << "XearSDK::CmPlayAudio is null!";
        return false;
    }
    if (XearSDK::CmPlayAudio(endpointGuids[kMainRender], reinterpret_cast<const char16_t*>(wavPath.utf16()), channel, 0)
        == 0)
        return true;
    LOG(WARNING) << "XearSDK::CmPlayAudio failed! " << 1;
    return false;
}

// ---- Windows volume changes

void AudioDriver_CmXear::OnVolumeChanged(int type, bool bMute, float volume)
{
    (void)bMute;
    (void)volume;
    // The parameters read the device again rather than trust the notification's values.
    int ids[2] = {112, 111};
    if (type == 0) {
        ids[0] = 2;
        ids[1] = 1;
    } else if (type == 1) {
        ids[0] = 4;
        ids[1] = 5;
    }
    for (int id : ids)
        paramSynCenter->NotifyDeviceChanged(id);
}
