#pragma once
// How a mouse button's function sits in the settings block: the per-button record, the key
// sequence of combination and media keys, the link to a macro slot, the rule that keeps one
// left click, and the text shown for each function. Pure functions over the block; the button
// page decides when the block is written to the mouse.
#include "JMSDK/MouseFlashData.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

namespace buttonfn {

constexpr int kShownButtons = 5; // left, right, wheel, back, forward
constexpr int kButtonRecords = 16;
constexpr int kMaxSequence = 6; // actions of a ShortCutKey

enum FunctionType : uint8_t {
    kClose = 0,
    kMouseKey = 1,
    kDpiKey = 2,
    kScrollLeftRight = 3,
    kFireKey = 4,
    kShortcut = 5, // combination or media key
    kMacro = 6,
    kReportKey = 7,
    kScrollUpDown = 11,
};

enum ActionKind : uint8_t { kModifierAction = 0, kKeyAction = 1, kConsumerAction = 2 };

// Click masks of the five buttons, also their natural functions.
constexpr std::array<uint8_t, kShownButtons> kClickMasks = {1, 2, 4, 8, 16};

struct MediaKey {
    const char* name; // source text, translated in the page's context
    uint16_t usage;   // consumer-page usage
};
extern const std::array<MediaKey, 18> kMediaKeys;

// The four modifier choices of a combination, by choice id 1 to 4 (id 0 is "Close").
struct ModifierChoice {
    const char* name; // shown as it is
    uint8_t bit;      // HID modifier-byte bit
};
extern const std::array<ModifierChoice, 4> kModifierChoices;

// The translated texts a label is made of.
struct LabelTexts {
    QString close, fireKey, reportKey;
    QStringList buttonNames;          // 5, by click mask order
    QStringList dpiNames;             // 3: loop, +, -
    QStringList scrollUpDownNames;    // 2
    QStringList scrollLeftRightNames; // 2
    QStringList mediaNames;           // 18, in kMediaKeys order
};

inline ButtonFunction Record(uint8_t type, uint8_t p1 = 0, uint8_t p2 = 0) { return ButtonFunction{type, p1, p2}; }
ButtonFunction NaturalFunction(int button);
bool SameRecord(const ButtonFunction& a, const ButtonFunction& b);

// At least one of the sixteen records keeps the left click: the only one cannot be changed.
bool CanEditButton(const MouseFlashDataMap& block, int button);

// The record of a choice: mouse click i, DPI i, scroll i (the page's option index).
ButtonFunction MouseKeyRecord(int choice);
ButtonFunction DpiRecord(int choice);
ButtonFunction ScrollLeftRightRecord(int choice);
ButtonFunction ScrollUpDownRecord(int choice);
ButtonFunction FireKeyRecord(int interval, int presses);

// {5,0,0} and the press and release of media key `mediaIndex` (0..17); false for another index.
bool WriteMediaKey(MouseFlashDataMap& block, int button, int mediaIndex);

// A press or release action of a key of kind `kind` with code `code`, delay 0.
KeyAction Action(uint8_t keyState, uint8_t kind, uint16_t code);
uint16_t ActionCode(const KeyAction& a);

// The keys entered for a combination: [K1 press, K1 release(, K2 press, K2 release)].
using PendingKeys = QList<KeyAction>;
// Appends a key's press and release; a list already holding two keys starts again with it.
void AppendPendingKey(PendingKeys& pending, uint8_t kind, uint16_t code);
// The pending list the stored sequence was written from, so saving it again writes the same.
PendingKeys PendingKeysFrom(const ShortCutKey& record);

// {5,0,0} with modifier press, the pending presses in order, their releases in reverse order and
// the modifier release. False (nothing written) without a key or with more than two.
bool WriteCombination(MouseFlashDataMap& block, int button, uint8_t modifierBit, const PendingKeys& pending);

bool IsMediaKey(const ShortCutKey& record);
int MediaIndexOf(uint16_t usage);  // -1 when none
int ModifierChoiceOf(uint8_t bit); // choice id 1..4, -1 when none

// The label of a stored function; nothing when the record has no label (the old one stays).
std::optional<QString> ButtonLabel(const MouseFlashDataMap& block, int button, const LabelTexts& texts);

// Macro slots: a button's macro is kept in the slot of its own number.
QString SlotName(const MacroKey& slot);
void LinkMacro(MouseFlashDataMap& block, int button, const MacroKey& macro, int playType);
// The shown buttons whose record is {6, i, any} for a slot i carrying `name`.
QList<int> ButtonsUsingMacro(const MouseFlashDataMap& block, const QString& name);
// Buttons of the deleted macro back to their natural function, its slots emptied.
void DeleteMacro(MouseFlashDataMap& block, const MacroKey& deleted);
// Slots of buttons using the macro refreshed; true when any button uses it.
bool ChangeMacro(MouseFlashDataMap& block, const MacroKey& macro, int playType);

} // namespace buttonfn
