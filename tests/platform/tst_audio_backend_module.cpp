// The program's audio backend when the PulseAudio module cannot serve it: a module file that is
// missing, one without the entry point, and the real module with no server to reach. Each gives
// the empty in-memory backend and one log line that says why.
#include "platform/AudioEndpointBackend.h"
#include "platform/InMemoryAudioBackend.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TestAudioBackendModule : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Whatever the machine runs, the module finds no server here.
        qputenv("PULSE_SERVER", ("unix:" + m_dir.path() + "/no-server").toUtf8());
    }

    void cleanup() { platform::AudioEndpointBackend::SetPulseAudioModuleForTests(nullptr); }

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
               "arvelo_connect_pulse_audio\\): no system audio endpoints this run$";
        QTest::newRow("no server") << QByteArray()
                                   << "^No PulseAudio server answers \\(.+\\): no system audio endpoints this run$";
    }

    void fallsBackToMemoryWithALogLine()
    {
        QFETCH(QByteArray, module);
        QFETCH(QString, line);
        platform::AudioEndpointBackend::SetPulseAudioModuleForTests(module.isNull() ? nullptr : module.constData());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(line));
        // Said once, at the first use only.
        QTest::failOnWarning(QRegularExpression("."));

        platform::AudioEndpointBackend& first = platform::AudioEndpointBackend::Instance();
        platform::AudioEndpointBackend& second = platform::AudioEndpointBackend::Instance();
        QCOMPARE(&second, &first);
        QVERIFY(dynamic_cast<platform::InMemoryAudioBackend*>(&first));
    }
};

QTEST_GUILESS_MAIN(TestAudioBackendModule)
#include "tst_audio_backend_module.moc"
