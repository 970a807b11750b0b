// The endpoint helper against a real sound server that the suite starts itself: a private
// PulseAudio daemon, or with ARVELO_SOUND_SERVER=pipewire PipeWire's PulseAudio server with
// WirePlumber on a private session bus. Private runtime folder and configuration, null sinks and
// sources carrying USB vendor and product ids, and pactl to see what the server really holds.
// The server is also stopped and started under the program, started only after its first use,
// and socket-activated to answer late. Skipped, with the reason, only when the server's programs
// are missing or cannot start.
#include "audio/SysAudioHelper.h"
#include "common/Logging.h"
#include "platform/pulse/PulseAudioBackend.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr unsigned short kVid = 0x35de;
constexpr unsigned short kPid = 0x4021;

// Sinks and sources of the server: the maker's headset (game, chat, microphone) and another
// machine's speakers and microphone. Sources are remapped monitors of hidden null sinks, since
// only those carry properties. The quoting is one both servers read.
struct Module {
    const char* name;
    const char* args;
};
const Module kModules[] = {
    {"module-null-sink", "sink_name=game sink_properties='device.description=\"ARVELO Ravosk\" device.vendor.id=35de "
                         "device.product.id=4021 device.form_factor=headset'"},
    {"module-null-sink", "sink_name=chat sink_properties='device.description=\"ARVELO Ravosk Chat\" "
                         "device.vendor.id=0x35DE device.product.id=4021 device.form_factor=headset'"},
    {"module-null-sink", "sink_name=other sink_properties='device.description=\"Speakers\" device.vendor.id=1111 "
                         "device.product.id=2222 device.form_factor=speaker'"},
    {"module-null-sink", "sink_name=micbase sink_properties='device.description=\"Mic base\"'"},
    {"module-null-sink", "sink_name=othermicbase sink_properties='device.description=\"Other mic base\"'"},
    {"module-remap-source", "master=micbase.monitor source_name=mic source_properties='device.description=\"ARVELO "
                            "Ravosk Mic\" device.vendor.id=35de device.product.id=4021 device.form_factor=microphone'"},
    {"module-remap-source",
     "master=othermicbase.monitor source_name=othermic source_properties='device.description="
     "\"Microphone\" device.vendor.id=1111 device.product.id=2222 device.form_factor=microphone'"},
};

// The backend's reconnection lines and every warning but the suite's own, counted from any thread.
std::atomic<int> g_lostLines{0};
std::atomic<int> g_recoveredLines{0};
std::atomic<int> g_warnings{0};
std::atomic<int> g_droppedLines{0};
std::atomic<int> g_heldGameLines{0}; // every line of a change held for "game", dropped or refused
std::atomic<int> g_refusedLines{0};
QMutex g_lastWarningLock;
QString g_lastWarning;
QString g_lastRefused;
QtMessageHandler g_previousHandler = nullptr;
void CountLines(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("sound server connection lost: ")))
        ++g_lostLines;
    if (message == QLatin1String("sound server connection recovered"))
        ++g_recoveredLines;
    if (message.startsWith(QLatin1String("the change held for game until it settled is dropped: it went away")))
        ++g_droppedLines;
    if (message.startsWith(QLatin1String("the change held for game until it settled ")))
        ++g_heldGameLines;
    if (message.startsWith(QLatin1String("the change held for "))
        && message.contains(QLatin1String(" until it settled is refused: "))) {
        QMutexLocker g(&g_lastWarningLock);
        g_lastRefused = message;
        ++g_refusedLines;
    }
    if (type == QtWarningMsg && !message.startsWith(QLatin1String("pactl "))) {
        QMutexLocker g(&g_lastWarningLock);
        g_lastWarning = message;
        ++g_warnings;
    }
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

// A thread's state letter in a /proc stat line, 0 when unreadable.
char StateOf(const QString& statPath)
{
    QFile stat(statPath);
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    const int close = line.lastIndexOf(')');
    return close > 0 && line.size() > close + 2 ? line[close + 2] : 0;
}

// True once every thread of process pid is stopped, or false after limitMs. A SIGSTOP stops a
// process's threads one after another as each is scheduled: on a busy machine the thread that
// serves clients may answer one more request after kill() has returned.
bool AwaitStopped(pid_t pid, int limitMs)
{
    QElapsedTimer waited;
    waited.start();
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    do {
        const QStringList threads = QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        const bool all = !threads.isEmpty() && std::all_of(threads.begin(), threads.end(), [&](const QString& t) {
            return StateOf(tasks + "/" + t + "/stat") == 'T';
        });
        if (all)
            return true;
        std::this_thread::yield();
    } while (waited.elapsed() < limitMs);
    return false;
}

// A server process stopped (SIGSTOP) until Resume, and resumed after limitMs whatever happens, so
// that a call that never returns by itself cannot hold the suite for good. Stopped() once every
// one of its threads is.
class StoppedServer {
public:
    StoppedServer(qint64 pid, int limitMs) : m_pid(pid)
    {
        m_stopped = ::kill(pid_t(m_pid), SIGSTOP) == 0 && AwaitStopped(pid_t(m_pid), limitMs / 2);
        m_guard = std::thread([this, limitMs] {
            std::unique_lock<std::mutex> g(m_lock);
            m_wake.wait_for(g, std::chrono::milliseconds(limitMs), [this] { return m_resumed; });
            ::kill(pid_t(m_pid), SIGCONT);
        });
    }
    ~StoppedServer() { Resume(); }
    bool Stopped() const { return m_stopped; }
    void Resume()
    {
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_resumed = true;
        }
        m_wake.notify_all();
        if (m_guard.joinable())
            m_guard.join();
    }

private:
    qint64 m_pid;
    bool m_stopped = false;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_resumed = false;
    std::thread m_guard;
};

// A volume callback that, once armed, holds the backend's thread (and with it every report of
// the server) in its next call until released, or for limitMs at most.
class HoldingCallback : public platform::AudioVolumeCallback {
public:
    void OnNotify(bool, float) override
    {
        std::unique_lock<std::mutex> g(m_lock);
        if (!m_armed)
            return;
        m_armed = false;
        m_entered = true;
        m_wake.notify_all();
        m_wake.wait_for(g, std::chrono::seconds(10), [this] { return m_released; });
    }
    void Arm()
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_armed = true;
    }
    bool AwaitEntered()
    {
        std::unique_lock<std::mutex> g(m_lock);
        return m_wake.wait_for(g, std::chrono::seconds(10), [this] { return m_entered; });
    }
    void Release()
    {
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_released = true;
        }
        m_wake.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_armed = false;
    bool m_entered = false;
    bool m_released = false;
};

// The levels an endpoint's control reports, in order.
// The backend's thread held in a change notice of one endpoint, until this goes.
struct HeldThread {
    std::unique_ptr<platform::AudioEndpointVolume> control;
    HoldingCallback hold;
    ~HeldThread()
    {
        hold.Release();
        if (control)
            control->UnregisterControlChangeNotify(&hold);
    }
};

class RecordingCallback : public platform::AudioVolumeCallback {
public:
    void OnNotify(bool, float level) override
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_levels.push_back(level);
        m_last.start();
    }
    // Since the last report; -1 when none came.
    qint64 QuietMs()
    {
        std::lock_guard<std::mutex> g(m_lock);
        return m_last.isValid() ? m_last.elapsed() : -1;
    }
    std::vector<float> Levels()
    {
        std::lock_guard<std::mutex> g(m_lock);
        return m_levels;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_levels.clear();
        m_last.invalidate();
    }

private:
    std::mutex m_lock;
    std::vector<float> m_levels;
    QElapsedTimer m_last;
};

// The values an endpoint's control reported first after a held change of it was refused (the
// refusal is said before the values are told again).
class ToldAfterRefusal : public platform::AudioVolumeCallback {
public:
    explicit ToldAfterRefusal(int refusedBefore) : m_before(refusedBefore) {}
    void OnNotify(bool muted, float level) override
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (m_told || g_refusedLines <= m_before)
            return;
        m_told = true;
        m_muted = muted;
        m_level = level;
    }
    // False until told; then the values told.
    bool Told(bool& muted, float& level)
    {
        std::lock_guard<std::mutex> g(m_lock);
        muted = m_muted;
        level = m_level;
        return m_told;
    }

private:
    const int m_before;
    std::mutex m_lock;
    bool m_told = false;
    bool m_muted = false;
    float m_level = -1.0f;
};

// True once the thread tid sleeps (waits for a lock, say), or after limitMs.
bool AwaitSleeping(pid_t tid, int limitMs)
{
    QElapsedTimer waited;
    waited.start();
    const QString path = QStringLiteral("/proc/self/task/%1/stat").arg(tid);
    while (waited.elapsed() < limitMs) {
        if (StateOf(path) == 'S')
            return true;
        std::this_thread::yield();
    }
    return false;
}

} // namespace

class TestPulseAudio : public QObject {
    Q_OBJECT

    bool m_onPipeWire = qgetenv("ARVELO_SOUND_SERVER") == "pipewire";
    QString m_dir;
    QString m_socket;
    QProcessEnvironment m_env;
    QProcess m_daemon;      // pulseaudio, or pipewire-pulse
    QProcess m_bus;         // PipeWire: the private session bus
    QProcess m_pipewire;    // PipeWire: the graph
    QProcess m_wireplumber; // PipeWire: the session manager
    std::unique_ptr<platform::PulseAudioBackend> m_backend;
    QElapsedTimer m_launched; // since the server's programs were started
    bool m_primed = false;    // PipeWire: WirePlumber remembers volumes a fresh node never has

