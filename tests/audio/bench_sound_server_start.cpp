// Benchmark, not a test: the start-up's first uses of system audio (the dock's default switch,
// then a headset's endpoints, as the main window makes them) while the sound server is not there
// yet, on a private PulseAudio with the headset's null sinks.
//   activated: a socket-activated server that answers 4 s after the first connection;
//   late:      no server at the first use, one started 1 s later.
// Prints the longest user-interface thread turn (the delivery of one event, the first uses'
// own among them), the first uses' own time, and the time from the server's start to the bound
// helper. One scenario per process, as the program meets it once per run:
//     build-rel/tests/bench_sound_server_start activated|late
#include "audio/SysAudioHelper.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include <signal.h>
#include <sys/prctl.h>

namespace {

constexpr unsigned short kVid = 0x35de;
constexpr unsigned short kPid = 0x4021;
constexpr int kActivationDelayMs = 4000;
constexpr int kLateStartMs = 1000;

// Times every event delivered on this thread; the outermost delivery is one turn.
class TimedApplication : public QCoreApplication {
public:
    using QCoreApplication::QCoreApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        if (m_depth++ > 0) {
            const bool r = QCoreApplication::notify(receiver, event);
            --m_depth;
            return r;
        }
        QElapsedTimer turn;
        turn.start();
        const bool r = QCoreApplication::notify(receiver, event);
        --m_depth;
        longestNs = std::max(longestNs, turn.nsecsElapsed());
        return r;
    }
    qint64 longestNs = 0;

private:
    int m_depth = 0;
};

} // namespace

int main(int argc, char** argv)
{
    const bool activated = argc > 1 && QByteArray(argv[1]) == "activated";
    QTemporaryDir dir(QStringLiteral("/tmp/arvelo-bench-XXXXXX")); // short: a socket path must fit
    const QString run = dir.path() + "/run";
    QDir().mkpath(run);
    QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString socket = run + "/native";
    QFile script(dir.path() + "/bench.pa");
    if (!script.open(QIODevice::WriteOnly))
        return 2;
    script.write(QStringLiteral("load-module module-native-protocol-unix auth-anonymous=1 socket=%1\n"
                                "load-module module-null-sink sink_name=game sink_properties='device.description="
                                "\"ARVELO Ravosk\" device.vendor.id=35de device.product.id=4021'\n"
                                "load-module module-null-sink sink_name=other sink_properties='device.description="
                                "\"Speakers\"'\nset-default-sink other\n")
                     .arg(socket)
                     .toUtf8());
    script.close();
    QFile conf(dir.path() + "/daemon.conf");
    if (!conf.open(QIODevice::WriteOnly))
        return 2;
    conf.close();
    qputenv("PULSE_SERVER", ("unix:" + socket).toUtf8());
    qputenv("PULSE_CLIENTCONFIG", conf.fileName().toUtf8());

    TimedApplication app(argc, argv);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", dir.path());
    env.insert("PULSE_STATE_PATH", dir.path());
    env.insert("XDG_RUNTIME_DIR", run);
    env.insert("PULSE_RUNTIME_PATH", run);
    env.insert("PULSE_CONFIG", conf.fileName());
    env.remove("PULSE_SERVER");
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    const QStringList daemon{QStandardPaths::findExecutable("pulseaudio"),
                             "-n",
                             "--daemonize=no",
                             "--system=no",
                             "--use-pid-file=no",
                             "--exit-idle-time=-1",
                             "--disable-shm=yes",
                             "--realtime=no",
                             "--log-target=stderr",
                             "--log-level=error",
                             "-F",
                             script.fileName()};
    QProcess server;
    server.setProcessEnvironment(env);
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    if (activated) {
        QStringList args{"-l", socket};
        for (const QString& name : env.keys())
            args << "-E" << name;
        args << "sh"
             << "-c" << QStringLiteral("sleep %1; exec %2").arg(kActivationDelayMs / 1000.0).arg(daemon.join(' '));
        server.start(QStandardPaths::findExecutable("systemd-socket-activate"), args);
        QElapsedTimer wait;
        wait.start();
        while (!QFile::exists(socket) && wait.elapsed() < 10000)
            QThread::msleep(5);
        if (!QFile::exists(socket)) {
            std::fprintf(stderr, "systemd-socket-activate did not listen\n");
            return 2;
        }
    }

    SysAudioHelper helper;
    QElapsedTimer sinceFirstUse;
    qint64 firstUseMs = -1;
    qint64 serverStartMs = activated ? kActivationDelayMs : -1; // the server runs from here
    qint64 boundMs = -1;
    QObject::connect(&helper, &SysAudioHelper::volumeChanged, &app, [&] {
        if (boundMs < 0 && helper.HasEndpoint(SysAudioHelper::MainRender)) {
            boundMs = sinceFirstUse.elapsed();
            QTimer::singleShot(1000, &app, &QCoreApplication::quit); // the switch waiting for it too
        }
    });
    QTimer::singleShot(0, &app, [&] {
        sinceFirstUse.start();
        SysAudioHelper::SwitchAudioInOutputTo(true, kVid, kPid);
        helper.Initialize(kVid, kPid, QStringLiteral("ARVELO Ravosk"));
        firstUseMs = sinceFirstUse.elapsed();
    });
    if (!activated) {
        QTimer::singleShot(kLateStartMs, &app, [&] {
            serverStartMs = sinceFirstUse.elapsed();
            server.start(daemon.first(), daemon.mid(1));
        });
    }
    QTimer::singleShot(30000, &app, &QCoreApplication::quit);
    app.exec();
    const bool switched = helper.IsDefaultEndpoint(SysAudioHelper::MainRender);
    helper.Uninitialize();
    server.terminate();
    server.waitForFinished(5000);

    std::printf("%s: first uses took %lld ms; longest UI-thread turn %.1f ms; ", activated ? "activated" : "late",
                static_cast<long long>(firstUseMs), app.longestNs / 1e6);
    if (boundMs < 0)
        std::printf("the helper was never bound\n");
    else
        std::printf("helper bound %lld ms after the first use, %lld ms after the server's start; dock switch %s\n",
                    static_cast<long long>(boundMs), static_cast<long long>(boundMs - serverStartMs),
                    switched ? "done" : "not done");
    return boundMs < 0 ? 1 : 0;
}
