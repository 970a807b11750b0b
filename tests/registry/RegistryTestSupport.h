#pragma once
// Helpers shared by the registry suites: descriptor folders written at run time, a HID backend
// without devices, and a capture of the log lines.
#include "DeviceConnecter/HidBackend.h"
#include "app/Log.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace regtest {

// A descriptor folder in a temporary directory.
class DescriptorFolder {
public:
    bool Add(const QString& name, const QByteArray& content)
    {
        QFile f(m_dir.path() + "/" + name);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        return f.write(content) == content.size();
    }
    bool AddDir(const QString& name) { return QDir(m_dir.path()).mkdir(name); }
    QString Path() const { return m_dir.path() + "/"; }

private:
    QTemporaryDir m_dir;
};

// A machine with no HID devices at all.
class NoDevicesBackend : public HidBackend {
public:
    int Init() override { return 0; }
    int Exit() override { return 0; }
    std::vector<HidInterfaceInfo> Enumerate(int, int) override { return {}; }
    std::unique_ptr<HidDeviceHandle> Open(const QString&) override { return nullptr; }
};

// Collects every message logged while installed.
class LogCapture : public el::LogDispatchCallback {
public:
    static void Install() { el::Helpers::installLogDispatchCallback<LogCapture>("regtest-capture"); }
    static QStringList Lines()
    {
        QMutexLocker lock(&Mutex());
        return Store();
    }
    static void Clear()
    {
        QMutexLocker lock(&Mutex());
        Store().clear();
        ErrorStore().clear();
    }
    // Lines at Error level.
    static QStringList Errors()
    {
        QMutexLocker lock(&Mutex());
        return ErrorStore();
    }

protected:
    void handle(const el::LogDispatchData* data) override
    {
        QMutexLocker lock(&Mutex());
        const QString text = QString::fromStdString(data->logMessage()->message());
        Store().append(text);
        if (data->logMessage()->level() == el::Level::Error)
            ErrorStore().append(text);
    }

private:
    static QMutex& Mutex()
    {
        static QMutex m;
        return m;
    }
    static QStringList& Store()
    {
        static QStringList s;
        return s;
    }
    static QStringList& ErrorStore()
    {
        static QStringList s;
        return s;
    }
};

} // namespace regtest
