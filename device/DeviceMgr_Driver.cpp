// Resource-package verification and driver installation of DeviceMgr. Until the package checks
// and the installer are built, every package counts as absent and no installer runs.
#include "device/DeviceMgr.h"

bool DeviceMgr::CheckResorceCompleted(int deviceIndex)
{
    const auto rec = GetDevice(deviceIndex);
    rec->installedResourceVersion = 0;
    rec->resourceComplete = false;
    return false;
}

int DeviceMgr::GetDriverState(int deviceIndex)
{
    static const int order[] = {2, 0, 4, 3};
    int best = 4;
    for (const auto& driver : GetDevice(deviceIndex)->drivers) {
        const int state = driver->state.load();
        for (int pos = 0; pos < best; ++pos) {
            if (order[pos] == state) {
                best = pos;
                break;
            }
        }
    }
    return best < 4 ? order[best] : 3;
}

bool DeviceMgr::CheckDriver(const DriverInfo& driver)
{
    (void)driver;
    return false;
}

bool DeviceMgr::StartDriverInstall(int deviceIndex, bool manual)
{
    (void)deviceIndex;
    (void)manual;
    return true;
}

void DeviceMgr::CheckAndInstallDriverThread(int deviceIndex, bool manual)
{
    (void)deviceIndex;
    (void)manual;
}

bool DeviceMgr::IsDriverInstalling()
{
    for (const auto& rec : m_devices) {
        if (rec && rec->driverThread.joinable())
            return true;
    }
    return false;
}

void DeviceMgr::JoinDriverThreads()
{
    for (const auto& rec : m_devices) {
        if (rec && rec->driverThread.joinable())
            rec->driverThread.join();
    }
}

void DeviceMgr::OnDriverInstallStateChanged(int deviceIndex) { emit driverStateChanged(deviceIndex); }

void DeviceMgr::OnDriverInstallSucess() {}

void DeviceMgr::OnDriverInstallThreadFinished(int deviceIndex)
{
    const auto rec = GetDevice(deviceIndex);
    if (rec->driverThread.joinable())
        rec->driverThread.join();
}
