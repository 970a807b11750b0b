#pragma once
// What the dialog suites share: a program folder with fixture device models on simulated HID
// devices, the maker-server stand-in behind the updater's server address, and small file helpers.
#include "DeviceConnecter/DeviceConnecter.h"
#include "DeviceConnecter/HIDMgr.h"
#include "makerserver/MakerServer.h"
#include "registry/ConnecterFactory.h"
#include "registry/DeviceMgr.h"
#include "shell/Updater.h"
#include "simhid/SimHidBackend.h"
#include "support/TestEnv.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace diagtest {

struct FixtureDevice {
    QString id;
    QString displayName;
    QString provider;
    bool plugged = true;
};

// Fixed firmware numbers, so that reports and upload parts are known texts.
class FirmwareConnecter : public DeviceConnecter {
public:
    using DeviceConnecter::DeviceConnecter;
    int GetDeviceFirmwareVersion() override { return 0x010203; }
    int GetDongleFirmwareVersion() override { return 0x000401; }
};

inline bool WriteFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

// A real PDF, one A5 page per title, each with a dark block under its title and a few lines.
inline QByteArray MakePdf(const QStringList& pageTitles)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A5));
    writer.setResolution(72);
    QPainter painter(&writer);
    for (int page = 0; page < pageTitles.size(); ++page) {
        if (page > 0)
            writer.newPage();
        QFont font;
        font.setPixelSize(22);
        painter.setFont(font);
        painter.drawText(QPoint(40, 60), pageTitles[page]);
        painter.fillRect(QRect(40, 80 + 40 * page, 200, 160), QColor(0x10, 0x30, 0x34));
        font.setPixelSize(12);
        painter.setFont(font);
        for (int line = 0; line < 10; ++line)
            painter.drawText(QPoint(40, 300 + 20 * line), QString("Step %1: press and hold the button.").arg(line + 1));
    }
    painter.end();
    return bytes;
}

// A file of the given size without writing its bytes, last modified at the given time.
inline bool MakeSparseFile(const QString& path, qint64 size, const QDateTime& modified)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || !f.resize(size))
        return false;
    return f.setFileTime(modified, QFileDevice::FileModificationTime);
}

// A small PNG picture, with zeros after its end up to `size` bytes when that is more (a decoder
// stops at the picture's end).
inline QByteArray PictureBytes(qint64 size = 0, const QColor& colour = QColor(0x10, 0x60, 0x64))
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    if (size > bytes.size())
        bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

// The process-wide registry over the fixture models, the updater over the stand-in server.
// One per test process: both singletons read their program folder once.
class Environment {
public:
    bool Init(const QList<FixtureDevice>& devices)
    {
        testenv::InitPathsInSandbox();
        m_devices = devices;
        if (!m_server.Listen())
            return false;
        const QString folder = m_programDir.path();
        // The collector stand-in of the built program folder.
        QFile::link(testenv::ProgramDir() + "/THXDiagnostics", folder + "/THXDiagnostics");
        if (!WriteFile(folder + "/server.dat", m_server.BaseUrl().toUtf8())
            || !WriteFile(folder + "/ver.xml", "<Version MainVer=\"1.2.3\"/>"))
            return false;
        Updater::SetProgramFolder(folder);
        if (!HIDMgr::SetBackendForTesting(m_backend))
            return false;
        SetConnecterFactoryOverride([](DeviceMgr* owner, int index, const QJsonObject& descriptor, const QString&,
                                       int) { return std::make_shared<FirmwareConnecter>(owner, index, descriptor); });
        for (int i = 0; i < devices.size(); ++i) {
            const QJsonObject info{{"vid", QString::number(ARVELO_VENDOR_ID, 16)},
                                   {"pid", QString::number(PidOf(i), 16)},
                                   {"hid_infos", QJsonArray{QJsonObject{{"hid_name", "hid_for_device"}}}}};
            const QJsonObject d{{"id", devices[i].id},
                                {"displayName", devices[i].displayName},
                                {"category", "HeadSet"},
                                {"api", QJsonObject{{"provider", devices[i].provider}}},
                                {"connect_infos", QJsonArray{info}}};
            if (!WriteFile(folder
                               + QString("/data/devices/%1_%2.json").arg(i + 1, 3, 10, QChar('0')).arg(devices[i].id),
                           QJsonDocument(d).toJson()))
                return false;
        }
        DeviceMgr::SetProgramFolder(folder);
        if (DeviceMgr::Instance()->GetDeviceCount() != devices.size())
            return false;
        for (int i = 0; i < devices.size(); ++i) {
            // Complete resources: a connection then asks the server for no package (and shows no box).
            DeviceMgr::Instance()->GetDevice(i)->resourceComplete = true;
            auto dev = std::make_shared<simhid::SimHidDevice>(ARVELO_VENDOR_ID, PidOf(i));
            dev->AddInterface(3, -1, "ARVELO Device");
            m_sim.push_back(dev);
            if (devices[i].plugged)
                m_backend->Plug(dev);
        }
        DeviceMgr::Instance()->ScanDevices();
        for (int i = 0; i < devices.size(); ++i)
            if (!QTest::qWaitFor([&] { return DeviceMgr::Instance()->IsDeviceOnline(i) == devices[i].plugged; }, 10000))
                return false;
        return true;
    }

    bool SetPlugged(int i, bool plugged)
    {
        if (plugged)
            m_backend->Plug(m_sim[i]);
        else
            m_backend->Unplug(m_sim[i]);
        DeviceMgr::Instance()->ScanDevices();
        return QTest::qWaitFor([&] { return DeviceMgr::Instance()->IsDeviceOnline(i) == plugged; }, 10000);
    }

    void Shutdown()
    {
        m_backend->UnplugAll();
        DeviceMgr::Instance()->ScanDevices();
        SetConnecterFactoryOverride({});
    }

    makerserver::MakerServer& Server() { return m_server; }
    QString ServerRoot() const { return m_root.path(); }
    QString ProgramFolder() const { return m_programDir.path(); }

private:
    static constexpr int PidOf(int index) { return 0x0D01 + index; }

    QTemporaryDir m_root;
    QTemporaryDir m_programDir;
    makerserver::MakerServer m_server{m_root.path()};
    std::shared_ptr<simhid::SimHidBackend> m_backend = std::make_shared<simhid::SimHidBackend>();
    std::vector<std::shared_ptr<simhid::SimHidDevice>> m_sim;
    QList<FixtureDevice> m_devices;
};

} // namespace diagtest
