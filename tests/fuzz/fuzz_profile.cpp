// A stored profile as the headset connecter's parameter hub and its equaliser step read it.
#include "FuzzCore.h"
#include "FuzzSupport.h"

#include "DeviceConnecter/DeviceConnecter.h"
#include "device/ParamSynCenter.h"
#include "registry/DeviceMgr.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
DeviceMgr* g_mgr = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzcore::Init();
    g_mgr = fuzzcore::StartHeadsetRegistry("ravosk");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QJsonObject profile = QJsonDocument::fromJson(text).object();
    DeviceConnecter* connecter = g_mgr->GetDevice(0)->connecter.get();
    if (ParamSynCenter* hub = connecter->GetParamSynCenter()) {
        hub->LoadConfig(profile);
        QJsonObject saved;
        hub->SaveConfig(saved);
        hub->ClearValues();
    }
    connecter->ApplyConfig(profile);
    g_mgr->ApplyConfig(profile, 0);
    fuzzcore::Settle();
    return 0;
}
