// libFuzzer target: the server's answer to a version request, and the installer-address rule
// applied to what it names.
#include "app/shell/Updater.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const VersionAnswer answer = ParseVersionAnswer(input);
    if (answer.usable) {
        // What reaches a file name must be plain.
        if (!IsPlainVersion(answer.version))
            __builtin_trap();
        IsInstallerUrlAllowed(QStringLiteral("http://127.0.0.1:8000/"), answer.url);
        IsInstallerUrlAllowed(QStringLiteral("https://updates.example.com/"), answer.url);
    }
    return 0;
}
