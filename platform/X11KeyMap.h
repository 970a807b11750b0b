#pragma once
// Translation of X11 input onto the records of the global-input source: the keycode (evdev code
// + 8, as every current X server's keymap uses) to the virtual-key code, set-1 scan code and
// extended flag, and the button number to the mouse message.
#include "platform/GlobalInput.h"

namespace x11keymap {

struct KeyCodes {
    quint32 vkCode = 0;
    quint32 scanCode = 0;
    quint32 flags = 0; // extended (and injected for the media keys, as their driver reports them)
};

// False for a key the program's key table cannot name.
bool KeyFromX11Keycode(int keycode, KeyCodes* out);
// The Alt keys, whose state sets the Alt flag.
bool IsAltKeycode(int keycode);

// One key event as the source relays it: message and record from the keycode, the direction and
// whether an Alt key is held once this event is applied. False when the key has no codes.
bool TranslateKey(int keycode, bool press, bool altHeld, quint32 time, quint32* message, GlobalKeyRecord* record);

// One button event; wheel steps (buttons 4 to 7) come as wheel messages on the press only.
// False for what has no message (wheel releases, buttons past 9).
bool TranslateButton(int button, bool press, quint32 time, quint32* message, GlobalMouseRecord* record);

} // namespace x11keymap
