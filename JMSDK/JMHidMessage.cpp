#include "JMSDK/JMHidMessage.h"

#include "JMSDK/JMMouseDeviceMessage.h"

#include <QByteArray>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {
std::atomic<JMHidMessage*> g_hub{nullptr};
} // namespace

JMHidMessage* JMHidMessage::Instance()
{
    static JMHidMessage* hub = [] {
        auto* h = new JMHidMessage;
        g_hub.store(h, std::memory_order_release);
        return h;
    }();
    return hub;
}

JMHidMessage* JMHidMessage::Existing() { return g_hub.load(std::memory_order_acquire); }

JMHidMessage::JMHidMessage() : QObject(nullptr)
{
    qRegisterMetaType<MouseFlashDataMap*>("MouseFlashDataMap*");
    qRegisterMetaType<MouseFlashId>("MouseFlashId");
    qRegisterMetaType<BatteryStatus>("BatteryStatus");
    qRegisterMetaType<HookEventRecord>("HookEventRecord");
    // Automatic: a notice emitted on the library's thread reloads on this (the UI) thread.
    connect(this, &JMHidMessage::UpdateFlashDate, this, &JMHidMessage::OnUpdateFlashDate,
            static_cast<Qt::ConnectionType>(Qt::AutoConnection | Qt::UniqueConnection));
}

void JMHidMessage::Write()
{
    if (currentMouse)
        currentMouse->Write();
}

void JMHidMessage::OnUpdateFlashDate(MouseFlashId id)
{
    if (currentMouse)
        currentMouse->ReadFlashAndNotify(id);
}

void JMHidMessage::SetCurrentMouse(JMMouseDeviceMessage* mouse)
{
    currentMouse = mouse;
    currentFlashData = mouse ? mouse->flashData : nullptr;
}

void JMHidMessage::ClearCurrentMouse()
{
    currentMouse = nullptr;
    currentFlashData = nullptr;
}

void JMHidMessage::StringToBytes(const QString& text, char* dst, uchar* length, uchar maxLength)
{
    const QByteArray utf8 = text.toUtf8();
    const int n = static_cast<int>(std::min<qsizetype>(utf8.size(), maxLength));
    std::memcpy(dst, utf8.constData(), static_cast<size_t>(n));
    dst[n] = '\0';
    *length = static_cast<uchar>(n);
}

void JMHidMessage::BytesToString(QString& out, const char* data, int length)
{
    out = QString::fromUtf8(data, std::max(length, 0));
}
