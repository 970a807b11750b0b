// Device descriptor files as the registry loads them at start-up: the record, its light modes
// and cover pictures, and the connecter the descriptor's connect infos make.
#include "FuzzCore.h"
#include "FuzzSupport.h"

#include "device/DeviceMgr.h"

namespace {
QString g_folder;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzcore::Init();
    g_folder = fuzzcore::NewFolder("descriptors");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!fuzzsupport::WriteFile(g_folder + "001_model.json", content))
        return 0;
    {
        DeviceMgr mgr(g_folder);
        for (int i = -1; i <= mgr.GetDeviceCount(); ++i) {
            mgr.GetDisplayName(i);
            mgr.IsLightSupported(i);
            mgr.GetCapability(i, QStringLiteral("eq"));
            mgr.IsDeviceOnline(i);
            mgr.GetDriverState(i);
        }
    }
    fuzzcore::Settle();
    return 0;
}
