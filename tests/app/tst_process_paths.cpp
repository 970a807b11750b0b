#include "app/ProcessPaths.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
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

    // A settings file above the bound is moved aside (kept, not read) and a fresh one started; one
    // at the bound is read as it is.
    void oversizedSettingsFile_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("movedAside");
        QTest::newRow("at the bound") << kMaxSettingsFileSize << false;
        QTest::newRow("one byte over") << kMaxSettingsFileSize + 1 << true;
    }
    void oversizedSettingsFile()
    {
        QFETCH(qint64, size);
        QFETCH(bool, movedAside);
        testenv::InitPathsInSandbox();
        const QString path = g_appDataDir + "/setting.ini";
        delete g_settings;
        g_settings = nullptr;
        QDir appData(g_appDataDir);
        for (const QString& old : appData.entryList({"setting.ini*"}, QDir::Files))
            QVERIFY(appData.remove(old));
        QByteArray content = "[General]\nDevice_list_mode=1\n";
        content += "padding=" + QByteArray(size - content.size() - 9, 'p') + "\n";
        QCOMPARE(content.size(), size);
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(content), size);
        }
        QVERIFY(TakeStartupWarnings().isEmpty());

        testenv::InitPathsInSandbox();
        const QStringList warnings = TakeStartupWarnings();
        const QStringList aside = appData.entryList({"setting.ini.*.too-large"}, QDir::Files);
        if (!movedAside) {
            QVERIFY(warnings.isEmpty());
            QVERIFY(aside.isEmpty());
            QCOMPARE(g_settings->value("Device_list_mode").toInt(), 1);
            return;
        }
        QCOMPARE(warnings.size(), 1);
        QVERIFY(warnings.first().contains("moved aside"));
        QCOMPARE(aside.size(), 1);
        QCOMPARE(QFileInfo(appData.filePath(aside.first())).size(), size);
        QVERIFY(warnings.first().endsWith(appData.filePath(aside.first()) + ", starting with fresh settings"));
        QVERIFY(!g_settings->contains("Device_list_mode"));
        g_settings->setValue("Device_list_mode", 0);
        g_settings->sync();
        QCOMPARE(g_settings->status(), QSettings::NoError);
        QVERIFY(QFileInfo(path).size() < 100);
        QVERIFY(TakeStartupWarnings().isEmpty()); // handed out once
    }
};

QTEST_GUILESS_MAIN(TestProcessPaths)
#include "tst_process_paths.moc"
