#include "DeviceConnecter/Connecter_RavoskWired.h"

#include "DeviceConnecter/AcHidProtocol.h"
#include "DeviceConnecter/HIDMgr.h"

namespace {
constexpr uchar kSurroundCommand = 0x0D;
} // namespace

Connecter_RavoskWired::Connecter_RavoskWired(QObject* owner, int deviceIndex, const QJsonObject& descriptor)
    : DeviceConnecter(owner, deviceIndex, descriptor)
{
}

void Connecter_RavoskWired::QuerySurroundState()
{
    HIDMgr& hid = HIDMgr::Instance();
    const HidDevID id = GetHidDevID(QString());
    if (!hid.IsOpen(id))
        return;
    const std::vector<uchar> query = achid::BuildReport(achid::kReportIdWired, kSurroundCommand);
    hid.Write(id, query.data(), query.size()); // answered by an input report
}

bool Connecter_RavoskWired::OnDataReceived(HidDevID id, const std::vector<uchar>& data)
{
    if (EmitLedReport(id, data))
        return true;
    if (data.size() < 6 || !achid::HasHeader(data, achid::kReportIdWired) || data[3] != 0x02
        || data[4] != kSurroundCommand || (data[5] != 0x00 && data[5] != 0x01))
        return false;
    emit Enable_7_1_Thread(m_deviceIndex, data[5] == 0x01);
    return true;
}
