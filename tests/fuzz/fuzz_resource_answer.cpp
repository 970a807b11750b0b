// The resource server's answer to a package query. The first byte is the version the model
// expects and, by its top bit, whether the server is a development one on this machine; the rest
// is the answer as received.
#include "FuzzCore.h"
#include "FuzzSupport.h"

#include "common/ServerEndpoints.h"
#include "registry/ResourceDownloadMgr.h"

#include <QUrl>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzcore::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray answer(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    QString url, md5;
    const QString server = (data[0] & 0x80) ? QStringLiteral("http://127.0.0.1:8000/")
                                            : QStringLiteral("https://server.invalid/");
    const QString rejection = ResourceDownloadMgr::ReadResourceAnswer(answer, data[0] & 0x7F, server, &url, &md5);
    // An accepted answer always names an address the downloader may follow.
    if (rejection.isEmpty() && !IsFollowableServerUrl(QUrl(url)))
        __builtin_trap();
    return 0;
}
