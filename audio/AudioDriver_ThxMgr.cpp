#include "audio/AudioDriver_ThxMgr.h"

#include "audio/AudioDriver_Thx.h"
#include "device/ParamSynCenter.h"

namespace {
AudioDriver_ThxMgr* g_instance = nullptr;
std::mutex g_instanceMutex;
} // namespace

AudioDriver_ThxMgr* AudioDriver_ThxMgr::Instance()
{
    // Not a function-local static: its sessions own threads and Qt objects, which must end
    // before the application object, in main's shutdown order.
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (!g_instance)
        g_instance = new AudioDriver_ThxMgr();
    return g_instance;
}

void AudioDriver_ThxMgr::Release()
{
    AudioDriver_ThxMgr* instance = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_instanceMutex);
        instance = g_instance;
        g_instance = nullptr;
    }
    delete instance;
}

AudioDriver_ThxMgr::AudioDriver_ThxMgr() : AudioDriver(nullptr) {}

AudioDriver_ThxMgr::~AudioDriver_ThxMgr()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& entry : m_sessions)
        delete entry.second; // each session disconnects itself
    m_sessions.clear();
}

AudioDriver_Thx* AudioDriver_ThxMgr::FindSession(int deviceIndex)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_sessions.find(deviceIndex);
    return found == m_sessions.end() ? nullptr : found->second;
}

AudioDriver_Thx* AudioDriver_ThxMgr::GetOrCreateSession(int deviceIndex)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    AudioDriver_Thx*& session = m_sessions[deviceIndex];
    if (!session)
        session = new AudioDriver_Thx(deviceIndex, this);
    return session;
}

bool AudioDriver_ThxMgr::ConnectDevice(int deviceIndex, bool force)
{
    AudioDriver_Thx* session = GetOrCreateSession(deviceIndex);
    if (session->IsConnected())
        return true;
    return session->ConnectDevice(force);
}

void AudioDriver_ThxMgr::DisconnectDevice(int deviceIndex)
{
    AudioDriver_Thx* session = FindSession(deviceIndex);
    if (!session)
        return;
    session->Disconnect();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sessions.erase(deviceIndex);
    }
    session->deleteLater();
}

bool AudioDriver_ThxMgr::ApplyParams(const QJsonObject& params, int deviceIndex)
{
    AudioDriver_Thx* session = GetOrCreateSession(deviceIndex);
    if (!session->IsConnected())
        session->ConnectDevice(true);
    if (!session->IsConnected())
        return false;
    session->GetParamSynCenter(deviceIndex)->LoadConfig(params);
    return true;
}

ParamSynCenter* AudioDriver_ThxMgr::GetParamSynCenter(int deviceIndex)
{
    return GetOrCreateSession(deviceIndex)->GetParamSynCenter(deviceIndex);
}

SysAudioHelper* AudioDriver_ThxMgr::GetSysAudioHelper(int deviceIndex)
{
    return GetOrCreateSession(deviceIndex)->GetSysAudioHelper();
}

bool AudioDriver_ThxMgr::IsDeviceConnected(int deviceIndex)
{
    AudioDriver_Thx* session = FindSession(deviceIndex);
    return session && session->IsConnected();
}

bool AudioDriver_ThxMgr::SetSurroundOpen(int deviceIndex, bool open)
{
    return ApplyParams(QJsonObject{{QStringLiteral("Thx_spatial_audio_open"), open}}, deviceIndex);
}

bool AudioDriver_ThxMgr::SetBoolParam(int deviceIndex, const QString& key, bool value)
{
    return ApplyParams(QJsonObject{{key, value}}, deviceIndex);
}
