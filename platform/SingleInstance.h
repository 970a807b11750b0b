#pragma once
#include "platform/FileDescriptor.h"

#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class QLocalServer;

namespace platform {

// One instance per user. Every start of the user with the same data folder meets the same two
// locks, whatever its runtime folder says: a lock held on the data folder's own descriptor (while
// that folder's way is the user's alone), and a socket in the abstract namespace named by the user
// and the data folder, which counts only when a process of the user's holds it. Starts in one
// session, or with one cache folder, meet the lock files beside the local servers in the runtime
// folder and the private cache folder (where they can be had), which receive the activation message
// a second start sends to the running window, as the abstract socket does.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process now owns the lock (and listens for activations).
    bool Acquire();
    bool IsOwner() const { return m_owner; }

    // Sends `message` to the instance that owns `name`; false when none answers. Only a process of
    // this user's is answered: another user's socket in the user's own folders is set aside.
    static bool SendActivation(const QString& name, int message, int timeoutMs = 2000);

    // The lock and the socket in the runtime folder (the private cache folder without one).
    static QString LockPath(const QString& name);
    static QString ServerPath(const QString& name);
    // The abstract socket name every start of this user with this data folder meets.
    static QString MeetingName(const QString& name);
    // The suffix an entry of another user's gets when it is set aside (before its date).
    static constexpr const char* kOtherUsersSuffix = ".other-user-";

signals:
    void activationRequested(int message);

private:
    struct Place {
        QString path;
        UniqueFd folder;
        UniqueFd lock;
        QLocalServer* server = nullptr;
    };
    void Listen(QLocalServer* server);
    void OnNewConnection(QLocalServer* server);
    void Release();

    QString m_name;
    // The data folder, flock()ed while this process is the instance.
    UniqueFd m_dataFolder;
    QLocalServer* m_meeting = nullptr;
    std::vector<std::unique_ptr<Place>> m_places;
    bool m_owner = false;
};

} // namespace platform
