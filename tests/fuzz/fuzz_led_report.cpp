// The input reports each LED endpoint takes from its device (main light and dock light): whatever
// the bytes hold, a configuration handed on keeps its colour within 24 bits and its mode among
// the light modes, and the endpoint shows it without fault.
//
// Input: [endpoint byte: class in bits 0-2, dock light in bit 3][the report].
#include "FuzzCore.h"
#include "FuzzSupport.h"

#include "lighting/LedEndpoint_Kadrine.h"
#include "lighting/LedEndpoint_Ravosk.h"
#include "lighting/LedEndpoint_Vintrel.h"
#include "lighting/LedEndpoint_Zentho_Wexmor.h"

#include <QObject>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {
std::array<LedEndpoint*, 6> g_endpoints{};

void Check(const LedConfig& cfg)
{
    if ((cfg.Color & ~0xFFFFFF) != 0 || cfg.Mode < -1 || cfg.Mode > 25)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzcore::Init();
    g_endpoints = {new LedEndpoint_Kadrine(nullptr, 0),    new LedEndpoint_Ravosk(nullptr, 0),
                   new LedEndpoint_RavoskDock(nullptr, 0), new LedEndpoint_Zentho(nullptr, 0),
                   new LedEndpoint_Wexmor(nullptr, 0),     new LedEndpoint_Vintrel(nullptr, 0)};
    for (LedEndpoint* e : g_endpoints) {
        QObject::connect(e, &LedEndpoint::UpdateConfig_Thread, e, &Check, Qt::DirectConnection);
        QObject::connect(e, &LedEndpoint::UpdateConfigDock_Thread, e, &Check, Qt::DirectConnection);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    LedEndpoint* endpoint = g_endpoints[(data[0] & 7) % g_endpoints.size()];
    const bool dock = data[0] & 8;
    const std::vector<uchar> report(data + 1, data + size);
    const LedConfig before = dock ? endpoint->CurrentDockConfig() : endpoint->CurrentConfig();
    if (dock)
        endpoint->HandleDockHidData(0, report);
    else
        endpoint->HandleHidData(0, report);
    fuzzcore::Settle(); // the configurations handed on reach the endpoint
    const LedConfig& after = dock ? endpoint->CurrentDockConfig() : endpoint->CurrentConfig();
    if (!(after == before))
        Check(after);
    endpoint->UpdateAllViews();
    endpoint->UpdateAllDockViews();
    // The next input starts from the shipped configuration again.
    endpoint->SetCurrentConfig(LedConfig{});
    endpoint->SetCurrentDockConfig(LedConfig{});
    fuzzcore::Settle();
    return 0;
}
