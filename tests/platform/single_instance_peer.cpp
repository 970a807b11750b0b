// A second start of the program, as far as the single-instance handshake goes.
#include "common/SystemHelpers.h"
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <cstdio>

// "hold NAME": takes the lock NAME, says "held" and keeps it until standard input closes.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "hold") {
        platform::SingleInstance lock(QString::fromLocal8Bit(argv[2]));
        if (!lock.Acquire())
            return 4;
        std::printf("held\n");
        std::fflush(stdout);
        while (std::getchar() != EOF) {}
        return 0;
    }
    if (IsAppAlreadyRunning()) {
        const bool sent = platform::SingleInstance::SendActivation(QString::fromLatin1(kAppMutexName), 1025);
        std::printf("running sent=%d\n", sent ? 1 : 0);
        return 0;
    }
    std::printf("owner\n");
    return 3;
}
