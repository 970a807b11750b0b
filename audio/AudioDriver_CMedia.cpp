#include "audio/AudioDriver_CMedia.h"

#include "DeviceConnecter/DeviceConnecter.h"
#include "audio/SysAudioHelper.h"
#include "common/Log.h"
#include "device/ParamIds.h"
#include "device/ParamSynCenter.h"
#include "registry/DeviceMgr.h"

#include <QDebug>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

namespace {

std::mutex g_instanceLock;
AudioDriver_CMedia* g_instance = nullptr;

// The driver the library's events go to. The library may call back on its own thread at any
// time, also while the driver is being destroyed: the target is cleared under the lock before
// the driver goes, so no emission can reach a destroyed object.
std::mutex g_eventLock;
std::atomic<AudioDriver_CMedia*> g_eventTarget{nullptr};

ConfLibGuid ToConfLibGuid(const QUuid& uuid)
{
    ConfLibGuid g{};
    g.data1 = uuid.data1;
    g.data2 = uuid.data2;
    g.data3 = uuid.data3;
    std::memcpy(g.data4, uuid.data4, sizeof g.data4);
    return g;
}

const char16_t* Utf16(const QString& text) { return reinterpret_cast<const char16_t*>(text.utf16()); }

int Bounded(int length) { return std::clamp(length, 0, AudioDriver_CMedia::kBufferBytes); }

} // namespace

// ---- CMediaEndpointInfo

void CMediaEndpointInfo::UpdateAPOAvailable()
{
    if (static_cast<std::int32_t>(device.type) <= 0)
        return;
    const PropertyControlFn control = ConfLib().PropertyControl;
    if (!control)
        return;
    char16_t buffer[AudioDriver_CMedia::kBufferBytes / 2] = {};
    void* value = buffer;
    if (control(device, u"GetSupportFeature", &value, nullptr, 0) != 0)
        return;
    const QStringList items = conflibtext::SupportFeatureItems(
        conflibtext::TerminatedText(buffer, conflibtext::kValueUnits));
    if (items.size() < 7) {
        qWarning("UpdateAPOAvailable failed!");
        return;
    }
    supportFeature0 = conflibtext::ToInt(items[0]);
    supportFeature4 = conflibtext::ToInt(items[4]);
    supportFeature6 = conflibtext::ToInt(items[6]);
}

// ---- Life

AudioDriver_CMedia* AudioDriver_CMedia::Instance()
{
    // Lives to the end of the process unless destroyed explicitly: its endpoint helper and hub
    // must not meet static destruction after the application.
    std::lock_guard<std::mutex> l(g_instanceLock);
    if (!g_instance)
        g_instance = new AudioDriver_CMedia();
    return g_instance;
}

void AudioDriver_CMedia::DestroyInstance()
{
    AudioDriver_CMedia* driver = nullptr;
    {
        std::lock_guard<std::mutex> l(g_instanceLock);
        std::swap(driver, g_instance);
    }
    delete driver;
}

AudioDriver_CMedia::AudioDriver_CMedia() : AudioDriver_SingleDevice(nullptr)
{
    valueBuffer = new char[kBufferBytes]();
    writeBuffer = new char[kBufferBytes]();
    readParamBuffer = new char[kBufferBytes]();
    writeParamBuffer = new char[kBufferBytes]();
    connect(this, &AudioDriver_CMedia::driverCallback, this, &AudioDriver_CMedia::NotifyRoutine, Qt::QueuedConnection);
    LoadConfLib();
    g_eventTarget.store(this);
    if (const RegisterCallbackFunctionFn reg = ConfLib().RegisterCallbackFunction) {
        reg(&AudioDriver_CMedia::OnConfLibEvent, 0);
        callbackRegistered = true;
    }
    InitParamSynCenter();
}

