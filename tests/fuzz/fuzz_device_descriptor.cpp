// Device descriptor files as the registry loads them at start-up: the record, its light modes
// and cover pictures, and the connecter the descriptor's connect infos make. One registry serves
// every input; each input replaces its records from memory.
#include "FuzzCore.h"
#include "FuzzSupport.h"

#include "registry/DeviceMgr.h"

namespace {
DeviceMgr* g_mgr = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzcore::Init();
    g_mgr = new DeviceMgr(fuzzcore::NewFolder("descriptors"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    g_mgr->LoadDescriptorFromMemory(QStringLiteral("001_model.json"), content);
    for (int i = -1; i <= g_mgr->GetDeviceCount(); ++i) {
        g_mgr->GetDisplayName(i);
        g_mgr->IsLightSupported(i);
        g_mgr->GetCapability(i, QStringLiteral("eq"));
        g_mgr->IsDeviceOnline(i);
        g_mgr->GetDriverState(i);
    }
    fuzzcore::Settle();
    return 0;
}
