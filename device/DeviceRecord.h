#pragma once
#include "device/DeviceTypes.h"
#include "device/HeadsetModels.h"
#include "platform/ResourcePackage.h"

#include <QList>
#include <QMap>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

class DeviceConnecter;

// One driver of a device's resource package (DeviceMgr::DriverInfo).
struct DeviceDriverInfo : platform::PackageDriver {
    std::atomic<int> state{0}; // DriverState; written by the install thread
};

// The shared record of one device model (DeviceMgr::DeviceIdInfo). Declared below the connecters,
// which read their own record; the registry above them fills it from the descriptor.
struct DeviceIdInfo {
    bool resourceComplete = false;
    int resource_version = 1;
    int installedResourceVersion = 0;
    QString resourcePkgUrl;
    QString resourcePkgMd5;
    QString checkedListMd5; // MD5 of the file list the last complete verification read
    int resourceState = kResourceIdle;
    // The last package failed for want of room on a file system it is written to (the card says so).
    bool resourceNoRoom = false;
    float resourceProgress = 0.0f;
    int dpi = 0;
    int sensor = 0;
    QString id;
    ModelTraits traits; // what sets the model apart; code asks these, not the id
    QString displayName;
    int category = kCategoryHeadSet;
    QString thumbnail;
    QString real_picture;
    QList<QString> led_covers;
    QList<QRectF> cover_rects;
    QList<QString> dock_led_covers;
    QList<QRectF> dock_cover_rects;
    bool support_dongle_firmware_upgrade_by_jl_disk = false;
    bool support_device_firmware_upgrade_by_jl_disk = false;
    bool support_dongle_firmware_upgrade_by_jl_backup = false;
    bool support_device_firmware_upgrade_by_jl_backup = false;
    bool support_double_firmware_upgrade_by_jl_backup = false;
    bool support_repair_dongle = false;
    QString provider;
    QUuid guid_c_media;
    QString product_id_thx;
    QString endpoint_id_render_thx;
    QString endpoint_id_capture_thx;
    std::vector<std::shared_ptr<DeviceDriverInfo>> drivers;
    QString driver_installer;
    std::thread driverThread;                       // joinable while a thread is held
    std::atomic<bool> driverThreadRunning{false};   // until the held thread's body has returned
    std::atomic<bool> driverHomeUnreachable{false}; // the last installer run could not enter the home
    bool support_battery = false;
    bool support_20kFPS = false;
    bool hid_tws = false;
    bool dock_led = false;
    bool support_box_battery = false;
    bool support_tuningMode = false;
    bool show_all_led_in_dockview = false;
    bool led_check_battery = false;
    bool sync_notice_volume = false;
    bool sync_scene_mode = false;
    LightConfigInfo light;
    LightConfigInfo dock_light;
    QMap<QString, bool> capabilities;
    std::shared_ptr<DeviceConnecter> connecter;
};

// What a connecter needs of the registry that owns it (DeviceMgr), so that the connecters need not
// know the registry.
class DeviceRecords {
public:
    // An index outside the list gives a shared placeholder record that never connects.
    virtual std::shared_ptr<DeviceIdInfo> GetDevice(int deviceIndex) const = 0;
    virtual QString GetDeviceId(int deviceIndex) const = 0;
    virtual bool GetCapability(int deviceIndex, const QString& key) const = 0;
    // Makes the connecter's state-change signals the registry's own; a connecter made with the
    // registry as its owner calls it from its constructor.
    virtual void AdoptConnecterSignals(DeviceConnecter& connecter) = 0;

protected:
    ~DeviceRecords() = default;
};