AudioDriver_CMedia::~AudioDriver_CMedia()
{
    // Unregister first, then make sure no callback still on its way can reach this object.
    if (callbackRegistered)
        ConfLib().RegisterCallbackFunction(nullptr, 0);
    {
        std::lock_guard<std::mutex> l(g_eventLock);
        g_eventTarget.store(nullptr);
    }
    DisconnectDevice(currentDeviceIndex);
    delete[] valueBuffer;
    delete[] writeBuffer;
    delete[] readParamBuffer;
    delete[] writeParamBuffer;
}

void AudioDriver_CMedia::OnConfLibEvent(std::int32_t type, std::int32_t id, std::int32_t componentType,
                                        std::int32_t eventId)
{
    if (!g_eventTarget.load())
        return;
    std::lock_guard<std::mutex> l(g_eventLock);
    if (AudioDriver_CMedia* driver = g_eventTarget.load())
        emit driver->driverCallback(type, id, componentType,
                                    static_cast<unsigned long>(static_cast<std::uint32_t>(eventId)));
}

// ---- Binding

void AudioDriver_CMedia::UnInitConfLib()
{
    if (ConfLib().ConfLibUnInit && confLibInitialized) {
        confLibInitialized = false;
        ConfLib().ConfLibUnInit();
    }
}

bool AudioDriver_CMedia::ConnectDevice(int deviceIndex, bool force)
{
    unsigned short vid = 0;
    unsigned short pid = 0;
    if (!BindSystemAudio(deviceIndex, force, vid, pid))
        return false;
    FindChipEndpoints(deviceIndex, SysAudioHelper::DeviceKey(vid, pid));

    if (renderFound)
        mainRender.UpdateAPOAvailable();
    if (captureFound)
        capture.UpdateAPOAvailable();
    if (chatFound)
        chatRender.UpdateAPOAvailable();
    connected = renderFound || captureFound;
    emit deviceConnectChanged();
    if (!connected) {
        LOG(WARNING) << "Cannot connect to cmedia driver: " << currentDeviceIndex;
        DisconnectDevice(currentDeviceIndex);
    }
    return connected;
}

bool AudioDriver_CMedia::DeviceMatches(std::int32_t flow, std::uint32_t index, const QString& pattern,
                                       ConfLibDevice& out)
{
    const ConfLibFunctions& lib = ConfLib();
    if (!lib.GetDeviceById || !lib.PropertyControl)
        return false;
    out = ConfLibDevice{};
    lib.GetDeviceById(flow, index, &out);
    std::memset(valueBuffer, 0, kBufferBytes);
    void* value = valueBuffer;
    if (lib.PropertyControl(out, u"GetDeviceID", &value, nullptr, 0) != 0)
        return false;
    return ReadResultString().contains(pattern);
}

