// A second start of the program, as far as the single-instance handshake goes.
#include "common/SystemHelpers.h"
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>

#include <unistd.h>

// "hold NAME": takes the lock NAME, says "held", tells each activation ("activated N") and keeps
// the lock until standard input closes. "send NAME": sends an activation to NAME's holder.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "hold") {
        platform::SingleInstance lock(QString::fromLocal8Bit(argv[2]));
        if (!lock.Acquire()) {
            std::printf("not held\n");
            return 4;
        }
        QObject::connect(&lock, &platform::SingleInstance::activationRequested, [](int message) {
            std::printf("activated %d\n", message);
            std::fflush(stdout);
        });
        QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(&input, &QSocketNotifier::activated, [] {
            char c = 0;
            if (::read(STDIN_FILENO, &c, 1) <= 0)
                QCoreApplication::quit();
        });
        std::printf("held\n");
        std::fflush(stdout);
        return app.exec();
    }
    if (argc == 3 && QByteArray(argv[1]) == "send") {
        const bool sent = platform::SingleInstance::SendActivation(QString::fromLocal8Bit(argv[2]), 1025);
        std::printf("sent=%d\n", sent ? 1 : 0);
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
