// The driver installer's view of the described devices: a descriptor and the extrainfo.json of
// the model "model", separated by a NUL byte.
#include "FuzzSupport.h"

#include "Calvenor/CalvenorPaths.h"
#include "Calvenor/DriverList.h"

#include <QTemporaryDir>

namespace {
QTemporaryDir* g_root = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::InitApplication();
    g_root = new QTemporaryDir();
    SetProgramDirForTests(g_root->path() + "/program");
    g_deviceResourceDir = g_root->path() + "/deviceresource/";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto parts = fuzzsupport::Split(data, size, 2);
    if (!fuzzsupport::WriteFile(DeviceDescriptorDir() + "001_model.json", parts[0])
        || !fuzzsupport::WriteFile(g_deviceResourceDir + "model/extrainfo.json", parts[1]))
        return 0;
    DeviceDriverList list;
    LoadAllDevicesDrivers(list);
    return 0;
}
