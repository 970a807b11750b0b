#pragma once
// Client of the local THX audio-properties service for one device: reads and writes the
// properties of its render and capture endpoints and follows their changes on two threads.
// Everything but the change callbacks runs on the caller's (user-interface) thread.
#include "THXSDK/proto/thx_audio_properties.pb.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace grpc {
class Channel;
class ClientContext;
} // namespace grpc

// The machine-wide program-data folder, forward slashes.
QString GetProgramDataFolder();

// The lookup chain behind GetProgramDataFolder, over the answers of each source (empty: the
// source gave nothing): known folder, shell folder, "PROGRAMDATA", "ALLUSERSPROFILE", then
// "C:/ProgramData".
struct ProgramDataSources {
    QString knownFolder;
    QString shellFolder;
    QString programDataEnv;
    QString allUsersProfileEnv;
};
QString ChooseProgramDataFolder(const ProgramDataSources& sources);

// Runs on a subscription thread for every change message of one endpoint.
using PropertyChangedCallback = std::function<void(thx::proto::Property)>;

class ThxPropertiesClient {
public:
    // "unix:" + folder + "/thx/" + product id + "/thx_properties.ipc".
    static std::string ChannelTarget(const QString& programDataFolder, const std::string& productId);
    // The socket file behind ChannelTarget.
    static QString SocketPath(const QString& programDataFolder, const std::string& productId);

    // Null when the product id could lead the socket path elsewhere or no channel could be made.
    static std::unique_ptr<ThxPropertiesClient> Create(const std::string& productId,
                                                       const std::string& renderEndpointId,
                                                       const std::string& captureEndpointId);
    ~ThxPropertiesClient();
    ThxPropertiesClient(const ThxPropertiesClient&) = delete;
    ThxPropertiesClient& operator=(const ThxPropertiesClient&) = delete;

    // True when the channel is ready, waiting at most the readiness wait (1 s) for it.
    bool IsConnected();
    std::optional<thx::proto::Property> GetProperty(const std::string& id, bool capture);
    bool SetProperty(const thx::proto::Property& property, bool capture);
    // A second Subscribe while the endpoint's thread is joinable is ignored.
    void Subscribe(PropertyChangedCallback callback, bool capture);
    // Returns once the endpoint's thread has ended; never call it holding the callback's lock.
    void Unsubscribe(bool capture);
    // The endpoint's stream has ended by itself (service stopped or restarted) and was not
    // unsubscribed since.
    bool StreamEnded(bool capture) const;

    // The time a unary call may take before it counts as failed (2 s as shipped), and the
    // readiness wait (1 s as shipped): process-wide, so tests can shorten them.
    static void SetCallDeadline(std::chrono::milliseconds deadline);
    static std::chrono::milliseconds CallDeadline();
    static void SetReadyWait(std::chrono::milliseconds wait);

private:
    struct EndpointSubscription {
        std::unique_ptr<grpc::ClientContext> context;
        std::thread thread;
        std::atomic<bool> ended{false};
    };

    ThxPropertiesClient(std::string socketPath, std::shared_ptr<grpc::Channel> channel);
    void RunSubscription(PropertyChangedCallback callback, bool capture);
    // The socket and its folders must belong to root or to us and be closed to writes by others;
    // checked before anything that may make the channel connect.
    bool SocketTrusted() const;
    const std::string& EndpointId(bool capture) const { return capture ? m_captureEndpointId : m_renderEndpointId; }
    EndpointSubscription& Record(bool capture) { return capture ? m_capture : m_render; }
    const EndpointSubscription& Record(bool capture) const { return capture ? m_capture : m_render; }

    std::string m_renderEndpointId;
    std::string m_captureEndpointId;
    std::string m_socketPath;
    std::shared_ptr<grpc::Channel> m_channel;
    struct Stub; // the generated stub, kept out of this header
    std::unique_ptr<Stub> m_stub;
    EndpointSubscription m_render;
    EndpointSubscription m_capture;
};
