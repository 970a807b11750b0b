// The Xear library binding: a missing file leaves nothing loaded and is tried again, a library
// lacking one entry point is loaded, unloaded and tried again next time, and a complete one is
// bound once with all its entry points; the program never calls the three settings entry points.
#include "../audio/XearFixture.h"

#include "CmXearSDK/XearSDK.h"
#include "support/LogCapture.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <dlfcn.h>

using namespace xearfix;

namespace {

bool NoEntryPoint()
{
    using namespace XearSDK;
    return !CmFreeData && !CmSetLogSettings && !CmXearDeinit && !CmXearInit && !CmGetEventSettings
           && !CmSetEventSettings && !CmGetAudioEndpoint && !CmGetProperty && !CmSetProperty && !CmStopAudio
           && !CmPlayAudio;
}

bool EveryEntryPoint()
{
    using namespace XearSDK;
    return CmFreeData && CmSetLogSettings && CmXearDeinit && CmXearInit && CmGetEventSettings && CmSetEventSettings
           && CmGetAudioEndpoint && CmGetProperty && CmSetProperty && CmStopAudio && CmPlayAudio;
}

// Whether the file is mapped in this process at all.
bool Resident(const QString& path)
{
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

std::atomic<int> g_events{0};
std::atomic<bool> g_onMainThread{false};
QThread* g_mainThread = nullptr;

void OnEvent(std::int32_t event, XearGuid, void* context)
{
    g_onMainThread = QThread::currentThread() == g_mainThread;
    if (context == &g_events && event == 7)
        ++g_events;
}

} // namespace

class TestXearBinding : public QObject {
    Q_OBJECT

    QTemporaryDir program;

    void Install(const QString& from)
    {
        QFile::remove(XearSDK::SdkDllPath());
        QVERIFY2(QFile::exists(from), qPrintable(from));
        QVERIFY(QFile::copy(from, XearSDK::SdkDllPath()));
    }

private slots:
    void initTestCase()
    {
        LogCapture::Install();
        QVERIFY(program.isValid());
        QVERIFY(StartWorld(program.path()));
        QVERIFY(QDir(program.path()).mkpath("CmXearSDK"));
        QCOMPARE(XearSDK::SdkDllPath(), program.path() + "/CmXearSDK/CmXearSDK.dll");
    }

    void missingFile()
    {
        for (int i = 0; i < 2; ++i) {
            QVERIFY(!XearSDK::LoadSdkDll());
            QVERIFY(!XearSDK::IsLoaded());
            QVERIFY(NoEntryPoint());
        }
        XearSDK::UnloadSdkDll(); // nothing to release

        LogCapture::Clear();
        AudioDriver_CmXear* driver = AudioDriver_CmXear::Instance();
        QVERIFY(!driver->ConnectDevice(kZeta, false));
        QVERIFY(!driver->IsDeviceConnected(kZeta));
        QCOMPARE(LogCapture::Count("XearSDK::LoadSdkDll failed!"), 1);
        QCOMPARE(LogCapture::Count("Cannot connect to cmedia driver: 0"), 1);
        QVERIFY(!driver->PlayTestSound("/x.wav", 1));
        QVERIFY(LogCapture::Contains("XearSDK::CmStopAudio is null!"));
        QVERIFY(LogCapture::Contains("XearSDK::CmPlayAudio is null!"));
        QVERIFY(!driver->GetProperty(0, u"DataFlow").isValid());
        QVERIFY(!driver->SetProperty(0, u"DataFlow", 1));
    }

    void incompleteLibraryIsTriedAgain()
    {
        Install(testenv::ProgramDir() + "/../standins/xearsdk-noevents/CmXearSDK.dll");
        LogCapture::Clear();
        for (int i = 1; i <= 2; ++i) {
            QVERIFY(!XearSDK::LoadSdkDll());
            QVERIFY(!XearSDK::IsLoaded());
            QVERIFY(NoEntryPoint());
            QVERIFY(!Resident(XearSDK::SdkDllPath()));
            // Each call loaded the file again and found the same gap.
            QCOMPARE(LogCapture::Count("CmSetEventSettings missing"), i);
            QCOMPARE(LogCapture::Count("missing in"), i);
        }
    }

    void completeLibraryIsBoundOnce()
    {
        Install(testenv::ProgramDir() + "/CmXearSDK/CmXearSDK.dll");
        QVERIFY(XearSDK::LoadSdkDll());
        QVERIFY(XearSDK::IsLoaded());
        QVERIFY(EveryEntryPoint());

        StandIn lib(XearSDK::SdkDllPath());
        QVERIFY(lib.IsLoaded());
        lib.Reset();
        lib.AddEndpoint(Guid(1), {1, 1, Vid(), Pid(kZeta)});
        AudioDriver_CmXear* driver = AudioDriver_CmXear::Instance();
        QVERIFY(driver->ConnectDevice(kZeta, false));
        for (const QString& call : lib.Calls()) {
            QVERIFY2(!call.startsWith("CmSetLogSettings") && !call.startsWith("CmGetEventSettings")
                         && !call.startsWith("CmSetEventSettings"),
                     qPrintable(call));
        }

        // The stand-in's events come from a thread of its own.
        g_mainThread = QThread::currentThread();
        QCOMPARE(XearSDK::CmSetEventSettings(&OnEvent, &g_events), 0);
        lib.Fire(7, Guid(1));
        lib.WaitEvents();
        QCOMPARE(g_events.load(), 1);
        QVERIFY(!g_onMainThread.load());
        QCOMPARE(XearSDK::CmSetEventSettings(nullptr, nullptr), 0);

        // Bound for good: the file is not needed again.
        QVERIFY(QFile::remove(XearSDK::SdkDllPath()));
        QVERIFY(XearSDK::LoadSdkDll());
        driver->DisconnectDevice(kZeta);
        QVERIFY(driver->ConnectDevice(kZeta, false));
        driver->DisconnectDevice(kZeta);
    }

    void cleanupTestCase()
    {
        AudioDriver_CmXear::DestroyInstance();
        platform::AudioEndpointBackend::SetInstanceForTests(nullptr);
    }
};

QTEST_MAIN(TestXearBinding)
#include "tst_xear_binding.moc"
