#include "JMSDK/JMMouseDeviceMessage.h"

#include "JMSDK/JMHidMessage.h"
#include "JMSDK/MouseLibrary.h"
#include "JMSDK/MouseProfile.h"
#include "JMSDK/MouseTiming.h"
#include "common/Log.h"

#include <QMutexLocker>

#include <algorithm>
#include <cstring>

namespace {
// Ends a thread the owner is done with. One that does not end in time is left to delete itself
// when it does: it only touches blocks and a path of its own, never the owner's.
void StopThread(QThread* thread, int waitMs, const char* warning)
{
    if (!thread)
        return;
    thread->requestInterruption();
    thread->quit();
    if (thread->wait(waitMs))
        delete thread;
    else
        LOG(WARNING) << warning;
}

// Sleeps up to `ms`, waking early when the thread is asked to end.
void InterruptibleSleep(int ms)
{
    constexpr int kSlice = 10;
    for (int slept = 0; slept < ms && !QThread::currentThread()->isInterruptionRequested(); slept += kSlice)
        QThread::msleep(static_cast<unsigned long>(std::min(kSlice, ms - slept)));
}
} // namespace

MouseReadDateThread::MouseReadDateThread(const QByteArray& path, int retryPauseMs)
    : devicePath(path)
    , m_retryPauseMs(retryPauseMs)
{
}

void MouseReadDateThread::run()
{
    const MouseLibrary& lib = MouseLibrary::Get();
    bool ok = false;
    while (lib.loaded && !devicePath.isEmpty() && !isInterruptionRequested()) {
        if (lib.LoadFlashData(devicePath.constData(), kMouseFlashAll, &m_loaded[0], &m_loaded[1], 0)) {
            ok = true;
            break;
        }
        // A mouse that keeps refusing must not cost a whole core.
        InterruptibleSleep(m_retryPauseMs);
    }
    if (ok) {
        // Logged before the hand-off, so the line is there when the block is shown.
        LOG(INFO) << "Read Mouse Date Succeed";
        emit readDate(m_loaded);
    } else {
        LOG(INFO) << "Read Mouse Date Fail";
    }
}

MouseReadRepairDongleThread::MouseReadRepairDongleThread(const QByteArray& path, int pauseMs, int pauseLimit)
    : devicePath(path)
    , m_pauseMs(pauseMs)
    , m_pauseLimit(pauseLimit)
{
}

void MouseReadRepairDongleThread::run()
{
    const MouseLibrary& lib = MouseLibrary::Get();
    if (devicePath.isEmpty() || !lib.loaded) {
        emit readRepairDongleStatus(false);
        LOG(INFO) << "Mouse RepairDongle"
                  << ":DevicePath is Null";
        return;
    }
    int counter = 0;
    // Asked to end (its owner goes): nobody waits for the result any more.
    while (!isInterruptionRequested()) {
        const unsigned char status = lib.DongleGetPairingStatus(devicePath.constData());
        if (status == 3) {
            emit readRepairDongleStatus(true);
            LOG(INFO) << "Mouse RepairDongle Succeed";
            return;
        }
        if (status == 0 || status == 2 || counter >= m_pauseLimit) {
            emit readRepairDongleStatus(false);
            LOG(INFO) << "Mouse RepairDongle fail";
            return;
        }
        ++counter;
        InterruptibleSleep(m_pauseMs);
        LOG(INFO) << "Mouse RepairDongle sleep";
    }
}

JMMouseDeviceMessage::JMMouseDeviceMessage(int productId_, int vendorId_, int customerId_, int modelId_,
                                           bool isWireless_)
    : QObject(nullptr)
    , m_blocks(new MouseFlashDataMap[2]())
    , isWireless(isWireless_)
    , listenerCallback(&onMouseListener)
    , productId(productId_)
    , vendorId(vendorId_)
    , customerId(customerId_)
    , modelId(modelId_)
{
    flashData = &m_blocks[0];
    spareFlashData = &m_blocks[1];
}

JMMouseDeviceMessage::~JMMouseDeviceMessage()
{
    StopListener();
    const MouseTiming timing = MouseTiming::Get();
    StopThread(readThread, timing.threadStopWaitMs, "MouseReadDateThread did not exit within timeout");
    readThread = nullptr;
    StopThread(repairThread, timing.threadStopWaitMs, "MouseReadRepairDongleThread did not exit within timeout");
    repairThread = nullptr;
    flashData = nullptr;
    spareFlashData = nullptr;
}

