#include "ThxStandIn.h"

#include "THXSDK/module/ThxPropertyProto.h"
#include "THXSDK/proto/thx_audio_properties.grpc.pb.h"
#include "platform/SafeFile.h"

#include <grpcpp/security/server_credentials.h>
#include <grpcpp/server.h>
#include <grpcpp/server_builder.h>
#include <grpcpp/server_context.h>

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <deque>

namespace thxstandin {

using thx::proto::Property;

namespace {
// A configured delay is cut short by Stop or the caller giving up within this.
constexpr std::chrono::milliseconds kPoll{20};
// An idle stream wakes for a push, an end or Stop at once; a caller that went away can only be
// seen by asking, and a slow look suffices for that (a quick one kept the program awake).
constexpr std::chrono::milliseconds kCancelCheck{500};
} // namespace

struct ThxStandIn::Stream {
    std::string endpointId;
    std::deque<Property> queue;
    bool end = false;
    bool broken = false;
};

class ThxStandIn::Service final : public thx::proto::ThxAudioProperties::Service {
public:
    explicit Service(ThxStandIn& owner) : m_owner(owner) {}

    grpc::Status GetProperty(grpc::ServerContext* context, const thx::proto::GetPropertyRequest* request,
                             Property* response) override
    {
        std::unique_lock<std::mutex> lock(m_owner.m_mutex);
        ++m_owner.m_getCalls;
        m_owner.m_lastGet = {request->id(), request->has_endpoint_id(), request->endpoint_id(), {}};
        m_owner.m_changed.notify_all();
        if (!Delay(context, lock))
            return grpc::Status(grpc::StatusCode::UNAVAILABLE, "stopping");
        const auto key = std::make_pair(request->endpoint_id(), request->id());
        const auto found = m_owner.m_store.find(key);
        if (found == m_owner.m_store.end())
            return grpc::Status(grpc::StatusCode::NOT_FOUND, "unknown property");
        *response = found->second;
        const auto type = m_owner.m_answerTypes.find(key);
        if (type != m_owner.m_answerTypes.end())
            response->set_type(type->second);
        return grpc::Status::OK;
    }

    grpc::Status SetProperty(grpc::ServerContext* context, const thx::proto::SetPropertyRequest* request,
                             thx::proto::Empty*) override
    {
        std::unique_lock<std::mutex> lock(m_owner.m_mutex);
        ++m_owner.m_setCalls;
        m_owner.m_lastSet = {request->property().id(), request->has_endpoint_id(), request->endpoint_id(),
                             request->property()};
        m_owner.m_setIds.push_back(request->property().id());
        m_owner.m_changed.notify_all();
        if (!Delay(context, lock))
            return grpc::Status(grpc::StatusCode::UNAVAILABLE, "stopping");
        if (m_owner.m_failSet)
            return grpc::Status(grpc::StatusCode::FAILED_PRECONDITION, "write refused");
        const auto key = std::make_pair(request->endpoint_id(), request->property().id());
        if (!m_owner.m_store.count(key))
            return grpc::Status(grpc::StatusCode::NOT_FOUND, "unknown property");
        m_owner.m_store[key] = request->property();
        return grpc::Status::OK;
    }

    grpc::Status SubscribeToPropertyChanges(grpc::ServerContext* context,
                                            const thx::proto::SubscribeToPropertyChangesRequest* request,
                                            grpc::ServerWriter<Property>* writer) override
    {
        auto stream = std::make_shared<Stream>();
        stream->endpointId = request->endpoint_id();
        int id = 0;
        {
            std::lock_guard<std::mutex> lock(m_owner.m_mutex);
            if (m_owner.m_stopping)
                return grpc::Status(grpc::StatusCode::UNAVAILABLE, "stopping");
            ++m_owner.m_subscribeCalls;
            id = m_owner.m_nextStream++;
            m_owner.m_streams[id] = stream;
            m_owner.m_changed.notify_all();
        }
        emit m_owner.subscriberAttached(QString::fromStdString(stream->endpointId));

        grpc::Status result = grpc::Status::OK;
        std::unique_lock<std::mutex> lock(m_owner.m_mutex);
        for (;;) {
            if (m_owner.m_stopping || stream->end) {
                if (stream->broken || m_owner.m_stopping)
                    result = grpc::Status(grpc::StatusCode::UNAVAILABLE, "stream broken");
                break;
            }
            if (context->IsCancelled())
                break;
            if (!stream->queue.empty()) {
                const Property next = stream->queue.front();
                stream->queue.pop_front();
                lock.unlock();
                const bool written = writer->Write(next);
                lock.lock();
                if (!written)
                    break;
                continue;
            }
            m_owner.m_changed.wait_for(lock, kCancelCheck);
        }
        m_owner.m_streams.erase(id);
        m_owner.m_changed.notify_all();
        return result;
    }

private:
    // The configured delay, cut short by Stop or by the caller giving up; false when stopping.
    bool Delay(grpc::ServerContext* context, std::unique_lock<std::mutex>& lock)
    {
        const auto until = std::chrono::steady_clock::now() + m_owner.m_delay;
        while (!m_owner.m_stopping && std::chrono::steady_clock::now() < until && !context->IsCancelled())
            m_owner.m_changed.wait_for(lock, kPoll);
        return !m_owner.m_stopping;
    }

