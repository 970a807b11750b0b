#include "pages/macro/KeyboardHook.h"

#include "platform/GlobalInput.h"
#include "widgets/ACMessageBox.h"

#include <QDebug>
#include <QPointer>

namespace {

enum Hook { kNone = 0, kKeyboard, kShortcut, kKeyCapture, kMouse, kHookCount };

// One shared hook per procedure: how many instances hold it and its tie to the input source.
struct SharedHook {
    int holders = 0;
    QPointer<GlobalInputSource> source;
    QMetaObject::Connection connection;
};
SharedHook g_hooks[kHookCount];

HookEventRecord FromKey(const GlobalKeyRecord& r)
{
    HookEventRecord e;
    e.vkCode = r.vkCode;
    e.scanCode = r.scanCode;
    e.flags = r.flags;
    e.time = r.time;
    e.extraInfo = r.extraInfo;
    return e;
}

HookEventRecord FromMouse(const GlobalMouseRecord& r)
{
    HookEventRecord e;
    e.x = r.x;
    e.y = r.y;
    e.mouseData = r.mouseData;
    e.flags = r.flags;
    e.time = r.time;
    e.extraInfo = r.extraInfo;
    return e;
}

bool AcquireHook(int hook)
{
    SharedHook& h = g_hooks[hook];
    if (h.holders == 0) {
        GlobalInputSource* source = GlobalInput();
        const auto channel = hook == kMouse ? GlobalInputSource::Mouse : GlobalInputSource::Keyboard;
        if (!source->Acquire(channel)) {
            qWarning() << "Keyboard hook: the system refused hook" << hook;
            return false;
        }
        h.source = source;
        if (hook == kMouse) {
            h.connection = QObject::connect(source, &GlobalInputSource::mouseEvent, source,
                                            [](quint32 m, const GlobalMouseRecord& r) {
                                                KeyboardHook::MouseHookProc(m, FromMouse(r));
                                            });
        } else {
            const auto proc = hook == kKeyboard   ? &KeyboardHook::KeyboardHookProc
                              : hook == kShortcut ? &KeyboardHook::ShortcutHookProc
                                                  : &KeyboardHook::KeyCaptureHookProc;
            h.connection = QObject::connect(source, &GlobalInputSource::keyEvent, source,
                                            [proc](quint32 m, const GlobalKeyRecord& r) { proc(m, FromKey(r)); });
        }
    }
    ++h.holders;
    return true;
}

void ReleaseHook(int hook)
{
    SharedHook& h = g_hooks[hook];
    if (h.holders == 0 || --h.holders > 0)
        return;
    QObject::disconnect(h.connection);
    if (h.source)
        h.source->Release(hook == kMouse ? GlobalInputSource::Mouse : GlobalInputSource::Keyboard);
    h.source = nullptr;
}

bool IsKeyDown(quint32 m) { return m == globalinput::kKeyDown || m == globalinput::kSysKeyDown; }
bool IsKeyUp(quint32 m) { return m == globalinput::kKeyUp || m == globalinput::kSysKeyUp; }

void ShowFailure(const QString& text, const QString& caption)
{
    ACMessageBox::ShowModal(caption, text, QStringLiteral("OK"), QString(), 1, 1);
}

} // namespace

KeyboardHook::KeyboardHook() = default;

KeyboardHook::~KeyboardHook() { Uninstall(); }

bool KeyboardHook::Install(bool withMouse)
{
    if (keyboardProc == kNone) {
        const int proc = withMouse ? kKeyboard : kShortcut;
        if (AcquireHook(proc))
            keyboardProc = proc;
    }
    if (keyboardProc == kNone) {
        ShowFailure(QStringLiteral("Failed to set keyboard hook"), QStringLiteral("Error"));
        return false;
    }
    if (!withMouse)
        return true;
    if (!mouseHook) {
        mouseHook = AcquireHook(kMouse);
        if (!mouseHook)
            ShowFailure(QStringLiteral("Failed to set mouse hook"), QStringLiteral("Warning"));
    }
    return true;
}

void KeyboardHook::InstallKeyCapture()
{
    if (keyboardProc != kNone)
        return;
    if (AcquireHook(kKeyCapture))
        keyboardProc = kKeyCapture;
    else
        ShowFailure(QStringLiteral("Failed to set hook"), QStringLiteral("Error"));
}

void KeyboardHook::Uninstall()
{
    if (keyboardProc != kNone)
        ReleaseHook(keyboardProc);
    keyboardProc = kNone;
    if (mouseHook)
        ReleaseHook(kMouse);
    mouseHook = false;
}

void KeyboardHook::KeyboardHookProc(quint32 message, const HookEventRecord& record)
{
    if (IsKeyDown(message))
        emit JMHidMessage::Instance()->KEYDOW(false, message, record, -1);
    else if (IsKeyUp(message))
        emit JMHidMessage::Instance()->KEYUP(false, message, record, -1);
}

void KeyboardHook::ShortcutHookProc(quint32 message, const HookEventRecord& record)
{
    if (IsKeyDown(message))
        emit JMHidMessage::Instance()->ShortcutKeyDOW(message, record);
}

void KeyboardHook::KeyCaptureHookProc(quint32 message, const HookEventRecord& record)
{
    if (IsKeyDown(message))
        emit JMHidMessage::Instance()->InsertKeyDown(message, record);
    else if (IsKeyUp(message))
        emit JMHidMessage::Instance()->InsertKeyUp(message, record);
}

void KeyboardHook::MouseHookProc(quint32 message, const HookEventRecord& record)
{
    using namespace globalinput;
    int code = 0;
    bool down = false;
    switch (message) {
    case kLButtonDown: down = true; [[fallthrough]];
    case kLButtonUp: code = 1; break;
    case kRButtonDown: down = true; [[fallthrough]];
    case kRButtonUp: code = 2; break;
    case kMButtonDown: down = true; [[fallthrough]];
    case kMButtonUp: code = 4; break;
    case kXButtonDown: down = true; [[fallthrough]];
    case kXButtonUp: {
        const quint32 button = record.mouseData >> 16;
        code = button == kXButton1 ? 8 : button == kXButton2 ? 16 : 0;
        break;
    }
    default: break; // moves, wheels and anything else relay nothing
    }
    if (code == 0)
        return;
    if (down)
        emit JMHidMessage::Instance()->KEYDOW(true, message, record, code);
    else
        emit JMHidMessage::Instance()->KEYUP(true, message, record, code);
}
