#include "app/ProcessPaths.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <QTest>

class TestProcessPaths : public QObject {
    Q_OBJECT
private slots:
    void dataRootRule_data()
    {
        QTest::addColumn<QStringList>("locations");
        QTest::addColumn<QString>("root");
        const QString def = "/default/ARVELO";
        QTest::newRow("none") << QStringList{} << def;
        QTest::newRow("one entry") << QStringList{"C:/ProgramData/ARVELO"} << def;
        QTest::newRow("second lacks it") << QStringList{"/home/u/.config/ARVELO", "/etc/xdg/ARVELO"} << def;
        QTest::newRow("case matters") << QStringList{"a", "C:/programdata/ARVELO"} << def;
        QTest::newRow("second has it") << QStringList{"C:/Users/u/AppData/Local/ARVELO", "C:/ProgramData/ARVELO", "x"}
                                       << "C:/ProgramData/ARVELO";
    }
    void dataRootRule()
    {
        QFETCH(QStringList, locations);
        QFETCH(QString, root);
        QCOMPARE(ChooseDataRoot("/default/ARVELO", locations), root);
    }

    void initInSandbox()
    {
        testenv::InitPathsInSandbox();
        QVERIFY(!g_appDataDir.isEmpty());
        QVERIFY(g_appDataDir.endsWith("/ARVELO"));
        QCOMPARE(g_dataRootDir, qEnvironmentVariable("ARVELO_DATA_ROOT"));
        QCOMPARE(g_deviceResourceDir, g_dataRootDir + "/deviceresource/");
        QVERIFY(QFileInfo(g_deviceResourceDir).isDir());
        QVERIFY(QFileInfo(g_dataRootDir).permissions().testFlag(QFile::WriteOther));
        QVERIFY(g_settings);
        QCOMPARE(g_settings->fileName(), g_appDataDir + "/setting.ini");
        QCOMPARE(g_settings->format(), QSettings::IniFormat);
        g_settings->setValue("Device_list_mode", 1);
        g_settings->sync();
        QVERIFY(QFileInfo::exists(g_appDataDir + "/setting.ini"));
        QCOMPARE(g_appName, QString("ARVELO"));
        QVERIFY(!IsDebugMode());
    }
};

QTEST_GUILESS_MAIN(TestProcessPaths)
#include "tst_process_paths.moc"
