// The THX client module: the service client over gRPC, loaded by ThxPropertiesClient::Create.
#include "THXSDK/ThxPropertiesClient.h"
#include "THXSDK/module/ThxEventEngine.h"
#include "THXSDK/module/ThxPropertyProto.h"

#include "THXSDK/proto/thx_audio_properties.grpc.pb.h"
#include "common/Log.h"

#include <grpcpp/channel.h>
#include <grpcpp/client_context.h>
#include <grpcpp/create_channel.h>
#include <grpcpp/security/credentials.h>

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <mutex>
#include <thread>
#include <type_traits>

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::chrono::system_clock::time_point FromNow(std::chrono::milliseconds wait)
{
    return std::chrono::system_clock::now() + wait;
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

class GrpcThxClient final : public ThxPropertiesClient {
public:
    GrpcThxClient(std::string socketPath, std::shared_ptr<grpc::Channel> channel, std::string render,
                  std::string capture)
        : m_renderEndpointId(std::move(render))
        , m_captureEndpointId(std::move(capture))
        , m_socketPath(std::move(socketPath))
        , m_channel(std::move(channel))
        , m_stub(thx::proto::ThxAudioProperties::NewStub(m_channel))
    {
    }

    ~GrpcThxClient() override
    {
        Unsubscribe(false);
        Unsubscribe(true);
        m_stub.reset();
        m_channel.reset();
    }

    bool IsConnected() override
    {
        if (!SocketTrusted())
            return false;
        // No socket, no service to wait for: the caller (the user-interface thread, once a try of
        // the connect dialog) would only freeze for the whole wait.
        if (!QFileInfo::exists(QString::fromStdString(m_socketPath)))
            return false;
        if (m_channel->GetState(true) == GRPC_CHANNEL_READY)
            return true;
        return m_channel->WaitForConnected(FromNow(ReadyWait()));
    }

    std::optional<ThxProperty> GetProperty(const std::string& id, bool capture) override
    {
        if (!SocketTrusted())
            return std::nullopt;
        thx::proto::GetPropertyRequest request;
        request.set_id(id);
        request.set_endpoint_id(EndpointId(capture)); // present even when empty
        grpc::ClientContext context;
        // A service that accepts the call and never answers must not freeze the caller.
        context.set_deadline(FromNow(CallDeadline()));
        thx::proto::Property answer;
        if (!m_stub->GetProperty(&context, request, &answer).ok())
            return std::nullopt;
        return FromProto(answer);
    }

    bool SetProperty(const ThxProperty& property, bool capture) override
    {
        if (!SocketTrusted())
            return false;
        thx::proto::SetPropertyRequest request;
        *request.mutable_property() = ToProto(property);
        request.set_endpoint_id(EndpointId(capture));
        grpc::ClientContext context;
        context.set_deadline(FromNow(CallDeadline()));
        thx::proto::Empty answer;
        return m_stub->SetProperty(&context, request, &answer).ok();
    }

    void Subscribe(PropertyChangedCallback callback, bool capture) override
    {
        EndpointSubscription& record = Record(capture);
        if (record.thread.joinable())
            return;
        record.ended = false;
        record.context = std::make_unique<grpc::ClientContext>();
        record.thread = std::thread(&GrpcThxClient::RunSubscription, this, std::move(callback), capture);
    }

    void Unsubscribe(bool capture) override
    {
        EndpointSubscription& record = Record(capture);
        if (record.context)
            record.context->TryCancel(); // also ends a stream that the thread has not opened yet
        if (record.thread.joinable())
            record.thread.join();
        record.context.reset();
        record.ended = false;
    }

    bool StreamEnded(bool capture) const override { return Record(capture).ended; }

private:
    struct EndpointSubscription {
        std::unique_ptr<grpc::ClientContext> context;
        std::thread thread;
        std::atomic<bool> ended{false};
    };

    void RunSubscription(const PropertyChangedCallback& callback, bool capture)
    {
        EndpointSubscription& record = Record(capture);
        thx::proto::SubscribeToPropertyChangesRequest request;
        request.set_endpoint_id(EndpointId(capture));
        std::unique_ptr<grpc::ClientReader<thx::proto::Property>> reader
            = m_stub->SubscribeToPropertyChanges(record.context.get(), request);
        thx::proto::Property message;
        while (reader->Read(&message))
            callback(FromProto(message));
        reader->Finish();
        record.ended = true;
    }

    // The socket and its folders must belong to root or to us and be closed to writes by others;
    // checked before anything that may make the channel connect.
    bool SocketTrusted() const
    {
        const QString socket = QString::fromStdString(m_socketPath);
        const QString folder = QFileInfo(socket).path();
        const QString thxFolder = QFileInfo(folder).path();
        // A socket that is not there yet cannot be talked to; the channel just stays unready.
        return TrustedEntry(thxFolder, false) && TrustedEntry(folder, false) && TrustedEntry(socket, false);
    }

    const std::string& EndpointId(bool capture) const { return capture ? m_captureEndpointId : m_renderEndpointId; }
    EndpointSubscription& Record(bool capture) { return capture ? m_capture : m_render; }
    const EndpointSubscription& Record(bool capture) const { return capture ? m_capture : m_render; }

    std::string m_renderEndpointId;
    std::string m_captureEndpointId;
    std::string m_socketPath;
    std::shared_ptr<grpc::Channel> m_channel;
    std::unique_ptr<thx::proto::ThxAudioProperties::Stub> m_stub;
    EndpointSubscription m_render;
    EndpointSubscription m_capture;
};

} // namespace

extern "C" __attribute__((visibility("default"))) ThxPropertiesClient* arvelo_create_thx_client(
    const std::string& socketPath, const std::string& target, const std::string& renderEndpointId,
    const std::string& captureEndpointId)
{
    // The entry point's type must stay the one the program looks it up as.
    static_assert(std::is_same_v<decltype(&arvelo_create_thx_client), CreateThxClientFn>);
    // Before the first channel brings gRPC up, so that its default engine is never started.
    static std::once_flag engine;
    std::call_once(engine, [] { thxmodule::ThxEventEngine::Install(); });
    std::shared_ptr<grpc::Channel> channel;
    try {
        channel = grpc::CreateChannel(target, grpc::InsecureChannelCredentials());
    } catch (const std::exception& e) {
        LOG(WARNING) << "THX channel not made: " << e.what();
    }
    if (!channel)
        return nullptr;
    return new GrpcThxClient(socketPath, std::move(channel), renderEndpointId, captureEndpointId);
}
