// The updater's server address, running version and shared manager; the endpoint addresses.
#include "common/ProcessPaths.h"
#include "common/ServerEndpoints.h"
#include "shell/Updater.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>
#include <QUrl>

namespace {
void WriteFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}
} // namespace

class TestUpdaterBasics : public QObject {
    Q_OBJECT
    QString m_folder;

    void Reload()
    {
        Updater::Release();
        Updater::SetProgramFolder(m_folder);
    }

private slots:
    void initTestCase()
    {
        testenv::InitPathsInSandbox();
        m_folder = testenv::SandboxDir() + "/program";
        QVERIFY(QDir().mkpath(m_folder));
    }
    void cleanup()
    {
        Updater::Release();
        QFile::remove(m_folder + "/server.dat");
        QFile::remove(m_folder + "/ver.xml");
        g_settings->remove("DefaultServerUrl");
    }

    void shippedFiles()
    {
        Updater::SetProgramFolder(testenv::ProgramDir());
        QCOMPARE(Updater::Instance()->GetServerUrl(), QString("http://127.0.0.1:8000/"));
        QCOMPARE(Updater::Instance()->GetCurrentVersion(), QString("1.0.0"));
    }

    void serverFileTakenAsItStands()
    {
        Reload();
        WriteFile(m_folder + "/server.dat", "https://example.invalid:8443/api/\r\n");
        QCOMPARE(Updater::Instance()->GetServerUrl(), QString("https://example.invalid:8443/api/\r\n"));
        // Read once per updater: a changed file counts only for the next one.
        WriteFile(m_folder + "/server.dat", "http://other/");
        QCOMPARE(Updater::Instance()->GetServerUrl(), QString("https://example.invalid:8443/api/\r\n"));
        Reload();
        QCOMPARE(Updater::Instance()->GetServerUrl(), QString("http://other/"));
    }

    void missingServerFileUsesSetting()
    {
        Reload();
        QCOMPARE(Updater::Instance()->GetServerUrl(), QString("http://127.0.0.1:8000/"));
        g_settings->setValue("DefaultServerUrl", "http://127.0.0.1:9000/");
        Reload();
        QCOMPARE(Updater::Instance()->GetServerUrl(), QString("http://127.0.0.1:9000/"));
    }

    void versionFile_data()
    {
        QTest::addColumn<QByteArray>("content"); // "-" for no file
        QTest::addColumn<QString>("version");
        QTest::newRow("good") << QByteArray("<?xml version=\"1.0\"?>\n<Version MainVer=\"2.3.4\" Other=\"x\"/>")
                              << "2.3.4";
        QTest::newRow("no file") << QByteArray("-") << "Unknown";
        QTest::newRow("other root") << QByteArray("<Versions MainVer=\"2.3.4\"/>") << "Unknown";
        QTest::newRow("not xml") << QByteArray("MainVer=2.3.4") << "Unknown";
        QTest::newRow("no MainVer") << QByteArray("<Version Main=\"2.3.4\"/>") << "";
        QTest::newRow("child ignored") << QByteArray("<Version><MainVer>1.0.0</MainVer></Version>") << "";
    }
    void versionFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, version);
        Reload();
        if (content != "-")
            WriteFile(m_folder + "/ver.xml", content);
        QCOMPARE(Updater::Instance()->GetCurrentVersion(), version);
    }

    // The version becomes part of the installer's file name.
    void plainVersions_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("plain");
        QTest::newRow("three parts") << "2.10.0" << true;
        QTest::newRow("long parts") << "10.200.3000" << true;
        QTest::newRow("two parts") << "2.1" << false;
        QTest::newRow("four parts") << "2.1.0.4" << false;
        QTest::newRow("empty part") << "2..0" << false;
        QTest::newRow("trailing dot") << "2.1.0." << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("trailing line end") << "2.1.0\n" << false;
        QTest::newRow("blank") << "2.1.0 " << false;
        QTest::newRow("letter") << "v2.1.0" << false;
        QTest::newRow("path") << "2.1.0/../x" << false;
        QTest::newRow("arabic digit") << QString::fromUtf8("2.١.0") << false;
        QTest::newRow("fullwidth digit") << QString::fromUtf8("2.1.０") << false;
    }
    void plainVersions()
    {
        QFETCH(QString, version);
        QFETCH(bool, plain);
        QCOMPARE(IsPlainVersion(version), plain);
    }

    void oneUpdaterOneManager()
    {
        Reload();
        Updater* u = Updater::Instance();
        QCOMPARE(Updater::Instance(), u);
        QVERIFY(u->GetNetworkManager());
        QCOMPARE(u->GetNetworkManager(), Updater::Instance()->GetNetworkManager());
        QVERIFY(!u->parent());
    }

    void endpointAddresses()
    {
        const QString base = "http://127.0.0.1:8000/";
        QCOMPARE(VersionCheckUrl(base, true, "1.2.3"), base + "version?current_version=1.2.3");
        QCOMPARE(VersionCheckUrl(base, false, "Unknown"), base + "version_auto?current_version=Unknown");
        QCOMPARE(DeviceResourceQueryUrl(base, "ravosk", 12),
                 base + "device_resource?device_id=ravosk&resource_version=12");
        QCOMPARE(ManualUrl("http://h/manual/", "ravosk"), QString("http://h/manual/ravosk.pdf"));
        QVERIFY(IsFollowableServerUrl(QUrl("HTTPS://h/x.zip")));
        QVERIFY(IsFollowableServerUrl(QUrl("http://h/x.zip")));
        QVERIFY(!IsFollowableServerUrl(QUrl("file:///etc/passwd")));
        QVERIFY(!IsFollowableServerUrl(QUrl("ftp://h/x.zip")));
        QVERIFY(!IsFollowableServerUrl(QUrl("x.zip")));
    }
};

QTEST_GUILESS_MAIN(TestUpdaterBasics)
#include "tst_updater_basics.moc"
