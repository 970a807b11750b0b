#include "DeviceConnecter/Connecter_Nebrill_Upgrades.h"

#include "JMSDK/JMHidMessage.h"
#include "JMSDK/JMMouseDeviceMessage.h"
#include "JMSDK/MouseTiming.h"

#include <QTimer>

Connecter_Nebrill_Upgrades::Connecter_Nebrill_Upgrades(QObject* owner, int deviceIndex, const QJsonObject& descriptor)
    : DeviceConnecter(owner, deviceIndex, descriptor)
{
    // The mouse's state never waits for a confirmation.
    m_connectTimeoutCheckEnabled = false;
    for (const auto& info : m_connectInfos) {
        auto* mouse = new JMMouseDeviceMessage(info->pid, info->vid, info->cid, info->mid, info->wireless);
        // Connected once, before any pairing starts: every result arrives, and only once.
        connect(mouse, &JMMouseDeviceMessage::readRepairDongleStatus, this, &DeviceConnecter::repairDongleResult);
        m_mice.push_back(mouse);
    }
}

Connecter_Nebrill_Upgrades::~Connecter_Nebrill_Upgrades()
{
    if (m_retryTimer)
        m_retryTimer->stop();
    for (JMMouseDeviceMessage* mouse : m_mice) {
        mouse->SetActivedStatus(false);
        delete mouse;
    }
    m_mice.clear();
}

void Connecter_Nebrill_Upgrades::UpdateConnectState()
{
    bool wiredPresent = false;
    bool leftToTick = false;
    for (size_t i = 0; i < m_connectInfos.size(); ++i) {
        BasicDevConnectInfo& info = *m_connectInfos[i];
        if (!info.wireless)
            wiredPresent = info.online;
        if (wiredPresent) {
            m_mice[i]->OpenDevice();
            JMHidMessage::Instance()->mouseOnline = false;
            DeviceConnecter::UpdateConnectState();
        } else if (!m_retryTimer) {
            info.failReason = kFailDeviceBehindDongleNotConnected;
            info.connectState = kDeviceNotConnected;
            m_retryTimer = new QTimer(this);
            connect(m_retryTimer, &QTimer::timeout, this, &Connecter_Nebrill_Upgrades::OnRetryTick);
            m_retryTimer->start(MouseTiming::Get().searchIntervalMs);
        } else {
            leftToTick = true;
        }
    }
    // A receiver or cable that came or went is news now: the tick looks at once rather than up
    // to 5 s later, so a pulled receiver closes the mouse's view as soon as any pulled device's.
    if (leftToTick)
        OnRetryTick();
}

void Connecter_Nebrill_Upgrades::OnRetryTick()
{
    const MouseTiming timing = MouseTiming::Get();
    for (size_t i = 0; i < m_connectInfos.size(); ++i) {
        BasicDevConnectInfo& info = *m_connectInfos[i];
        if (!info.wireless)
            continue;
        if (m_mice[i]->OpenDevice()) {
            JMHidMessage::Instance()->mouseOnline = true;
            m_receiverMouseOpen = true;
            info.connectState = kDeviceConnected;
            m_retryTimer->setInterval(timing.openIntervalMs);
        } else {
            info.failReason = kFailDeviceBehindDongleNotConnected;
            info.connectState = kDeviceNotConnected;
            if (m_receiverMouseOpen) {
                JMHidMessage::Instance()->mouseOnline = false;
                m_receiverMouseOpen = false;
                m_retryTimer->setInterval(timing.searchIntervalMs);
            }
        }
    }
    DeviceConnecter::UpdateConnectState();
}

bool Connecter_Nebrill_Upgrades::RepairDongle()
{
    for (size_t i = 0; i < m_connectInfos.size(); ++i)
        if (m_connectInfos[i]->wireless)
            m_mice[i]->RepairDongle();
    return true;
}

JMMouseDeviceMessage* Connecter_Nebrill_Upgrades::GetCurrentMouse() const
{
    if (m_currentConnectInfo < 0 || m_currentConnectInfo >= static_cast<int>(m_mice.size()))
        return nullptr;
    return m_mice[m_currentConnectInfo];
}

int Connecter_Nebrill_Upgrades::RetryInterval() const { return m_retryTimer ? m_retryTimer->interval() : 0; }
