#pragma once
#include "DeviceConnecter/DeviceConnecter.h"

// Two headset models that announce their 7.1 surround switch with a vendor input report and
// answer a feature-report query with its state.
class Connecter_Zentho_Wexmor : public DeviceConnecter {
    Q_OBJECT
public:
    Connecter_Zentho_Wexmor(QObject* owner, int deviceIndex, const QJsonObject& descriptor);

    bool OnDataReceived(HidDevID id, const std::vector<uchar>& data) override;
    void QuerySurroundState() override;
    bool DriverFollowsSurround() const override { return true; }
};
