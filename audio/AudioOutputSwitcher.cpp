#include "audio/AudioOutputSwitcher.h"

#include "DeviceConnecter/DeviceConnecter.h"
#include "audio/SysAudioHelper.h"
#include "common/Log.h"
#include "common/ProcessPaths.h"
#include "platform/SafeFile.h"
#include "registry/DeviceMgr.h"

#include <QDataStream>
#include <QFile>
#include <QIODevice>

namespace {
constexpr int kStreamVersion = 22;
} // namespace

AudioOutputSwitcher* AudioOutputSwitcher::Instance()
{
    // Lives to the end of the process and is never destroyed: no Qt object is left to static destruction.
    static AudioOutputSwitcher* instance
        = new AudioOutputSwitcher(DeviceMgr::Instance(),
                                  g_appDataDir + QStringLiteral("/audiooutputswitcherconfig.dat"));
    return instance;
}

AudioOutputSwitcher::AudioOutputSwitcher(DeviceMgr* registry, const QString& configPath, QObject* parent)
    : QObject(parent)
    , m_registry(registry)
    , configPath(configPath)
{
    // A list of device indexes: far below this bound. A FIFO or link there is never waited on.
    constexpr qint64 kMaxListBytes = 64 * 1024;
    const platform::FileRead read = platform::ReadRegularFile(configPath, kMaxListBytes);
    if (read.ok()) {
        if (!ReadList(read.bytes, autoSwitchDevices)) {
            autoSwitchDevices.clear();
            LOG(WARNING) << "Output switcher: " << configPath << " holds no whole list, starting empty";
        }
    } else if (read.result != platform::FileRead::Missing) {
        LOG(WARNING) << "Output switcher: " << configPath << " not read (" << read.error << "), starting empty";
    }
    connect(m_registry, &DeviceMgr::deviceConnectedChanged, this, &AudioOutputSwitcher::OnDeviceConnectedChanged);
}

bool AudioOutputSwitcher::ReadList(const QByteArray& bytes, QList<int>& list)
{
    QDataStream in(bytes);
    in.setVersion(kStreamVersion);
    in.setByteOrder(QDataStream::LittleEndian);
    quint32 count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok)
        return false;
    // The count comes from the file: never reserve more than the file can hold.
    if (count > quint32((bytes.size() - 4) / 4))
        return false;
    QList<int> read;
    read.reserve(qsizetype(count));
    for (quint32 i = 0; i < count; ++i) {
        qint32 v = 0;
        in >> v;
        read.append(v);
    }
    if (in.status() != QDataStream::Ok)
        return false;
    list = read;
    return true;
}

QByteArray AudioOutputSwitcher::WriteList(const QList<int>& list)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint32(list.size());
    for (int v : list)
        out << qint32(v);
    return bytes;
}

bool AudioOutputSwitcher::IsAutoSwitchEnabled(int deviceIndex) { return autoSwitchDevices.contains(deviceIndex); }

bool AudioOutputSwitcher::SetAutoSwitchEnabled(int deviceIndex, bool enable)
{
    const bool present = autoSwitchDevices.contains(deviceIndex);
    if (enable == present)
        return true;
    if (enable)
        autoSwitchDevices.append(deviceIndex);
    else
        autoSwitchDevices.removeAll(deviceIndex);

    // Written whole, so a crash or a full disk never leaves half a list.
    QString error;
    if (platform::WriteFileAtomically(configPath, WriteList(autoSwitchDevices), 0600, &error))
        return true;
    LOG(WARNING) << "Output switcher: the list is not saved: " << error;
    return false;
}

void AudioOutputSwitcher::OnDeviceConnectedChanged(int deviceIndex, DeviceConnectState state)
{
    if (!m_registry->GetDevice(deviceIndex)->traits.systemAudioFollowsDock)
        return;
    const std::shared_ptr<DeviceConnecter> connecter = m_registry->GetDevice(deviceIndex)->connecter;
    if (!connecter)
        return;
    // The list is not consulted: the switch follows every state change of the dock.
    if (state == kDeviceConnected)
        SysAudioHelper::SwitchAudioInOutputTo(true, connecter->GetCurrentVid(), connecter->GetCurrentPid());
    else
        SysAudioHelper::SwitchAudioInOutputTo(false, connecter->GetWirelessVid(), connecter->GetWirelessPid());
}
