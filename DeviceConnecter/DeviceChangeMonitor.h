#pragma once
// Device-change notifications: where the program reacts to a HID device arriving or leaving.
// The main window wires a source to HIDMgr::ScheduleDeviceCheck (ForwardTo).
#include <QObject>

class HIDMgr;
class QSocketNotifier;
struct udev;
struct udev_monitor;

class DeviceChangeSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Begins delivering notifications; false (with a log line) when the source is unavailable.
    virtual bool Start() = 0;
    virtual void Stop() = 0;
    // Each notification schedules a presence check on `hid`.
    void ForwardTo(HIDMgr& hid);

signals:
    // A HID device node arrived or left; on the thread that owns the source.
    void deviceChanged();
};

// libudev monitor on the hidraw subsystem, read through a QSocketNotifier on the owner's thread.
class DeviceChangeMonitor : public DeviceChangeSource {
    Q_OBJECT
public:
    explicit DeviceChangeMonitor(QObject* parent = nullptr);
    ~DeviceChangeMonitor() override;
    bool Start() override;
    void Stop() override;
    bool IsRunning() const { return m_monitor != nullptr; }

private:
    void OnReadable();

    struct udev* m_udev = nullptr;
    struct udev_monitor* m_monitor = nullptr;
    QSocketNotifier* m_notifier = nullptr;
};

// Tests: notifications on demand.
class FakeDeviceChangeSource : public DeviceChangeSource {
    Q_OBJECT
public:
    using DeviceChangeSource::DeviceChangeSource;
    bool Start() override
    {
        m_running = true;
        return true;
    }
    void Stop() override { m_running = false; }
    // Delivers one notification while started.
    void Notify()
    {
        if (m_running)
            emit deviceChanged();
    }

private:
    bool m_running = false;
};
