// libFuzzer target: a settings block as the mouse hands it over, read by the button functions.
// Labels, the left-click rule and the stored key sequences never read outside their records, and a
// sequence that was read back writes the same keys again.
#include "pages/mouse/ButtonFunctions.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MouseFlashDataMap block;
    std::memset(&block, 0, sizeof block);
    std::memcpy(&block, data, std::min(size, sizeof block));
    buttonfn::LabelTexts texts;
    texts.close = QStringLiteral("Close");
    texts.buttonNames = {"L", "R", "W", "B", "F"};
    texts.dpiNames = {"1", "2", "3"};
    texts.scrollUpDownNames = {"U", "D"};
    texts.scrollLeftRightNames = {"L", "R"};
    for (const buttonfn::MediaKey& m : buttonfn::kMediaKeys)
        texts.mediaNames << QString::fromLatin1(m.name);
    for (int b = 0; b < buttonfn::kShownButtons; ++b) {
        (void)buttonfn::ButtonLabel(block, b, texts);
        (void)buttonfn::CanEditButton(block, b);
        const buttonfn::PendingKeys keys = buttonfn::PendingKeysFrom(block.ShortCutKeys[b]);
        if (keys.size() > 4)
            __builtin_trap();
        MouseFlashDataMap copy = block;
        if (!keys.isEmpty() && buttonfn::WriteCombination(copy, b, 0x01, keys)
            && buttonfn::PendingKeysFrom(copy.ShortCutKeys[b]).size() != keys.size())
            __builtin_trap();
        (void)buttonfn::ButtonsUsingMacro(block, buttonfn::SlotName(block.MacroKeys[b]));
    }
    return 0;
}