void AudioDriver_CMedia::FindChipEndpoints(int deviceIndex, const QString& pattern)
{
    const QString id = DeviceMgr::Instance()->GetDevice(deviceIndex)->id;
    if (!LoadConfLib()) {
        LOG(INFO) << "DriverInit failed!";
        return;
    }
    const ConfLibFunctions& lib = ConfLib();
    UnInitConfLib();
    if (!lib.ConfLibInitWithGUID
        || lib.ConfLibInitWithGUID(ToConfLibGuid(DeviceMgr::Instance()->GetDevice(deviceIndex)->guid_c_media)) != 0) {
        LOG(INFO) << "CMI_InitWithGUID failed!";
        return;
    }
    confLibInitialized = true;
    if (!lib.CreateDeviceList || lib.CreateDeviceList() != 0) {
        LOG(INFO) << "CMI_CreateDeviceList failed!";
        return;
    }

    std::uint32_t count = 0;
    if (!lib.GetDeviceCount || lib.GetDeviceCount(kConfLibFlowRender, &count) != 0) {
        LOG(INFO) << "CMI_GetDeviceCount failed!";
        return;
    }
    if (count == 0)
        LOG(INFO) << id << ", Speaker Device Count: 0";
    ConfLibDevice dev{};
    for (std::uint32_t type : {1u, 7u, 4u}) {
        for (std::uint32_t i = 0; i < count && !renderFound; ++i) {
            if (DeviceMatches(kConfLibFlowRender, i, pattern, dev) && dev.type == type && dev.state == 1) {
                mainRender.device = dev;
                renderFound = true;
            }
        }
    }
    if (renderFound && count > 1) {
        for (std::uint32_t i = 0; i < count && !chatFound; ++i) {
            if (DeviceMatches(kConfLibFlowRender, i, pattern, dev) && dev.number != mainRender.device.number
                && dev.state == 1) {
                chatRender.device = dev;
                chatFound = true;
            }
        }
    }

    count = 0;
    if (lib.GetDeviceCount(kConfLibFlowCapture, &count) != 0) {
        LOG(INFO) << "CMI_GetDeviceCount failed!";
        return;
    }
    if (count == 0)
        LOG(INFO) << id << ", Microphone Device Count: 0";
    for (std::uint32_t i = 0; i < count && !captureFound; ++i) {
        if (DeviceMatches(kConfLibFlowCapture, i, pattern, dev) && (dev.type == 2 || dev.type == 10 || dev.type == 15)
            && dev.state == 1) {
            capture.device = dev;
            captureFound = true;
        }
    }
}

void AudioDriver_CMedia::DisconnectDevice(int deviceIndex)
{
    if (deviceIndex != currentDeviceIndex)
        return;
    connected = false;
    renderFound = false;
    chatFound = false;
    captureFound = false;
    UnInitConfLib();
    sysAudioHelper->Uninitialize();
    if (paramSynCenter)
        paramSynCenter->ClearValues();
    currentDeviceIndex = -1;
    emit deviceConnectChanged();
}

// ---- Chip properties

bool AudioDriver_CMedia::EndpointValid(int chipEndpoint) const
{
    switch (chipEndpoint) {
    case kMainRender: return renderFound;
    case kCapture: return captureFound;
    case kChatRender: return chatFound;
    default: return false;
    }
}

const CMediaEndpointInfo& AudioDriver_CMedia::EndpointInfo(int chipEndpoint) const
{
    return chipEndpoint == kCapture ? capture : chipEndpoint == kChatRender ? chatRender : mainRender;
}

bool AudioDriver_CMedia::ReadProperty(int chipEndpoint, const QString& name, const void* inData, int inLen)
{
    if (!EndpointValid(chipEndpoint))
        return false;
    std::memset(valueBuffer, 0, kBufferBytes);
    std::memset(readParamBuffer, 0, kBufferBytes);
    if (inData && inLen > 0)
        std::memcpy(readParamBuffer, inData, Bounded(inLen));
    return CallPropertyControl(chipEndpoint, name, valueBuffer, readParamBuffer, false);
}

bool AudioDriver_CMedia::CallPropertyControl(int chipEndpoint, const QString& name, char* value, char* param,
                                             bool write)
{
    const PropertyControlFn control = ConfLib().PropertyControl;
    if (!control)
        return false;
    void* valuePtr = value;
    void* paramPtr = param;
    const std::int32_t status = control(EndpointInfo(chipEndpoint).device, Utf16(name), &valuePtr, &paramPtr,
                                        write ? 1 : 0);
    if (status != 0) {
        qDebug().noquote().nospace() << "AudioDriver_CMedia::" << (write ? "WriteProperty" : "ReadProperty")
                                     << " failed: " << name << " Result: " << status;
        return false;
    }
    return true;
}

QString AudioDriver_CMedia::ReadResultString() const
{
    return conflibtext::TerminatedText(reinterpret_cast<const char16_t*>(valueBuffer), conflibtext::kValueUnits);
}

int AudioDriver_CMedia::ReadResultInt() const { return conflibtext::ToInt(ReadResultString()); }