bool JMMouseDeviceMessage::OpenDevice()
{
    const MouseLibrary& lib = MouseLibrary::Get();
    if (!lib.loaded) {
        isListening = false;
        return false;
    }
    const QByteArray vid = QByteArray::number(vendorId, 16);
    const QByteArray pid = QByteArray::number(productId, 16);
    int count = -1;
    char** paths = lib.FindHidDevicesByDefaultDeviceId(vid.constData(), pid.constData(), &count);
    if (!paths || count <= 0) {
        if (paths)
            lib.FinderFree(paths, count);
        isListening = false;
        return false;
    }

    // Only the opened path tells whether the mouse is still open; other paths of the list say
    // nothing about it, and a re-open of the open mouse must change nothing.
    bool ownPathListed = false;
    for (int i = 0; i < count; ++i)
        ownPathListed |= paths[i] && !devicePath.isEmpty() && devicePath == paths[i];
    if (!ownPathListed)
        isListening = false;

    bool result = false;
    bool wiredOpen = false;
    for (int i = 0; i < count; ++i) {
        if (!paths[i])
            continue;
        const QByteArray path(paths[i]);
        const bool ownPath = path == devicePath;
        if (!lib.GetOnLine(paths[i])) {
            if (!wiredOpen)
                result = false;
            if (ownPath)
                isListening = false;
            continue;
        }
        if (isWireless) {
            const UsbMouseDeviceInfo info = lib.GetDeviceInfo(paths[i]);
            if (info.bytes[0] == customerId && info.bytes[1] == modelId) {
                devicePath = path;
                if (!isListening) {
                    LOG(INFO) << "Read Mouse Date";
                    StartListening();
                }
                result = true;
                break;
            }
            // Another mouse answers behind the receiver: stop listening to it.
            result = false;
            if (ownPath && isListening) {
                StopListener();
                if (readThread) {
                    readThread->requestInterruption();
                    readThread->quit();
                    readThread->wait(MouseTiming::Get().mismatchStopWaitMs);
                }
            }
            if (ownPath)
                isListening = false;
            continue;
        }
        result = true;
        wiredOpen = true;
        if (!isListening) {
            devicePath = path;
            StartListening();
        }
    }
    lib.FinderFree(paths, count);
    return result;
}

void JMMouseDeviceMessage::StartListening()
{
    const MouseLibrary& lib = MouseLibrary::Get();
    StartReadThread();
    SetActivedStatus(true);
    // A listener left from an earlier open would deliver every notice a second time.
    StopListener();
    listener = lib.ListenerStart(devicePath.constData(), listenerCallback, 0);
    if (listener)
        lib.BatteryOptimizationEnable(listener, 1);
    isListening = true;
}

void JMMouseDeviceMessage::StopListener()
{
    if (!listener)
        return;
    MouseLibrary::Get().ListenerStop(listener);
    listener = nullptr;
}

template <typename Thread, typename Make>
void JMMouseDeviceMessage::StartThread(Thread* JMMouseDeviceMessage::*slot, Make make)
{
    QMutexLocker lock(&threadMutex);
    Thread*& current = this->*slot;
    if (current && current->isRunning())
        return;
    if (current)
        current->deleteLater();
    Thread* thread = make();
    current = thread;
    connect(thread, &QThread::finished, this, [this, slot, thread] {
        if (this->*slot == thread)
            this->*slot = nullptr;
    });
    // Also when this object is gone by then: a thread left running deletes itself.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    lock.unlock();
    thread->start(QThread::InheritPriority);
}

void JMMouseDeviceMessage::StartReadThread()
{
    StartThread(&JMMouseDeviceMessage::readThread, [this] {
        auto* thread = new MouseReadDateThread(devicePath, MouseTiming::Get().loadRetryPauseMs);
        connect(thread, &MouseReadDateThread::readDate, this, &JMMouseDeviceMessage::onReadDate);
        return thread;
    });
}

void JMMouseDeviceMessage::StartRepairThread()
{
    StartThread(&JMMouseDeviceMessage::repairThread, [this] {
        const MouseTiming timing = MouseTiming::Get();
        auto* thread = new MouseReadRepairDongleThread(devicePath, timing.pairPollPauseMs, timing.pairPollLimit);
        connect(thread, &MouseReadRepairDongleThread::readRepairDongleStatus, this,
                &JMMouseDeviceMessage::readRepairDongleStatus);
        return thread;
    });
}

void JMMouseDeviceMessage::onReadDate(MouseFlashDataMap* n_newMouseFlashDataMap)
{
    if (!n_newMouseFlashDataMap || !flashData)
        return;
    std::memcpy(flashData, &n_newMouseFlashDataMap[0], sizeof(MouseFlashDataMap));
    std::memcpy(spareFlashData, &n_newMouseFlashDataMap[1], sizeof(MouseFlashDataMap));
    loaded = true;
    emit JMHidMessage::Instance()->deviceUpeateUIStatue(flashData);
}

void JMMouseDeviceMessage::Write()
{
    LOG(INFO) << "Writeflash";
    if (devicePath.isEmpty() || !flashData || !spareFlashData) {
        LOG(ERROR) << "Null pointer detected!";
        return;
    }
    MouseLibrary::Get().SaveFlashData(devicePath.constData(), flashData, spareFlashData);
    LOG(INFO) << "Writeflash finish";
}

