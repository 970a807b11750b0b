// The output switcher's list file: any bytes give a whole list or none, never a crash or a
// reservation the file cannot back.
#include "audio/AudioOutputSwitcher.h"

#include <QByteArray>
#include <QList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QList<int> list;
    if (AudioOutputSwitcher::ReadList(bytes, list)
        && AudioOutputSwitcher::WriteList(list) != bytes.left(4 + 4 * list.size()))
        __builtin_trap(); // a list read whole writes back as the same bytes
    return 0;
}
