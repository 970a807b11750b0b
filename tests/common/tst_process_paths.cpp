#include "common/ProcessPaths.h"
#include "common/StoredFile.h"
#include "platform/AutoStart.h"
#include "platform/DataRoot.h"
#include "platform/PackageFolder.h"
#include "platform/SystemTools.h"
#include "support/FullDisk.h"
#include "support/SecondUser.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>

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

    // The program's own folders by the XDG rules: a relative value is invalid and ignored, and
    // without a usable $HOME the account's home stands in.
    void baseFoldersFollowXdgRules_data()
    {
        QTest::addColumn<QString>("home"); // "-": unset
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("value"); // "-": unset
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("expected"); // "~": the account's home
        const int data = int(platform::BaseFolder::Data), config = int(platform::BaseFolder::Config),
                  cache = int(platform::BaseFolder::Cache), runtime = int(platform::BaseFolder::Runtime);
        QTest::newRow("data absolute") << "/h"
                                       << "XDG_DATA_HOME"
                                       << "/d" << data << "/d";
        QTest::newRow("data relative") << "/h"
                                       << "XDG_DATA_HOME"
                                       << "data" << data << "/h/.local/share";
        QTest::newRow("data dot") << "/h"
                                  << "XDG_DATA_HOME"
                                  << "./d" << data << "/h/.local/share";
        QTest::newRow("data empty") << "/h"
                                    << "XDG_DATA_HOME"
                                    << "" << data << "/h/.local/share";
        QTest::newRow("config relative") << "/h"
                                         << "XDG_CONFIG_HOME"
                                         << "cfg" << config << "/h/.config";
        QTest::newRow("config absolute") << "/h"
                                         << "XDG_CONFIG_HOME"
                                         << "/c/" << config << "/c";
        QTest::newRow("cache relative") << "/h"
                                        << "XDG_CACHE_HOME"
                                        << "c" << cache << "/h/.cache";
        QTest::newRow("runtime relative") << "/h"
                                          << "XDG_RUNTIME_DIR"
                                          << "run" << runtime << "";
        QTest::newRow("runtime absolute") << "/h"
                                          << "XDG_RUNTIME_DIR"
                                          << "/run/u" << runtime << "/run/u";
        QTest::newRow("home unset") << "-"
                                    << "XDG_DATA_HOME"
                                    << "-" << data << "~/.local/share";
        QTest::newRow("home empty") << ""
                                    << "XDG_CONFIG_HOME"
                                    << "-" << config << "~/.config";
        QTest::newRow("home relative") << "h"
                                       << "XDG_CACHE_HOME"
                                       << "-" << cache << "~/.cache";
    }
    void baseFoldersFollowXdgRules()
    {
        QFETCH(QString, home);
        QFETCH(QString, variable);
        QFETCH(QString, value);
        QFETCH(int, which);
        QFETCH(QString, expected);
        const QByteArray name = variable.toLatin1();
        const QByteArray savedHome = qgetenv("HOME"), savedValue = qgetenv(name.constData());
        const bool hadHome = qEnvironmentVariableIsSet("HOME"), hadValue = qEnvironmentVariableIsSet(name.constData());
        const auto restore = qScopeGuard([&] {
            hadHome ? qputenv("HOME", savedHome) : qunsetenv("HOME");
            hadValue ? qputenv(name.constData(), savedValue) : qunsetenv(name.constData());
        });
        home == "-" ? qunsetenv("HOME") : qputenv("HOME", home.toUtf8());
        value == "-" ? qunsetenv(name.constData()) : qputenv(name.constData(), value.toUtf8());
        const passwd* account = ::getpwuid(::geteuid());
        QVERIFY(account && account->pw_dir);
        expected.replace("~", QDir::cleanPath(QString::fromLocal8Bit(account->pw_dir)));
        QCOMPARE(platform::UserBaseFolder(static_cast<platform::BaseFolder>(which)), expected);
        if (which == int(platform::BaseFolder::Data))
            QCOMPARE(platform::PerUserDataFolder(), expected + "/ARVELO");
        // The auto-start entry lies where the session looks for it, so the switch tells what is written.
        if (which == int(platform::BaseFolder::Config))
            QCOMPARE(platform::AutoStartDir(), expected + "/autostart");
    }

    void initInSandbox()
    {
        testenv::InitPathsInSandbox();
        QVERIFY(!g_appDataDir.isEmpty());
        QVERIFY(g_appDataDir.endsWith("/ARVELO"));
        QCOMPARE(g_dataRootDir, qEnvironmentVariable("ARVELO_DATA_ROOT"));
        QCOMPARE(g_deviceResourceDir, g_dataRootDir + "/deviceresource/");
        QVERIFY(QFileInfo(g_deviceResourceDir).isDir());
        QVERIFY(!QFileInfo(g_dataRootDir).permissions().testFlag(QFile::WriteOther));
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
        const QStringList aside = appData.entryList({QString("setting.ini") + kDamagedSuffix + "*"}, QDir::Files);
        if (!movedAside) {
            QVERIFY(warnings.isEmpty());
            QVERIFY(aside.isEmpty());
            QCOMPARE(g_settings->value("Device_list_mode").toInt(), 1);
            return;
        }
        QCOMPARE(warnings.size(), 1);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(QFileInfo(appData.filePath(aside.first())).size(), size);
        QVERIFY2(warnings.first().contains(QString("more than %1); it was kept as %2")
                                               .arg(kMaxSettingsFileSize)
                                               .arg(appData.filePath(aside.first()))),
                 qPrintable(warnings.first()));
        QVERIFY(!g_settings->contains("Device_list_mode"));
        g_settings->setValue("Device_list_mode", 0);
        g_settings->sync();
        QCOMPARE(g_settings->status(), QSettings::NoError);
        QVERIFY(QFileInfo(path).size() < 100);
        QVERIFY(TakeStartupWarnings().isEmpty()); // handed out once
    }

    // A damaged settings file never stops the start and is never lost: what cannot be read as a
    // whole is kept aside and fresh settings start; a key whose value cannot be loaded is unset
    // while the other keys stay. Nothing else the user stores is touched.
    void damagedSettingsFile_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: 50 MB
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QStringList>("keptKeys");
        QTest::addColumn<QStringList>("unsetKeys");
        const QByteArray good = "[General]\nDevice_list_mode=1\nlanguage_index=2\nMainWindowWidth=800\n";
        QByteArray garbage(4096, '\0');
        QRandomGenerator rng(62);
        for (char& c : garbage)
            c = char(rng.bounded(256));
        QTest::newRow("garbage") << garbage << "(binary data)" << QStringList{}
                                 << QStringList{"Device_list_mode", "language_index"};
        QTest::newRow("cut in a line") << good.left(good.indexOf("language_index") + 5) << "(not in the INI form)"
                                       << QStringList{} << QStringList{"Device_list_mode", "language_index"};
        QTest::newRow("not UTF-8") << QByteArray("[General]\nDevice_list_mode=1\nname=\xff\xfe\n") << "(not UTF-8 text)"
                                   << QStringList{} << QStringList{"Device_list_mode"};
        QTest::newRow("50 MB") << QByteArray() << "more than" << QStringList{} << QStringList{"Device_list_mode"};
        QTest::newRow("wrong types") << QByteArray(
            "[General]\nDevice_list_mode=1\nlanguage_index=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x5zz)\n"
            "MainWindowWidth=800\nIsAutoRun=@Variant(garbage)\n")
                                     << "Settings key language_index in"
                                     << QStringList{"Device_list_mode", "MainWindowWidth"}
                                     << QStringList{"language_index", "IsAutoRun"};
    }
    void damagedSettingsFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, warning);
        QFETCH(QStringList, keptKeys);
        QFETCH(QStringList, unsetKeys);
        testenv::InitPathsInSandbox();
        delete g_settings;
        g_settings = nullptr;
        TakeStartupWarnings();
        QDir appData(g_appDataDir);
        for (const QString& old : appData.entryList({"setting.ini*"}, QDir::Files))
            QVERIFY(appData.remove(old));
        const QString path = g_appDataDir + "/setting.ini";
        if (content.isEmpty()) {
            QFile big(path);
            QVERIFY(big.open(QIODevice::WriteOnly));
            QVERIFY(big.write("[General]\nDevice_list_mode=1\n") > 0);
            QVERIFY(big.resize(50 * 1024 * 1024));
        } else {
            QVERIFY(testenv::WriteFile(path, content));
        }
        const QByteArray before = content.isEmpty() ? QByteArray() : testenv::ReadFile(path);
        const QString neighbour = g_appDataDir + "/DeviceProperties/LedCache_probe.json";
        QVERIFY(testenv::WriteFile(neighbour, "{\"CurLedConfig\": {}}"));

        testenv::InitPathsInSandbox();
        QVERIFY(g_settings);
        const QStringList warnings = TakeStartupWarnings();
        QVERIFY2(warnings.join('\n').contains(warning), qPrintable(warnings.join('\n')));
        const QStringList aside = appData.entryList({QString("setting.ini") + kDamagedSuffix + "*"}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        if (content.isEmpty())
            QCOMPARE(QFileInfo(appData.filePath(aside.first())).size(), 50 * 1024 * 1024);
        else
            QCOMPARE(testenv::ReadFile(appData.filePath(aside.first())), before);
        QVERIFY(warnings.join('\n').contains("kept as " + appData.filePath(aside.first())));
        for (const QString& key : keptKeys)
            QVERIFY2(g_settings->value(key).isValid(), qPrintable(key));
        QCOMPARE(g_settings->value("Device_list_mode", 7).toInt(), keptKeys.isEmpty() ? 7 : 1);
        for (const QString& key : unsetKeys)
            QVERIFY2(!g_settings->contains(key), qPrintable(key));

        g_settings->setValue("language_index", 3);
        FlushSettings();
        QCOMPARE(g_settings->status(), QSettings::NoError);
        QSettings reread(path, QSettings::IniFormat);
        QCOMPARE(reread.value("language_index").toInt(), 3);
        for (const QString& key : keptKeys)
            QCOMPARE(reread.value(key), g_settings->value(key));
        QCOMPARE(testenv::ReadFile(neighbour), QByteArray("{\"CurLedConfig\": {}}"));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0600));
    }

    // The settings file as the user's own link: one that cannot be used keeps its link, what it
    // led to kept as a copy beside it and the new values written through it; one into a folder
    // others can write is not followed: the link is kept aside, the target left alone, and what
    // the user is to be told is handed out once.
    void linkedSettingsFile_data()
    {
        QTest::addColumn<int>("targetMode");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("own link, not in the INI form") << 0700 << QByteArray("[General]\nDevice_list_mode=1\nlangu");
        QTest::newRow("own link into a 1777 folder") << 01777 << QByteArray("[General]\nDevice_list_mode=1\n");
    }
    void linkedSettingsFile()
    {
        QFETCH(int, targetMode);
        QFETCH(QByteArray, content);
        if (const QString why = seconduser::Unavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        const uid_t me = seconduser::FreeId();
        const bool followed = targetMode == 0700;
        QTemporaryDir base;
        const QString home = base.filePath("home");
        const QString dots = base.filePath("dots");
        QVERIFY(QDir().mkpath(home) && QDir().mkpath(dots));
        for (const QString& folder : {base.path(), home, dots}) {
            QCOMPARE(::chown(QFile::encodeName(folder).constData(), me, me), 0);
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
        }
        QCOMPARE(::chmod(QFile::encodeName(dots).constData(), static_cast<mode_t>(targetMode)), 0);
        const QString path = home + "/setting.ini";
        const QString target = dots + "/setting.ini";
        seconduser::ActingAs user(me);
        QVERIFY(testenv::WriteFile(target, content));
        QVERIFY(QFile::link(target, path));
        TakeRefusedSettingsLink();

        QStringList warnings;
        std::unique_ptr<StoredSettings> settings(OpenSettingsFile(path, warnings));
        QVERIFY(settings);
        QVERIFY(!settings->contains("Device_list_mode"));
        const QStringList aside = QDir(home).entryList({QString("setting.ini") + kDamagedSuffix + "*"},
                                                       QDir::AllEntries | QDir::System);
        QCOMPARE(aside.size(), 1);
        const QString kept = home + "/" + aside.first();
        QVERIFY2(warnings.join('\n').contains(kept), qPrintable(warnings.join('\n')));
        const RefusedSettingsLink refused = TakeRefusedSettingsLink();
        QCOMPARE(TakeRefusedSettingsLink().path, QString()); // handed out once
        if (followed) {
            QCOMPARE(refused.path, QString());
            QVERIFY(QFileInfo(path).isSymLink());
            QVERIFY(!QFileInfo(kept).isSymLink());
            QCOMPARE(testenv::ReadFile(kept), content);
        } else {
            QCOMPARE(refused.path, path);
            QVERIFY2(refused.why.contains("other users can write in " + dots), qPrintable(refused.why));
            QCOMPARE(refused.keptAs, kept);
            QCOMPARE(QFileInfo(kept).symLinkTarget(), target);
        }

        settings->setValue("language_index", 3);
        QString why;
        QVERIFY2(settings->Save(&why), qPrintable(why));
        QCOMPARE(QFileInfo(path).isSymLink(), followed);
        QSettings reread(path, QSettings::IniFormat);
        QCOMPARE(reread.value("language_index").toInt(), 3);
        if (!followed)
            QCOMPARE(testenv::ReadFile(target), content);
    }

    // The settings file as the user's link that is not written through. Another user's link on
    // its way, in a 1777 folder and repointed from one of the user's folders to another, picks no
    // file of his: the link is refused and kept aside, and the user is told why. A link to what
    // cannot be copied aside whole (a FIFO, a folder, more than 64 MiB) stays with its target, and
    // this run's settings are not written through it.
    void settingsLinkNotWrittenThrough_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::newRow("another user's link on the way, repointed") << "repointed";
        QTest::newRow("own link to a FIFO") << "fifo";
        QTest::newRow("own link to a folder") << "folder";
        QTest::newRow("own link to a file over 64 MiB") << "large";
    }
    void settingsLinkNotWrittenThrough()
    {
        QFETCH(QString, layout);
        if (const QString why = seconduser::Unavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        const uid_t me = seconduser::FreeId();
        const uid_t other = seconduser::FreeId(me);
        QVERIFY(me != 0 && other != 0);
        QTemporaryDir base;
        const QString home = base.filePath("home");
        const QString pub = base.filePath("pub");
        const QString cfgA = base.filePath("cfgA");
        const QString cfgB = base.filePath("cfgB");
        QVERIFY(QDir().mkpath(pub) && ::chmod(QFile::encodeName(pub).constData(), 01777) == 0);
        QCOMPARE(::chown(QFile::encodeName(base.path()).constData(), me, me), 0);
        QCOMPARE(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
        const QString path = home + "/setting.ini";
        const QString alink = pub + "/alink";
        QString target = cfgB + "/setting.ini";
        {
            seconduser::ActingAs user(me);
            for (const QString& folder : {home, cfgA, cfgB})
                QVERIFY(QDir().mkpath(folder) && ::chmod(QFile::encodeName(folder).constData(), 0700) == 0);
            QVERIFY(testenv::WriteFile(cfgA + "/setting.ini", "[General]\nlanguage_index=2\n"));
            if (layout == "repointed") {
                QVERIFY(testenv::WriteFile(target, QByteArray(3000000, 'x'))); // no settings file
                QVERIFY(QFile::link(alink + "/setting.ini", path));
            } else {
                if (layout == "fifo")
                    QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
                else if (layout == "folder")
                    QVERIFY(QDir().mkdir(target));
                else
                    QVERIFY(testenv::WriteFile(target, "x") && QFile(target).resize(65 * 1024 * 1024));
                QVERIFY(QFile::link(target, path));
            }
        }
        if (layout == "repointed") {
            for (const QString& to : {cfgA, cfgB}) {
                const seconduser::Result r = seconduser::Run(other, "ln -sfn \"$1\" \"$2\"", {to, alink});
                QVERIFY2(r.ran && r.exitCode == 0, qPrintable(r.output));
            }
        }
        const QFileInfo before(target);
        TakeRefusedSettingsLink();

        seconduser::ActingAs user(me);
        QStringList warnings;
        std::unique_ptr<StoredSettings> settings(OpenSettingsFile(path, warnings));
        QVERIFY(settings);
        const QStringList aside = QDir(home).entryList({QString("setting.ini") + kDamagedSuffix + "*"},
                                                       QDir::AllEntries | QDir::System);
        const RefusedSettingsLink refused = TakeRefusedSettingsLink();
        settings->setValue("language_index", 3);
        QString why;
        const bool saved = settings->Save(&why);
        // Nothing of the user's the link led to, or could be led to, was touched.
        QCOMPARE(testenv::ReadFile(cfgA + "/setting.ini"), QByteArray("[General]\nlanguage_index=2\n"));
        const QFileInfo after(target);
        QCOMPARE(after.exists(), before.exists());
        QCOMPARE(after.size(), before.size());
        QCOMPARE(after.isDir(), before.isDir());
        QCOMPARE(QDir(cfgB).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{"setting.ini"});
        if (layout == "repointed") {
            QCOMPARE(refused.path, path);
            QVERIFY2(refused.why.contains(alink + " on the way is a link of another user"), qPrintable(refused.why));
            QCOMPARE(aside.size(), 1);
            QCOMPARE(refused.keptAs, home + "/" + aside.first());
            QCOMPARE(QFileInfo(refused.keptAs).symLinkTarget(), alink + "/setting.ini");
            QVERIFY2(saved, qPrintable(why));
            QVERIFY(!QFileInfo(path).isSymLink());
            QCOMPARE(QSettings(path, QSettings::IniFormat).value("language_index").toInt(), 3);
        } else {
            // Told at start: the link stays with its target, and this run's settings are not saved.
            QCOMPARE(refused.path, path);
            QCOMPARE(refused.target, target);
            QCOMPARE(refused.keptAs, QString());
            QCOMPARE(aside, QStringList());
            QCOMPARE(QFileInfo(path).symLinkTarget(), target);
            QVERIFY(!saved);
            QVERIFY2(why.contains("could not be moved aside"), qPrintable(why));
            QVERIFY2(warnings.join('\n').contains("the link and what it leads to are left as they are"),
                     qPrintable(warnings.join('\n')));
        }
    }

    // A write that comes out short (a full disk, a file size limit) leaves the settings file as it
    // was, whichever way the write came: a flush, Qt's own deferred write, the object's end. The
    // values of this run stay and are written once there is room again.
    void shortWriteKeepsTheSettings_data()
    {
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QString>("writtenBy");
        for (const char* by : {"flush", "deferred write", "destruction"}) {
            QTest::addRow("emptied as Qt reports success, %s", by) << "emptied" << by;
            QTest::addRow("cut inside a line as Qt reports success, %s", by) << "cut" << by;
            QTest::addRow("cut at a line end as Qt reports success, %s", by) << "line end" << by;
            QTest::addRow("file size limit, %s", by) << "rlimit" << by;
            QTest::addRow("full file system, %s", by) << "tmpfs" << by;
        }
    }
    void shortWriteKeepsTheSettings()
    {
        QFETCH(QString, limit);
        QFETCH(QString, writtenBy);
        testenv::InitPathsInSandbox();
        delete g_settings;
        g_settings = nullptr;
        std::unique_ptr<fulldisk::Disk> disk;
        if (limit == "tmpfs") {
            if (const QString why = fulldisk::Unavailable(); !why.isEmpty())
                QSKIP(qPrintable(why));
            disk = std::make_unique<fulldisk::Disk>(g_appDataDir);
            QVERIFY2(disk->Error().isEmpty(), qPrintable(disk->Error()));
        }
        QDir appData(g_appDataDir);
        for (const QString& old : appData.entryList({"setting.ini*", ".setting.ini*"}, QDir::Files | QDir::Hidden))
            QVERIFY(appData.remove(old));
        const QString path = g_appDataDir + "/setting.ini";
        const QByteArray old = "[General]\nDevice_list_mode=1\nMainWindowWidth=900\n";
        QVERIFY(testenv::WriteFile(path, old));
        QStringList warnings;
        g_settings = OpenSettingsFile(path, warnings);
        QVERIFY(warnings.isEmpty());
        QCOMPARE(g_settings->value("Device_list_mode").toInt(), 1);

        struct rlimit saved {};
        void (*previousHandler)(int) = SIG_DFL;
        if (disk) {
            QVERIFY(disk->Fill());
        } else if (limit == "rlimit") {
            // Beyond this size every write fails (EFBIG) instead of ending the process.
            previousHandler = std::signal(SIGXFSZ, SIG_IGN);
            QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
            struct rlimit small = saved;
            small.rlim_cur = 20;
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        } else if (limit == "line end") {
            // Every line whole, the last key's missing: only a check of every key sees it.
            SetSettingsWrittenHookForTests([](const QString& written) {
                const QByteArray bytes = testenv::ReadFile(written);
                QFile(written).resize(bytes.lastIndexOf('\n', bytes.size() - 2) + 1);
            });
        } else {
            const qint64 keep = limit == "emptied" ? 0 : 30;
            SetSettingsWrittenHookForTests([keep](const QString& written) { QFile(written).resize(keep); });
        }
        const auto lift = [&] {
            if (disk) {
                disk->Free();
            } else if (limit == "rlimit") {
                setrlimit(RLIMIT_FSIZE, &saved);
                std::signal(SIGXFSZ, previousHandler);
            }
            SetSettingsWrittenHookForTests({});
        };
        g_settings->setValue("Device_list_mode", 2);
        g_settings->setValue("language_index", QString(2048, 'x'));
        bool flushed = true;
        if (writtenBy == "flush") {
            flushed = FlushSettings();
        } else if (writtenBy == "deferred write") {
            QCoreApplication::sendPostedEvents(g_settings, QEvent::UpdateRequest);
        } else {
            delete g_settings;
            g_settings = nullptr;
        }
        const QByteArray after = testenv::ReadFile(path);
        QStringList left = appData.entryList(QDir::Files | QDir::Hidden);
        left.removeAll("zz-filler");
        lift();
        QVERIFY(writtenBy != "flush" || !flushed);
        QCOMPARE(after, old);
        QCOMPARE(left, QStringList{"setting.ini"});
        if (!g_settings)
            return;
        // Still this run's values, and written once the disk takes them.
        QCOMPARE(g_settings->value("Device_list_mode").toInt(), 2);
        QVERIFY(FlushSettings());
        const QString copy = g_appDataDir + "/reread.ini";
        QVERIFY(QFile::copy(path, copy));
        {
            QSettings reread(copy, QSettings::IniFormat);
            QCOMPARE(reread.value("Device_list_mode").toInt(), 2);
            QCOMPARE(reread.value("MainWindowWidth").toInt(), 900);
            QCOMPARE(reread.value("language_index").toString().size(), 2048);
        }
        QFile::remove(copy);
        delete g_settings;
        g_settings = nullptr;
    }

    // What the user keeps here is the user's alone, whatever the umask, and whatever an earlier
    // run left: folders 0700, files 0600, a runnable file of a package 0700.
    void privateModes()
    {
        testenv::InitPathsInSandbox();
        const QString folder = g_appDataDir + "/Configurations";
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QDir().mkpath(g_appDataDir + "/deviceresource/devA/driver"));
        // What the case makes goes with it: other cases look at the folder's entries.
        const auto made = qScopeGuard([folder] {
            QFile::remove(folder + "/config.db");
            QFile::remove(g_appDataDir + "/lastresourcedownload.json");
            QDir(g_appDataDir + "/deviceresource").removeRecursively();
        });
        for (const QString& f : {folder + "/config.db", g_appDataDir + "/lastresourcedownload.json",
                                 g_appDataDir + "/deviceresource/devA/driver/setup.bin"}) {
            QFile file(f);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        for (const QString& d : {g_appDataDir, folder, g_appDataDir + "/deviceresource"})
            QVERIFY(::chmod(QFile::encodeName(d).constData(), 0755) == 0);
        QVERIFY(::chmod(QFile::encodeName(folder + "/config.db").constData(), 0644) == 0);
        QVERIFY(::chmod(QFile::encodeName(g_appDataDir + "/deviceresource/devA/driver/setup.bin").constData(), 0755)
                == 0);
        const mode_t old = ::umask(0);
        testenv::InitPathsInSandbox();
        ::umask(old);
        const auto modeOf = [](const QString& path) {
            struct stat st {};
            return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
        };
        QCOMPARE(modeOf(folder), 0700);
        QCOMPARE(modeOf(g_appDataDir + "/deviceresource"), 0700);
        QCOMPARE(modeOf(folder + "/config.db"), 0600);
        QCOMPARE(modeOf(g_appDataDir + "/lastresourcedownload.json"), 0600);
        QCOMPARE(modeOf(g_appDataDir + "/deviceresource/devA/driver/setup.bin"), 0700);
        QDir(g_appDataDir + "/deviceresource").removeRecursively();
        g_settings->setValue("Device_list_mode", 1);
        FlushSettings();
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(g_appDataDir).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0700));
        QCOMPARE(::stat(QFile::encodeName(g_appDataDir + "/setting.ini").constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0600));
    }

    // A machine-wide data root as another local user meets it: an old root every user could
    // write is taken back to its owner and, where the program's group exists, to that group.
    void sharedRootIsNeverWorldWritable_data()
    {
        QTest::addColumn<bool>("withGroup");
        QTest::newRow("no program group: owner only") << false;
        QTest::newRow("shared through the group") << true;
    }
    void sharedRootIsNeverWorldWritable()
    {
        QFETCH(bool, withGroup);
        const QString unavailable = seconduser::Unavailable();
        if (!unavailable.isEmpty())
            QSKIP(qPrintable(unavailable));
        const struct group* users = ::getgrnam("users");
        if (withGroup && !users)
            QSKIP("the machine has no group \"users\" to stand in for the program's group");
        const gid_t groupId = users ? users->gr_gid : 0;
        platform::SetSharedGroupForTests(withGroup ? "users" : "arvelo-no-such-group");

        QTemporaryDir base(QStringLiteral("/tmp/arvelo-root-XXXXXX"));
        QVERIFY(base.isValid());
        QVERIFY(::chmod(QFile::encodeName(base.path()).constData(), 0755) == 0);
        const QString root = base.path() + "/ARVELO";
        const QString package = root + "/deviceresource/devA";
        const QString inf = package + "/driver/a.inf";
        const QString program = package + "/driver/setup.bin";
        QVERIFY(QDir().mkpath(package + "/driver"));
        for (const QString& f : {inf, program}) {
            QFile file(f);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("package");
        }
        // As an older version left it: everything writable by everyone.
        for (const QString& d : {root, root + "/deviceresource", package, package + "/driver"})
            QVERIFY(::chmod(QFile::encodeName(d).constData(), 0777) == 0);
        QVERIFY(::chmod(QFile::encodeName(inf).constData(), 0666) == 0);
        QVERIFY(::chmod(QFile::encodeName(program).constData(), 0777) == 0);

        platform::GrantUsersFullAccess(root);
        platform::SetSharedGroupForTests(QString());

        const auto modeOf = [](const QString& path) {
            struct stat st {};
            return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
        };
        for (const QString& d : {root, root + "/deviceresource", package, package + "/driver"})
            QCOMPARE(modeOf(d), withGroup ? 03775 : 0755);
        QCOMPARE(modeOf(inf), withGroup ? 0664 : 0644);
        QCOMPARE(modeOf(program), withGroup ? 0775 : 0755);
        if (withGroup)
            QCOMPARE(QFileInfo(inf).groupId(), groupId);
        QVERIFY(!platform::IsWritableByAnyUser(root));

        // A package put in place later has the same modes at once, not only after a restart.
        QTemporaryDir unpacked;
        QVERIFY(QDir().mkpath(unpacked.path() + "/driver"));
        QVERIFY(QFile::copy(inf, unpacked.path() + "/driver/b.inf"));
        QVERIFY(QFile::copy(program, unpacked.path() + "/driver/setup.bin"));
        QCOMPARE(platform::ReplaceFolderWithCopy(unpacked.path(), root + "/deviceresource", "devB"), QString());
        const QString placed = root + "/deviceresource/devB";
        for (const QString& d : {placed, placed + "/driver"})
            QCOMPARE(modeOf(d), withGroup ? 03775 : 0755);
        QCOMPARE(modeOf(placed + "/driver/b.inf"), withGroup ? 0664 : 0644);
        QCOMPARE(modeOf(placed + "/driver/setup.bin"), withGroup ? 0775 : 0755);
        if (withGroup)
            QCOMPARE(QFileInfo(placed + "/driver/b.inf").groupId(), groupId);

        const QString script = "printf evil > \"$1\" 2>/dev/null && echo changed;"
                               "touch \"$2/planted\" 2>/dev/null && echo planted; true";
        const uid_t other = seconduser::FreeId();
        QVERIFY(other != 0);
        const seconduser::Result outsider = seconduser::Run(other, script, {inf, package + "/driver"});
        QVERIFY2(outsider.ran, qPrintable(outsider.output));
        QVERIFY2(!outsider.output.contains("changed") && !outsider.output.contains("planted"),
                 qPrintable(outsider.output));
        if (withGroup) {
            // A member of the group shares the root; what it adds keeps the group. It can neither
            // rename nor remove what another member put there.
            const seconduser::Result member
                = seconduser::Run(other,
                                  script
                                      + ";mv \"$3\" \"$3.x\" 2>/dev/null && echo renamed;"
                                        "rm -f \"$3\" 2>/dev/null; [ -e \"$3\" ] || echo removed; true",
                                  {inf, package + "/driver", program}, {groupId});
            QVERIFY2(member.output.contains("changed") && member.output.contains("planted"), qPrintable(member.output));
            QVERIFY2(!member.output.contains("renamed") && !member.output.contains("removed"),
                     qPrintable(member.output));
            QCOMPARE(QFileInfo(package + "/driver/planted").groupId(), groupId);
        }
    }

    // A folder of the root swapped for a link while the sharing walk runs, and links placed at
    // every level beforehand: what they point at keeps its owner's modes.
    void sharingWalkNeverLeavesTheRoot()
    {
        QTemporaryDir base;
        QVERIFY(base.isValid());
        platform::SetSharedGroupForTests("arvelo-no-such-group");
        const QString root = base.path() + "/ARVELO";
        const QString victim = base.path() + "/home";
        QVERIFY(QDir().mkpath(root + "/deviceresource/devA/driver"));
        QVERIFY(QDir().mkpath(victim + "/.ssh"));
        QFile key(victim + "/.ssh/id_ed25519");
        QVERIFY(key.open(QIODevice::WriteOnly));
        key.close();
        const auto modeOf = [](const QString& path) {
            struct stat st {};
            return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
        };
        for (const QString& d : {victim, victim + "/.ssh"})
            QVERIFY(::chmod(QFile::encodeName(d).constData(), 0700) == 0);
        QVERIFY(::chmod(QFile::encodeName(key.fileName()).constData(), 0600) == 0);
        for (const QString& d : {root, root + "/deviceresource"})
            QVERIFY(::chmod(QFile::encodeName(d).constData(), 0700) == 0);
        for (const QString& level : {root, root + "/deviceresource", root + "/deviceresource/devA/driver"})
            QVERIFY(QFile::link(victim, level + "/linked"));
        QVERIFY(QFile::link(key.fileName(), root + "/deviceresource/key"));
        // A hard link to the victim's file (a member can make one where the kernel allows it):
        // the walk never changes a file that has another name.
        QVERIFY(::link(QFile::encodeName(key.fileName()).constData(),
                       QFile::encodeName(root + "/deviceresource/devA/driver/hard").constData())
                == 0);
        struct stat keyBefore {};
        QCOMPARE(::lstat(QFile::encodeName(key.fileName()).constData(), &keyBefore), 0);

        const QString swapped = root + "/deviceresource/devA";
        bool swappedNow = false;
        platform::SetSharingWalkHookForTests([&](const QString& path) {
            if (path != swapped)
                return;
            swappedNow = QFile::rename(swapped, root + "/moved") && QFile::link(victim, swapped);
        });
        platform::GrantUsersFullAccess(root);
        platform::SetSharingWalkHookForTests({});
        platform::SetSharedGroupForTests(QString());

        QVERIFY(swappedNow);
        QCOMPARE(modeOf(victim), 0700);
        QCOMPARE(modeOf(victim + "/.ssh"), 0700);
        QCOMPARE(modeOf(key.fileName()), 0600);
        struct stat keyAfter {};
        QCOMPARE(::lstat(QFile::encodeName(key.fileName()).constData(), &keyAfter), 0);
        QCOMPARE(keyAfter.st_gid, keyBefore.st_gid);
        QCOMPARE(modeOf(root), 0755); // the root itself is still shared
        QCOMPARE(modeOf(root + "/deviceresource"), 0755);
    }

    // A member fills the shared package folder with names and a folder of his own with more: the
    // sharing walk at start reads a bounded part of the folder, says so, and never enters his.
    void sharingWalkIsBoundedAndSkipsOtherUsers()
    {
        const QString unavailable = seconduser::Unavailable();
        if (!unavailable.isEmpty())
            QSKIP(qPrintable(unavailable));
        const uid_t member = seconduser::FreeId();
        QVERIFY(member != 0);
        QTemporaryDir base(QStringLiteral("/tmp/arvelo-walk-XXXXXX"));
        QVERIFY(base.isValid());
        QVERIFY(::chmod(QFile::encodeName(base.path()).constData(), 0755) == 0);
        const QString root = base.path() + "/ARVELO";
        const QString shared = root + "/deviceresource";
        QVERIFY(QDir().mkpath(shared + "/devA"));
        for (const QString& d : {root, shared}) {
            QVERIFY(::chown(QFile::encodeName(d).constData(), 0, member) == 0);
            QVERIFY(::chmod(QFile::encodeName(d).constData(), 03775) == 0);
        }
        const int names = 6000; // more than the walk reads of one folder
        const seconduser::Result flooded
            = seconduser::Run(member,
                              "cd \"$1\" && seq 1 $2 | sed 's/^/.vintrel.new-/' | xargs touch && mkdir his && cd his "
                              "&& seq 1 500 | xargs touch",
                              {shared, QString::number(names)}, {member});
        QVERIFY2(flooded.ran && flooded.exitCode == 0, qPrintable(flooded.output));

        qsizetype inShared = 0, inHis = 0;
        platform::SetSharingWalkHookForTests([&](const QString& path) {
            if (path.startsWith(shared + "/his/"))
                ++inHis;
            else if (path.startsWith(shared + "/") && !path.mid(shared.size() + 1).contains('/'))
                ++inShared;
        });
        platform::SetSharedGroupForTests("arvelo-no-such-group");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("deviceresource holds more than \\d+ entries"));
        platform::GrantUsersFullAccess(root);
        platform::SetSharingWalkHookForTests({});
        platform::SetSharedGroupForTests(QString());
        QCOMPARE(inHis, 0);
        QVERIFY2(inShared > 0 && inShared <= 4096, qPrintable(QString::number(inShared)));
        QCOMPARE(QFileInfo(shared + "/his/1").ownerId(), member);
    }

    // A root process started for a user (pkexec) takes the data root that user's program takes:
    // the machine root only when the user can write it, the user's own folder otherwise; it
    // never makes a machine root for the user.
    void dataRootOfTheInvokingUser_data()
    {
        QTest::addColumn<QString>("machine"); // "none", "group", "member", "everyone"
        QTest::addColumn<bool>("usesMachine");
        QTest::newRow("no machine root") << "none" << false;
        QTest::newRow("shared with a group the user is not in") << "group" << false;
        QTest::newRow("shared with the user's group") << "member" << true;
        QTest::newRow("writable by every user, of another owner") << "everyone" << false;
    }
    void dataRootOfTheInvokingUser()
    {
        QFETCH(QString, machine);
        QFETCH(bool, usesMachine);
        const QString unavailable = seconduser::Unavailable();
        if (!unavailable.isEmpty())
            QSKIP(qPrintable(unavailable));
        const uid_t other = seconduser::FreeId();
        QVERIFY(other != 0);
        QTemporaryDir base(QStringLiteral("/tmp/arvelo-machine-XXXXXX"));
        QVERIFY(base.isValid());
        QVERIFY(::chmod(QFile::encodeName(base.path()).constData(), 0755) == 0);
        const QString root = base.path() + "/ARVELO";
        if (machine != "none") {
            QVERIFY(QDir().mkpath(root));
            const gid_t group = machine == "member" ? other : 0;
            QVERIFY(::chown(QFile::encodeName(root).constData(), 0, group) == 0);
            QVERIFY(::chmod(QFile::encodeName(root).constData(), machine == "everyone" ? 0777 : 02775) == 0);
        }
        platform::SetMachineDataRootForTests(root);
        platform::SetInvokingUserForTests(platform::InvokingUser{other, other, {other}, base.path()});
        const QByteArray saved = qgetenv("ARVELO_DATA_ROOT");
        qunsetenv("ARVELO_DATA_ROOT");
        const QString chosen = platform::DefaultDataRoot();
        qputenv("ARVELO_DATA_ROOT", saved);
        platform::SetInvokingUserForTests(std::nullopt);
        platform::SetMachineDataRootForTests(QString());

        QCOMPARE(chosen, usesMachine ? root : platform::PerUserDataFolder());
        if (machine == "none")
            QVERIFY(!QFileInfo::exists(root));
        QCOMPARE(::geteuid(), uid_t(0)); // the rights are back
    }
};

QTEST_GUILESS_MAIN(TestProcessPaths)
#include "tst_process_paths.moc"
