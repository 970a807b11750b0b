#include "audio/AudioDriver_Thx.h"

#include "DeviceConnecter/DeviceConnecter.h"
#include "audio/SysAudioHelper.h"
#include "common/Log.h"
#include "device/ParamIds.h"
#include "device/ParamSynCenter.h"
#include "device/UserNotifier.h"
#include "registry/DeviceMgr.h"

AudioDriver_Thx::AudioDriver_Thx(int deviceIndex, QObject* parent) : QObject(parent), m_deviceIndex(deviceIndex)
{
    m_sysAudioHelper = new SysAudioHelper(this);
    connect(m_sysAudioHelper, &SysAudioHelper::volumeChanged, this, &AudioDriver_Thx::OnVolumeChanged);
    InitParamSynCenter();
}

AudioDriver_Thx::~AudioDriver_Thx() { Disconnect(); }

PropertyChangedCallback AudioDriver_Thx::CallbackFor(bool capture)
{
    if (capture)
        return [this](ThxProperty p) { OnCapturePropertyChanged(std::move(p)); };
    return [this](ThxProperty p) { OnRenderPropertyChanged(std::move(p)); };
}

bool AudioDriver_Thx::ConnectDevice(bool force)
{
    const std::shared_ptr<DeviceMgr::DeviceIdInfo> record = DeviceMgr::Instance()->GetDevice(m_deviceIndex);
    const DeviceConnecter* connecter = record->connecter.get();
    const ushort vid = connecter ? connecter->GetCurrentVid() : 0;
    const ushort pid = connecter ? connecter->GetCurrentPid() : 0;
    // Without a sound server yet the endpoints are bound when it answers: no reason to refuse.
    if (!m_sysAudioHelper->Initialize(vid, pid, record->displayName) && !force && !m_sysAudioHelper->WaitsForService())
        return false;

    m_productId = record->product_id_thx.toStdString();
    m_renderEndpointId = record->endpoint_id_render_thx.toStdString();
    m_captureEndpointId = record->endpoint_id_capture_thx.toStdString();

    if (!m_client)
        m_client = ThxPropertiesClient::Create(m_productId, m_renderEndpointId, m_captureEndpointId);

    if (m_client && m_client->IsConnected()) {
        if (m_subscribed) {
            for (bool capture : {false, true})
                if (DropEndedStream(capture))
                    Resubscribe(capture);
            return true;
        }
        m_client->Subscribe(CallbackFor(false), false);
        m_client->Subscribe(CallbackFor(true), true);
        m_subscribed = true;
        return true;
    }

    LOG(WARNING) << "Cannot connect to thx server: " << m_productId << ", " << m_renderEndpointId << ", "
                 << m_captureEndpointId;
    if (m_client) {
        m_client->Unsubscribe(false);
        m_client->Unsubscribe(true);
    }
    m_subscribed = false;
    m_streamDown[0] = m_streamDown[1] = false;
    return false;
}

bool AudioDriver_Thx::DropEndedStream(bool capture)
{
    if (m_client && m_subscribed && m_client->StreamEnded(capture)) {
        // The thread has left its read loop and takes the lock no more: joining cannot wait on us.
        m_client->Unsubscribe(capture);
        std::lock_guard<std::mutex> lock(m_mutex);
        Cache(capture).clear();
        m_streamDown[capture] = true;
    }
    return m_streamDown[capture];
}

void AudioDriver_Thx::Resubscribe(bool capture)
{
    m_client->Subscribe(CallbackFor(capture), capture);
    m_streamDown[capture] = false;
}

void AudioDriver_Thx::Disconnect()
{
    // Not under the mutex: a callback waiting for it must be able to finish so the join returns.
    if (m_client) {
        m_client->Unsubscribe(false);
        m_client->Unsubscribe(true);
        m_subscribed = false;
    }
    m_streamDown[0] = m_streamDown[1] = false;
    m_client.reset();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_renderCache.clear();
        m_captureCache.clear();
    }
    m_sysAudioHelper->Uninitialize();
    m_paramSynCenter->ClearValues();
}

bool AudioDriver_Thx::IsConnected() { return m_client && m_client->IsConnected(); }

ParamSynCenter* AudioDriver_Thx::GetParamSynCenter(int deviceIndex)
{
    return deviceIndex == m_deviceIndex ? m_paramSynCenter : nullptr;
}

std::optional<ThxProperty> AudioDriver_Thx::GetCachedProperty(const std::string& id, bool capture)
{
    const bool restart = DropEndedStream(capture);
    std::optional<ThxProperty> answer;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto& cache = Cache(capture);
        const auto found = cache.find(id);
        if (found != cache.end())
            return found->second;
        if (!m_client)
            return std::nullopt;
        answer = m_client->GetProperty(id, capture);
        if (answer)
            cache[id] = *answer;
    }
    // Follow the endpoint again once the service answers; until then every read asks it.
    if (restart && answer)
        Resubscribe(capture);
    return answer;
}

bool AudioDriver_Thx::WriteProperty(const ThxProperty& property, bool capture)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_client || !m_client->SetProperty(property, capture))
        return false;
    Cache(capture)[property.id] = property;
    return true;
}

void AudioDriver_Thx::TellIfRefused(EndpointType source, bool written)
{
    if (written || source != kEndpointUi)
        return;
    LOG(WARNING) << "THX service refused a change of device " << m_deviceIndex;
    if (m_refusalShown)
        return;
    m_refusalShown = true;
    UserMessage message;
    message.title = tr("Notice");
    message.text = tr("The THX audio service did not accept the change, so the setting keeps its previous value.");
    message.okText = tr("OK");
    TellUser(message, this, [this](int) { m_refusalShown = false; });
}

void AudioDriver_Thx::StoreChange(ThxProperty property, bool capture)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (property.type == ThxPropertyType::None)
        return;
    const std::string id = property.id;
    Cache(capture)[id] = std::move(property);
}

void AudioDriver_Thx::OnRenderPropertyChanged(ThxProperty property) { StoreChange(std::move(property), false); }

void AudioDriver_Thx::OnCapturePropertyChanged(ThxProperty property) { StoreChange(std::move(property), true); }

void AudioDriver_Thx::OnVolumeChanged(int type, bool bMute, float volume)
{
    (void)bMute;
    (void)volume;
    // The hub reads the endpoint again through the device getters.
    switch (type) {
    case SysAudioHelper::MainRender:
        m_paramSynCenter->NotifyDeviceChanged(ParamId::VolumeMainRender);
        m_paramSynCenter->NotifyDeviceChanged(ParamId::VolumeMainMuteRender);
        break;
    case SysAudioHelper::ChatRender:
        m_paramSynCenter->NotifyDeviceChanged(ParamId::VolumeChatMuteRender);
        m_paramSynCenter->NotifyDeviceChanged(ParamId::VolumeChatRender);
        break;
    default:
        m_paramSynCenter->NotifyDeviceChanged(ParamId::VolumeMainCapture);
        m_paramSynCenter->NotifyDeviceChanged(ParamId::VolumeMainMuteCapture);
        break;
    }
}
