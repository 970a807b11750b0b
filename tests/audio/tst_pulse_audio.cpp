// The endpoint helper against a real PulseAudio daemon that the suite starts itself: a private
// runtime folder and configuration, null sinks and sources carrying USB vendor and product ids,
// and pactl to see what the server really holds. Skipped only when pulseaudio is not installed.
#include "audio/SysAudioHelper.h"
#include "platform/pulse/PulseAudioBackend.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

#include <signal.h>
#include <sys/prctl.h>

namespace {

constexpr unsigned short kVid = 0x35de;
constexpr unsigned short kPid = 0x4021;

// Sinks and sources of the daemon: the maker's headset (game, chat, microphone) and another
// machine's speakers and microphone. Sources are remapped monitors of hidden null sinks, since
// only those carry properties.
const char* const kScript = R"(
load-module module-native-protocol-unix auth-anonymous=1 socket=%1
load-module module-null-sink sink_name=game sink_properties="device.description='ARVELO Ravosk' device.vendor.id=35de device.product.id=4021 device.form_factor=headset"
load-module module-null-sink sink_name=chat sink_properties="device.description='ARVELO Ravosk Chat' device.vendor.id=0x35DE device.product.id=4021 device.form_factor=headset"
load-module module-null-sink sink_name=other sink_properties="device.description='Speakers' device.vendor.id=1111 device.product.id=2222 device.form_factor=speaker"
load-module module-null-sink sink_name=micbase sink_properties="device.description='Mic base'"
load-module module-null-sink sink_name=othermicbase sink_properties="device.description='Other mic base'"
load-module module-remap-source master=micbase.monitor source_name=mic source_properties="device.description='ARVELO Ravosk Mic' device.vendor.id=35de device.product.id=4021 device.form_factor=microphone"
load-module module-remap-source master=othermicbase.monitor source_name=othermic source_properties="device.description='Microphone' device.vendor.id=1111 device.product.id=2222 device.form_factor=microphone"
set-default-sink other
set-default-source othermic
)";

} // namespace

class TestPulseAudio : public QObject {
    Q_OBJECT

    QString m_dir;
    QString m_socket;
    QProcess m_daemon;
    std::unique_ptr<platform::PulseAudioBackend> m_backend;

    // Runs pactl against the private daemon; its standard output, or a null array on failure.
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

private slots:
    void initTestCase()
    {
        const QString pulseaudio = QStandardPaths::findExecutable("pulseaudio");
        if (pulseaudio.isEmpty())
            QSKIP("the pulseaudio program is not installed (scripts/setup installs it): no daemon to test against");
        QVERIFY2(!QStandardPaths::findExecutable("pactl").isEmpty(),
                 "pactl is missing: install pulseaudio-utils (scripts/setup)");

        // A short private folder: the socket path must fit a Unix socket address.
        m_dir = testenv::SandboxDir() + "/pa";
        for (const char* sub : {"run", "home", "state"})
            QVERIFY(QDir().mkpath(m_dir + "/" + sub));
        QFile::setPermissions(m_dir + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_socket = m_dir + "/run/native";
        QFile script(m_dir + "/test.pa");
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QString::fromLatin1(kScript).arg(m_socket).toUtf8());
        script.close();
        QFile conf(m_dir + "/daemon.conf"); // empty: nothing of the machine's configuration
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.close();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", m_dir + "/home");
        env.insert("XDG_RUNTIME_DIR", m_dir + "/run");
        env.insert("XDG_CONFIG_HOME", m_dir + "/home/.config");
        env.insert("PULSE_RUNTIME_PATH", m_dir + "/run");
        env.insert("PULSE_STATE_PATH", m_dir + "/state");
        env.insert("PULSE_CONFIG", m_dir + "/daemon.conf");
        env.remove("DBUS_SESSION_BUS_ADDRESS");
        env.remove("DISPLAY");
        m_daemon.setProcessEnvironment(env);
        m_daemon.setProcessChannelMode(QProcess::MergedChannels);
        // The daemon never exits by itself: it goes with this process, even after a crash.
        m_daemon.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        // As root too: it only warns without --system. No default script, no pid file, no idle exit.
        m_daemon.start(pulseaudio, {"-n", "--daemonize=no", "--system=no", "--use-pid-file=no", "--exit-idle-time=-1",
                                    "--disable-shm=yes", "--realtime=no", "--high-priority=no", "--log-target=stderr",
                                    "--log-level=warning", "-F", m_dir + "/test.pa"});
        QVERIFY2(m_daemon.waitForStarted(10000), qPrintable(m_daemon.errorString()));

        qputenv("PULSE_SERVER", ("unix:" + m_socket).toUtf8());
        qputenv("PULSE_CLIENTCONFIG", (m_dir + "/daemon.conf").toUtf8());
        QTRY_VERIFY2_WITH_TIMEOUT(!Pactl({"info"}).isNull() || m_daemon.state() != QProcess::Running,
                                  "the daemon did not answer", 20000);
        QVERIFY2(m_daemon.state() == QProcess::Running, m_daemon.readAll().constData());
        QTRY_COMPARE_WITH_TIMEOUT(Default("get-default-source"), QString("othermic"), 10000);

        QString error;
        m_backend = platform::PulseAudioBackend::Connect(5000, &error);
        QVERIFY2(m_backend, qPrintable(error));
        platform::AudioEndpointBackend::SetInstanceForTests(m_backend.get());
    }

