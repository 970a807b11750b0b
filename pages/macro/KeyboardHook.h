#pragma once
// The global keyboard and mouse hooks of the macro and button pages and the key capture dialog:
// while installed, every key and mouse-button event of the desktop is relayed through the mouse
// hub's signals. Events are only observed; they still reach the window they are meant for.
//
// Each procedure is installed once for the whole program, however many instances ask for it, so a
// receiver gets every event once; it stays while any instance holds it. An instance is used in one
// mode only: the procedure chosen at its first installation is kept until Uninstall.
#include "JMSDK/JMHidMessage.h"

#include <QObject>

class KeyboardHook : public QObject {
    Q_OBJECT
public:
    KeyboardHook();
    ~KeyboardHook() override;

    // Keyboard with KeyboardHookProc (withMouse) or ShortcutHookProc, unless this instance already
    // holds a keyboard hook; with withMouse also the mouse hook. A refused keyboard hook shows
    // "Failed to set keyboard hook" and gives false; a refused mouse hook shows "Failed to set
    // mouse hook" and still gives true.
    bool Install(bool withMouse);
    // Keyboard with KeyCaptureHookProc unless one is held; "Failed to set hook" when refused.
    void InstallKeyCapture();
    void Uninstall();

    bool HasKeyboardHook() const { return keyboardProc != 0; }
    bool HasMouseHook() const { return mouseHook; }

    // The procedures; message is one of the window messages of platform/GlobalInput.h.
    static void KeyboardHookProc(quint32 message, const HookEventRecord& record);
    static void ShortcutHookProc(quint32 message, const HookEventRecord& record);
    static void KeyCaptureHookProc(quint32 message, const HookEventRecord& record);
    static void MouseHookProc(quint32 message, const HookEventRecord& record);

private:
    int keyboardProc = 0; // 0 none, else the shared hook held
    bool mouseHook = false;
};
