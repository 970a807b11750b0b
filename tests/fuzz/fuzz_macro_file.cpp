// The macro file reader on arbitrary bytes. Traps when a count leaves its limit, or when what was
// read does not come back unchanged after writing it and reading it again, or when what is written
// has a field of the wrong type.
#include "pages/macro/MacroFile.h"

#include <QByteArray>

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > static_cast<size_t>(MacroFile::kMaxFileSize))
        return 0;
    const QByteArray content(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (bool emptyIsError : {false, true}) {
        MacroKey key;
        std::memset(&key, 0, sizeof key);
        int play = 0;
        if (!MacroFile::Parse(content, &key, &play, emptyIsError))
            continue;
        if (key.nameLength > MacroFile::kMaxNameBytes || key.contextCount > MacroFile::kMaxActions)
            __builtin_trap();
        MacroKey again;
        std::memset(&again, 0, sizeof again);
        int playAgain = 0;
        QStringList wrong{QStringLiteral("unset")};
        if (!MacroFile::Parse(MacroFile::Serialize(key, play), &again, &playAgain, false, &wrong)
            || std::memcmp(&again, &key, sizeof key) != 0 || playAgain != play || !wrong.isEmpty())
            __builtin_trap();
    }
    return 0;
}