    void cleanupTestCase()
    {
        platform::AudioEndpointBackend::SetInstanceForTests(nullptr);
        m_backend.reset();
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            if (!m_daemon.waitForFinished(10000)) {
                m_daemon.kill();
                m_daemon.waitForFinished(5000);
            }
        }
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

    // The program's own backend, from the module of the program folder, reaches the daemon too.
    void theProgramsBackendComesFromItsModule()
    {
        platform::AudioEndpointBackend::SetInstanceForTests(nullptr);
        QTest::failOnWarning(QRegularExpression("no system audio endpoints"));
        SysAudioHelper helper;
        const bool bound = helper.Initialize(kVid, kPid, "");
        platform::AudioEndpointBackend::SetInstanceForTests(m_backend.get());
        QVERIFY(bound);
        QVERIFY(helper.HasEndpoint(SysAudioHelper::ChatRender));
        QVERIFY(helper.HasEndpoint(SysAudioHelper::Capture));
    }

    void setVolumeIsSeenByPactl()
    {
        SysAudioHelper helper;
        QVERIFY(helper.Initialize(kVid, kPid, ""));
        QVERIFY(helper.SetVolume(SysAudioHelper::MainRender, 0.5f));
        QCOMPARE(SinkVolume("game"), 32768);
        bool mute = true;
        float volume = 0.0f;
        QVERIFY(helper.GetVolume(SysAudioHelper::MainRender, mute, volume));
        QCOMPARE(volume, 0.5f);
        QCOMPARE(mute, false);
        QVERIFY(helper.SetMute(SysAudioHelper::Capture, true));
        QCOMPARE(QString::fromUtf8(Pactl({"get-source-mute", "mic"})).trimmed(), QString("Mute: yes"));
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
        QVERIFY(!Pactl({"set-sink-volume", "chat", "16384"}).isNull());
        QTRY_VERIFY_WITH_TIMEOUT(!spy.isEmpty(), 10000);
        QCOMPARE(spy.last()[0].toInt(), int(SysAudioHelper::ChatRender));
        QCOMPARE(spy.last()[1].toBool(), false);
        QCOMPARE(spy.last()[2].toFloat(), 0.25f);
        QCOMPARE(receivedOn.load(), QThread::currentThread());

        spy.clear();
        QVERIFY(!Pactl({"set-source-mute", "mic", "1"}).isNull());
        QTRY_VERIFY_WITH_TIMEOUT(!spy.isEmpty(), 10000);
        QCOMPARE(spy.last()[0].toInt(), int(SysAudioHelper::Capture));
        QCOMPARE(spy.last()[1].toBool(), true);
        QVERIFY(!Pactl({"set-source-mute", "mic", "0"}).isNull());
    }

    void switchMovesTheDefaults()
    {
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
        QVERIFY(helper.IsDefaultEndpoint(SysAudioHelper::MainRender));
        QVERIFY(helper.IsDefaultEndpoint(SysAudioHelper::Capture));

        // Away again: the other speakers, and the microphone of the same USB device.
        QVERIFY(SysAudioHelper::SwitchAudioInOutputTo(false, kVid, kPid));
        QCOMPARE(Default("get-default-sink"), QString("other"));
        QCOMPARE(Default("get-default-source"), QString("othermic"));
        QVERIFY(!helper.IsDefaultEndpoint(SysAudioHelper::MainRender));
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
};

QTEST_GUILESS_MAIN(TestPulseAudio)
#include "tst_pulse_audio.moc"
