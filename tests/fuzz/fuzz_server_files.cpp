// The program folder's server.dat and ver.xml, separated by a NUL byte, as the updater reads
// them, and the query addresses made from what they hold.
#include "FuzzCore.h"
#include "FuzzSupport.h"

#include "common/ServerEndpoints.h"
#include "shell/Updater.h"

#include <QUrl>

namespace {
QString g_folder;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzcore::Init();
    g_folder = fuzzcore::NewFolder("program");
    Updater::SetProgramFolder(g_folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto parts = fuzzsupport::Split(data, size, 2);
    if (!fuzzsupport::WriteFile(g_folder + "server.dat", parts[0])
        || !fuzzsupport::WriteFile(g_folder + "ver.xml", parts[1]))
        return 0;
    Updater* updater = Updater::Instance();
    const QString server = updater->GetServerUrl();
    const QString version = updater->GetCurrentVersion();
    IsFollowableServerUrl(QUrl(VersionCheckUrl(server, true, version)));
    IsFollowableServerUrl(QUrl(DeviceResourceQueryUrl(server, QStringLiteral("model"), 3)));
    Updater::Release();
    fuzzcore::Settle();
    return 0;
}
