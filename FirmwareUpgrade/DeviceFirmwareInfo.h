#pragma once
#include <QObject>
#include <QString>

class DeviceFirmwareInfo;

// A firmware image is read whole into memory before it is flashed: far below this.
inline constexpr qint64 kMaxFirmwareFileBytes = qint64(64) * 1024 * 1024;

// One firmware file of a device's package, as listed in its files.json.
struct FirmwareFileInfo {
    QString version;
    QString md5;
    QString filename; // a plain name inside the device's firmware folder
    int state = 0;    // 0 not listed, 1 listed, 2 present with a matching MD5
    DeviceFirmwareInfo* owner = nullptr;

    int GetState() const { return state; }
    void SetState(int value);
};

// The firmware package record of one device, kept by the upgrade centre and read by its rows.
class DeviceFirmwareInfo : public QObject {
    Q_OBJECT
public:
    DeviceFirmwareInfo();

    int deviceIndex = -1;
    QString packageUrl;
    QString packageMd5;
    FirmwareFileInfo device;
    FirmwareFileInfo dongle;
    FirmwareFileInfo device_delta;

    // 0 idle, 1 checking the server, 2 downloading or unpacking, 3 failed.
    int GetDownloadState() const { return downloadState; }
    void SetDownloadState(int state);
    int GetProgress() const { return progress; }
    void SetProgress(int percent);
    // 0 no usable entry, 1 listed but incomplete, 2 every needed file present and verified.
    int GetPackageState() const { return packageState; }
    void SetPackageState(int state);

signals:
    void dataChanged();

private:
    friend struct FirmwareFileInfo;
    int downloadState = 0;
    int progress = 0;
    int packageState = 0;
};