    // Runs pactl against the private server; its standard output, or a null array on failure.
    QByteArray Pactl(const QStringList& args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PULSE_SERVER", "unix:" + m_socket);
        p.setProcessEnvironment(env);
        p.start("pactl", args);
        if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            qWarning("pactl %s: %s", qPrintable(args.join(' ')), p.readAllStandardError().constData());
            return {};
        }
        const QByteArray out = p.readAllStandardOutput();
        return out.isNull() ? QByteArray("") : out;
    }
    QString Default(const char* what) { return QString::fromUtf8(Pactl({what})).trimmed(); }
    // The first channel's raw volume of a sink, -1 when unreadable.
    int SinkVolume(const QString& sink)
    {
        static const QRegularExpression re("front-left: (\\d+) /");
        const QRegularExpressionMatch m = re.match(QString::fromUtf8(Pactl({"get-sink-volume", sink})));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }
    int SourceVolume(const QString& source)
    {
        static const QRegularExpression re("front-left: (\\d+) /");
        const QRegularExpressionMatch m = re.match(QString::fromUtf8(Pactl({"get-source-volume", source})));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }
    // A node PipeWire makes afresh is at full scale.
    static constexpr int kFreshVolume = 65536;
    // PipeWire: WirePlumber puts back what it remembers of a sink or source as it appears (a
    // module loaded again, a restart), some milliseconds later or, after its own start, about a
    // second later: a set made before that is undone. It is made to remember volumes that a fresh
    // node never has (Prime), so its return shows: true once every one named is back. On
    // PulseAudio nothing puts anything back.
    bool AwaitSessionRestore(const QStringList& sinks = {"game", "chat"}, const QStringList& sources = {"mic"})
    {
        if (!m_onPipeWire || !m_primed)
            return true;
        return QTest::qWaitFor(
            [&] {
                for (const QString& sink : sinks) {
                    const int v = SinkVolume(sink);
                    if (v < 0 || v == kFreshVolume)
                        return false;
                }
                for (const QString& source : sources) {
                    const int v = SourceVolume(source);
                    if (v < 0 || v == kFreshVolume)
                        return false;
                }
                return true;
            },
            10000);
    }
    // PipeWire: the device's sinks and microphone at volumes a fresh node never has, and the
    // suite's cases never set, kept in WirePlumber's stored state, which it reads as it starts.
    bool Prime()
    {
        if (!m_onPipeWire)
            return true;
        if (Pactl({"set-sink-volume", "game", "32768"}).isNull() || Pactl({"set-sink-volume", "chat", "32768"}).isNull()
            || Pactl({"set-source-volume", "mic", "45875"}).isNull())
            return false;
        QFile state(m_dir + "/state/wireplumber/restore-stream");
        // A sink is stored by its name; a remapped source by its media name (its description).
        const auto stored = [&](const QString& kind, const QString& key) {
            if (!state.open(QIODevice::ReadOnly))
                return false;
            const QStringList lines = QString::fromUtf8(state.readAll()).split('\n');
            state.close();
            for (const QString& l : lines) {
                if (!l.startsWith(kind + ":") || !l.contains(key + ":channelVolumes="))
                    continue;
                bool ok = false;
                const double first = l.section('=', 1).section(';', 0, 0).toDouble(&ok);
                return ok && first < 0.99;
            }
            return false;
        };
        m_primed = QTest::qWaitFor(
            [&] {
                return stored("Audio/Sink", ":node.name:game") && stored("Audio/Sink", ":node.name:chat")
                       && (stored("Audio/Source", ":node.name:mic")
                           || stored("Audio/Source", ":media.name:ARVELO\\sRavosk\\sMic\\soutput"));
            },
            10000);
        if (!m_primed && state.open(QIODevice::ReadOnly))
            qInfo("WirePlumber's stored state: %s", state.readAll().constData());
        return m_primed;
    }
    // Another program changes "chat", a change the helper must hear: to a level that neither the
    // server nor the helper holds now, so that whichever of the server's reports the helper reads
    // last (it reads the sink again on each change event, and a report it has not read yet, a
    // session manager's restore, may be one the set overtakes) differs from what it told before.
    // The change the helper is to tell, empty when pactl failed.
    QVariantList ChangeChatElsewhere(SysAudioHelper& helper)
    {
        bool mute = false;
        float held = -1.0f;
        if (!helper.GetVolume(SysAudioHelper::ChatRender, mute, held))
            held = -1.0f;
        const int now = SinkVolume("chat");
        for (const int raw : {16384, 32768, 49152}) {
            const float level = float(raw) / 65536.0f;
            if (raw == now || level == held)
                continue;
            if (Pactl({"set-sink-volume", "chat", QString::number(raw)}).isNull())
                return {};
            return {int(SysAudioHelper::ChatRender), false, level};
        }
        return {};
    }
    // The last change of an endpoint of the device's that the helper told (type, mute, volume),
    // empty when none: a rebind tells all three, in their order.
    static QVariantList LastChangeOf(const QSignalSpy& volumes, SysAudioHelper::AudioType type)
    {
        for (auto it = volumes.crbegin(); it != volumes.crend(); ++it)
            if (it->at(0).toInt() == int(type))
                return *it;
        return {};
    }
    bool HasSink(const QString& sink)
    {
        const QStringList lines = QString::fromUtf8(Pactl({"list", "short", "sinks"})).split('\n');
        for (const QString& l : lines)
            if (l.section('\t', 1, 1) == sink)
                return true;
        return false;
    }
    // The index of the loaded module whose arguments hold `args`, -1 when none does.
    int ModuleIndex(const QString& args)
    {
        const QStringList lines = QString::fromUtf8(Pactl({"list", "short", "modules"})).split('\n');
        for (const QString& l : lines)
            if (l.contains(args))
                return l.section('\t', 0, 0).toInt();
        return -1;
    }
    bool LoadModule(const Module& m) { return !Pactl({"load-module", m.name, m.args}).isNull(); }

    // The game sink removed (a set then finds it gone) and loaded again, listed by `helper`.
    void GameSinkGoneAndBack(SysAudioHelper& helper)
    {
        const int index = ModuleIndex("sink_name=game");
        QVERIFY(index >= 0);
        QVERIFY(!Pactl({"unload-module", QString::number(index)}).isNull());
        QTRY_VERIFY_WITH_TIMEOUT(!HasSink("game"), 10000);
        QVERIFY(!helper.SetVolume(SysAudioHelper::MainRender, 0.4f)); // finds it gone
        QVERIFY(LoadModule(kModules[0]));
        QTRY_VERIFY_WITH_TIMEOUT(helper.HasEndpoint(SysAudioHelper::MainRender), 20000);
    }

    void Start(QProcess& process, const QString& program, const QStringList& args)
    {
        process.setProcessEnvironment(m_env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        // The servers never exit by themselves: they go with this process, even after a crash.
        // Each leads a process group of its own: when the shell that started the run exits
        // first (a run left in the background), the kernel continues every stopped member of
        // the run's orphaned group, and a server the suite stopped would answer again.
        process.setChildProcessModifier([] {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            setpgid(0, 0);
        });
        process.start(program, args);
    }
    static void Stop(QProcess& process, bool kill)
    {
        if (process.state() == QProcess::NotRunning)
            return;
        kill ? process.kill() : process.terminate();
        if (!process.waitForFinished(10000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    // The PulseAudio server's program, or with a listening socket of its own first (activated):
    // systemd-socket-activate takes the server's socket and starts the server on the first
    // connection, handing it the socket, and the server answers activationDelayMs later.
    void StartDaemon(const QString& program, const QStringList& args, int activationDelayMs)
    {
        if (activationDelayMs < 0) {
            Start(m_daemon, program, args);
            return;
        }
        QFile::remove(m_socket); // a stale one from the last server
        QStringList command{program};
        for (const QString& a : args)
            command << "'" + a + "'";
        QStringList activate{"-l", m_socket};
        for (const QString& name : m_env.keys())
            activate << "-E" << name; // it hands on only what it is told to
        activate << "sh"
                 << "-c" << QStringLiteral("sleep %1; exec %2").arg(activationDelayMs / 1000.0).arg(command.join(' '));
        Start(m_daemon, QStandardPaths::findExecutable("systemd-socket-activate"), activate);
    }

    // A Unix socket at path takes connections: it exists a moment before it listens, and a
    // connection meanwhile is refused.
    static bool Listening(const QString& path)
    {
        QFile table("/proc/net/unix");
        if (!table.open(QIODevice::ReadOnly))
            return false;
        const QByteArray wanted = " " + QFile::encodeName(path);
        for (const QByteArray& line : table.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            // Num RefCount Protocol Flags Type St Inode Path; a listening socket's flags are 00010000.
            if (fields.size() >= 8 && line.endsWith(wanted) && fields[3] == "00010000")
                return true;
        }
        return false;
    }

    // The server with its sinks and sources (bare: with none), answering pactl. Empty, or why
    // it did not start. activationDelayMs >= 0: socket-activated (StartDaemon), and it returns
    // once the socket listens, before the server answers; AwaitServer does the rest.
    QString StartServer(int activationDelayMs = -1, bool bare = false)
    {
        m_launched.start();
        if (!m_onPipeWire) {
            StartDaemon(QStandardPaths::findExecutable("pulseaudio"),
                        // As root too: it only warns without --system. No default script, no pid file, no idle exit.
                        {"-n", "--daemonize=no", "--system=no", "--use-pid-file=no", "--exit-idle-time=-1",
                         "--disable-shm=yes", "--realtime=no", "--high-priority=no", "--log-target=stderr",
                         "--log-level=warning", "-F", m_dir + (bare ? "/bare.pa" : "/test.pa")},
                        activationDelayMs);
            if (!m_daemon.waitForStarted(10000))
                return m_daemon.errorString();
        } else {
            // The graph, its session manager and the PulseAudio server, as a desktop session
            // starts them (as root too), on the suite's own bus and runtime folder.
            Start(m_pipewire, QStandardPaths::findExecutable("pipewire"), {});
            if (!m_pipewire.waitForStarted(10000))
                return "pipewire: " + m_pipewire.errorString();
            if (!QTest::qWaitFor(
                    [&] { return QFile::exists(m_dir + "/run/pipewire-0") || m_pipewire.state() != QProcess::Running; },
                    20000)
                || m_pipewire.state() != QProcess::Running)
                return "pipewire did not start: " + QString::fromLocal8Bit(m_pipewire.readAll());
            Start(m_wireplumber, QStandardPaths::findExecutable("wireplumber"), {});
            QDir().mkpath(m_dir + "/run/pulse");
            StartDaemon(QStandardPaths::findExecutable("pipewire-pulse"), {}, activationDelayMs);
            if (!m_wireplumber.waitForStarted(10000) || !m_daemon.waitForStarted(10000))
                return "wireplumber or pipewire-pulse: " + m_wireplumber.errorString() + m_daemon.errorString();
        }
        if (activationDelayMs >= 0) {
            if (!QTest::qWaitFor([&] { return Listening(m_socket) || m_daemon.state() != QProcess::Running; }, 10000)
                || m_daemon.state() != QProcess::Running)
                return "systemd-socket-activate did not listen: " + QString::fromLocal8Bit(m_daemon.readAll());
            return {};
        }
        return AwaitServer(bare);
    }
    // The rest of StartServer: the server answers pactl and has its sinks and sources.
    QString AwaitServer(bool bare = false)
    {
        if (!QTest::qWaitFor([&] { return m_daemon.state() != QProcess::Running || !Pactl({"info"}).isNull(); }, 20000)
            || m_daemon.state() != QProcess::Running)
            return "the server did not answer: " + QString::fromLocal8Bit(m_daemon.readAll());
        if (bare)
            return {};
        if (m_onPipeWire) {
            for (const Module& m : kModules)
                if (!LoadModule(m))
                    return QStringLiteral("pipewire-pulse refused %1 %2").arg(m.name, m.args);
        }
        if (!QTest::qWaitFor([&] { return HasSink("game") && HasSink("chat") && HasSink("other"); }, 20000))
            return "the server has no null sinks";
        if (!AwaitSessionRestore())
            return "WirePlumber did not put back the remembered volumes";
        return {};
    }
    // The suite's own backend and the program's made so far let go: the next use makes the
    // program's backend afresh, as at the program's start.
    void ForgetBackends()
    {
        platform::AudioEndpointBackend::SetInstanceForTests(nullptr);
        m_backend.reset();
        platform::AudioEndpointBackend::SetPulseAudioModuleForTests(nullptr);
    }
    // Back to the suite's own backend, on the running server.
    void UseSuiteBackend()
    {
        QString error;
        m_backend = platform::PulseAudioBackend::Connect(10000, &error);
        QVERIFY2(m_backend, qPrintable(error));
        platform::AudioEndpointBackend::SetInstanceForTests(m_backend.get());
    }
    int WarningsSince(int count, QString* last = nullptr)
    {
        QMutexLocker g(&g_lastWarningLock);
        if (last)
            *last = g_lastWarning;
        return g_warnings - count;
    }

    void StopServer(bool kill)
    {
        Stop(m_daemon, kill);
        Stop(m_wireplumber, kill);
        Stop(m_pipewire, kill);
    }

private slots:
    void initTestCase()
    {
        const QStringList programs = m_onPipeWire
                                         ? QStringList{"pipewire", "pipewire-pulse", "wireplumber", "dbus-daemon"}
                                         : QStringList{"pulseaudio"};
        for (const QString& program : programs)
            if (QStandardPaths::findExecutable(program).isEmpty())
                QSKIP(qPrintable(QStringLiteral("the %1 program is not installed (scripts/setup installs it): no "
                                                "server to test against")
                                     .arg(program)));
        QVERIFY2(!QStandardPaths::findExecutable("pactl").isEmpty(),
                 "pactl is missing: install pulseaudio-utils (scripts/setup)");

        // A short private folder: the socket path must fit a Unix socket address.
        m_dir = testenv::SandboxDir() + (m_onPipeWire ? "/pw" : "/pa");
        for (const char* sub : {"run", "home", "state"})
            QVERIFY(QDir().mkpath(m_dir + "/" + sub));
        QFile::setPermissions(m_dir + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_socket = m_dir + (m_onPipeWire ? "/run/pulse/native" : "/run/native");
        QFile script(m_dir + "/test.pa");
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("load-module module-native-protocol-unix auth-anonymous=1 socket=%1\n")
                         .arg(m_socket)
                         .toUtf8());
        for (const Module& m : kModules)
            script.write(QByteArray("load-module ") + m.name + " " + m.args + "\n");
        script.write("set-default-sink other\nset-default-source othermic\n");
        script.close();
        QFile bare(m_dir + "/bare.pa"); // a server that lists no endpoint yet
        QVERIFY(bare.open(QIODevice::WriteOnly));
        bare.write(QStringLiteral("load-module module-native-protocol-unix auth-anonymous=1 socket=%1\n")
                       .arg(m_socket)
                       .toUtf8());
        bare.close();
        QFile conf(m_dir + "/daemon.conf"); // empty: nothing of the machine's configuration
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.close();

        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert("HOME", m_dir + "/home");
        m_env.insert("XDG_RUNTIME_DIR", m_dir + "/run");
        m_env.insert("XDG_CONFIG_HOME", m_dir + "/home/.config");
        m_env.insert("XDG_STATE_HOME", m_dir + "/state");
        m_env.insert("XDG_DATA_HOME", m_dir + "/home/.local/share");
        m_env.insert("PULSE_STATE_PATH", m_dir + "/state");
        m_env.insert("PULSE_CONFIG", m_dir + "/daemon.conf");
        m_env.remove("PULSE_SERVER");
        m_env.remove("PULSE_RUNTIME_PATH");
        m_env.remove("PIPEWIRE_REMOTE");
        m_env.remove("DBUS_SESSION_BUS_ADDRESS");
        m_env.remove("DISPLAY");
        if (!m_onPipeWire) {
            m_env.insert("PULSE_RUNTIME_PATH", m_dir + "/run");
        } else {
            // WirePlumber wants a session bus: a private one, never the machine's.
            Start(m_bus, QStandardPaths::findExecutable("dbus-daemon"),
                  {"--session", "--nofork", "--nopidfile", "--address=unix:path=" + m_dir + "/run/bus",
                   "--print-address=1"});
            if (!m_bus.waitForStarted(10000) || !QTest::qWaitFor([&] { return m_bus.canReadLine(); }, 10000))
                QSKIP(qPrintable("no private session bus: " + m_bus.errorString() + " " + m_bus.readAll()));
            m_env.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromUtf8(m_bus.readLine()).trimmed());
        }

        const QString failure = StartServer();
        if (!failure.isEmpty()) {
            if (m_onPipeWire)
                QSKIP(qPrintable("PipeWire's PulseAudio server cannot start here: " + failure));
            QFAIL(qPrintable(failure));
        }
        qputenv("PULSE_SERVER", ("unix:" + m_socket).toUtf8());
        qputenv("PULSE_CLIENTCONFIG", (m_dir + "/daemon.conf").toUtf8());
        if (!m_onPipeWire)
            QTRY_COMPARE_WITH_TIMEOUT(Default("get-default-source"), QString("othermic"), 10000);
        QVERIFY2(Prime(), "WirePlumber did not store the volumes set");

        // A lost server is tried again soon and often: the restart cases wait on it.
        platform::AudioEndpointBackend::SetReconnectDelaysForTests({20, 200});
        // As the program starts: without it the helper's info lines (every property of every
        // endpoint it reads) bury the suite's own.
        SetLogLevelEnabled(kLogInfo, false);
        g_previousHandler = qInstallMessageHandler(CountLines);
        QString error;
        m_backend = platform::PulseAudioBackend::Connect(5000, &error);
        QVERIFY2(m_backend, qPrintable(error));
        platform::AudioEndpointBackend::SetInstanceForTests(m_backend.get());
    }

    void cleanupTestCase()
    {
        ForgetBackends();
        qInstallMessageHandler(g_previousHandler);
        platform::AudioEndpointBackend::SetReconnectDelaysForTests({});
        StopServer(false);
        Stop(m_bus, false);
    }

    void bindsTheMakersEndpointsByKey()
    {
        SysAudioHelper helper;
        QVERIFY(helper.Initialize(kVid, kPid, ""));
        QVERIFY(helper.HasEndpoint(SysAudioHelper::MainRender));
        QVERIFY(helper.HasEndpoint(SysAudioHelper::ChatRender)); // "0x35DE" is read as the same vendor
        QVERIFY(helper.HasEndpoint(SysAudioHelper::Capture));

        SysAudioHelper none;
        QVERIFY(!none.Initialize(0x35de, 0x9999, ""));
    }

    // The program's own backend, from the module of the program folder, reaches the daemon too:
    // at once, or as soon as its connection is made.
    void theProgramsBackendComesFromItsModule()
    {
        platform::AudioEndpointBackend::SetInstanceForTests(nullptr);
        QTest::failOnWarning(QRegularExpression("no system audio endpoints"));
        SysAudioHelper helper;
        helper.Initialize(kVid, kPid, "");
        QTRY_VERIFY_WITH_TIMEOUT(helper.HasEndpoint(SysAudioHelper::ChatRender)
                                     && helper.HasEndpoint(SysAudioHelper::Capture),
                                 10000);
        platform::AudioEndpointBackend::SetInstanceForTests(m_backend.get());
        helper.Uninitialize();
        // Ended, so that the restart below is followed (and told) by the suite's backend alone.
        platform::AudioEndpointBackend::SetPulseAudioModuleForTests(nullptr);
    }

    void setVolumeIsSeenByPactl()
    {
        SysAudioHelper helper;
        QVERIFY(helper.Initialize(kVid, kPid, ""));
        // PulseAudio has taken a set when it answers it. PipeWire's server has too, but what it
        // reads back follows its graph a moment later.
        const auto shows = [&](const std::function<bool()>& taken) {
            return m_onPipeWire ? QTest::qWaitFor(taken, 5000) : taken();
        };
        QVERIFY(helper.SetVolume(SysAudioHelper::MainRender, 0.5f));
        QVERIFY(shows([&] { return SinkVolume("game") == 32768; }));
        bool mute = true;
        float volume = 0.0f;
        QVERIFY(helper.GetVolume(SysAudioHelper::MainRender, mute, volume));
        QCOMPARE(volume, 0.5f);
        QCOMPARE(mute, false);
        QVERIFY(helper.SetMute(SysAudioHelper::Capture, true));
        QVERIFY(shows([&] { return Pactl({"get-source-mute", "mic"}).trimmed() == "Mute: yes"; }));
        QVERIFY(helper.SetMute(SysAudioHelper::Capture, false));
    }

    void pactlChangesReachTheUiThread()
    {
        SysAudioHelper helper;
        QVERIFY(helper.Initialize(kVid, kPid, ""));
        std::atomic<QThread*> receivedOn{nullptr};
        connect(&helper, &SysAudioHelper::volumeChanged, this,
                [&](int, bool, float) { receivedOn = QThread::currentThread(); });
        QSignalSpy spy(&helper, &SysAudioHelper::volumeChanged);
        const QVariantList change = ChangeChatElsewhere(helper);
        QVERIFY(!change.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(LastChangeOf(spy, SysAudioHelper::ChatRender), change, 10000);
        QCOMPARE(receivedOn.load(), QThread::currentThread());

        spy.clear();
        QVERIFY(!Pactl({"set-source-mute", "mic", "1"}).isNull());
        QTRY_VERIFY_WITH_TIMEOUT(LastChangeOf(spy, SysAudioHelper::Capture).value(1).toBool(), 10000);
        QVERIFY(!Pactl({"set-source-mute", "mic", "0"}).isNull());
    }

    // PulseAudio only: on PipeWire the default is WirePlumber's to apply, and now and then it
    // does not apply the configured one at all, whatever the client does.
    void switchMovesTheDefaults()
    {
        if (m_onPipeWire)
            QSKIP("the default follows only when WirePlumber applies it, which it does not always do");
        SysAudioHelper helper;
        QVERIFY(helper.Initialize(kVid, kPid, ""));
        QSignalSpy states(&helper, &SysAudioHelper::stateChanged);

        QVERIFY(SysAudioHelper::SwitchAudioInOutputTo(true, kVid, kPid));
        QCOMPARE(Default("get-default-sink"), QString("game"));
        QCOMPARE(Default("get-default-source"), QString("mic"));
        QTRY_VERIFY_WITH_TIMEOUT(states.size() >= 3, 10000);
        QCOMPARE(states[0], QVariantList({0, true}));
        QCOMPARE(states[1], QVariantList({1, false}));
        QCOMPARE(states[2], QVariantList({2, false}));
        // The effective default may follow the configured one a little later.
        QTRY_VERIFY_WITH_TIMEOUT(helper.IsDefaultEndpoint(SysAudioHelper::MainRender), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(helper.IsDefaultEndpoint(SysAudioHelper::Capture), 10000);

        // Away again: the other speakers, and the microphone of the same USB device.
        QVERIFY(SysAudioHelper::SwitchAudioInOutputTo(false, kVid, kPid));
        QCOMPARE(Default("get-default-sink"), QString("other"));
        QCOMPARE(Default("get-default-source"), QString("othermic"));
        QTRY_VERIFY_WITH_TIMEOUT(!helper.IsDefaultEndpoint(SysAudioHelper::MainRender), 10000);
    }

    // The effects flag lives in the layer, per endpoint.
    void enhancementsFlag()
    {
        SysAudioHelper helper;
        QVERIFY(helper.Initialize(kVid, kPid, ""));
        QVERIFY(!helper.IsAudioEnhancementsDisabled());
        std::unique_ptr<platform::AudioPolicyConfig> policy;
        QCOMPARE(m_backend->CreatePolicyConfig(policy), platform::kAudioOk);
        const QString mic = platform::PulseAudioBackend::EndpointId(platform::AudioFlow::Capture, "mic");
        QCOMPARE(policy->SetPropertyValue(mic, true, platform::audiokey::kDisableSysFx,
                                          platform::AudioPropValue::FromUInt(1)),
                 platform::kAudioOk);
        QVERIFY(helper.IsAudioEnhancementsDisabled());
        QVERIFY(helper.SetAudioEnhancementsEnabled());
        QVERIFY(!helper.IsAudioEnhancementsDisabled());
    }

    // The server killed and started again under a bound helper: one line for the loss, sets
    // that fail at once meanwhile, one line for the return, and then the helper bound again,
    // its sets and the server's changes going through as before.
    void followsAServerRestart()
    {
        SysAudioHelper helper;
        QVERIFY(helper.Initialize(kVid, kPid, ""));
        QSignalSpy volumes(&helper, &SysAudioHelper::volumeChanged);
        const int lost = g_lostLines;
        const int recovered = g_recoveredLines;

        StopServer(!m_onPipeWire); // PipeWire as a session restarts it, PulseAudio as it crashes
        QTRY_COMPARE_WITH_TIMEOUT(g_lostLines.load(), lost + 1, 10000);
        for (int i = 0; i < 200; ++i) {
            QVERIFY(!helper.SetVolume(SysAudioHelper::MainRender, 0.3f));
            QVERIFY(!helper.SetMute(SysAudioHelper::Capture, true));
        }
        bool mute = false;
        float volume = 0.0f;
        QVERIFY(!helper.GetVolume(SysAudioHelper::MainRender, mute, volume));

        const QString failure = StartServer();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // Bound again: the pages are told to read the volumes, and they read the new server's.
        QTRY_VERIFY_WITH_TIMEOUT(!volumes.isEmpty(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(helper.HasEndpoint(SysAudioHelper::MainRender)
                                     && helper.HasEndpoint(SysAudioHelper::ChatRender)
                                     && helper.HasEndpoint(SysAudioHelper::Capture),
                                 20000);
        QCOMPARE(g_recoveredLines.load(), recovered + 1);
        QCOMPARE(g_lostLines.load(), lost + 1);

        // On PipeWire a set made while the endpoints settle goes out once they did.
        QVERIFY(helper.SetVolume(SysAudioHelper::MainRender, 0.5f));
        QTRY_COMPARE_WITH_TIMEOUT(SinkVolume("game"), 32768, 5000);
        QVERIFY(helper.SetMute(SysAudioHelper::Capture, true));
        QTRY_COMPARE_WITH_TIMEOUT(QString::fromUtf8(Pactl({"get-source-mute", "mic"})).trimmed(), QString("Mute: yes"),
                                  5000);
        QVERIFY(helper.SetMute(SysAudioHelper::Capture, false));
        QTRY_COMPARE_WITH_TIMEOUT(QString::fromUtf8(Pactl({"get-source-mute", "mic"})).trimmed(), QString("Mute: no"),
                                  5000);

        volumes.clear();
        const QVariantList change = ChangeChatElsewhere(helper);
        QVERIFY(!change.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(LastChangeOf(volumes, SysAudioHelper::ChatRender), change, 10000);
        // A helper made now binds as ever.
        SysAudioHelper fresh;
        QVERIFY(fresh.Initialize(kVid, kPid, ""));
        QCOMPARE(g_lostLines.load(), lost + 1);
        QCOMPARE(g_recoveredLines.load(), recovered + 1);
    }

    // The device's sink unloaded and loaded again, as a profile change does: the helper binds it
    // again by itself, sets reach it and its changes reach the helper.
    void followsASinkThatComesBack()
    {
        SysAudioHelper helper;
        QVERIFY(helper.Initialize(kVid, kPid, ""));
        const int index = ModuleIndex("sink_name=game");
        QVERIFY(index >= 0);
        QVERIFY(!Pactl({"unload-module", QString::number(index)}).isNull());
        QTRY_VERIFY_WITH_TIMEOUT(!HasSink("game"), 10000);

        // The first set finds it gone and binds what is left; the next ones cost nothing.
        QVERIFY(!helper.SetVolume(SysAudioHelper::MainRender, 0.4f));
        QVERIFY(!helper.HasEndpoint(SysAudioHelper::MainRender));
        QVERIFY(helper.HasEndpoint(SysAudioHelper::ChatRender));
        for (int i = 0; i < 100; ++i)
            QVERIFY(!helper.SetVolume(SysAudioHelper::MainRender, 0.4f));

        QVERIFY(LoadModule(kModules[0]));
        QTRY_VERIFY_WITH_TIMEOUT(helper.HasEndpoint(SysAudioHelper::MainRender), 20000);
        QVERIFY(AwaitSessionRestore({"game"}, {}));
        QVERIFY(helper.SetVolume(SysAudioHelper::MainRender, 0.4f));
        QTRY_COMPARE_WITH_TIMEOUT(SinkVolume("game"), 26214, 5000);

        QSignalSpy volumes(&helper, &SysAudioHelper::volumeChanged);
        QVERIFY(!Pactl({"set-sink-volume", "game", "16384"}).isNull());
        QTRY_COMPARE_WITH_TIMEOUT(LastChangeOf(volumes, SysAudioHelper::MainRender),
                                  QVariantList({int(SysAudioHelper::MainRender), false, 0.25f}), 10000);
    }

    // The program sets the device's volume the moment its sink appears again, as a profile
    // applied at the device's arrival does. On PipeWire, WirePlumber puts back the volume it
    // remembered some milliseconds after the sink appeared: the program's value must be the one
    // that holds once that is done, every time. On PulseAudio nothing is put back.
    void aSetAsTheSinkAppearsHoldsOverTheRestore()
    {
        SysAudioHelper helper;
        QVERIFY(helper.Initialize(kVid, kPid, ""));
        std::unique_ptr<platform::AudioEndpointVolume> game = SinkControl("game");
        QVERIFY(game);
        RecordingCallback seen;
        QCOMPARE(game->RegisterControlChangeNotify(&seen), platform::kAudioOk);
        const auto unregister = qScopeGuard([&] { game->UnregisterControlChangeNotify(&seen); });
        for (int round = 0; round < 3; ++round) {
            // What the session manager is to put back: neither a fresh node's level nor the program's.
            QVERIFY(!Pactl({"set-sink-volume", "game", "32768"}).isNull());
            QTRY_VERIFY_WITH_TIMEOUT(
                [&] {
                    float level = 0.0f;
                    return game->GetMasterVolumeLevelScalar(level) == platform::kAudioOk && level == 0.5f;
                }(),
                5000);
            const int index = ModuleIndex("sink_name=game");
            QVERIFY(index >= 0);
            QVERIFY(!Pactl({"unload-module", QString::number(index)}).isNull());
            QTRY_VERIFY_WITH_TIMEOUT(!HasSink("game"), 10000);
            QVERIFY(!helper.SetVolume(SysAudioHelper::MainRender, 0.4f)); // finds it gone
            QVERIFY(!helper.HasEndpoint(SysAudioHelper::MainRender));
            seen.Clear();

            QProcess load;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("PULSE_SERVER", "unix:" + m_socket);
            load.setProcessEnvironment(env);
            load.start("pactl", {"load-module", kModules[0].name, kModules[0].args});
            QElapsedTimer waited;
            waited.start();
            while (!helper.HasEndpoint(SysAudioHelper::MainRender) && waited.elapsed() < 20000)
                QCoreApplication::processEvents();
            QVERIFY(helper.SetVolume(SysAudioHelper::MainRender, 0.4f));
            QVERIFY(load.state() == QProcess::NotRunning || load.waitForFinished(10000));
            QCOMPARE(load.exitStatus(), QProcess::NormalExit);
            QCOMPARE(load.exitCode(), 0);

            // Done once the restore was seen (a node read already restored reports no fresh
            // level first) and the program's value was reported after it, or, when a restore
            // made just before the program's set hid in its report, once nothing changed for
            // longer than the session manager's restore ever takes.
            const auto near = [](float a, float b) { return std::abs(a - b) < 0.001f; };
            const auto settled = [&] {
                const std::vector<float> levels = seen.Levels();
                if (levels.empty() || !near(levels.back(), 0.4f))
                    return false;
                if (!m_onPipeWire || !m_primed)
                    return true;
                return !near(levels.front(), 1.0f)
                       || std::any_of(levels.begin(), levels.end(), [&](float l) { return near(l, 0.5f); })
                       || seen.QuietMs() > 1500;
            };
            QTRY_VERIFY2_WITH_TIMEOUT(settled(),
                                      qPrintable(QStringLiteral("round %1, levels reported: %2").arg(round).arg([&] {
                                          QStringList l;
                                          for (float v : seen.Levels())
                                              l << QString::number(v);
                                          return l.join(' ');
                                      }())),
                                      5000);
            // The program's value as the server reads it back (on PipeWire a moment after it took it).
            QTRY_COMPARE_WITH_TIMEOUT(SinkVolume("game"), 26214, 5000);
        }
        QVERIFY(!Pactl({"set-sink-volume", "game", "32768"}).isNull());
    }

    // PipeWire: a set held for a sink that goes away again before it settled is dropped, with a
    // line, and the sink that comes back gets what the session manager restores.
    void aSetHeldForASinkThatGoesIsDropped()
    {
        if (!m_onPipeWire || !m_primed)
            QSKIP("only PipeWire's session manager restores an endpoint after it appeared");
        platform::PulseAudioBackend::SetSettleWindowForTests(60000, 60000);
        auto shipped = qScopeGuard([] { platform::PulseAudioBackend::SetSettleWindowForTests(0, 0); });
        SysAudioHelper helper;
        QVERIFY(helper.Initialize(kVid, kPid, ""));
        QVERIFY(!Pactl({"set-sink-volume", "game", "32768"}).isNull());
        GameSinkGoneAndBack(helper);
        if (QTest::currentTestFailed())
            return;
        const int dropped = g_droppedLines;
        QVERIFY(helper.SetVolume(SysAudioHelper::MainRender, 0.4f)); // held: it settles in a minute
        const int index = ModuleIndex("sink_name=game");
        QVERIFY(index >= 0);
        QVERIFY(!Pactl({"unload-module", QString::number(index)}).isNull());
        QTRY_COMPARE_WITH_TIMEOUT(g_droppedLines.load(), dropped + 1, 10000);
        shipped.dismiss();
        platform::PulseAudioBackend::SetSettleWindowForTests(0, 0);
        QVERIFY(LoadModule(kModules[0]));
        QVERIFY(AwaitSessionRestore({"game"}, {}));
        QCOMPARE(SinkVolume("game"), 32768);
    }

    // PipeWire: a held set that the server refuses is said as a warning, with the endpoint and
    // the server's reason, and the endpoint's control tells its values again, so that what shows
    // the value set shows the server's. The server refuses for real: PipeWire's reads a source
    // name ending in ".monitor" as the monitor of the sink of the name before it, so a change by
    // name never reaches a source named so.
    void aHeldSetTheServerRefusesIsTold()
    {
        if (!m_onPipeWire)
            QSKIP("only PipeWire's session manager restores an endpoint after it appeared: nothing is held elsewhere");
        // A source never seen has nothing put back: it settles at the bound.
        platform::PulseAudioBackend::SetSettleWindowForTests(1500, 1500);
        const auto shipped = qScopeGuard([] { platform::PulseAudioBackend::SetSettleWindowForTests(0, 0); });
        const Module odd[] = {{"module-null-sink",
                               "sink_name=oddbase sink_properties='device.description=\"Odd base\"'"},
                              {"module-remap-source", "master=oddbase.monitor source_name=odd.monitor "
                                                      "source_properties='device.description=\"Odd\"'"}};
        const auto unload = qScopeGuard([&] {
            for (const char* args : {"source_name=odd.monitor", "sink_name=oddbase"}) {
                const int index = ModuleIndex(args);
                if (index >= 0)
                    Pactl({"unload-module", QString::number(index)});
            }
        });
        for (const Module& m : odd)
            QVERIFY(LoadModule(m));
        std::unique_ptr<platform::AudioEndpointVolume> control;
        QTRY_VERIFY_WITH_TIMEOUT((control = SinkControl("odd.monitor", platform::AudioFlow::Capture)) != nullptr,
                                 10000);
        ToldAfterRefusal told(g_refusedLines);
        QCOMPARE(control->RegisterControlChangeNotify(&told), platform::kAudioOk);
        const auto unregister = qScopeGuard([&] { control->UnregisterControlChangeNotify(&told); });
        const int refused = g_refusedLines;

        // Held, and reported made.
        QCOMPARE(control->SetMasterVolumeLevelScalar(0.4f), platform::kAudioOk);
        QCOMPARE(control->SetMute(true), platform::kAudioOk);
        QTRY_COMPARE_WITH_TIMEOUT(g_refusedLines.load(), refused + 1, 10000);
        {
            QMutexLocker g(&g_lastWarningLock);
            QCOMPARE(g_lastRefused,
                     QString("the change held for odd.monitor until it settled is refused: No such entity"));
        }
        bool toldMuted = true;
        float toldLevel = -1.0f;
        QTRY_VERIFY_WITH_TIMEOUT(told.Told(toldMuted, toldLevel), 5000);
        bool muted = true;
        float level = -1.0f;
        QCOMPARE(control->GetMute(muted), platform::kAudioOk);
        QCOMPARE(control->GetMasterVolumeLevelScalar(level), platform::kAudioOk);
        QCOMPARE(toldMuted, muted);
        QCOMPARE(toldLevel, level);
        QVERIFY(!muted);
        QVERIFY2(std::abs(level - 0.4f) > 0.01f, qPrintable(QString::number(level)));
        QCOMPARE(g_refusedLines.load(), refused + 1); // one line for the held change
    }

    // PipeWire: the device's sink goes as the set held for it goes out (the backend's thread is
    // held meanwhile, so the sink settles before the backend reads of its removal): the set is
    // dropped with one warning, and nothing of it is left to be said or made later, when the
    // connection ends or the sink comes back.
    void aSinkGoneAsItsHeldSetGoesOutLeavesNothing()
    {
        if (!m_onPipeWire || !m_primed)
            QSKIP("only PipeWire's session manager restores an endpoint after it appeared");
        constexpr int kBoundMs = 3000;
        platform::PulseAudioBackend::SetSettleWindowForTests(kBoundMs, 60000);
        const auto shipped = qScopeGuard([] { platform::PulseAudioBackend::SetSettleWindowForTests(0, 0); });
        int index = ModuleIndex("sink_name=game");
        QVERIFY(index >= 0);
        QVERIFY(!Pactl({"unload-module", QString::number(index)}).isNull());
        QTRY_VERIFY_WITH_TIMEOUT(!SinkControl("game"), 10000);
        QVERIFY(LoadModule(kModules[0]));
        std::unique_ptr<platform::AudioEndpointVolume> game;
        QTRY_VERIFY_WITH_TIMEOUT((game = SinkControl("game")) != nullptr, 20000);
        QElapsedTimer listed;
        listed.start();
        const int heldLines = g_heldGameLines;
        const int dropped = g_droppedLines;
        QCOMPARE(game->SetMasterVolumeLevelScalar(0.4f), platform::kAudioOk); // held

        const std::unique_ptr<HeldThread> held = HoldBackendThread();
        QVERIFY2(held, "the change of the other sink was not reported");
        QVERIFY2(listed.elapsed() < kBoundMs - 500, "the backend's thread was held only as the sink settled");
        index = ModuleIndex("sink_name=game");
        QVERIFY(index >= 0);
        QVERIFY(!Pactl({"unload-module", QString::number(index)}).isNull());
        QTRY_VERIFY_WITH_TIMEOUT(!HasSink("game"), 10000);
        // The backend's thread is held, so nothing of it can be waited for: the sink's settle
        // bound, counted from before it was listed, is waited out.
        QTRY_VERIFY_WITH_TIMEOUT(listed.elapsed() > kBoundMs + 100, kBoundMs + 1000);
        held->hold.Release();
        QTRY_COMPARE_WITH_TIMEOUT(g_droppedLines.load(), dropped + 1, 10000);

        UseSuiteBackend(); // the connection that held it ends
        QVERIFY(LoadModule(kModules[0]));
        QVERIFY(AwaitSessionRestore({"game"}, {}));
        QCOMPARE(SinkVolume("game"), 32768);
        QTRY_VERIFY_WITH_TIMEOUT(SinkControl("game") != nullptr, 10000);
        QCOMPARE(g_heldGameLines.load(), heldLines + 1);
    }

    // PipeWire: the server stops (SIGSTOP) for 3.5 s, past the stall window, while a set is held
    // for the device's sink, settling still or sent and not answered: the connection is dropped
    // and made again, and the set is made on the new one once the server answers again, with no
    // line of a dropped change.
    void aSetHeldThroughAStallIsMade_data()
    {
        QTest::addColumn<int>("marginMs");
        QTest::newRow("settling through the stall") << 60000;
        QTest::newRow("sent while the server was stopped") << 1000;
    }
    void aSetHeldThroughAStallIsMade()
    {
        if (!m_onPipeWire || !m_primed)
            QSKIP("only PipeWire's session manager restores an endpoint after it appeared");
        QFETCH(int, marginMs);
        platform::PulseAudioBackend::SetSettleWindowForTests(60000, marginMs);
        const auto shipped = qScopeGuard([] { platform::PulseAudioBackend::SetSettleWindowForTests(0, 0); });
        SysAudioHelper helper;
        QVERIFY(helper.Initialize(kVid, kPid, ""));
        GameSinkGoneAndBack(helper);
        if (QTest::currentTestFailed())
            return;
        const int lost = g_lostLines;
        const int recovered = g_recoveredLines;
        const int held = g_heldGameLines;
        const int warnings = g_warnings;
        QVERIFY(helper.SetVolume(SysAudioHelper::MainRender, 0.4f)); // held
        {
            StoppedServer stopped(m_daemon.processId(), 15000);
            QVERIFY(stopped.Stopped());
            QElapsedTimer stoppedFor;
            stoppedFor.start();
            // A change of another endpoint gets no answer: the stall window begins.
            QVERIFY(!helper.SetVolume(SysAudioHelper::ChatRender, 0.25f));
            QTRY_COMPARE_WITH_TIMEOUT(g_lostLines.load(), lost + 1, 10000);
            // The program's own windows for the connection made again.
            platform::PulseAudioBackend::SetSettleWindowForTests(0, 0);
            QTRY_VERIFY_WITH_TIMEOUT(stoppedFor.elapsed() >= 3500, 5000); // the stall itself
            stopped.Resume();
        }
        QElapsedTimer resumed;
        resumed.start();
        QTRY_COMPARE_WITH_TIMEOUT(g_recoveredLines.load(), recovered + 1, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(SinkVolume("game"), 26214, 10000);
        qInfo("the held set made %lld ms after the server ran again", static_cast<long long>(resumed.elapsed()));
        QCOMPARE(g_heldGameLines.load(), held);
        QCOMPARE(g_lostLines.load(), lost + 1);
        QString last;
        QVERIFY2(WarningsSince(warnings, &last) == 1, qPrintable(last)); // the loss alone
        QVERIFY(!Pactl({"set-sink-volume", "game", "32768"}).isNull());  // what the session manager is to remember
    }

    // PipeWire: the slider moves on while the server is stopped (SIGSTOP) and a set is held for
    // the device's sink: a set once the stall is seen and another later both return at once, and
    // the last one is the one made once the server answers again, whether it answers within the
    // stall window, on the connection made again, or only after that connection's own bound for
    // an answer ran out (the settle bound counts from the answer). The windows are shortened: the
    // stall window to stallMs, the bound for an answer to answerMs. The sink settles a second after
    // the session manager's restore, or 1.5 s after it appeared where the restore came before the
    // program listed it (a loaded machine): either way while the server is stopped, or before.
    void theLatestSetThroughAStallIsMade_data()
    {
        QTest::addColumn<int>("stallMs");
        QTest::addColumn<int>("answerMs");
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<int>("stoppedMs");
        QTest::newRow("answers within the stall window") << 3000 << 10000 << false << 1500;
        QTest::newRow("answers to the connection made again") << 1000 << 4000 << true << 2000;
        QTest::newRow("answers after that connection's bound") << 1000 << 500 << true << 3000;
    }
    void theLatestSetThroughAStallIsMade()
    {
        if (!m_onPipeWire || !m_primed)
            QSKIP("only PipeWire's session manager restores an endpoint after it appeared");
        QFETCH(int, stallMs);
        QFETCH(int, answerMs);
        QFETCH(bool, dropped);
        QFETCH(int, stoppedMs);
        platform::PulseAudioBackend::SetSettleWindowForTests(1500, 1000);
        const auto shipped = qScopeGuard([] {
            platform::PulseAudioBackend::SetSettleWindowForTests(0, 0);
            platform::PulseAudioBackend::SetAnswerTimeoutForTests(0);
            platform::AudioEndpointBackend::SetDeadlinesForTests({});
        });
        SysAudioHelper helper;
        QVERIFY(helper.Initialize(kVid, kPid, ""));
        GameSinkGoneAndBack(helper);
        if (QTest::currentTestFailed())
            return;
        const int lost = g_lostLines;
        const int held = g_heldGameLines;
        platform::AudioEndpointBackend::SetDeadlinesForTests(
            {platform::AudioEndpointBackend::Deadlines().callMs, stallMs});
        platform::PulseAudioBackend::SetAnswerTimeoutForTests(answerMs);
        QVERIFY(helper.SetVolume(SysAudioHelper::MainRender, 0.4f)); // held
        qint64 slowest = 0;
        const auto setAtOnce = [&](float level) {
            QElapsedTimer t;
            t.start();
            const bool made = helper.SetVolume(SysAudioHelper::MainRender, level);
            slowest = std::max(slowest, t.elapsed());
            return made;
        };
        {
            StoppedServer stopped(m_daemon.processId(), 15000);
            QVERIFY(stopped.Stopped());
            QElapsedTimer stoppedFor;
            stoppedFor.start();
            // A change of another endpoint gets no answer: the stall is seen.
            QVERIFY(!helper.SetVolume(SysAudioHelper::ChatRender, 0.25f));
            // The held set goes out meanwhile, to the stopped server, or is held still and replaced.
            QTRY_VERIFY_WITH_TIMEOUT(stoppedFor.elapsed() >= 1100, 5000);
            QVERIFY(setAtOnce(0.3f));
            platform::PulseAudioBackend::SetSettleWindowForTests(0, 0); // the connection made again settles as shipped
            if (dropped)
                QTRY_COMPARE_WITH_TIMEOUT(g_lostLines.load(), lost + 1, 10000);
            QTRY_VERIFY_WITH_TIMEOUT(stoppedFor.elapsed() >= stoppedMs, stoppedMs + 5000);
            QVERIFY(setAtOnce(0.25f));
            stopped.Resume();
        }
        QVERIFY2(slowest < 1000, qPrintable(QStringLiteral("a set took %1 ms").arg(slowest)));
        QTRY_COMPARE_WITH_TIMEOUT(SinkVolume("game"), 16384, 15000);
        QCOMPARE(g_lostLines.load(), lost + (dropped ? 1 : 0));
        QCOMPARE(g_heldGameLines.load(), held); // nothing of it dropped or refused
        // Nothing made later undoes it.
        QTest::qWait(300);
        QCOMPARE(SinkVolume("game"), 16384);
        QVERIFY(!Pactl({"set-sink-volume", "game", "32768"}).isNull()); // what the session manager is to remember
    }

    // A sink the session manager has never seen, so nothing is put back: a set made as it
    // appears is made all the same (on PipeWire once the settle window's bound has passed).
    void aSetOnASinkNeverSeenIsMade()
    {
        const Module newcomer{"module-null-sink",
                              "sink_name=newcomer sink_properties='device.description=\"Newcomer\"'"};
        QVERIFY(LoadModule(newcomer));
        const auto unload = qScopeGuard([&] {
            const int index = ModuleIndex("sink_name=newcomer");
            if (index >= 0)
                Pactl({"unload-module", QString::number(index)});
        });
        std::unique_ptr<platform::AudioEndpointVolume> control;
        QTRY_VERIFY_WITH_TIMEOUT((control = SinkControl("newcomer")) != nullptr, 10000);
        QCOMPARE(control->SetMasterVolumeLevelScalar(0.4f), platform::kAudioOk);
        QTRY_COMPARE_WITH_TIMEOUT(SinkVolume("newcomer"), 26214, 5000);
        float level = 0.0f;
        QTRY_VERIFY_WITH_TIMEOUT(control->GetMasterVolumeLevelScalar(level) == platform::kAudioOk
                                     && std::abs(level - 0.4f) < 0.001f,
                                 5000);
    }

    // Holds the backend's thread in the change notice of the sink "other", whose volume is changed
    // for it, until the answer goes; null when it could not be held.
    std::unique_ptr<HeldThread> HoldBackendThread()
    {
        auto held = std::make_unique<HeldThread>();
        held->control = SinkControl("other");
        if (!held->control || held->control->RegisterControlChangeNotify(&held->hold) != platform::kAudioOk) {
            held->control = nullptr;
            return nullptr;
        }
        held->hold.Arm();
        if (Pactl({"set-sink-volume", "other", SinkVolume("other") == 39322 ? "45875" : "39322"}).isNull()
            || !held->hold.AwaitEntered())
            return nullptr;
        return held;
    }

    // An endpoint's volume control from the suite's backend, by sink (or source) name; null when
    // not listed.
    std::unique_ptr<platform::AudioEndpointVolume> SinkControl(const QString& sink,
                                                               platform::AudioFlow flow = platform::AudioFlow::Render)
    {
        std::unique_ptr<platform::AudioDeviceEnumerator> enumerator;
        std::unique_ptr<platform::AudioDeviceCollection> collection;
        int count = 0;
        if (m_backend->CreateEnumerator(enumerator) != platform::kAudioOk
            || enumerator->EnumAudioEndpoints(flow, collection) != platform::kAudioOk
            || collection->GetCount(count) != platform::kAudioOk)
            return nullptr;
        const QString wanted = platform::PulseAudioBackend::EndpointId(flow, sink);
        for (int i = 0; i < count; ++i) {
            std::unique_ptr<platform::AudioDevice> device;
            QString id;
            std::unique_ptr<platform::AudioEndpointVolume> control;
            if (collection->Item(i, device) == platform::kAudioOk && device->GetId(id) == platform::kAudioOk
                && id == wanted && device->ActivateVolume(control) == platform::kAudioOk)
                return control;
        }
        return nullptr;
    }

    // Another program sets the device's left channel to half its right one, and the program sets
    // the volume before the server's report of that reached it (the backend's thread is held
    // meanwhile): the set scales the channels the server holds, so the balance stays. (Never at
    // full scale: WirePlumber is to remember values a fresh node never has.)
    void aVolumeSetKeepsAnotherProgramsBalance()
    {
        SysAudioHelper helper;
        QVERIFY(helper.Initialize(kVid, kPid, ""));
        QVERIFY(helper.SetVolume(SysAudioHelper::MainRender, 0.75f));
        QTRY_COMPARE_WITH_TIMEOUT(SinkVolume("game"), 49152, 5000); // the sink may still settle

        const std::unique_ptr<HeldThread> held = HoldBackendThread();
        QVERIFY2(held, "the change of the other sink was not reported");
        QVERIFY(!Pactl({"set-sink-volume", "game", "24576", "49152"}).isNull());
        // PipeWire's server acknowledges a set before its graph took it: the sink holds the
        // balance once a read shows it (the backend's thread, held, has not read it yet).
        QTRY_VERIFY_WITH_TIMEOUT(Pactl({"get-sink-volume", "game"}).contains("front-left: 24576 /"), 5000);

        // Let go once the set waits for the backend's thread: it has read what it starts from.
        const auto self = pid_t(::syscall(SYS_gettid));
        std::thread release([&] {
            AwaitSleeping(self, 2000);
            held->hold.Release();
        });
        const bool set = helper.SetVolume(SysAudioHelper::MainRender, 0.5f);
        release.join();
        QVERIFY(set);
        const QString volume = QString::fromUtf8(Pactl({"get-sink-volume", "game"}));
        QVERIFY2(volume.contains("front-left: 16384 /") && volume.contains("front-right: 32768 /"), qPrintable(volume));
        QVERIFY(!Pactl({"set-sink-volume", "game", "32768"}).isNull()); // balanced again for the cases after
    }

    // No server at the program's first use, and one started a second later, as a session that
    // starts its sound server from its own autostart: the helper binds by itself once it
    // answers (within 2 s, ten times the suite's longest wait between attempts), volume, mute
    // and the server's changes go through as ever (on PipeWire once the new endpoints settled),
    // the dock switch asked for meanwhile is done, and the whole wait says one warning.
    void aServerStartedAfterTheFirstUse()
    {
        ForgetBackends();
        StopServer(false);
        const int warnings = g_warnings;
        SysAudioHelper helper;
        QSignalSpy volumes(&helper, &SysAudioHelper::volumeChanged);
        QVERIFY(!helper.Initialize(kVid, kPid, ""));
        QVERIFY(helper.WaitsForService());
        QVERIFY(!SysAudioHelper::SwitchAudioInOutputTo(true, kVid, kPid));
        QTest::qWait(1000); // the program runs on without a server, trying again and again
        QVERIFY(!helper.SetVolume(SysAudioHelper::MainRender, 0.5f));

        const QString failure = StartServer();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QElapsedTimer sinceAnswer;
        sinceAnswer.start();
        QTRY_VERIFY_WITH_TIMEOUT(helper.HasEndpoint(SysAudioHelper::MainRender)
                                     && helper.HasEndpoint(SysAudioHelper::ChatRender)
                                     && helper.HasEndpoint(SysAudioHelper::Capture),
                                 2000);
        qInfo("bound %lld ms after the server's programs started, %lld ms after it answered",
              static_cast<long long>(m_launched.elapsed()), static_cast<long long>(sinceAnswer.elapsed()));
        // The bounds below are the suite's usual ones: a loaded machine may take its time.
        QVERIFY(helper.SetVolume(SysAudioHelper::MainRender, 0.5f));
        QTRY_COMPARE_WITH_TIMEOUT(SinkVolume("game"), 32768, 5000);
        QVERIFY(helper.SetMute(SysAudioHelper::Capture, true));
        QTRY_COMPARE_WITH_TIMEOUT(QString::fromUtf8(Pactl({"get-source-mute", "mic"})).trimmed(), QString("Mute: yes"),
                                  5000);
        QVERIFY(helper.SetMute(SysAudioHelper::Capture, false));
        QTRY_COMPARE_WITH_TIMEOUT(QString::fromUtf8(Pactl({"get-source-mute", "mic"})).trimmed(), QString("Mute: no"),
                                  5000);
        volumes.clear();
        const QVariantList change = ChangeChatElsewhere(helper);
        QVERIFY(!change.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(LastChangeOf(volumes, SysAudioHelper::ChatRender), change, 5000);
        qInfo("volume, mute and the server's change through %lld ms after it answered",
              static_cast<long long>(sinceAnswer.elapsed()));
        // On PipeWire the default is WirePlumber's to apply (see switchMovesTheDefaults).
        if (!m_onPipeWire) {
            QTRY_COMPARE_WITH_TIMEOUT(Default("get-default-sink"), QString("game"), 5000);
            QTRY_COMPARE_WITH_TIMEOUT(Default("get-default-source"), QString("mic"), 5000);
        }
        QString last;
        QCOMPARE(WarningsSince(warnings, &last), 1);
        QVERIFY2(last.startsWith("no sound server answers yet ("), qPrintable(last));

        QVERIFY(!Pactl({"set-default-sink", "other"}).isNull());
        QVERIFY(!Pactl({"set-default-source", "othermic"}).isNull());
        UseSuiteBackend();
    }

    // The server stopped (SIGSTOP) under a bound helper, as a debugger, a suspended session or
    // stuck I/O stops it: every call on the calling thread ends at its own deadline (30 ms here)
    // instead of waiting for the server, reads are served from what the server last reported,
    // and once it runs again volume and mute go through as before. A short stop is waited out; a
    // long one (past the stall window) loses the connection with one warning and makes it again,
    // the helper bound anew. A call that waited for the server would take until the server runs
    // again or the stall window ends, 1.5 s at the least: the bound of a second between them
    // leaves a loaded machine's scheduling room.
    void aStoppedServerHoldsNoCall_data()
    {
        QTest::addColumn<int>("stallMs");
        QTest::addColumn<bool>("gone");
        QTest::newRow("shorter than the stall window") << 20000 << false;
        QTest::newRow("past the stall window") << 1500 << true;
    }
    void aStoppedServerHoldsNoCall()
    {
        QFETCH(int, stallMs);
        QFETCH(bool, gone);
        SysAudioHelper helper;
        QVERIFY(helper.Initialize(kVid, kPid, ""));
        QVERIFY(helper.SetVolume(SysAudioHelper::MainRender, 0.5f));
        std::unique_ptr<platform::AudioPolicyConfig> policy;
        QCOMPARE(m_backend->CreatePolicyConfig(policy), platform::kAudioOk);
        std::unique_ptr<platform::AudioDeviceEnumerator> enumerator;
        QCOMPARE(m_backend->CreateEnumerator(enumerator), platform::kAudioOk);
        const QString other = platform::PulseAudioBackend::EndpointId(platform::AudioFlow::Render, "other");
        const int lost = g_lostLines;
        const int recovered = g_recoveredLines;
        const int warnings = g_warnings;

        qint64 slowest = 0;
        QString slowestCall;
        int calls = 0;
        const auto timed = [&](const char* what, const std::function<void()>& call) {
            QElapsedTimer t;
            t.start();
            call();
            ++calls;
            if (t.elapsed() > slowest) {
                slowest = t.elapsed();
                slowestCall = what;
            }
        };
        bool readsServed = true;
        const auto callEverything = [&] {
            timed("GetVolume", [&] {
                bool mute = true;
                float volume = 0.0f;
                const bool read = helper.GetVolume(SysAudioHelper::MainRender, mute, volume);
                if (!gone || g_lostLines == lost)
                    readsServed = readsServed && read && volume == 0.5f && !mute;
            });
            timed("SetVolume", [&] { helper.SetVolume(SysAudioHelper::MainRender, 0.25f); });
            timed("SetMute", [&] { helper.SetMute(SysAudioHelper::Capture, true); });
            timed("IsDefaultEndpoint", [&] { helper.IsDefaultEndpoint(SysAudioHelper::MainRender); });
            timed("SetDefaultEndpoint", [&] { policy->SetDefaultEndpoint(other, platform::AudioRole::Console); });
            timed("EnumAudioEndpoints", [&] {
                std::unique_ptr<platform::AudioDeviceCollection> collection;
                enumerator->EnumAudioEndpoints(platform::AudioFlow::Capture, collection);
            });
            QTest::qWait(5);
        };
        {
            // A short deadline leaves the sanitizers' slowness room within the bound.
            platform::AudioEndpointBackend::SetDeadlinesForTests({30, stallMs});
            const auto restore = qScopeGuard([] { platform::AudioEndpointBackend::SetDeadlinesForTests({}); });
            StoppedServer stopped(m_daemon.processId(), 10000);
            QVERIFY(stopped.Stopped());
            QElapsedTimer since;
            since.start();
            while (since.elapsed() < 400)
                callEverything();
            if (gone) {
                QElapsedTimer waited;
                waited.start();
                while (g_lostLines == lost && waited.elapsed() < 5000)
                    callEverything();
                QCOMPARE(g_lostLines.load(), lost + 1);
                for (int i = 0; i < 20; ++i) // reconnecting to the stopped server meanwhile
                    callEverything();
            }
            stopped.Resume();
        }
        QVERIFY2(slowest < 1000, qPrintable(QStringLiteral("%1 took %2 ms").arg(slowestCall).arg(slowest)));
        QVERIFY2(readsServed, "the last reported volume was not served while the server was stopped");
        qInfo("%d calls while stopped, the slowest %lld ms", calls, static_cast<long long>(slowest));

        // After a new connection the endpoints settle first on PipeWire: the sets may go out later.
        QTRY_VERIFY_WITH_TIMEOUT(helper.SetVolume(SysAudioHelper::MainRender, 0.5f), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(SinkVolume("game"), 32768, 5000);
        bool mute = true;
        float volume = 0.0f;
        QTRY_VERIFY_WITH_TIMEOUT(helper.GetVolume(SysAudioHelper::MainRender, mute, volume) && volume == 0.5f, 5000);
        QVERIFY(helper.SetMute(SysAudioHelper::Capture, false));
        QTRY_COMPARE_WITH_TIMEOUT(QString::fromUtf8(Pactl({"get-source-mute", "mic"})).trimmed(), QString("Mute: no"),
                                  5000);
        QCOMPARE(g_lostLines.load(), lost + (gone ? 1 : 0));
        QCOMPARE(g_recoveredLines.load(), recovered + (gone ? 1 : 0));
        QString last;
        QCOMPARE(WarningsSince(warnings, &last), gone ? 1 : 0);
        if (gone) {
            QVERIFY2(last.startsWith("sound server connection lost: "), qPrintable(last));
            // Bound anew, as after a restart: the server's changes reach the helper.
            QSignalSpy volumes(&helper, &SysAudioHelper::volumeChanged);
            const QVariantList change = ChangeChatElsewhere(helper);
            QVERIFY(!change.isEmpty());
            QTRY_COMPARE_WITH_TIMEOUT(LastChangeOf(volumes, SysAudioHelper::ChatRender), change, 10000);
        }
    }

    // A call on another thread waiting for the stopped server holds up none of this thread's.
    void aCallWaitingForAStoppedServerQueuesNoOther()
    {
        SysAudioHelper helper;
        QVERIFY(helper.Initialize(kVid, kPid, ""));
        std::unique_ptr<platform::AudioDeviceEnumerator> enumerator;
        QCOMPARE(m_backend->CreateEnumerator(enumerator), platform::kAudioOk);
        std::unique_ptr<platform::AudioDeviceCollection> collection;
        QCOMPARE(enumerator->EnumAudioEndpoints(platform::AudioFlow::Render, collection), platform::kAudioOk);
        std::unique_ptr<platform::AudioEndpointVolume> game;
        int count = 0;
        QCOMPARE(collection->GetCount(count), platform::kAudioOk);
        for (int i = 0; i < count && !game; ++i) {
            std::unique_ptr<platform::AudioDevice> device;
            QString id;
            if (collection->Item(i, device) == platform::kAudioOk && device->GetId(id) == platform::kAudioOk
                && id == platform::PulseAudioBackend::EndpointId(platform::AudioFlow::Render, "chat"))
                QCOMPARE(device->ActivateVolume(game), platform::kAudioOk);
        }
        QVERIFY(game);
        const int warnings = g_warnings;

        // The other caller's deadline is well past the bound this thread's calls are held to: a
        // read queued behind it would take 2 s.
        platform::AudioEndpointBackend::SetDeadlinesForTests({2000, 20000});
        const auto restore = qScopeGuard([] { platform::AudioEndpointBackend::SetDeadlinesForTests({}); });
        qint64 slowest = 0;
        int reads = 0;
        bool readsServed = true;
        std::atomic<platform::AudioResult> result{platform::kAudioOk};
        qint64 otherMs = 0;
        {
            StoppedServer stopped(m_daemon.processId(), 10000);
            QVERIFY(stopped.Stopped());
            std::atomic<bool> waiting{true};
            QElapsedTimer other;
            other.start();
            std::thread caller([&] {
                result = game->SetMasterVolumeLevelScalar(0.75f);
                waiting = false;
            });
            while (waiting) {
                QElapsedTimer t;
                t.start();
                bool mute = true;
                float volume = 0.0f;
                readsServed = readsServed && helper.GetVolume(SysAudioHelper::ChatRender, mute, volume);
                helper.IsDefaultEndpoint(SysAudioHelper::MainRender);
                std::unique_ptr<platform::AudioDeviceCollection> listed;
                readsServed = readsServed
                              && enumerator->EnumAudioEndpoints(platform::AudioFlow::Capture, listed)
                                     == platform::kAudioOk;
                slowest = std::max(slowest, t.elapsed());
                ++reads;
                QTest::qWait(5);
            }
            caller.join();
            otherMs = other.elapsed();
        }
        QVERIFY2(slowest < 1000, qPrintable(QStringLiteral("a read took %1 ms").arg(slowest)));
        QVERIFY(reads > 1);
        QVERIFY2(readsServed, "the last reported state was not served while another call waited");
        // The other call failed at its own deadline, as one during an outage, long before the
        // stall window would have ended its wait.
        QCOMPARE(result.load(), platform::kAudioNoServer);
        QVERIFY2(otherMs >= 2000 && otherMs < 10000, qPrintable(QString::number(otherMs)));
        platform::AudioEndpointBackend::SetDeadlinesForTests({});
        QTRY_VERIFY_WITH_TIMEOUT(helper.SetVolume(SysAudioHelper::ChatRender, 0.5f), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(SinkVolume("chat"), 32768, 5000);
        QCOMPARE(WarningsSince(warnings), 0);
    }

    // A socket-activated server that answers a second after the first connection: the first
    // use waits for none of it (it returns in well under that second, whatever the machine's
    // load), and the helper binds once the server answers.
    void aSocketActivatedServerIsNotWaitedFor()
    {
        if (QStandardPaths::findExecutable("systemd-socket-activate").isEmpty())
            QSKIP("systemd-socket-activate is not installed (scripts/setup installs systemd)");
        ForgetBackends();
        StopServer(false);
        const QString failure = StartServer(1000);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        const int warnings = g_warnings;

        SysAudioHelper helper;
        QElapsedTimer call;
        call.start();
        const bool bound = helper.Initialize(kVid, kPid, "");
        const qint64 callMs = call.elapsed();
        QVERIFY2(callMs < 500, qPrintable(QStringLiteral("the first use took %1 ms").arg(callMs)));
        QVERIFY(!bound);
        QVERIFY(helper.WaitsForService());

        const QString answered = AwaitServer();
        QVERIFY2(answered.isEmpty(), qPrintable(answered));
        QTRY_VERIFY_WITH_TIMEOUT(helper.HasEndpoint(SysAudioHelper::MainRender)
                                     && helper.HasEndpoint(SysAudioHelper::Capture),
                                 10000);
        QVERIFY(helper.SetVolume(SysAudioHelper::MainRender, 0.5f)); // on PipeWire once the sink settled
        QTRY_COMPARE_WITH_TIMEOUT(SinkVolume("game"), 32768, 5000);
        QString last;
        QVERIFY2(WarningsSince(warnings, &last) == 0, qPrintable(last)); // a slow answer is no failure
        UseSuiteBackend();
    }

    // The dock switch asked for while no server answers; the server comes up bare, then lists
    // another machine's speakers and a webcam's microphone as its defaults, then the device's
    // sink and, a moment later, its microphone, as a server lists a plugged device: both become
    // the defaults. The server is left with the suite's endpoints and defaults.
    void aWaitingSwitchMovesTheDevicesSinkAndMicrophone()
    {
        ForgetBackends();
        StopServer(false);
        QVERIFY(!SysAudioHelper::SwitchAudioInOutputTo(true, kVid, kPid));

        const QString failure = StartServer(-1, true);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        const Module webcam[]
            = {{"module-null-sink", "sink_name=webcambase sink_properties='device.description=\"Webcam base\"'"},
               {"module-remap-source",
                "master=webcambase.monitor source_name=webcam source_properties='device.description=\"Webcam\" "
                "device.vendor.id=046d device.product.id=0825 device.form_factor=webcam'"}};
        const Module& game = kModules[0];
        const Module& chat = kModules[1];
        const Module& mic = kModules[5];
        for (const Module& m : {kModules[2], webcam[0], webcam[1], kModules[3], kModules[4], kModules[6]})
            QVERIFY(LoadModule(m));
        QVERIFY(!Pactl({"set-default-sink", "other"}).isNull());
        QVERIFY(!Pactl({"set-default-source", "webcam"}).isNull());
        QTRY_COMPARE_WITH_TIMEOUT(Default("get-default-source"), QString("webcam"), 10000);

        QVERIFY(LoadModule(game));
        QTRY_COMPARE_WITH_TIMEOUT(Default("get-default-sink"), QString("game"), 10000);
        QCOMPARE(Default("get-default-source"), QString("webcam"));
        QVERIFY(LoadModule(chat)); // the device's second sink: its first one stays the default
        QVERIFY(LoadModule(mic));
        QTRY_COMPARE_WITH_TIMEOUT(Default("get-default-source"), QString("mic"), 10000);
        QCOMPARE(Default("get-default-sink"), QString("game"));

        for (const char* name : {"source_name=webcam ", "sink_name=webcambase "})
            QVERIFY(!Pactl({"unload-module", QString::number(ModuleIndex(name))}).isNull());
        QVERIFY(!Pactl({"set-default-sink", "other"}).isNull());
        QVERIFY(!Pactl({"set-default-source", "othermic"}).isNull());
        UseSuiteBackend();
    }
};

QTEST_GUILESS_MAIN(TestPulseAudio)
#include "tst_pulse_audio.moc"
