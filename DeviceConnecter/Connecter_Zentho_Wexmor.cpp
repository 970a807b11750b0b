#include "DeviceConnecter/Connecter_Zentho_Wexmor.h"

#include "DeviceConnecter/HIDMgr.h"

namespace {
constexpr uchar kSurroundReportId = 0xED;
constexpr uchar kSurroundCommand = 0x02;
constexpr size_t kFeatureBufferSize = 16;
} // namespace

Connecter_Zentho_Wexmor::Connecter_Zentho_Wexmor(QObject* owner, int deviceIndex, const QJsonObject& descriptor)
    : DeviceConnecter(owner, deviceIndex, descriptor)
{
}

void Connecter_Zentho_Wexmor::QuerySurroundState()
{
    HIDMgr& hid = HIDMgr::Instance();
    const HidDevID id = GetHidDevID(QString());
    if (!hid.IsOpen(id))
        return;
    const uchar query[2] = {kSurroundReportId, kSurroundCommand};
    if (hid.Write(id, query, sizeof(query)) <= 0)
        return;
    uchar answer[kFeatureBufferSize] = {kSurroundReportId, kSurroundCommand};
    if (hid.GetFeatureReport(id, answer, sizeof(answer)) < 4)
        return;
    if (answer[0] != kSurroundReportId || answer[1] != kSurroundCommand || answer[2] != 0x02
        || (answer[3] != 0x00 && answer[3] != 0x01))
        return;
    emit Enable_7_1_Thread(m_deviceIndex, answer[3] == 0x01);
}

bool Connecter_Zentho_Wexmor::OnDataReceived(HidDevID id, const std::vector<uchar>& data)
{
    if (EmitLedReport(id, data))
        return true;
    if (data.size() < 3 || data[0] != kSurroundReportId)
        return false;
    if (data[1] != kSurroundCommand)
        return false;
    // The device announced a change; the state itself is read back by the query.
    QuerySurroundState();
    return true;
}
