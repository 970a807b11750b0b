#include "FirmwareUpgrade/DeviceFirmwareInfo.h"

void FirmwareFileInfo::SetState(int value)
{
    if (state == value)
        return;
    state = value;
    if (owner)
        emit owner->dataChanged();
}

DeviceFirmwareInfo::DeviceFirmwareInfo()
{
    device.owner = this;
    dongle.owner = this;
    device_delta.owner = this;
}

void DeviceFirmwareInfo::SetDownloadState(int state)
{
    if (downloadState == state)
        return;
    downloadState = state;
    emit dataChanged();
}

void DeviceFirmwareInfo::SetProgress(int percent)
{
    if (progress == percent)
        return;
    progress = percent;
    emit dataChanged();
}

void DeviceFirmwareInfo::SetPackageState(int state)
{
    if (packageState == state)
        return;
    packageState = state;
    emit dataChanged();
}
