#include "THXSDK/ThxPropertiesClient.h"

#include "common/Log.h"
#include "common/ProgramModule.h"
#include "platform/DataRoot.h"

#include <atomic>

namespace {
std::atomic<long long> g_callDeadlineMs{2000};
std::atomic<long long> g_readyWaitMs{1000};

// Windows separators become forward slashes on every platform (QDir::fromNativeSeparators
// leaves backslashes alone where they are not native).
QString ForwardSlashes(QString path) { return path.replace(QLatin1Char('\\'), QLatin1Char('/')); }
} // namespace

QString ChooseProgramDataFolder(const ProgramDataSources& sources)
{
    for (const QString* source : {&sources.knownFolder, &sources.shellFolder})
        if (!source->isEmpty())
            return ForwardSlashes(*source);
    const QString env = sources.programDataEnv.isEmpty() ? sources.allUsersProfileEnv : sources.programDataEnv;
    if (!env.isEmpty())
        return ForwardSlashes(env);
    return QStringLiteral("C:/ProgramData");
}

QString GetProgramDataFolder()
{
    // The platform layer answers for the shell's known folder; there is no shell-folder call here.
    ProgramDataSources sources;
    sources.knownFolder = platform::ProgramDataFolder();
    sources.programDataEnv = qEnvironmentVariable("PROGRAMDATA");
    sources.allUsersProfileEnv = qEnvironmentVariable("ALLUSERSPROFILE");
    return ChooseProgramDataFolder(sources);
}

QString ThxPropertiesClient::SocketPath(const QString& programDataFolder, const std::string& productId)
{
    return programDataFolder + QStringLiteral("/thx/") + QString::fromStdString(productId)
           + QStringLiteral("/thx_properties.ipc");
}

std::string ThxPropertiesClient::ChannelTarget(const QString& programDataFolder, const std::string& productId)
{
    return "unix:" + SocketPath(programDataFolder, productId).toStdString();
}

void ThxPropertiesClient::SetCallDeadline(std::chrono::milliseconds deadline) { g_callDeadlineMs = deadline.count(); }

std::chrono::milliseconds ThxPropertiesClient::CallDeadline()
{
    return std::chrono::milliseconds(g_callDeadlineMs.load());
}

void ThxPropertiesClient::SetReadyWait(std::chrono::milliseconds wait) { g_readyWaitMs = wait.count(); }

std::chrono::milliseconds ThxPropertiesClient::ReadyWait() { return std::chrono::milliseconds(g_readyWaitMs.load()); }

std::unique_ptr<ThxPropertiesClient> ThxPropertiesClient::Create(const std::string& productId,
                                                                 const std::string& renderEndpointId,
                                                                 const std::string& captureEndpointId)
{
    // The id comes from a descriptor file and becomes a path component: keep it one component.
    if (productId.find('/') != std::string::npos || productId.find('\\') != std::string::npos
        || productId.find("..") != std::string::npos) {
        LOG(WARNING) << "THX product id refused, it would leave the service folder: " << productId;
        return nullptr;
    }
    const auto create = reinterpret_cast<CreateThxClientFn>(
        ProgramModuleSymbol(kThxClientModule, kCreateThxClientSymbol));
    if (!create)
        return nullptr;
    const QString folder = GetProgramDataFolder();
    return std::unique_ptr<ThxPropertiesClient>(create(SocketPath(folder, productId).toStdString(),
                                                       ChannelTarget(folder, productId), renderEndpointId,
                                                       captureEndpointId));
}