    ThxStandIn& m_owner;
};

ThxStandIn::ThxStandIn(QObject* parent) : QObject(parent) {}

ThxStandIn::~ThxStandIn() { Stop(); }

QString ThxStandIn::SocketPathFor(const QString& programData, const QString& productId)
{
    return programData + QStringLiteral("/thx/") + productId + QStringLiteral("/thx_properties.ipc");
}

bool ThxStandIn::Start(const QString& socketPath)
{
    if (m_server)
        return true;
    m_socketPath = socketPath;
    const QString folder = QFileInfo(socketPath).path();
    if (!QDir().mkpath(folder))
        return false;
    QFile::remove(socketPath);
    m_service = std::make_unique<Service>(*this);
    grpc::ServerBuilder builder;
    builder.AddListeningPort("unix:" + socketPath.toStdString(), grpc::InsecureServerCredentials());
    builder.RegisterService(m_service.get());
    m_server = builder.BuildAndStart();
    if (!m_server) {
        m_service.reset();
        return false;
    }
    return true;
}

void ThxStandIn::Stop()
{
    if (!m_server)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_changed.notify_all();
    }
    m_server->Shutdown(std::chrono::system_clock::now() + std::chrono::seconds(2));
    m_server->Wait();
    m_server.reset();
    m_service.reset();
    QFile::remove(m_socketPath);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_streams.clear();
    m_stopping = false;
}

bool ThxStandIn::IsRunning() const { return m_server != nullptr; }

void ThxStandIn::Put(const std::string& endpointId, const Property& property)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_store[{endpointId, property.id()}] = property;
}

void ThxStandIn::Put(const std::string& endpointId, const ThxProperty& property) { Put(endpointId, ToProto(property)); }

std::optional<Property> ThxStandIn::Value(const std::string& endpointId, const std::string& id) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_store.find({endpointId, id});
    if (found == m_store.end())
        return std::nullopt;
    return found->second;
}

namespace {
// The store file: "ARVELO-THX-STORE 1", then per property its endpoint id and its message, each
// as a QDataStream byte array.
constexpr char kStoreMagic[] = "ARVELO-THX-STORE 1";
constexpr qint64 kMaxStoreBytes = 1 << 20;
} // namespace

bool ThxStandIn::SaveStore(const QString& path, QString* error) const
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << QByteArray(kStoreMagic);
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& [key, property] : m_store) {
            const std::string wire = property.SerializeAsString();
            out << QByteArray::fromStdString(key.first) << QByteArray::fromStdString(wire);
        }
    }
    return platform::WriteFileAtomically(path, bytes, 0600, error);
}

bool ThxStandIn::LoadStore(const QString& path, QString* error)
{
    const platform::FileRead read = platform::ReadRegularFile(path, kMaxStoreBytes);
    if (read.result == platform::FileRead::Missing)
        return true;
    if (!read.ok()) {
        if (error)
            *error = read.error;
        return false;
    }
    QDataStream in(read.bytes);
    QByteArray magic;
    in >> magic;
    if (magic != kStoreMagic) {
        if (error)
            *error = QStringLiteral("not a store file");
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    while (!in.atEnd()) {
        QByteArray endpoint, wire;
        in >> endpoint >> wire;
        Property property;
        if (in.status() != QDataStream::Ok
            || !property.ParseFromArray(wire.constData(), static_cast<int>(wire.size()))) {
            if (error)
                *error = QStringLiteral("damaged store file");
            return false;
        }
        // Only what this service has, as it has it: a stale or foreign entry is passed over.
        const auto found = m_store.find({endpoint.toStdString(), property.id()});
        if (found != m_store.end() && found->second.type() == property.type())
            found->second = property;
    }
    return true;
}

void ThxStandIn::SetAnswerType(const std::string& endpointId, const std::string& id, thx::proto::PropertyType type)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answerTypes[{endpointId, id}] = type;
}

void ThxStandIn::SetFailSet(bool fail)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failSet = fail;
}

void ThxStandIn::SetUnaryDelay(std::chrono::milliseconds delay)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_delay = delay;
}

int ThxStandIn::GetCalls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_getCalls;
}

int ThxStandIn::SetCalls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_setCalls;
}

int ThxStandIn::SubscribeCalls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_subscribeCalls;
}

int ThxStandIn::OpenStreams() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_streams.size());
}

ThxStandIn::LastRequest ThxStandIn::LastGet() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastGet;
}

ThxStandIn::LastRequest ThxStandIn::LastSet() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastSet;
}

std::vector<std::string> ThxStandIn::SetIds() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_setIds;
}

void ThxStandIn::ClearSetIds()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_setIds.clear();
}

bool ThxStandIn::WaitForOpenStreams(int count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return static_cast<int>(m_streams.size()) >= count; });
}

bool ThxStandIn::WaitForGetCalls(int count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_getCalls >= count; });
}

int ThxStandIn::Push(const std::string& endpointId, const Property& property)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int reached = 0;
    for (auto& entry : m_streams) {
        if (entry.second->endpointId != endpointId)
            continue;
        entry.second->queue.push_back(property);
        ++reached;
    }
    m_changed.notify_all();
    return reached;
}

int ThxStandIn::Push(const std::string& endpointId, const ThxProperty& property)
{
    return Push(endpointId, ToProto(property));
}

void ThxStandIn::EndStreams(bool broken)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& entry : m_streams) {
        entry.second->end = true;
        entry.second->broken = broken;
    }
    m_changed.notify_all();
}

} // namespace thxstandin
