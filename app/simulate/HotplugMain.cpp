// arvelo-hotplug plug|unplug <model>: unplugs or plugs a simulated device of a running simulated
// ARVELO (ARVELO_SIMULATE=1) through its hot-plug control, and prints the control's answer.
// Exit code 0 when it answered "ok", 1 when it refused, 2 when no simulated run answered.
#include "app/simulate/PlugControl.h"

#include <QCoreApplication>
#include <QLocalSocket>

#include <cstdio>

namespace {
constexpr int kWaitMs = 5000;

int Fail(const char* what, const QString& detail)
{
    std::fprintf(stderr, "arvelo-hotplug: %s%s\n", what, qUtf8Printable(detail));
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: arvelo-hotplug plug|unplug <model>\n");
        return 2;
    }
    const QByteArray line = (args[0] + QLatin1Char(' ') + args[1]).toUtf8();
    QString why;
    if (!simplug::ParseLine(line, &why))
        return Fail("", why);
    const QString path = simplug::ControlPath();
    if (path.isEmpty())
        return Fail("no private runtime folder", QString());
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(kWaitMs))
        return Fail("no simulated ARVELO answers on ", path + QStringLiteral(" (started with ARVELO_SIMULATE=1?)"));
    socket.write(line + '\n');
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(kWaitMs))
            return Fail("no answer from ", path);
    }
    const QByteArray answer = socket.readLine(simplug::kMaxLineBytes + 1).trimmed();
    std::printf("%s\n", answer.constData());
    return answer == "ok" ? 0 : 1;
}
