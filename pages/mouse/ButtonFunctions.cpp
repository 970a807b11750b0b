#include "pages/mouse/ButtonFunctions.h"

#include "JMSDK/JMHidMessage.h"
#include "device/ConstantTables.h"

#include <QtGlobal>

#include <algorithm>
#include <cstring>

namespace buttonfn {

// Marked for the catalogue tools; the page translates them in its own context.
const std::array<MediaKey, 18> kMediaKeys = {{
    {QT_TRANSLATE_NOOP("PropertyKeySet", "Player"), 0x0183},
    {QT_TRANSLATE_NOOP("PropertyKeySet", "Play/Pause"), 0x00CD},
    {QT_TRANSLATE_NOOP("PropertyKeySet", "Next Song"), 0x00B5},
    {QT_TRANSLATE_NOOP("PropertyKeySet", "Previous Song"), 0x00B6},
    {QT_TRANSLATE_NOOP("PropertyKeySet", "Stop Playing"), 0x00B7},
    {QT_TRANSLATE_NOOP("PropertyKeySet", "Mute"), 0x00E2},
    {QT_TRANSLATE_NOOP("PropertyKeySet", "Volume Up"), 0x00E9},
    {QT_TRANSLATE_NOOP("PropertyKeySet", "Volume Down"), 0x00EA},
    {QT_TRANSLATE_NOOP("PropertyKeySet", "Mail"), 0x018A},
    {QT_TRANSLATE_NOOP("PropertyKeySet", "Calculator"), 0x0192},
    {QT_TRANSLATE_NOOP("PropertyKeySet", "My Computer"), 0x0194},
    {QT_TRANSLATE_NOOP("PropertyKeySet", "Home"), 0x0223},
    {QT_TRANSLATE_NOOP("PropertyKeySet", "Search"), 0x0221},
    {QT_TRANSLATE_NOOP("PropertyKeySet", "Forward Webpage"), 0x0225},
    {QT_TRANSLATE_NOOP("PropertyKeySet", "Back Webpage"), 0x0224},
    {QT_TRANSLATE_NOOP("PropertyKeySet", "Stop Webpage"), 0x0226},
    {QT_TRANSLATE_NOOP("PropertyKeySet", "Refresh"), 0x0227},
    {QT_TRANSLATE_NOOP("PropertyKeySet", "Favorites"), 0x022A},
}};

const std::array<ModifierChoice, 4> kModifierChoices = {
    {{"Shift", 0x02}, {"Ctrl", 0x01}, {"Alt", 0x04}, {"Super", 0x08}}};

namespace {
constexpr uint8_t kPress = 0;
constexpr uint8_t kRelease = 1;

bool InShown(int button) { return button >= 0 && button < kShownButtons; }

// A stored count beyond the record is read as full, so nothing outside the 52 bytes is read.
int UsedActions(const ShortCutKey& record) { return std::min<int>(record.contextCount, kMaxSequence); }

QString ModifierLabel(uint16_t bit)
{
    const int row = FindModifierIndexByBit(bit);
    return row < 0 ? QString() : g_modifierKeyInfos[row].label;
}

std::optional<QString> KeyLabel(const KeyAction& a)
{
    const int row = FindKeyIndexByUsage(ActionCode(a), a.type);
    if (row < 0)
        return std::nullopt;
    return g_keyInfos[row].label;
}

std::optional<QString> Numbered(const QStringList& names, int number)
{
    if (number < 1 || number > names.size())
        return std::nullopt;
    return names[number - 1];
}
} // namespace

ButtonFunction NaturalFunction(int button) { return Record(kMouseKey, InShown(button) ? kClickMasks[button] : 0, 0); }

bool SameRecord(const ButtonFunction& a, const ButtonFunction& b)
{
    return a.type == b.type && a.param1 == b.param1 && a.param2 == b.param2;
}

bool CanEditButton(const MouseFlashDataMap& block, int button)
{
    if (button < 0 || button >= kButtonRecords)
        return false;
    const auto isLeftClick = [](const ButtonFunction& f) { return f.type == kMouseKey && f.param1 == 1; };
    const int leftClicks = static_cast<int>(std::count_if(std::begin(block.Keys), std::end(block.Keys), isLeftClick));
    return !isLeftClick(block.Keys[button]) || leftClicks >= 2;
}

ButtonFunction MouseKeyRecord(int choice) { return Record(kMouseKey, InShown(choice) ? kClickMasks[choice] : 0); }
ButtonFunction DpiRecord(int choice) { return Record(kDpiKey, static_cast<uint8_t>(choice + 1)); }
ButtonFunction ScrollLeftRightRecord(int choice) { return Record(kScrollLeftRight, static_cast<uint8_t>(choice + 1)); }
ButtonFunction ScrollUpDownRecord(int choice) { return Record(kScrollUpDown, static_cast<uint8_t>(choice + 1)); }
ButtonFunction FireKeyRecord(int interval, int presses)
{
    return Record(kFireKey, static_cast<uint8_t>(std::clamp(interval, 10, 255)),
                  static_cast<uint8_t>(std::clamp(presses, 0, 3)));
}

KeyAction Action(uint8_t keyState, uint8_t kind, uint16_t code)
{
    KeyAction a{};
    a.keyState = keyState;
    a.type = kind;
    a.value_0 = static_cast<uint8_t>(code & 0xFF);
    a.value_1 = static_cast<uint8_t>(code >> 8);
    a.delay = 0;
    return a;
}

uint16_t ActionCode(const KeyAction& a) { return static_cast<uint16_t>(a.value_0 | (a.value_1 << 8)); }

bool WriteMediaKey(MouseFlashDataMap& block, int button, int mediaIndex)
{
    if (!InShown(button) || mediaIndex < 0 || mediaIndex >= static_cast<int>(kMediaKeys.size()))
        return false;
    ShortCutKey& seq = block.ShortCutKeys[button];
    seq.contextCount = 2;
    seq.context[0] = Action(kPress, kConsumerAction, kMediaKeys[mediaIndex].usage);
    seq.context[1] = Action(kRelease, kConsumerAction, kMediaKeys[mediaIndex].usage);
    block.Keys[button] = Record(kShortcut);
    return true;
}

void AppendPendingKey(PendingKeys& pending, uint8_t kind, uint16_t code)
{
    if (pending.size() >= 4)
        pending.clear();
    pending.append(Action(kPress, kind, code));
    pending.append(Action(kRelease, kind, code));
}

PendingKeys PendingKeysFrom(const ShortCutKey& record)
{
    PendingKeys pending;
    const int presses = UsedActions(record) / 2 - 1;
    for (int i = 1; i <= presses; ++i)
        AppendPendingKey(pending, record.context[i].type, ActionCode(record.context[i]));
    return pending;
}

bool WriteCombination(MouseFlashDataMap& block, int button, uint8_t modifierBit, const PendingKeys& pending)
{
    const int keys = static_cast<int>(pending.size()) / 2;
    if (!InShown(button) || keys < 1 || keys > 2)
        return false;
    ShortCutKey& seq = block.ShortCutKeys[button];
    int n = 0;
    seq.context[n++] = Action(kPress, kModifierAction, modifierBit);
    for (int k = 0; k < keys; ++k)
        seq.context[n++] = Action(kPress, pending[2 * k].type, ActionCode(pending[2 * k]));
    for (int k = keys - 1; k >= 0; --k)
        seq.context[n++] = Action(kRelease, pending[2 * k].type, ActionCode(pending[2 * k]));
    seq.context[n++] = Action(kRelease, kModifierAction, modifierBit);
    seq.contextCount = static_cast<uint8_t>(n);
    block.Keys[button] = Record(kShortcut);
    return true;
}

bool IsMediaKey(const ShortCutKey& record) { return record.context[0].type == kConsumerAction; }

int MediaIndexOf(uint16_t usage)
{
    for (int i = 0; i < static_cast<int>(kMediaKeys.size()); ++i)
        if (kMediaKeys[i].usage == usage)
            return i;
    return -1;
}

int ModifierChoiceOf(uint8_t bit)
{
    for (int i = 0; i < static_cast<int>(kModifierChoices.size()); ++i)
        if (kModifierChoices[i].bit == bit)
            return i + 1;
    return -1;
}

std::optional<QString> ButtonLabel(const MouseFlashDataMap& block, int button, const LabelTexts& texts)
{
    if (!InShown(button))
        return std::nullopt;
    const ButtonFunction& f = block.Keys[button];
    switch (f.type) {
    case kClose: return texts.close;
    case kFireKey: return texts.fireKey;
    case kReportKey: return texts.reportKey;
    case kMouseKey: {
        const auto it = std::find(kClickMasks.begin(), kClickMasks.end(), f.param1);
        if (it == kClickMasks.end() || texts.buttonNames.size() < kShownButtons)
            return std::nullopt;
        return texts.buttonNames[static_cast<int>(it - kClickMasks.begin())];
    }
    case kDpiKey: return Numbered(texts.dpiNames, f.param1);
    case kScrollLeftRight: return Numbered(texts.scrollLeftRightNames, f.param1);
    case kScrollUpDown: return Numbered(texts.scrollUpDownNames, f.param1);
    case kShortcut: {
        const ShortCutKey& seq = block.ShortCutKeys[button];
        if (IsMediaKey(seq)) {
            const int i = MediaIndexOf(ActionCode(seq.context[0]));
            if (i < 0 || i >= texts.mediaNames.size())
                return std::nullopt;
            return texts.mediaNames[i];
        }
        QString label = ModifierLabel(ActionCode(seq.context[0]));
        const int presses = UsedActions(seq) / 2 - 1;
        for (int i = 1; i <= presses; ++i) {
            const std::optional<QString> key = KeyLabel(seq.context[i]);
            if (!key)
                return std::nullopt; // a key no table row has
            label += QLatin1Char('+') + *key;
        }
        return label;
    }
    case kMacro:
        if (f.param1 >= kButtonRecords)
            return std::nullopt;
        return SlotName(block.MacroKeys[f.param1]);
    default: return std::nullopt;
    }
}

QString SlotName(const MacroKey& slot)
{
    QString name;
    JMHidMessage::BytesToString(name, slot.name, std::min<int>(slot.nameLength, sizeof slot.name));
    return name;
}

void LinkMacro(MouseFlashDataMap& block, int button, const MacroKey& macro, int playType)
{
    if (!InShown(button))
        return;
    std::memcpy(&block.MacroKeys[button], &macro, sizeof macro);
    block.Keys[button] = Record(kMacro, static_cast<uint8_t>(button), static_cast<uint8_t>(playType));
}

QList<int> ButtonsUsingMacro(const MouseFlashDataMap& block, const QString& name)
{
    QList<int> buttons;
    for (int j = 0; j < kShownButtons; ++j) {
        const ButtonFunction& f = block.Keys[j];
        if (f.type == kMacro && f.param1 < kButtonRecords && SlotName(block.MacroKeys[f.param1]) == name)
            buttons.append(j);
    }
    return buttons;
}

void DeleteMacro(MouseFlashDataMap& block, const MacroKey& deleted)
{
    const QString name = SlotName(deleted);
    for (int i = 0; i < kButtonRecords; ++i) {
        MacroKey& slot = block.MacroKeys[i];
        if (SlotName(slot) != name)
            continue;
        for (int j = 0; j < kShownButtons; ++j) {
            if (block.Keys[j].type == kMacro && block.Keys[j].param1 == i)
                block.Keys[j] = NaturalFunction(j);
        }
        slot.nameLength = 0;
        slot.contextCount = 0;
    }
}

bool ChangeMacro(MouseFlashDataMap& block, const MacroKey& macro, int playType)
{
    const QString name = SlotName(macro);
    bool used = false;
    for (int i = 0; i < kButtonRecords; ++i) {
        if (SlotName(block.MacroKeys[i]) != name)
            continue;
        for (int j = 0; j < kShownButtons; ++j) {
            if (block.Keys[j].type != kMacro || block.Keys[j].param1 != i)
                continue;
            std::memcpy(&block.MacroKeys[i], &macro, sizeof macro);
            block.Keys[j] = Record(kMacro, static_cast<uint8_t>(j), static_cast<uint8_t>(playType));
            used = true;
        }
    }
    return used;
}

} // namespace buttonfn
