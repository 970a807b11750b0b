#pragma once
#include "DeviceConnecter/DeviceConnecter.h"

// Wired headsets of the headset family that answer a 7.1 surround query in the headset
// report format.
class Connecter_RavoskWired : public DeviceConnecter {
    Q_OBJECT
public:
    Connecter_RavoskWired(QObject* owner, int deviceIndex, const QJsonObject& descriptor);

    bool OnDataReceived(HidDevID id, const std::vector<uchar>& data) override;
    void QuerySurroundState() override;
    bool DriverFollowsSurround() const override { return true; }
};
