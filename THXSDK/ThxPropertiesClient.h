#pragma once
// Client of the local THX audio-properties service for one device: reads and writes the
// properties of its render and capture endpoints and follows their changes on two threads.
// Everything but the change callbacks runs on the caller's (user-interface) thread.
// The client itself lives in a module loaded on the first Create, with the RPC libraries it
// needs: a program that never meets a THX device does not map them.
#include "THXSDK/ThxProperty.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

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
using PropertyChangedCallback = std::function<void(ThxProperty)>;

class ThxPropertiesClient {
public:
    // "unix:" + folder + "/thx/" + product id + "/thx_properties.ipc".
    static std::string ChannelTarget(const QString& programDataFolder, const std::string& productId);
    // The socket file behind ChannelTarget.
    static QString SocketPath(const QString& programDataFolder, const std::string& productId);

    // Null when the product id could lead the socket path elsewhere, the client module cannot be
    // loaded or no channel could be made.
    static std::unique_ptr<ThxPropertiesClient> Create(const std::string& productId,
                                                       const std::string& renderEndpointId,
                                                       const std::string& captureEndpointId);
    virtual ~ThxPropertiesClient() = default;
    ThxPropertiesClient(const ThxPropertiesClient&) = delete;
    ThxPropertiesClient& operator=(const ThxPropertiesClient&) = delete;

    // True when the channel is ready, waiting at most the readiness wait (1 s) for it.
    virtual bool IsConnected() = 0;
    virtual std::optional<ThxProperty> GetProperty(const std::string& id, bool capture) = 0;
    virtual bool SetProperty(const ThxProperty& property, bool capture) = 0;
    // A second Subscribe while the endpoint's thread is joinable is ignored.
    virtual void Subscribe(PropertyChangedCallback callback, bool capture) = 0;
    // Returns once the endpoint's thread has ended; never call it holding the callback's lock.
    virtual void Unsubscribe(bool capture) = 0;
    // The endpoint's stream has ended by itself (service stopped or restarted) and was not
    // unsubscribed since.
    virtual bool StreamEnded(bool capture) const = 0;

    // The time a unary call may take before it counts as failed (2 s as shipped), and the
    // readiness wait (1 s as shipped): process-wide, so tests can shorten them.
    static void SetCallDeadline(std::chrono::milliseconds deadline);
    static std::chrono::milliseconds CallDeadline();
    static void SetReadyWait(std::chrono::milliseconds wait);
    static std::chrono::milliseconds ReadyWait();

protected:
    ThxPropertiesClient() = default;
};

// The module's one entry point, found by this name: the client of one socket, its channel made
// for `target`; null when no channel could be made.
using CreateThxClientFn = ThxPropertiesClient* (*)(const std::string& socketPath, const std::string& target,
                                                   const std::string& renderEndpointId,
                                                   const std::string& captureEndpointId);
inline constexpr char kThxClientModule[] = "libarvelo_thx.so";
inline constexpr char kCreateThxClientSymbol[] = "arvelo_create_thx_client";
