#pragma once
// Stand-in for the local THX audio-properties service: a gRPC server on the service's
// Unix-domain socket with a property store per (endpoint id, property id), and a control
// interface for tests: answer types, failures, delays, counters, the last requests, pushes to
// subscribers, ending or breaking streams, stopping and restarting.
#include "THXSDK/ThxProperty.h"
#include "THXSDK/proto/thx_audio_properties.pb.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace grpc {
class Server;
}

namespace thxstandin {

class ThxStandIn : public QObject {
    Q_OBJECT
public:
    struct LastRequest {
        std::string id; // the property id (Get) or the property's id (Set)
        bool hasEndpointId = false;
        std::string endpointId;
        thx::proto::Property property; // Set only
    };

    explicit ThxStandIn(QObject* parent = nullptr);
    ~ThxStandIn() override;

    // <programData>/thx/<productId>/thx_properties.ipc, folders made as needed.
    static QString SocketPathFor(const QString& programData, const QString& productId);
    // Listens on the socket path (an old socket file is removed first); false when it cannot.
    bool Start(const QString& socketPath);
    // Ends every open stream and call, then stops listening; the store is kept.
    void Stop();
    bool Restart()
    {
        Stop();
        return Start(m_socketPath);
    }
    bool IsRunning() const;

    // The store.
    void Put(const std::string& endpointId, const thx::proto::Property& property);
    void Put(const std::string& endpointId, const ThxProperty& property);
    std::optional<thx::proto::Property> Value(const std::string& endpointId, const std::string& id) const;
    // What a real service keeps across its restarts: the store written to `path` (through the
    // one writer), and read back over the properties put before, each only where the property
    // exists with the same type. False with the reason when nothing could be written or read (a
    // missing file reads as an empty one).
    bool SaveStore(const QString& path, QString* error = nullptr) const;
    bool LoadStore(const QString& path, QString* error = nullptr);
    // Get answers this type in place of the stored one (the values stay).
    void SetAnswerType(const std::string& endpointId, const std::string& id, thx::proto::PropertyType type);

    // Faults: Set answers an error; every unary call waits this long first (until Stop).
    void SetFailSet(bool fail);
    void SetUnaryDelay(std::chrono::milliseconds delay);

    // Counters and the last requests.
    int GetCalls() const;
    int SetCalls() const;
    int SubscribeCalls() const;
    int OpenStreams() const;
    LastRequest LastGet() const;
    LastRequest LastSet() const;
    // The property ids of every Set, accepted or not, in arrival order.
    std::vector<std::string> SetIds() const;
    void ClearSetIds();
    // Waits until at least `count` streams are open; false after the time-out.
    bool WaitForOpenStreams(int count, std::chrono::milliseconds timeout) const;
    bool WaitForGetCalls(int count, std::chrono::milliseconds timeout) const;

    // Sends a change to every subscriber of the endpoint; the number of streams it went to.
    int Push(const std::string& endpointId, const thx::proto::Property& property);
    int Push(const std::string& endpointId, const ThxProperty& property);
    // Ends every open stream: with an OK status (ended) or with an error (broken).
    void EndStreams(bool broken);

signals:
    // A subscriber opened its stream; emitted on a server thread.
    void subscriberAttached(QString endpointId);

private:
    class Service;
    friend class Service;
    struct Stream;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::map<std::pair<std::string, std::string>, thx::proto::Property> m_store;
    std::map<std::pair<std::string, std::string>, thx::proto::PropertyType> m_answerTypes;
    bool m_failSet = false;
    std::chrono::milliseconds m_delay{0};
    int m_getCalls = 0;
    int m_setCalls = 0;
    int m_subscribeCalls = 0;
    LastRequest m_lastGet;
    LastRequest m_lastSet;
    std::vector<std::string> m_setIds;
    std::map<int, std::shared_ptr<Stream>> m_streams;
    int m_nextStream = 0;
    bool m_stopping = false;

    QString m_socketPath;
    std::unique_ptr<Service> m_service;
    std::unique_ptr<grpc::Server> m_server;
};

} // namespace thxstandin
