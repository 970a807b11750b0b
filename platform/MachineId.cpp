#include "platform/MachineId.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

namespace platform {
namespace {

QMutex g_sourceLock;
MachineIdSource g_source;

QString ReadSystemMachineId(int, int& elapsedMs)
{
    QElapsedTimer timer;
    timer.start();
    QString id;
    // systemd's file first, D-Bus's copy on systems without systemd.
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        QFile file(QString::fromLatin1(path));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        id = QString::fromUtf8(file.read(256)).trimmed();
        if (!id.isEmpty())
            break;
    }
    elapsedMs = static_cast<int>(timer.elapsed());
    return id;
}

} // namespace

QString QueryMachineId(int timeoutMs)
{
    MachineIdSource source;
    {
        QMutexLocker lock(&g_sourceLock);
        source = g_source;
    }
    int elapsedMs = 0;
    const QString id = source ? source(timeoutMs, elapsedMs) : ReadSystemMachineId(timeoutMs, elapsedMs);
    if (timeoutMs >= 0 && elapsedMs > timeoutMs)
        return QString();
    return id.trimmed();
}

void SetMachineIdSourceForTests(MachineIdSource source)
{
    QMutexLocker lock(&g_sourceLock);
    g_source = std::move(source);
}

} // namespace platform
