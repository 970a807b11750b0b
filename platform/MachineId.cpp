#include "platform/MachineId.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMessageAuthenticationCode>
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

QByteArray ProgramAppId() { return QByteArray::fromHex("4ef1fc5f143a48f28970a668a0bfcdfd"); }

QString AppSpecificMachineId(const QString& machineId, const QByteArray& appId)
{
    QString digits = machineId.trimmed();
    digits.remove(QLatin1Char('-'));
    if (digits.size() != 32 || appId.size() != 16)
        return QString();
    for (const QChar c : digits) {
        if (!c.isDigit() && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
            return QString();
    }
    const QByteArray key = QByteArray::fromHex(digits.toLatin1());
    QByteArray id = QMessageAuthenticationCode::hash(appId, key, QCryptographicHash::Sha256).left(16);
    id[6] = char((uchar(id[6]) & 0x0F) | 0x40);
    id[8] = char((uchar(id[8]) & 0x3F) | 0x80);
    return QString::fromLatin1(id.toHex());
}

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
    return AppSpecificMachineId(id, ProgramAppId());
}

void SetMachineIdSourceForTests(MachineIdSource source)
{
    QMutexLocker lock(&g_sourceLock);
    g_source = std::move(source);
}

} // namespace platform
