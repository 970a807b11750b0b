// libFuzzer target: the server's answer to a version request, the installer-address rule applied
// to what it names, and the installer statement served beside the installer.
#include "common/ServerEndpoints.h"
#include "shell/Updater.h"
#include "shell/UpdaterSignature.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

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
        CodeUrlRefusal(QUrl::fromUserInput(answer.url), QStringLiteral("http://127.0.0.1:8000/"));
        CodeUrlRefusal(QUrl::fromUserInput(answer.url), QStringLiteral("https://updates.example.com/"));
    }
    if (const auto statement = installersig::ParseStatement(input)) {
        if (!IsPlainVersion(statement->version) || statement->sha256.size() != 32
            || statement->signature.size() != installersig::kSignatureBytes || !input.startsWith(statement->signedPart))
            __builtin_trap();
    }
    return 0;
}
