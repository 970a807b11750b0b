// A second start of the program, as far as the single-instance handshake goes.
#include "common/SystemHelpers.h"
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (IsAppAlreadyRunning()) {
        const bool sent = platform::SingleInstance::SendActivation(QString::fromLatin1(kAppMutexName), 1025);
        std::printf("running sent=%d\n", sent ? 1 : 0);
        return 0;
    }
    std::printf("owner\n");
    return 3;
}
