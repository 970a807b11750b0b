#include "Calvenor/DriverInstaller.h"
#include "platform/SystemTools.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char** argv)
{
    // The arguments exactly as given, before Qt looks at them.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromUtf8(argv[i]));

    platform::AdoptInvokingUserHome();
    QCoreApplication app(argc, argv);
    return RunCalvenor(args);
}