unsigned short AudioDriver_CMedia::ReadResultUShort() const
{
    return static_cast<unsigned short>(static_cast<unsigned int>(ReadResultInt()));
}

float AudioDriver_CMedia::ReadResultFloat() const { return conflibtext::ToFloat(ReadResultString()); }

bool AudioDriver_CMedia::WriteProperty(int chipEndpoint, const QString& name, const void* value, int valueLen,
                                       const void* extraData, int extraLen)
{
    if (!EndpointValid(chipEndpoint))
        return false;
    std::memset(writeBuffer, 0, kBufferBytes);
    std::memset(writeParamBuffer, 0, kBufferBytes);
    if (value && valueLen > 0)
        std::memcpy(writeBuffer, value, Bounded(valueLen));
    if (extraData && extraLen > 0)
        std::memcpy(writeParamBuffer, extraData, Bounded(extraLen));
    return CallPropertyControl(chipEndpoint, name, writeBuffer, writeParamBuffer, true);
}

bool AudioDriver_CMedia::WritePropertyFloat(int chipEndpoint, const QString& name, float value, const void* extraData,
                                            int extraLen)
{
    return WriteProperty(chipEndpoint, name, &value, sizeof value, extraData, extraLen);
}

bool AudioDriver_CMedia::WritePropertyInt(int chipEndpoint, const QString& name, int value, const void* extraData,
                                          int extraLen)
{
    const std::int32_t v = value;
    return WriteProperty(chipEndpoint, name, &v, sizeof v, extraData, extraLen);
}

bool AudioDriver_CMedia::WritePropertyShort(int chipEndpoint, const QString& name, int value, const void* extraData,
                                            int extraLen)
{
    const std::uint16_t v = static_cast<std::uint16_t>(value);
    return WriteProperty(chipEndpoint, name, &v, sizeof v, extraData, extraLen);
}

// ---- Test sound

bool AudioDriver_CMedia::StopTestSound()
{
    if (ConfLib().StopTestSound)
        ConfLib().StopTestSound();
    if (ConfLib().CloseTestSound)
        ConfLib().CloseTestSound();
    return true;
}

bool AudioDriver_CMedia::PlayTestSound(const QString& wavPath, unsigned int channelMask)
{
    // Without a found playback endpoint the record is stale or empty: the library would play
    // on whatever it names.
    if (!renderFound) {
        LOG(WARNING) << "PlayTestSound refused, no playback endpoint bound: " << wavPath;
        return false;
    }
    StopTestSound();
    const PlayTestSoundFn play = ConfLib().PlayTestSound;
    return play && play(Utf16(wavPath), channelMask, mainRender.device) == 0;
}

// ---- Chip events

void AudioDriver_CMedia::NotifyRoutine(int type, int id, int componentType, unsigned long eventId)
{
    qDebug().nospace() << "NotifyRoutine, type: " << type << " id: " << id << " componentType: " << componentType
                       << " eventId: " << eventId;
    if (eventId != 0 && (eventId & 0x80) == 0)
        return;
    // Unbound, every getter answers its default: pushing those would show made-up values.
    if (!connected || !paramSynCenter)
        return;
    if (componentType == 0) {
        for (int param : {ParamId::VolumeMainMuteRender, ParamId::VolumeMainRender, ParamId::VolumeChatMuteRender,
                          ParamId::VolumeChatRender, ParamId::VolumeLeftEnableRender, ParamId::VolumeLeftRender,
                          ParamId::VolumeRightEnableRender, ParamId::VolumeRightRender, ParamId::VolumeMainCapture,
                          ParamId::VolumeMainMuteCapture})
            paramSynCenter->NotifyDeviceChanged(param);
    } else if (componentType == 7) {
        paramSynCenter->NotifyDeviceChanged(ParamId::SurroundOpen);
        paramSynCenter->NotifyDeviceChanged(ParamId::AiNoiseReduceCapture2);
    }
}
