// The program's audio backend from the PulseAudio module of the program folder. A module file
// that is missing, or one without the entry point, gives the empty in-memory backend and one log
// line that says why. The real module with no server to reach keeps its backend, handed out at
// once: its calls fail at once, and the server is looked for again and again with one line for
// the whole wait.
#include "platform/AudioEndpointBackend.h"
#include "platform/InMemoryAudioBackend.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <mutex>

namespace {
// Every warning, from any thread: the backend's own thread writes some.
std::mutex g_lock;
QStringList g_warnings;
void Collect(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtWarningMsg)
        return;
    std::lock_guard<std::mutex> g(g_lock);
    g_warnings << message;
}
QStringList Warnings()
{
    std::lock_guard<std::mutex> g(g_lock);
    return g_warnings;
}
} // namespace

class TestAudioBackendModule : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QtMessageHandler m_previous = nullptr;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Whatever the machine runs, the module finds no server here.
        qputenv("PULSE_SERVER", ("unix:" + m_dir.path() + "/no-server").toUtf8());
        platform::AudioEndpointBackend::SetReconnectDelaysForTests({5, 20});
    }
    void init()
    {
        std::lock_guard<std::mutex> g(g_lock);
        g_warnings.clear();
        m_previous = qInstallMessageHandler(Collect);
    }
    void cleanup()
    {
        platform::AudioEndpointBackend::SetPulseAudioModuleForTests(nullptr);
        qInstallMessageHandler(m_previous);
    }
    void cleanupTestCase() { platform::AudioEndpointBackend::SetReconnectDelaysForTests({}); }

    void fallsBackToMemoryWithALogLine_data()
    {
        QTest::addColumn<QByteArray>("module");
        QTest::addColumn<QString>("line");
        QTest::newRow("module missing")
            << QByteArray("libno_such_module.so")
            << "^No PulseAudio backend \\(Module /.*/libno_such_module\\.so not loaded: .+\\): no system audio "
               "endpoints this run$";
        // A library of the program folder that is no backend module.
        QTest::newRow("no entry point")
            << QByteArray("libarvelo_platform.so")
            << "^No PulseAudio backend \\(Module /.*/libarvelo_platform\\.so has no entry point "
               "arvelo_start_pulse_audio\\): no system audio endpoints this run$";
    }

    void fallsBackToMemoryWithALogLine()
    {
        QFETCH(QByteArray, module);
        QFETCH(QString, line);
        platform::AudioEndpointBackend::SetPulseAudioModuleForTests(module.constData());

        platform::AudioEndpointBackend& first = platform::AudioEndpointBackend::Instance();
        platform::AudioEndpointBackend& second = platform::AudioEndpointBackend::Instance();
        QCOMPARE(&second, &first);
        QVERIFY(dynamic_cast<platform::InMemoryAudioBackend*>(&first));
        // Said once, at the first use only.
        const QStringList warnings = Warnings();
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(QRegularExpression(line).match(warnings[0]).hasMatch(), qPrintable(warnings[0]));
    }

    // No server yet is a server that went away: the backend stays and waits for one.
    void keepsTheModulesBackendWithoutAServer()
    {
        platform::AudioEndpointBackend& backend = platform::AudioEndpointBackend::Instance();
        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<platform::AudioDeviceEnumerator> enumerator;
        const platform::AudioResult created = backend.CreateEnumerator(enumerator);
        const qint64 elapsed = clock.elapsed();
        QVERIFY(!dynamic_cast<platform::InMemoryAudioBackend*>(&backend));
        QCOMPARE(created, platform::kAudioNoServer);
        QVERIFY2(elapsed < 50, qPrintable(QString::number(elapsed)));
        QCOMPARE(&platform::AudioEndpointBackend::Instance(), &backend);

        // Many attempts fail meanwhile (every 5 to 20 ms): one line for all of them.
        QTRY_COMPARE(Warnings().size(), 1);
        QTest::qWait(200);
        const QStringList warnings = Warnings();
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings[0].startsWith("no sound server answers yet ("), qPrintable(warnings[0]));
        std::unique_ptr<platform::AudioPolicyConfig> policy;
        QCOMPARE(backend.CreatePolicyConfig(policy), platform::kAudioNoServer);
    }
};

QTEST_GUILESS_MAIN(TestAudioBackendModule)
#include "tst_audio_backend_module.moc"
