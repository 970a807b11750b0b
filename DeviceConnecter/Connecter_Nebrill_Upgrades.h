#pragma once
#include "DeviceConnecter/DeviceConnecter.h"

#include <vector>

class JMMouseDeviceMessage;
class QTimer;

// Every mouse: opened and driven through the mouse library, one mouse object per connect info.
// A wired mouse opens when its USB pair is present; the mouse behind the receiver is looked for
// by a retry tick, and at once when a receiver or cable comes or goes.
class Connecter_Nebrill_Upgrades : public DeviceConnecter {
    Q_OBJECT
public:
    Connecter_Nebrill_Upgrades(QObject* owner, int deviceIndex, const QJsonObject& descriptor);
    ~Connecter_Nebrill_Upgrades() override;

    void UpdateConnectState() override;
    bool RepairDongle() override;

    // The mouse object of the current connect info; null when none is current.
    JMMouseDeviceMessage* GetCurrentMouse() const;
    // The retry tick's interval, 0 before the tick exists (tests).
    int RetryInterval() const;

private:
    void OnRetryTick();

    QTimer* m_retryTimer = nullptr;
    bool m_receiverMouseOpen = false;
    std::vector<JMMouseDeviceMessage*> m_mice; // one per connect info, owned
};
