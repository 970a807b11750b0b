#include "THXSDK/ThxPropertiesClient.h"

#include "THXSDK/proto/thx_audio_properties.grpc.pb.h"
#include "app/Log.h"
#include "platform/DataRoot.h"

#include <grpcpp/channel.h>
#include <grpcpp/client_context.h>
#include <grpcpp/create_channel.h>
#include <grpcpp/security/credentials.h>

#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {
std::atomic<long long> g_callDeadlineMs{2000};
std::atomic<long long> g_readyWaitMs{1000};

std::chrono::system_clock::time_point FromNow(long long ms)
{
    return std::chrono::system_clock::now() + std::chrono::milliseconds(ms);
}

// Owned by root or by us, and closed to writes by other users.
bool TrustedEntry(const QString& path, bool mustExist)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return !mustExist;
    const uid_t me = ::geteuid();
    if (st.st_uid != 0 && st.st_uid != me) {
        LOG(WARNING) << "THX service path " << path << " belongs to user " << st.st_uid << ", refused";
        return false;
    }
    if (st.st_mode & S_IWOTH) {
        LOG(WARNING) << "THX service path " << path << " is writable by every user, refused";
        return false;
    }
    return true;
}
} // namespace

struct ThxPropertiesClient::Stub {
    explicit Stub(const std::shared_ptr<grpc::Channel>& channel) : stub(thx::proto::ThxAudioProperties::NewStub(channel)) {}
    std::unique_ptr<thx::proto::ThxAudioProperties::Stub> stub;
};

namespace {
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

std::chrono::milliseconds ThxPropertiesClient::CallDeadline() { return std::chrono::milliseconds(g_callDeadlineMs.load()); }

void ThxPropertiesClient::SetReadyWait(std::chrono::milliseconds wait) { g_readyWaitMs = wait.count(); }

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
    const QString folder = GetProgramDataFolder();
    std::shared_ptr<grpc::Channel> channel;
    try {
        channel = grpc::CreateChannel(ChannelTarget(folder, productId), grpc::InsecureChannelCredentials());
    } catch (const std::exception& e) {
        LOG(WARNING) << "THX channel not made: " << e.what();
    }
    if (!channel)
        return nullptr;
    std::unique_ptr<ThxPropertiesClient> client(
        new ThxPropertiesClient(SocketPath(folder, productId).toStdString(), std::move(channel)));
    client->m_renderEndpointId = renderEndpointId;
    client->m_captureEndpointId = captureEndpointId;
    return client;
}

ThxPropertiesClient::ThxPropertiesClient(std::string socketPath, std::shared_ptr<grpc::Channel> channel)
    : m_socketPath(std::move(socketPath)), m_channel(std::move(channel)), m_stub(std::make_unique<Stub>(m_channel))
{
}

ThxPropertiesClient::~ThxPropertiesClient()
{
    Unsubscribe(false);
    Unsubscribe(true);
    m_stub.reset();
    m_channel.reset();
}

bool ThxPropertiesClient::SocketTrusted() const
{
    const QString socket = QString::fromStdString(m_socketPath);
    const QString folder = QFileInfo(socket).path();
    const QString thxFolder = QFileInfo(folder).path();
    // A socket that is not there yet cannot be talked to; the channel just stays unready.
    return TrustedEntry(thxFolder, false) && TrustedEntry(folder, false) && TrustedEntry(socket, false);
}

bool ThxPropertiesClient::IsConnected()
{
    if (!SocketTrusted())
        return false;
    // No socket, no service to wait for: the caller (the user-interface thread, once a try of
    // the connect dialog) would only freeze for the whole wait.
    if (!QFileInfo::exists(QString::fromStdString(m_socketPath)))
        return false;
    if (m_channel->GetState(true) == GRPC_CHANNEL_READY)
        return true;
    return m_channel->WaitForConnected(FromNow(g_readyWaitMs));
}

std::optional<thx::proto::Property> ThxPropertiesClient::GetProperty(const std::string& id, bool capture)
{
    if (!SocketTrusted())
        return std::nullopt;
    thx::proto::GetPropertyRequest request;
    request.set_id(id);
    request.set_endpoint_id(EndpointId(capture)); // present even when empty
    grpc::ClientContext context;
    // A service that accepts the call and never answers must not freeze the caller.
    context.set_deadline(FromNow(g_callDeadlineMs));
    thx::proto::Property answer;
    if (!m_stub->stub->GetProperty(&context, request, &answer).ok())
        return std::nullopt;
    return answer;
}

bool ThxPropertiesClient::SetProperty(const thx::proto::Property& property, bool capture)
{
    if (!SocketTrusted())
        return false;
    thx::proto::SetPropertyRequest request;
    *request.mutable_property() = property;
    request.set_endpoint_id(EndpointId(capture));
    grpc::ClientContext context;
    context.set_deadline(FromNow(g_callDeadlineMs));
    google::protobuf::Empty answer;
    return m_stub->stub->SetProperty(&context, request, &answer).ok();
}

void ThxPropertiesClient::Subscribe(PropertyChangedCallback callback, bool capture)
{
    EndpointSubscription& record = Record(capture);
    if (record.thread.joinable())
        return;
    record.ended = false;
    record.context = std::make_unique<grpc::ClientContext>();
    record.thread = std::thread(&ThxPropertiesClient::RunSubscription, this, std::move(callback), capture);
}

void ThxPropertiesClient::RunSubscription(PropertyChangedCallback callback, bool capture)
{
    EndpointSubscription& record = Record(capture);
    thx::proto::SubscribeToPropertyChangesRequest request;
    request.set_endpoint_id(EndpointId(capture));
    std::unique_ptr<grpc::ClientReader<thx::proto::Property>> reader =
        m_stub->stub->SubscribeToPropertyChanges(record.context.get(), request);
    thx::proto::Property message;
    while (reader->Read(&message))
        callback(message);
    reader->Finish();
    record.ended = true;
}

bool ThxPropertiesClient::StreamEnded(bool capture) const { return Record(capture).ended; }

void ThxPropertiesClient::Unsubscribe(bool capture)
{
    EndpointSubscription& record = Record(capture);
    if (record.context)
        record.context->TryCancel(); // also ends a stream that the thread has not opened yet
    if (record.thread.joinable())
        record.thread.join();
    record.context.reset();
    record.ended = false;
}
