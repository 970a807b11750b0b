#include "DeviceConnecter/DeviceChangeMonitor.h"

#include "DeviceConnecter/HIDMgr.h"
#include "common/Log.h"

#include <QSocketNotifier>

#include <libudev.h>

#include <cstring>

void DeviceChangeSource::ForwardTo(HIDMgr& hid)
{
    connect(this, &DeviceChangeSource::deviceChanged, &hid, &HIDMgr::ScheduleDeviceCheck);
}

DeviceChangeMonitor::DeviceChangeMonitor(QObject* parent) : DeviceChangeSource(parent) {}

DeviceChangeMonitor::~DeviceChangeMonitor() { Stop(); }

bool DeviceChangeMonitor::Start()
{
    if (m_monitor)
        return true;
    m_udev = udev_new();
    if (!m_udev) {
        LOG(WARNING) << "Device-change monitor: udev is not available";
        return false;
    }
    m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    if (!m_monitor || udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "hidraw", nullptr) < 0
        || udev_monitor_enable_receiving(m_monitor) < 0) {
        LOG(WARNING) << "Device-change monitor: cannot listen to hidraw events";
        Stop();
        return false;
    }
    m_notifier = new QSocketNotifier(udev_monitor_get_fd(m_monitor), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &DeviceChangeMonitor::OnReadable);
    return true;
}

void DeviceChangeMonitor::Stop()
{
    delete m_notifier;
    m_notifier = nullptr;
    if (m_monitor)
        udev_monitor_unref(m_monitor);
    m_monitor = nullptr;
    if (m_udev)
        udev_unref(m_udev);
    m_udev = nullptr;
}

void DeviceChangeMonitor::OnReadable()
{
    bool changed = false;
    // Drain everything pending so one burst of events gives one notification.
    while (udev_device* dev = udev_monitor_receive_device(m_monitor)) {
        const char* action = udev_device_get_action(dev);
        if (action && (std::strcmp(action, "add") == 0 || std::strcmp(action, "remove") == 0))
            changed = true;
        udev_device_unref(dev);
    }
    if (changed)
        emit deviceChanged();
}
