#pragma once
#include "platform/FileDescriptor.h"

#include <QObject>
#include <QString>
#include <memory>

class QLockFile;
class QLocalServer;

namespace platform {

// One instance per user: a lock file in the runtime folder stands in for the named
// mutex, and a local server of the same name receives the activation message that
// a second start sends to the running window.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process now owns the lock (and listens for activations).
    bool Acquire();
    bool IsOwner() const { return m_owner; }

    // Sends `message` to the instance that owns `name`; false when none answers.
    static bool SendActivation(const QString& name, int message, int timeoutMs = 2000);

    static QString LockPath(const QString& name);
    static QString ServerPath(const QString& name);

signals:
    void activationRequested(int message);

private:
    void OnNewConnection();

    QString m_name;
    // The runtime folder, held while the lock and the socket in it are ours.
    UniqueFd m_folder;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    bool m_owner = false;
};

} // namespace platform