BatteryStatus JMMouseDeviceMessage::GetBatteryStatus()
{
    if (!devicePath.isEmpty())
        MouseLibrary::Get().GetBatteryLevel(devicePath.constData(), &batteryStatus);
    return batteryStatus;
}

bool JMMouseDeviceMessage::SetLongRangeMode(bool on)
{
    if (devicePath.isEmpty())
        return false;
    LOG(INFO) << "setlongmode";
    const bool ok = MouseLibrary::Get().SetLongRangeMode(devicePath.constData(), on);
    LOG(INFO) << "setlongmode:" << ok;
    return ok;
}

bool JMMouseDeviceMessage::GetLongRangeMode(unsigned char* mode)
{
    if (devicePath.isEmpty() || !mode)
        return false;
    LOG(INFO) << "getlongmode";
    const bool ok = MouseLibrary::Get().GetLongRangeMode(devicePath.constData(), mode);
    LOG(INFO) << "getlongmode:" << ok;
    return ok;
}

bool JMMouseDeviceMessage::ClearSetting()
{
    if (devicePath.isEmpty())
        return false;
    LOG(INFO) << "ClearSetting";
    const bool ok = MouseLibrary::Get().ClearSetting(devicePath.constData(), 2000);
    LOG(INFO) << "ClearSetting:" << ok;
    return ok;
}

bool JMMouseDeviceMessage::ReadFlash(MouseFlashId id)
{
    if (devicePath.isEmpty() || !flashData || !spareFlashData)
        return false;
    LOG(INFO) << "ReadFlash";
    const bool ok = MouseLibrary::Get().LoadFlashData(devicePath.constData(), id, flashData, spareFlashData, 0);
    LOG(INFO) << "ReadFlash:finish:" << ok;
    LOG(INFO) << "MouseFlashId:" << static_cast<int>(id);
    return ok;
}

void JMMouseDeviceMessage::ReadFlashAndNotify(MouseFlashId id)
{
    ReadFlash(id);
    emit JMHidMessage::Instance()->deviceUpeateUIStatue(flashData);
}

int JMMouseDeviceMessage::GetMouseVersion()
{
    if (devicePath.isEmpty())
        return 0;
    LOG(INFO) << "GetMouseVersion";
    const int version = MouseLibrary::Get().GetMouseVersion(devicePath.constData());
    LOG(INFO) << "GetMouseVersion:" << version;
    return version;
}

HIDD_ATTRIBUTES JMMouseDeviceMessage::GetDeviceAttribute()
{
    HIDD_ATTRIBUTES attributes = {};
    if (devicePath.isEmpty())
        return attributes;
    LOG(INFO) << "GetDeviceAttribute";
    MouseLibrary::Get().GetUsbDeviceAttribute(devicePath.constData(), &attributes);
    LOG(INFO) << "GetDeviceAttribute:deviceRev";
    return attributes;
}

void JMMouseDeviceMessage::SetActivedStatus(bool active)
{
    if (devicePath.isEmpty())
        return;
    LOG(INFO) << "SetActivedStatus";
    MouseLibrary::Get().SetActivedStatus(devicePath.constData(), active);
    LOG(INFO) << "SetActivedStatus finish";
}

void JMMouseDeviceMessage::RepairDongle()
{
    if (devicePath.isEmpty())
        return;
    MouseLibrary::Get().DongleStartPair(devicePath.constData());
    StartRepairThread();
}

void JMMouseDeviceMessage::LoadFlashDataFromJson(const QJsonObject& profile)
{
    if (!flashData)
        return;
    ReadMouseProfile(profile, *flashData, MouseProfileReader::Device);
    Write();
}

void onMouseListener(unsigned char* data, int length)
{
    if (!data || length < 7 || data[0] != 0x08 || data[1] != 0x0A)
        return;
    // The hub is made at start on the user-interface thread; this thread must never be first.
    JMHidMessage* hub = JMHidMessage::Existing();
    if (!hub) {
        LOG(WARNING) << "Mouse notice before the mouse hub exists, ignored";
        return;
    }
    const unsigned char flags = data[6];
    static const struct {
        unsigned char bit;
        MouseFlashId id;
    } kReloads[] = {{0x01, kMouseFlashId1},
                    {0x02, kMouseFlashId2},
                    {0x04, kMouseFlashAll},
                    {0x08, kMouseFlashId3},
                    {0x20, kMouseFlashId4}};
    for (const auto& r : kReloads)
        if (flags & r.bit)
            emit hub->UpdateFlashDate(r.id);
    if (flags & 0x40) {
        emit hub->BatteryChange();
        LOG(INFO) << "BatteryChange";
    }
}
