// An unpacked resource package as the registry checks it: filelist.xml, then extrainfo.json,
// then the content of the one file the seeds list ("data/a.bin"), separated by NUL bytes.
#include "FuzzCore.h"
#include "FuzzSupport.h"

#include "common/ProcessPaths.h"
#include "device/registry/DeviceMgr.h"
#include "platform/ResourcePackage.h"

namespace {
DeviceMgr* g_mgr = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzcore::Init();
    g_mgr = fuzzcore::StartHeadsetRegistry("model");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto parts = fuzzsupport::Split(data, size, 3);
    const QString package = g_deviceResourceDir + "model/";
    if (!fuzzsupport::WriteFile(package + "filelist.xml", parts[0])
        || !fuzzsupport::WriteFile(package + "extrainfo.json", parts[1])
        || !fuzzsupport::WriteFile(package + "data/a.bin", parts[2]))
        return 0;
    g_mgr->CheckResorceCompleted(0);
    platform::ListedFileNames(parts[0]); // what the installer copies
    g_mgr->GetDriverState(0);
    fuzzcore::Settle();
    return 0;
}
