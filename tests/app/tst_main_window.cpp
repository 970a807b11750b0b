// The main window's rules (geometry, frame, tray, exit, platform hand-offs), the start options,
// the shutdown order, the language loader and the catalogues.
#include "DeviceConnecter/DeviceChangeMonitor.h"
#include "FirmwareUpgrade/UpgradeCenter.h"
#include "JMSDK/JMHidMessage.h"
#include "app/ARVELOConnect.h"
#include "app/DevListView.h"
#include "app/DeviceCardLinks.h"
#include "app/ProgramLifecycle.h"
#include "app/SettingView.h"
#include "app/TabBarMain.h"
#include "app/UpdateCheckSchedule.h"
#include "audio/AudioDriver.h"
#include "audio/AudioDriver_ThxExit.h"
#include "common/Logging.h"
#include "common/ProcessPaths.h"
#include "common/StoredSettings.h"
#include "common/SystemHelpers.h"
#include "common/UnsavedUserData.h"
#include "device/ConstantTables.h"
#include "pages/macro/PropertyMacroMgr.h"
#include "platform/InMemoryAudioBackend.h"
#include "platform/OwnFolders.h"
#include "platform/PrivateFolder.h"
#include "platform/SessionEvents.h"
#include "platform/SingleInstance.h"
#include "shell/Updater.h"
#include "widgets/ACMessageBox.h"
#include "widgets/BoxQueue.h"
#include "widgets/ModalAnswerHook.h"

#include "HomeFixture.h"
#include "support/FullDisk.h"
#include "support/LogCapture.h"
#include "support/MissingTextRecorder.h"
#include "support/OnOpenBox.h"
#include "support/ScriptedNotifier.h"
#include "support/SecondUser.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QXmlStreamReader>
#include <functional>

#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace hometest;
using platform::AudioEndpointBackend;
using platform::InMemoryAudioBackend;

namespace {
// A column of the current data row, inside an expression.
template <class T>
T F(const char* column)
{
    return *static_cast<T*>(QTest::qData(column, qMetaTypeId<T>()));
}

// Every (context, source) pair of a catalogue source with a non-empty translation.
QSet<QString> CatalogueEntries(const QString& path)
{
    QSet<QString> entries;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return entries;
    QXmlStreamReader xml(&f);
    QString context, source;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("source"))
            source = xml.readElementText();
        else if (xml.name() == QLatin1String("translation") && !xml.readElementText().isEmpty())
            entries.insert(context + QLatin1Char('|') + source);
    }
    return entries;
}

// Every label text under a widget, to see a view set its texts again.
QString CardTexts(QWidget* root)
{
    QStringList texts;
    for (QLabel* l : root->findChildren<QLabel*>())
        texts << l->text();
    return texts.join('|');
}

// The environment of the real program started by a case: a home of its own with a private
// runtime folder, no simulation, Qt offscreen; leaks at the program's end are the sanitizer
// suites' concern, these cases look at its files.
QProcessEnvironment ProgramEnvironment(const QTemporaryDir& home, const QString& runtime)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("ARVELO_SIMULATE");
    env.insert("HOME", home.path());
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("XDG_CONFIG_HOME", home.filePath(".config"));
    env.insert("XDG_DATA_HOME", home.filePath(".local/share"));
    env.insert("XDG_CACHE_HOME", home.filePath(".cache"));
    env.insert("ARVELO_DATA_ROOT", home.filePath("root"));
    env.insert("ARVELO_PROGRAM_DATA", home.filePath("programdata"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":detect_leaks=0");
    return env;
}

// The real program of a case: started with `env` (a modifier runs in the child before it), its
// output gathered, killed at the case's end should it still run.
class RealProgram {
public:
    RealProgram() { m_process.setProcessChannelMode(QProcess::MergedChannels); }
    ~RealProgram()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
    bool Start(const QProcessEnvironment& env, const std::function<void()>& modifier = {})
    {
        const QString program = qEnvironmentVariable("ARVELO_PROGRAM_DIR") + "/ARVELO";
        if (!QFileInfo::exists(program))
            return false;
        m_process.setProcessEnvironment(env);
        if (modifier)
            m_process.setChildProcessModifier(modifier);
        QObject::connect(&m_process, &QProcess::readyRead, &m_process, [this] { m_output += m_process.readAll(); });
        m_process.start(program, {});
        return m_process.waitForStarted(10000);
    }
    // Whether it reached its event loop and still runs.
    bool Started()
    {
        return QTest::qWaitFor([this] { return m_output.contains("ARVELO started") || !Running(); }, 60000)
               && Running();
    }
    void Signal(int signal) const { ::kill(static_cast<pid_t>(m_process.processId()), signal); }
    // Whether it ended within `ms`, by its own exit with code 0.
    bool EndedWell(int ms)
    {
        static_cast<void>(QTest::qWaitFor([this] { return !Running(); }, ms));
        m_output += m_process.readAll();
        return !Running() && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }
    bool Running() const { return m_process.state() != QProcess::NotRunning; }
    const QByteArray& Output() const { return m_output; }
    const char* Tail() const
    {
        m_tail = m_output.right(3000);
        return m_tail.constData();
    }

private:
    QProcess m_process;
    QByteArray m_output;
    mutable QByteArray m_tail;
};

// A runtime folder in `home` that is the user's alone, as the session's is.
QString PrivateRuntime(const QTemporaryDir& home)
{
    const QString runtime = home.filePath("run");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return runtime;
}
} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
    Registry registry;
    InMemoryAudioBackend audio;

    ARVELOConnect* MakeWindow(bool hidden = true)
    {
        auto* w = new ARVELOConnect(nullptr, hidden);
        g_mainWindow = w;
        return w;
    }

private slots:
    void initTestCase()
    {
        AudioEndpointBackend::SetInstanceForTests(&audio);
        UpdateCheckSchedule::SetCheckIntervalsMs(3600000, 3600000);
        // The tray rules below are those of a desktop with a tray; the tray-less ones set theirs.
        ARVELOConnect::TrayAvailableCheck() = [] { return true; };
        QVERIFY(registry.Init());
    }
    // Every case starts with no device plugged: it plugs what it needs.
    void init() { QVERIFY(registry.UnplugAll()); }

    void startOptions_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("debug");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("none") << QStringList{} << false << false;
        QTest::newRow("-debug") << QStringList{"-debug"} << true << false;
        QTest::newRow("-startup") << QStringList{"-startup"} << false << true;
        QTest::newRow("both") << QStringList{"-debug", "-startup"} << false << false;
        QTest::newRow("-DEBUG") << QStringList{"-DEBUG"} << false << false;
        QTest::newRow("/restart") << QStringList{"/restart"} << false << false;
    }
    void startOptions()
    {
        QFETCH(QStringList, args);
        QList<QByteArray> bytes{"ARVELO"};
        for (const QString& a : args)
            bytes << a.toUtf8();
        std::vector<const char*> argv;
        for (const QByteArray& b : bytes)
            argv.push_back(b.constData());
        const StartOptions o = ParseStartOptions(static_cast<int>(argv.size()), argv.data());
        QCOMPARE(o.debug, F<bool>("debug"));
        QCOMPARE(o.startHidden, F<bool>("hidden"));
    }

    // The settings file names the manual and shop addresses; without them the built-in ones hold.
    void programSettingsNameTheAddresses()
    {
        const QString manual = g_manualBaseUrl;
        const QUrl shop = g_shopUrl;
        g_settings->setValue("ManualBaseUrl", "http://127.0.0.1:9/manual/");
        g_settings->setValue("ShopUrl", "http://127.0.0.1:9/shop");
        LoadProgramSettings();
        QCOMPARE(g_manualBaseUrl, QString("http://127.0.0.1:9/manual/"));
        QCOMPARE(g_shopUrl, QUrl("http://127.0.0.1:9/shop"));
        g_settings->remove("ManualBaseUrl");
        g_settings->remove("ShopUrl");
        LoadProgramSettings();
        QVERIFY(g_manualBaseUrl.startsWith("https://") && g_manualBaseUrl.endsWith("/manual/"));
        QVERIFY(g_shopUrl.scheme() == "https");
        g_manualBaseUrl = manual;
        g_shopUrl = shop;
    }

    // A log that cannot be written is told at start, with the reason; a written one is not.
    void unwritableLogToldAtStart()
    {
        const QString saved = g_logDir;
        QTemporaryDir dir;
        const QString notAFolder = dir.filePath("log");
        QFile file(notAFolder);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        ScriptedNotifier notifier;
        g_logDir = notAFolder;
        ConfigureLogger();
        TellLogProblem();
        const QList<UserMessage> told = notifier.Told();
        g_logDir = dir.filePath("writable");
        QVERIFY(QDir().mkpath(g_logDir));
        ConfigureLogger();
        TellLogProblem();
        const qsizetype toldInAll = notifier.Told().size();
        g_logDir = saved;
        ConfigureLogger();
        QCOMPARE(toldInAll, 1);
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.first().type, 1);
        QVERIFY2(told.first().text.contains(notAFolder + " is not a folder"), qPrintable(told.first().text));
        QVERIFY(told.first().cancelText.isEmpty());
    }

    // A settings file that cannot be saved is told once a run, with the reason, in a warning box;
    // the saves that fail after it are not told again.
    void failedSettingsSaveToldOnce()
    {
        ScriptedNotifier notifier;
        TellSettingsSaveFailures();
        // A settings object of its own: the one of this run may have been told already.
        QTemporaryDir dir;
        const QString path = dir.filePath("setting.ini");
        QStringList warnings;
        std::unique_ptr<StoredSettings> settings(OpenSettingsFile(path, warnings));
        fulldisk::FailWritesOf("setting.ini");
        settings->setValue("IsAutoRun", true);
        const bool first = settings->Save();
        settings->setValue("IsAutoRun", false);
        const bool second = settings->Save();
        fulldisk::FailWritesOf(QString());
        const QList<UserMessage> told = notifier.Told();
        const bool written = settings->Save();
        SetSettingsSaveNotice({});
        QVERIFY(!first && !second && written);
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.first().type, 1);
        QVERIFY2(told.first().text.contains(QDir::toNativeSeparators(path))
                     && told.first().text.contains(QString::fromLocal8Bit(strerror(ENOSPC))),
                 qPrintable(told.first().text));
        QCOMPARE(notifier.Told().size(), 1);
    }

    // The user's own link at the settings file that points into a folder others can write is
    // told once at start, with why and where the link was kept; one to a FIFO, with that it stays
    // with its target and the settings of this run are not saved.
    void refusedSettingsLinkToldAtStart_data()
    {
        QTest::addColumn<bool>("fifo");
        QTest::newRow("link into a 1777 folder") << false;
        QTest::newRow("own link to a FIFO") << true;
    }
    void refusedSettingsLinkToldAtStart()
    {
        QFETCH(bool, fifo);
        if (const QString why = seconduser::Unavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        const uid_t me = seconduser::FreeId();
        QTemporaryDir dir;
        const QString home = dir.filePath("home");
        const QString shared = dir.filePath("shared");
        QVERIFY(QDir().mkpath(home) && QDir().mkpath(shared));
        for (const QString& folder : {dir.path(), home, shared})
            QCOMPARE(::chown(QFile::encodeName(folder).constData(), me, me), 0);
        QCOMPARE(::chmod(QFile::encodeName(home).constData(), 0700), 0);
        QCOMPARE(::chmod(QFile::encodeName(shared).constData(), fifo ? 0700 : 01777), 0);
        const QString path = home + "/setting.ini";
        const QString targetPath = shared + "/setting.ini";
        TakeRefusedSettingsLink();
        // One box at start: a change that cannot be saved over the link is not told again.
        ScriptedNotifier notifier;
        TellSettingsSaveFailures();
        const auto noNotice = qScopeGuard([] { SetSettingsSaveNotice({}); });
        {
            seconduser::ActingAs user(me);
            if (fifo) {
                QCOMPARE(::mkfifo(QFile::encodeName(targetPath).constData(), 0600), 0);
            } else {
                QFile target(targetPath);
                QVERIFY(target.open(QIODevice::WriteOnly) && target.write("[General]\nIsAutoRun=true\n") > 0);
            }
            QVERIFY(QFile::link(targetPath, path));
            QStringList warnings;
            std::unique_ptr<StoredSettings> settings(OpenSettingsFile(path, warnings));
            settings->setValue("language_index", 1);
            QCOMPARE(settings->Save(), !fifo);
        }
        TellRefusedSettingsLink();
        TellRefusedSettingsLink();
        const QList<UserMessage> told = notifier.Told();
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.first().type, 1);
        const QStringList kept = QDir(home).entryList({"setting.ini.damaged-*"}, QDir::AllEntries | QDir::System);
        if (fifo) {
            QCOMPARE(kept, QStringList());
            QCOMPARE(QFileInfo(path).symLinkTarget(), targetPath);
            QCOMPARE(told.first().text, "Your settings file " + path + " is a link to " + targetPath
                                            + ", which cannot be used (a FIFO) and could not be kept aside. The link "
                                              "and what it leads to are left as they are: the settings of this run "
                                              "are not saved.");
            return;
        }
        QCOMPARE(kept.size(), 1);
        QVERIFY2(told.first().text.startsWith("Your settings file " + path + " is a link into a folder")
                     && told.first().text.contains("other users can write in " + shared)
                     && told.first().text.contains("kept as " + home + "/" + kept.first()),
                 qPrintable(told.first().text));
    }

    // Each of the program's own folders whose way someone else can change (here a folder every
    // user may write, not sticky) is told once at start, with which and why: the data folder with
    // that the settings of this run are not kept, any other plainly; nothing when none is refused.
    void refusedOwnFoldersToldAtStart_data()
    {
        QTest::addColumn<bool>("dataFolder");
        QTest::newRow("the data folder") << true;
        QTest::newRow("another folder of the program's") << false;
    }
    void refusedOwnFoldersToldAtStart()
    {
        QFETCH(bool, dataFolder);
        // A log that is written, whatever the cases before left: a log problem joins this box.
        QTemporaryDir logs;
        const QString savedLog = std::exchange(g_logDir, logs.path());
        ConfigureLogger();
        const auto restoreLog = qScopeGuard([&savedLog] {
            g_logDir = savedLog;
            ConfigureLogger();
        });
        ScriptedNotifier notifier;
        platform::TakeRefusedFolders();
        TellRefusedOwnFolders();
        QCOMPARE(notifier.Told().size(), 0);

        QTemporaryDir dir;
        const QString open = dir.filePath("open");
        QVERIFY(QDir().mkpath(open) && ::chmod(QFile::encodeName(open).constData(), 0777) == 0);
        const QString folder = open + "/ARVELO";
        const QString savedData = g_appDataDir;
        if (dataFolder)
            g_appDataDir = folder;
        const QString why = platform::KeepOwnFolder(folder);
        TellRefusedOwnFolders();
        TellRefusedOwnFolders();
        g_appDataDir = savedData;
        platform::KeepOwnFolder(folder + "-gone", false); // a failed open is told the same way
        TellRefusedOwnFolders();

        const QList<UserMessage> told = notifier.Told();
        QCOMPARE(told.size(), 2);
        QCOMPARE(told.first().type, 1);
        QVERIFY2(why.contains(folder + " lies in " + open + ", where other users can replace it"), qPrintable(why));
        QVERIFY2(why.endsWith(": every user may write in " + open), qPrintable(why));
        // What mends it, ready to copy.
        const QString mend = "\nTo mend it, run: chmod o-w '" + open + "'\nThen start the program again.";
        const QString expected
            = dataFolder ? "Your data folder " + folder + " is not used: " + why
                               + ". Nothing is read from it, written to it or installed from it: the program runs "
                                 "with default settings, and this run keeps your settings only until it ends."
                               + mend
                         : "The folder " + folder + " is not used: " + why
                               + ". Nothing is read from it or written to it while the program runs." + mend;
        QCOMPARE(told.first().text, expected);
        QVERIFY2(told.last().text.startsWith("The folder " + folder + "-gone is not used: "),
                 qPrintable(told.last().text));
        QVERIFY(!QFileInfo::exists(folder));
    }

    // A kept folder moved away while the program runs is told once, from the event loop, with
    // where the data is kept from now on: the folder made again at its place.
    void movedOwnFolderToldOnce()
    {
        ScriptedNotifier notifier;
        QTemporaryDir dir;
        const QString folder = dir.filePath("ARVELO");
        QVERIFY(platform::KeepOwnFolder(folder).isEmpty());
        platform::TakeMovedFolders();
        const QMetaObject::Connection told = QObject::connect(&platform::KeptFolderNotices::Instance(),
                                                              &platform::KeptFolderNotices::folderMoved, this,
                                                              &TellMovedOwnFolders, Qt::QueuedConnection);
        const auto disconnect = qScopeGuard([told] { QObject::disconnect(told); });
        QVERIFY(QDir().rename(folder, folder + ".old"));
        QVERIFY(!platform::EntryExists(folder + "/setting.ini"));
        QVERIFY(!platform::EntryExists(folder + "/setting.ini"));
        QTRY_COMPARE(notifier.Told().size(), 1);
        QCOMPARE(notifier.Told().first().text,
                 "Your folder " + folder
                     + " was moved, replaced or removed while the program ran. From now on this run keeps your data "
                       "in the folder that stands at "
                     + folder + " now, as the next start reads it.");
        QVERIFY(QFileInfo(folder).isDir());
        QCoreApplication::processEvents();
        QCOMPARE(notifier.Told().size(), 1);
    }

    // A refused data folder holds the log too: its refusal and the log that cannot be written are
    // one box at start, not two, and it reads in the language loaded after the folders were kept.
    void refusedDataFolderAndItsLogAreOneBox_data()
    {
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<bool>("group"); // open to a group with another member, else to everyone
        QTest::addColumn<QString>("why");
        QTest::addColumn<QString>("noLog");
        QTest::addColumn<QString>("mend");
        QTest::newRow("English, open to all") << ":/Translation/en-US" << false
                                              << " lies in %1, where other users can replace it: every user may "
                                                 "write in %1"
                                              << "No log is written there either: the program goes on without a log."
                                              << "To mend it, run: chmod o-w '%1'\nThen start the program again.";
        QTest::newRow("Chinese, open to all")
            << ":/Translation/zh-CN" << false << " 位于 %1 中，其他用户可以替换它：所有用户都可以写入 %1"
            << "那里也不写入日志：程序在没有日志的情况下继续运行。"
            << "修复方法：运行 chmod o-w '%1'\n然后重新启动程序。";
        QTest::newRow("English, a group with another member")
            << ":/Translation/en-US" << true
            << " lies in %1, where other users can replace it: the group staff may write in %1, and mallory is in "
               "that group"
            << "No log is written there either: the program goes on without a log."
            << "To mend it, run: chmod g-w '%1'\nThen start the program again.";
        QTest::newRow("Chinese, a group with another member")
            << ":/Translation/zh-CN" << true
            << " 位于 %1 中，其他用户可以替换它：组 staff 可以写入 %1，而 mallory 也在该组中"
            << "那里也不写入日志：程序在没有日志的情况下继续运行。"
            << "修复方法：运行 chmod g-w '%1'\n然后重新启动程序。";
    }
    void refusedDataFolderAndItsLogAreOneBox()
    {
        QFETCH(QString, catalogue);
        QFETCH(bool, group);
        QFETCH(QString, why);
        QFETCH(QString, noLog);
        QFETCH(QString, mend);
        if (group && ::geteuid() != 0)
            QSKIP("a folder of a group the user is not in needs root (CI runs as root)");
        QTemporaryDir dir;
        const QString open = dir.filePath("open");
        const QString folder = open + "/ARVELO";
        QVERIFY(QDir().mkpath(folder) && ::chmod(QFile::encodeName(open).constData(), group ? 0775 : 0777) == 0);
        // The group "staff" of the account database holds mallory too.
        const gid_t staff = ::getegid() + 1;
        platform::SetAccountDatabaseForTests(
            {[staff](gid_t gid) {
                 return gid == staff ? std::optional(platform::GroupEntry{"staff", {"mallory"}}) : std::nullopt;
             },
             [] {
                 return std::vector<platform::AccountEntry>{{"root", 0, 0}, {"mallory", 61299, 61299}};
             }});
        const auto accounts = qScopeGuard([] { platform::SetAccountDatabaseForTests({}); });
        if (group)
            QCOMPARE(::chown(QFile::encodeName(open).constData(), ::geteuid(), staff), 0);
        const QString savedData = g_appDataDir, savedLog = g_logDir;
        platform::TakeRefusedFolders();
        ScriptedNotifier notifier;
        g_appDataDir = folder;
        g_logDir = folder + "/log";
        platform::KeepOwnFolder(folder);
        ConfigureLogger();
        const QString logProblem = LogProblem();
        QTranslator translator;
        QVERIFY(translator.load(catalogue));
        QCoreApplication::installTranslator(&translator);
        TellRefusedOwnFolders();
        TellLogProblem();
        QCoreApplication::removeTranslator(&translator);
        g_appDataDir = savedData;
        g_logDir = savedLog;
        ConfigureLogger();

        QVERIFY(!logProblem.isEmpty());
        const QList<UserMessage> told = notifier.Told();
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().text.contains(folder + why.arg(open)) && told.first().text.endsWith("\n\n" + noLog)
                     && told.first().text.contains(mend.arg(open)),
                 qPrintable(told.first().text));
        QVERIFY(!QFileInfo::exists(folder + "/log"));
    }

    // Each start box the folders and the log give reads whole in Chinese, whenever its reason was
    // found (before the catalogue was loaded): a refused data folder, a first start whose data
    // folder would be made in a folder every user may write, a data folder that cannot be opened,
    // a log that cannot be written. Only what comes from outside (paths, the system's reason, the
    // command to run) stays as it is.
    void startBoxesReadWholeInChinese_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("refused data folder") << "refused";
        QTest::newRow("first start under a folder others can write") << "first start";
        QTest::newRow("data folder that cannot be opened") << "unopenable";
        QTest::newRow("log folder missing") << "log";
    }
    void startBoxesReadWholeInChinese()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString open = dir.filePath("open");
        QVERIFY(QDir().mkpath(open) && ::chmod(QFile::encodeName(open).constData(), 0777) == 0);
        QString folder = open + "/ARVELO";
        if (kind == "refused")
            QVERIFY(QDir().mkpath(folder));
        if (kind == "unopenable") {
            QFile file(dir.filePath("file"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            folder = file.fileName() + "/ARVELO";
        }
        const QString savedData = g_appDataDir, savedLog = g_logDir;
        platform::TakeRefusedFolders();
        ScriptedNotifier notifier;
        // Found in English, as at a start before the catalogue is loaded.
        if (kind == "log") {
            g_logDir = dir.filePath("no-log-folder");
        } else {
            g_appDataDir = folder;
            g_logDir = folder + "/log";
            platform::KeepOwnFolder(folder);
        }
        ConfigureLogger();
        QTranslator translator;
        QVERIFY(translator.load(":/Translation/zh-CN"));
        QCoreApplication::installTranslator(&translator);
        TellRefusedOwnFolders();
        TellLogProblem();
        QCoreApplication::removeTranslator(&translator);
        g_appDataDir = savedData;
        g_logDir = savedLog;
        ConfigureLogger();
        platform::ForgetKeptFolders();

        const QList<UserMessage> told = notifier.Told();
        QCOMPARE(told.size(), 1);
        QString rest = told.first().text;
        rest.remove(QRegularExpression(QRegularExpression::escape(dir.path()) + "[^\\s'：，。（）]*"));
        rest.remove(QString::fromLocal8Bit(std::strerror(ENOTDIR)));
        rest.remove("chmod o-w");
        const QRegularExpressionMatch english
            = QRegularExpression("[A-Za-z]{2,}(?:[ ,.:;()]+[A-Za-z]{2,})+").match(rest);
        QVERIFY2(!english.hasMatch(), qPrintable(english.captured() + " in: " + told.first().text));
        if (kind != "unopenable")
            QVERIFY2(told.first().text.contains(kind == "log" ? "无法写入日志"
                                                              : "修复方法：运行 chmod o-w '" + open + "'"),
                     qPrintable(told.first().text));
    }

    // A shared package folder that a member owns, a link in its place or a file is told once at
    // start, with the command root should run; one that root owns, or a per-user data root, is not.
    void sharedPackageFolderProblemToldAtStart_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("says");
        QTest::newRow("a member's folder") << "member"
                                           << "belongs to the user 61299";
        QTest::newRow("a link to the user's home") << "link"
                                                   << "is a link";
        QTest::newRow("a file") << "file"
                                << "is not a folder";
    }
    void sharedPackageFolderProblemToldAtStart()
    {
        QFETCH(QString, kind);
        QFETCH(QString, says);
        if (::geteuid() != 0)
            QSKIP("a folder of another user needs root (CI runs as root)");
        const QString savedRoot = g_dataRootDir, savedResources = g_deviceResourceDir;
        QTemporaryDir dir;
        const QString root = dir.filePath("root");
        const QString folder = root + "/deviceresource";
        QVERIFY(QDir().mkpath(root));
        QCOMPARE(::chmod(QFile::encodeName(root).constData(), 03775), 0);
        const uid_t member = 61299;
        if (kind == "member") {
            QVERIFY(QDir().mkpath(folder));
            QCOMPARE(::chown(QFile::encodeName(folder).constData(), member, 0), 0);
        } else if (kind == "link") {
            QVERIFY(QFile::link(QDir::homePath(), folder));
            QCOMPARE(::lchown(QFile::encodeName(folder).constData(), member, 0), 0);
        } else {
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        g_dataRootDir = root;
        g_deviceResourceDir = folder + "/";
        ScriptedNotifier notifier;
        TellSharedFolderProblem();
        const QList<UserMessage> told = notifier.Told();
        QVERIFY(QFile::remove(folder) || QDir(folder).removeRecursively());
        QVERIFY(QDir().mkpath(folder)); // root's own
        TellSharedFolderProblem();
        const qsizetype toldInAll = notifier.Told().size();
        g_dataRootDir = savedRoot;
        g_deviceResourceDir = savedResources;
        QCOMPARE(toldInAll, 1);
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.first().type, 1);
        QVERIFY2(told.first().text.contains("install -d -g arvelo -m 3775 " + folder), qPrintable(told.first().text));
        QVERIFY2(told.first().text.contains(says), qPrintable(told.first().text));
        if (kind != "file")
            QVERIFY2(told.first().text.contains(QString::number(member)), qPrintable(told.first().text));
    }

    void shutdownOrderAndInstallerRule_data()
    {
        QTest::addColumn<bool>("pending");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("order");
        QTest::newRow("nothing waiting") << false << false
                                         << "thx window devices audio crash flush pending ask updater settings";
        QTest::newRow("accepted while running")
            << true << false << "thx window devices audio crash flush pending run updater settings";
        QTest::newRow("accepted at the end")
            << false << true << "thx window devices audio crash flush pending ask run updater settings";
    }
    void shutdownOrderAndInstallerRule()
    {
        QFETCH(bool, pending);
        QFETCH(bool, accepted);
        QStringList seen;
        auto step = [&seen](const char* name) { return [&seen, name] { seen << name; }; };
        ShutdownSteps s;
        s.resetThxDevices = step("thx");
        s.clearMainWindow = step("window");
        s.shutdownDevices = step("devices");
        s.destroyAudioDriver = step("audio");
        s.uninstallCrashReporter = step("crash");
        s.flushSettings = step("flush");
        s.isInstallPending = [&] {
            seen << "pending";
            return pending;
        };
        s.askDownloadedInstaller = [&] {
            seen << "ask";
            return accepted;
        };
        s.runInstaller = step("run");
        s.releaseUpdater = step("updater");
        s.releaseSettings = step("settings");
        RunShutdown(s);
        QCOMPARE(seen.join(' '), F<QString>("order"));
    }

    // A clean end saves the settings a last time and takes their working copy with it.
    void cleanEndRemovesTheSettingsWorkingCopy()
    {
        StoredSettings* const kept = g_settings;
        const QString stored = testenv::SandboxDir() + "/clean-end/setting.ini";
        QVERIFY(QDir().mkpath(QFileInfo(stored).path()));
        QStringList warnings;
        g_settings = OpenSettingsFile(stored, warnings);
        const QString work = static_cast<QSettings*>(g_settings)->fileName();
        QVERIFY(work != stored && QFileInfo::exists(work));
        ShutdownSteps s = ShutdownSteps::Program();
        const auto nothing = [] {};
        s.resetThxDevices = nothing;
        s.clearMainWindow = nothing;
        s.shutdownDevices = nothing;
        s.destroyAudioDriver = nothing;
        s.uninstallCrashReporter = nothing;
        s.isInstallPending = [] { return false; };
        s.askDownloadedInstaller = [] { return false; };
        s.runInstaller = nothing;
        s.releaseUpdater = nothing;
        g_settings->setValue("clean_end", 7);
        RunShutdown(s);
        const bool gone = !QFileInfo::exists(work);
        delete g_settings;
        g_settings = kept;
        QVERIFY(gone);
        QCOMPARE(QSettings(stored, QSettings::IniFormat).value("clean_end").toInt(), 7);
    }

    void geometry_data()
    {
        QTest::addColumn<QRect>("avail");
        QTest::addColumn<bool>("storedMax");
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QSize>("minimum");
        QTest::newRow("first run 1920x1080") << QRect(0, 0, 1920, 1080) << false << QSize(0, 0) << false
                                             << QRect(144, 54, 1632, 972) << QSize(1280, 768);
        QTest::newRow("first run 1280x1024")
            << QRect(0, 0, 1280, 1024) << false << QSize(0, 0) << true << QRect() << QSize(1280, 768);
        QTest::newRow("stored too large") << QRect(0, 0, 2560, 1400) << false << QSize(3000, 2000) << false
                                          << QRect(0, 0, 2560, 1400) << QSize(1280, 768);
        QTest::newRow("stored small area") << QRect(100, 20, 1200, 700) << false << QSize(1300, 800) << false
                                           << QRect(100, 20, 1200, 700) << QSize(1200, 700);
        QTest::newRow("stored maximised")
            << QRect(0, 0, 2560, 1400) << true << QSize(1400, 900) << true << QRect() << QSize(1280, 768);
        QTest::newRow("offset area") << QRect(1920, 40, 2560, 1400) << false << QSize(0, 0) << false
                                     << QRect(1920 + 320, 40 + 160, 1920, 1080) << QSize(1280, 768);
        // A maximised window must fit its screen: the minimum follows a small area down to the
        // size the pages are laid out for.
        QTest::newRow("first run 1024x640")
            << QRect(0, 0, 1024, 640) << false << QSize(0, 0) << true << QRect() << QSize(1024, 640);
        QTest::newRow("stored on 900x600")
            << QRect(0, 0, 900, 600) << false << QSize(1300, 800) << false << QRect(0, 0, 900, 600) << QSize(900, 600);
        QTest::newRow("area below the floor")
            << QRect(0, 0, 800, 500) << false << QSize(0, 0) << true << QRect() << QSize(900, 600);
    }
    void geometry()
    {
        QFETCH(QRect, avail);
        QFETCH(QSize, stored);
        const MainWindowGeometry g = ARVELOConnect::PlanGeometry(avail, F<bool>("storedMax"), stored.width(),
                                                                 stored.height());
        QCOMPARE(g.maximized, F<bool>("maximized"));
        if (!g.maximized)
            QCOMPARE(g.rect, F<QRect>("rect"));
        QCOMPARE(g.minimum, F<QSize>("minimum"));
    }

    void geometryOnScreens_data()
    {
        QTest::addColumn<bool>("storedMax");
        QTest::addColumn<QRect>("stored"); // position and size; an invalid point means none stored
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<QRect>("rect");
        // Two screens side by side: 1920 x 1040 at the origin, 2560 x 1400 to its right.
        QTest::newRow("kept on the first screen")
            << false << QRect(100, 50, 1400, 900) << false << QRect(100, 50, 1400, 900);
        QTest::newRow("kept on the second screen")
            << false << QRect(2000, 100, 1500, 900) << false << QRect(2000, 100, 1500, 900);
        QTest::newRow("moved inside its screen")
            << false << QRect(1500, 600, 1400, 900) << false << QRect(520, 140, 1400, 900);
        QTest::newRow("screen gone: centred on the cursor's")
            << false << QRect(5000, 100, 1400, 900) << false << QRect(260, 70, 1400, 900);
        QTest::newRow("above every screen")
            << false << QRect(300, -500, 1400, 900) << false << QRect(260, 70, 1400, 900);
        QTest::newRow("maximised on the second screen")
            << true << QRect(2500, 300, 1400, 900) << true << QRect(2500, 300, 1400, 900);
        QTest::newRow("nothing stored") << false << QRect(QPoint(), QSize(0, 0)) << false << QRect(144, 52, 1632, 936);
    }
    void geometryOnScreens()
    {
        QFETCH(QRect, stored);
        const QList<QRect> areas{QRect(0, 0, 1920, 1040), QRect(1920, 0, 2560, 1400)};
        std::optional<QPoint> pos;
        if (!stored.isEmpty())
            pos = stored.topLeft();
        const MainWindowGeometry g = ARVELOConnect::PlanGeometry(areas, 0, F<bool>("storedMax"), stored.width(),
                                                                 stored.height(), pos);
        QCOMPARE(g.maximized, F<bool>("maximized"));
        QCOMPARE(g.rect, F<QRect>("rect"));
    }

    // Hidden to the tray, or closed: the next start opens the window where it was.
    void geometrySavedOnHideAndRestored()
    {
        QList<QRect> areas;
        for (QScreen* s : QGuiApplication::screens())
            areas << s->availableGeometry();
        QRect wanted;
        {
            std::unique_ptr<ARVELOConnect> w(MakeWindow(false));
            // A little over the least the window takes here, off the area's corner.
            wanted = QRect(areas[0].topLeft() + QPoint(7, 9), w->minimumSize() + QSize(20, 10));
            w->showNormal();
            w->setGeometry(wanted);
            QCOMPARE(w->geometry(), wanted);
            QVERIFY(!w->close()); // to the tray
            QCOMPARE(g_settings->value("MainWindowX").toInt(), wanted.x());
            QCOMPARE(g_settings->value("MainWindowY").toInt(), wanted.y());
            QCOMPARE(g_settings->value("MainWindowWidth").toInt(), wanted.width());
            QCOMPARE(g_settings->value("MainWindowHeight").toInt(), wanted.height());
        }
        // (A window as large as a small test screen is stored as maximised: set it normal.)
        g_settings->setValue("IsMainWindowMaximazed", false);
        std::unique_ptr<ARVELOConnect> again(MakeWindow(false));
        const MainWindowGeometry plan = ARVELOConnect::PlanGeometry(areas, 0, false, wanted.width(), wanted.height(),
                                                                    wanted.topLeft());
        const MainWindowGeometry centred = ARVELOConnect::PlanGeometry(areas, 0, false, wanted.width(), wanted.height(),
                                                                       std::nullopt);
        QVERIFY(!plan.maximized);
        QCOMPARE(again->geometry(), plan.rect);
        QVERIFY(plan.rect.topLeft() != centred.rect.topLeft()); // the stored place was used
        if (wanted.width() < areas[0].width() && wanted.height() < areas[0].height())
            QCOMPARE(plan.rect, wanted); // on the screen and smaller than it: kept as it was
    }

    // A program check the user asked for on a device card is answered whichever page was opened,
    // once: by the window before the settings page exists, by the page after.
    void askedCheckAnsweredWithoutSettingsPage_data()
    {
        QTest::addColumn<bool>("newVersion");
        QTest::addColumn<bool>("pageMade");
        QTest::newRow("latest, no settings page") << false << false;
        QTest::newRow("newer, no settings page") << true << false;
        QTest::newRow("latest, settings page made") << false << true;
    }
    void askedCheckAnsweredWithoutSettingsPage()
    {
        QFETCH(bool, newVersion);
        std::unique_ptr<ARVELOConnect> w(MakeWindow(true));
        QVERIFY(!w->Settings());
        if (F<bool>("pageMade"))
            QVERIFY(w->SettingsPage());
        ScriptedModalAnswers answers;
        answers.Answer(1); // "Later" to the update offer
        emit Updater::Instance()->newVersionCheckFinished(newVersion, true);
        QTRY_COMPARE(answers.Asked().size(), 1); // the offer comes in its turn, from the event loop
        QCOMPARE(answers.Asked()[0].box, newVersion ? ModalQuestion::Box::Message : ModalQuestion::Box::LatestVersion);
        // An automatic check says nothing.
        emit Updater::Instance()->newVersionCheckFinished(false, false);
        QTest::qWait(20);
        QCOMPARE(answers.Asked().size(), 1);
    }

    // Closed maximised: the size and place it had before are kept beside the maximised size, and
    // the next start opens maximised with them as the place it is restored to.
    void maximisedKeepsNormalGeometry()
    {
        QList<QRect> areas;
        for (QScreen* s : QGuiApplication::screens())
            areas << s->availableGeometry();
        QRect wanted;
        g_settings->setValue("IsMainWindowMaximazed", false); // starts normal
        {
            std::unique_ptr<ARVELOConnect> w(MakeWindow(false));
            // Smaller than the least the window takes on a desktop, so that it differs from the
            // test screen when maximised.
            w->setMinimumSize(areas[0].size() / 2);
            wanted = QRect(areas[0].topLeft() + QPoint(30, 20), areas[0].size() / 2 + QSize(40, 30));
            w->showNormal();
            w->setGeometry(wanted);
            QCOMPARE(w->geometry(), wanted);
            // What the window system says of the normal window, delivered late, would otherwise
            // come after the maximising and be taken as the place to restore to.
            QVERIFY(QTest::qWaitForWindowExposed(w.get()));
            w->showMaximized();
            QTRY_VERIFY(w->isMaximized() && w->geometry().size() != wanted.size());
            QVERIFY(!w->close()); // to the tray
        }
        QVERIFY(g_settings->value("IsMainWindowMaximazed").toBool());
        QCOMPARE(g_settings->value("MainWindowX").toInt(), wanted.x());
        QCOMPARE(g_settings->value("MainWindowY").toInt(), wanted.y());
        QCOMPARE(g_settings->value("MainWindowNormalWidth").toInt(), wanted.width());
        QCOMPARE(g_settings->value("MainWindowNormalHeight").toInt(), wanted.height());
        std::unique_ptr<ARVELOConnect> again(MakeWindow(false));
        QTRY_VERIFY(again->isMaximized());
        again->showNormal();
        const MainWindowGeometry plan = ARVELOConnect::PlanGeometry(areas, 0, true, wanted.width(), wanted.height(),
                                                                    wanted.topLeft());
        QTRY_COMPARE(again->geometry(), plan.rect);
    }

    // Without a tray a hidden window could not come back: closing ends the program, unless an
    // upgrade refuses it.
    void closingWithoutTray_data()
    {
        QTest::addColumn<bool>("tray");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("ends");
        QTest::newRow("tray: hidden") << true << false << false;
        QTest::newRow("no tray: ends") << false << false << true;
        QTest::newRow("no tray, upgrading: stays") << false << true << false;
    }
    void closingWithoutTray()
    {
        QFETCH(bool, tray);
        QFETCH(bool, busy);
        const bool ends = F<bool>("ends");
        ARVELOConnect::TrayAvailableCheck() = [tray] { return tray; };
        g_settings->remove("MainWindowWidth");
        auto* w = MakeWindow(false);
        QPointer<ARVELOConnect> guard(w);
        w->showNormal();
        w->resize(1000, 700);
        if (busy)
            ARVELOConnect::UpgradeBusyCheck() = [](bool) { return 1; };
        ScriptedModalAnswers answers;
        answers.Answer(2);
        const bool closed = w->close();
        ARVELOConnect::UpgradeBusyCheck() = nullptr;
        ARVELOConnect::TrayAvailableCheck() = [] { return true; };
        QCOMPARE(closed, ends);
        QCOMPARE(answers.Asked().size(), busy ? 1 : 0);
        if (!busy) // hidden or closed: saved either way
            QCOMPARE(g_settings->value("MainWindowWidth").toInt(), 1000);
        if (ends) {
            QTRY_VERIFY(guard.isNull()); // the accepted exit: the window goes, the loop is told to quit
            return;
        }
        QCOMPARE(w->isHidden(), !busy);
        QVERIFY(!w->IsExitRequested());
        delete w;
    }

    // A quit the user asks for with a macro whose save failed: it is tried once more; when that
    // fails too the user is asked, and No keeps the window. The macro's page may be closed by then.
    void quitWithUnsavedMacro_data()
    {
        QTest::addColumn<bool>("roomAtQuit");
        QTest::addColumn<int>("answer"); // 2 Yes, 1 No; 0 no question
        QTest::addColumn<bool>("sessionEnds");
        QTest::addColumn<bool>("pageClosed");
        QTest::newRow("written at the quit: no question") << true << 0 << false << false;
        QTest::newRow("still failing, No: the window stays") << false << 1 << false << false;
        QTest::newRow("still failing, Yes: quits") << false << 2 << false << false;
        QTest::newRow("the session ends: logged, no question") << false << 0 << true << false;
        QTest::newRow("its page closed, still failing, No") << false << 1 << false << true;
    }
    void quitWithUnsavedMacro()
    {
        QFETCH(bool, roomAtQuit);
        QFETCH(int, answer);
        QFETCH(bool, sessionEnds);
        QFETCH(bool, pageClosed);
        LogCapture::Install();
        LogCapture::Clear();
        auto* w = MakeWindow(false);
        QPointer<ARVELOConnect> guard(w);
        w->showNormal();
        std::unique_ptr<PropertyMacroMgr> page(new PropertyMacroMgr(nullptr, 0));
        page->InitUI();
        page->InitExtraUI();
        page->LoadMacros();
        const QString folder = page->Folder();
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder + "quitting.mac")); // a folder where the file would go
        {
            ScriptedNotifier notifier; // the failure's own notice
            ScriptedModalAnswers quiet;
            page->NewMacro("quitting");
            notifier.Told();
        }
        if (roomAtQuit)
            QVERIFY(QDir(folder + "quitting.mac").removeRecursively());
        if (pageClosed)
            page.reset();
        ScriptedModalAnswers answers;
        if (answer)
            answers.Answer(answer);
        if (sessionEnds) {
            auto* session = new platform::FakeSessionEvents;
            w->AttachPlatformSources(nullptr, session);
            session->QueryEndSession();
            QCOMPARE(session->Answers(), QList<bool>{true});
            QTRY_VERIFY(guard.isNull());
            QVERIFY2(LogCapture::Contains("The session ends with this not saved: macro quitting: "),
                     qPrintable(LogCapture::Lines(el::Level::Warning).join('\n')));
        } else {
            w->RequestExit();
        }
        QCOMPARE(QFileInfo(folder + "quitting.mac").isFile(), roomAtQuit);
        QCOMPARE(answers.Asked().size(), answer ? 1 : 0);
        if (answer) {
            const ModalQuestion& q = answers.Asked()[0];
            QVERIFY2(q.text.startsWith("Some of your changes could not be saved: macro quitting: ")
                         && q.text.contains("Is a directory") && q.text.endsWith(". Quit anyway?"),
                     qPrintable(q.text));
            QCOMPARE(q.okText, QString("Yes"));
            QCOMPARE(q.cancelText, QString("No"));
        }
        if (answer == 1) {
            QVERIFY(!guard.isNull());
            QVERIFY(w->isVisible());
            QVERIFY(!w->IsExitRequested()); // the next close hides to the tray again
            delete w;
        } else {
            QTRY_VERIFY(guard.isNull());
        }
        unsaved::DiscardAll(); // nothing of this test written later
        page.reset();
        QDir(folder).removeRecursively();
    }

    // A quit the user asks for while the settings could not be saved (a full disk): they are
    // tried once more; when that fails too the user is asked as for a macro, and No keeps the window.
    void quitWithUnsavedSettings_data()
    {
        QTest::addColumn<bool>("roomAtQuit");
        QTest::addColumn<int>("answer"); // 2 Yes, 1 No; 0 no question
        QTest::newRow("written at the quit: no question") << true << 0;
        QTest::newRow("still failing, No: the window stays") << false << 1;
        QTest::newRow("still failing, Yes: quits") << false << 2;
    }
    void quitWithUnsavedSettings()
    {
        QFETCH(bool, roomAtQuit);
        QFETCH(int, answer);
        StoredSettings* const kept = g_settings;
        const QString stored = testenv::SandboxDir() + "/unsaved-settings/setting.ini";
        QFile::remove(stored);
        QVERIFY(QDir().mkpath(QFileInfo(stored).path()));
        QStringList warnings;
        g_settings = OpenSettingsFile(stored, warnings);
        const auto restore = qScopeGuard([kept] {
            fulldisk::FailWritesOf(QString());
            delete g_settings;
            g_settings = kept;
        });
        auto* w = MakeWindow(false);
        QPointer<ARVELOConnect> guard(w);
        w->showNormal();
        fulldisk::FailWritesOf("setting.ini");
        g_settings->setValue("language_index", 1);
        QVERIFY(!g_settings->Save());
        if (roomAtQuit)
            fulldisk::FailWritesOf(QString());
        ScriptedModalAnswers answers;
        if (answer)
            answers.Answer(answer);
        w->RequestExit();
        QCOMPARE(answers.Asked().size(), answer ? 1 : 0);
        if (answer) {
            const ModalQuestion& q = answers.Asked()[0];
            QVERIFY2(q.text.startsWith("Some of your changes could not be saved: settings: ")
                         && q.text.contains(QString::fromLocal8Bit(strerror(ENOSPC)))
                         && q.text.endsWith(". Quit anyway?"),
                     qPrintable(q.text));
        }
        if (answer == 1) {
            QVERIFY(!guard.isNull());
            QVERIFY(w->isVisible());
            QVERIFY(!w->IsExitRequested());
            delete w;
        } else {
            QTRY_VERIFY(guard.isNull());
        }
        QCOMPARE(QSettings(stored, QSettings::IniFormat).value("language_index").toInt(), roomAtQuit ? 1 : 0);
    }

    // A run whose data folder is refused keeps its settings in memory: its quit asks only when the
    // user changed one (not for the language the start set itself, nor for the window's place),
    // in the user's language with the folder filled in; and its packages have a folder of the run's.
    void quitOfARunWithoutItsDataFolder_data()
    {
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<bool>("startSetsLanguage");
        QTest::addColumn<bool>("userChanges");
        QTest::addColumn<QString>("sentence"); // empty: no question
        QTest::newRow("nothing changed") << ":/Translation/en-US" << false << false << QString();
        QTest::newRow("the start's language, Chinese") << ":/Translation/zh-CN" << true << false << QString();
        QTest::newRow("a change, English")
            << ":/Translation/en-US" << true << true
            << "Some of your changes could not be saved: the settings you changed, as your data folder %1 is not "
               "used. Quit anyway?";
        QTest::newRow("a change, Chinese")
            << ":/Translation/zh-CN" << true << true
            << "您的部分更改无法保存：您更改的设置（您的数据文件夹 %1 未被使用）。仍要退出吗？";
    }
    void quitOfARunWithoutItsDataFolder()
    {
        QFETCH(QString, catalogue);
        QFETCH(bool, startSetsLanguage);
        QFETCH(bool, userChanges);
        QFETCH(QString, sentence);
        QTemporaryDir dir;
        const QString open = dir.filePath("open");
        QVERIFY(QDir().mkpath(open) && ::chmod(QFile::encodeName(open).constData(), 0777) == 0);
        const QByteArray savedData = qgetenv("XDG_DATA_HOME");
        const auto restore = qScopeGuard([savedData] {
            qputenv("XDG_DATA_HOME", savedData);
            InitProcessPaths();
            TakeStartupWarnings();
            platform::TakeRefusedFolders();
        });
        qputenv("XDG_DATA_HOME", open.toUtf8());
        InitProcessPaths();
        TakeStartupWarnings();
        QVERIFY(DataFolderRefused());
        QCOMPARE(g_appDataDir, open + "/ARVELO");
        // The packages go to a private folder of this run's.
        QVERIFY2(g_packageDataDir != g_appDataDir && g_packageDataDir.contains(platform::kRunFolderPrefix),
                 qPrintable(g_packageDataDir));
        QVERIFY(platform::IsPrivateFolder(g_packageDataDir));
        QVERIFY(platform::KeptFolderRefusal(g_packageDataDir).isEmpty());
        QTranslator translator;
        QVERIFY(translator.load(catalogue));
        QCoreApplication::installTranslator(&translator);
        const auto untranslate = qScopeGuard([&translator] { QCoreApplication::removeTranslator(&translator); });
        if (startSetsLanguage)
            g_settings->setValue("language_index", 0);
        auto* w = MakeWindow(false);
        QPointer<ARVELOConnect> guard(w);
        w->showNormal();
        if (userChanges)
            g_settings->setValue("UpdateTip", false);
        ScriptedModalAnswers answers;
        if (!sentence.isEmpty())
            answers.Answer(1);
        w->RequestExit();
        QCOMPARE(answers.Asked().size(), sentence.isEmpty() ? 0 : 1);
        if (!sentence.isEmpty()) {
            QCOMPARE(answers.Asked()[0].text, sentence.arg(QDir::toNativeSeparators(open + "/ARVELO")));
            QVERIFY(!guard.isNull());
            delete w;
        } else {
            QTRY_VERIFY(guard.isNull());
        }
    }

    // -startup: into the tray where there is one, else minimised and left so.
    void startHiddenWithoutTray()
    {
        ARVELOConnect::SetStartHiddenDelayMs(10);
        ARVELOConnect::TrayAvailableCheck() = [] { return false; };
        std::unique_ptr<ARVELOConnect> bare(MakeWindow(true));
        ARVELOConnect::TrayAvailableCheck() = [] { return true; };
        std::unique_ptr<ARVELOConnect> withTray(MakeWindow(true));
        ARVELOConnect::SetStartHiddenDelayMs(500);
        QTRY_VERIFY(withTray->isHidden()); // the bare window's timer, had it one, came first
        QVERIFY(bare->isMinimized());
        QVERIFY(bare->isVisible());
    }

    void storedAsMaximized()
    {
        const QSize screen(1920, 1080);
        QVERIFY(ARVELOConnect::StoresAsMaximized(true, QSize(1300, 800), screen));
        QVERIFY(ARVELOConnect::StoresAsMaximized(false, QSize(1920, 800), screen));
        QVERIFY(ARVELOConnect::StoresAsMaximized(false, QSize(1300, 1080), screen));
        QVERIFY(!ARVELOConnect::StoresAsMaximized(false, QSize(1919, 1079), screen));
    }

    void hitTest_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<bool>("control");
        QTest::addColumn<int>("result");
        // A 1500 x 900 window at (100, 50) at ratio 1.5: band 10, caption 120.
        QTest::newRow("top-left corner") << QPoint(100, 50) << false << 13;
        QTest::newRow("top band") << QPoint(800, 59) << false << 12;
        QTest::newRow("top-right") << QPoint(1599, 50) << false << 14;
        QTest::newRow("left band") << QPoint(109, 500) << false << 10;
        QTest::newRow("inside left") << QPoint(110, 500) << false << 0;
        QTest::newRow("right band") << QPoint(1590, 500) << false << 11;
        QTest::newRow("bottom band") << QPoint(800, 940) << false << 15;
        QTest::newRow("bottom-left") << QPoint(100, 949) << false << 16;
        QTest::newRow("bottom-right") << QPoint(1599, 949) << false << 17;
        QTest::newRow("caption top") << QPoint(800, 61) << false << 2;
        QTest::newRow("caption bottom") << QPoint(800, 170) << false << 2;
        QTest::newRow("below caption") << QPoint(800, 171) << false << 0;
        QTest::newRow("caption over button") << QPoint(800, 100) << true << 0;
        QTest::newRow("caption left edge") << QPoint(110, 100) << false << 2;
        QTest::newRow("frame beside caption") << QPoint(105, 100) << false << 10;
    }
    void hitTest()
    {
        QFETCH(QPoint, point);
        QCOMPARE(ARVELOConnect::HitTest(QRect(100, 50, 1500, 900), point, 1.5, F<bool>("control")), F<int>("result"));
    }

    void pagesTabsAndTitleButtons()
    {
        std::unique_ptr<ARVELOConnect> w(MakeWindow());
        QCOMPARE(w->PageStack()->count(), 1);
        QCOMPARE(w->PageStack()->widget(0), w->TabBar());
        QCOMPARE(w->TabBar()->Count(), 3);
        // Every page but the home list is made when first shown; the automatic update checks
        // run without the settings page.
        QVERIFY(!w->Settings());
        QVERIFY(!w->findChild<SettingView*>());
        QVERIFY(w->UpdateChecks()->RepeatTimer()->isActive());
        QVERIFY(!w->findChild<QWidget*>("GlobalCfgView"));
        QVERIFY(!w->TabBar()->Page(1));
        QVERIFY(!w->findChild<UpgradeCenter*>());
        QVERIFY(!w->findChild<QWidget*>("LedSynView"));
        QVERIFY(!w->TabBar()->Page(2));
        w->SwitchToTab(1);
        QWidget* profiles = w->TabBar()->Page(1);
        QVERIFY(profiles);
        QCOMPARE(profiles->objectName(), QString("GlobalCfgView"));
        QCOMPARE(profiles->parentWidget(), static_cast<QWidget*>(w->TabBar()));
        w->SwitchToTab(0);
        w->SwitchToTab(2);
        QWidget* lighting = w->TabBar()->Page(2);
        QVERIFY(lighting);
        QCOMPARE(lighting->objectName(), QString("LedSynView"));
        QCOMPARE(lighting->parentWidget(), static_cast<QWidget*>(w->TabBar()));
        QVERIFY(lighting->isVisibleTo(w->TabBar()));
        QCOMPARE(w->TabBar()->CurrentIndex(), 2);
        QCOMPARE(w->TabBar()->Count(), 3);
        w->SwitchToTab(0);
        QVERIFY(!lighting->isVisibleTo(w->TabBar()));
        w->SwitchToTab(2);
        QCOMPARE(w->TabBar()->Page(2), lighting); // made once
        w->SwitchToTab(0);
        emit w->DeviceList()->showUpgrade();
        QVERIFY(w->findChild<UpgradeCenter*>());
        QCOMPARE(w->PageStack()->currentWidget(), w->UpgradeCenterPage());
        QCOMPARE(w->PageStack()->count(), 2);
        emit qobject_cast<UpgradeCenter*>(w->UpgradeCenterPage())->hideSelf();
        QVERIFY(!w->TabBar()->Buttons()[1]->IsEnable());
        QVERIFY(!w->TabBar()->Buttons()[2]->IsEnable());
        QCOMPARE(w->LogTimer()->interval(), 43200000);
        QVERIFY(w->LogTimer()->isActive());
        QVERIFY(w->TrayIcon()->contextMenu());
        QCOMPARE(w->TrayIcon()->contextMenu()->actions().size(), 1);

        emit w->DeviceList()->showSettings();
        QVERIFY(w->Settings());
        QCOMPARE(w->PageStack()->currentWidget(), static_cast<QWidget*>(w->Settings()));
        QCOMPARE(w->Settings()->parentWidget(), w->centralWidget());
        QCOMPARE(w->PageStack()->count(), 3);
        emit w->Settings()->hideSelf();
        QCOMPARE(w->PageStack()->currentWidget(), w->TabBar());
        emit w->DeviceList()->showSettings();
        QCOMPARE(w->PageStack()->count(), 3); // made once
        emit w->Settings()->hideSelf();

        w->resize(1400, 800);
        QCOMPARE(w->CloseButton()->geometry(), QRect(1365, 0, 35, 35));
        QCOMPARE(w->MinimizeButton()->x(), 1295);
    }

    // The tab icons and a card's background and connection type get their pictures later: until
    // then no file is opened without a name.
    void startsWithoutNamelessFiles()
    {
        QTest::failOnWarning(QRegularExpression("No file name specified"));
        std::unique_ptr<ARVELOConnect> w(MakeWindow());
        QVERIFY(registry.Plug({kHeadset, kMouse}));
        QTRY_COMPARE(w->DeviceList()->Cards().size(), 2);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->grab();
        QVERIFY(registry.UnplugAll());
    }

    void tabsFollowConnections()
    {
        std::unique_ptr<ARVELOConnect> w(MakeWindow());
        QVERIFY(registry.Plug({kMouse}));
        QTRY_VERIFY(w->TabBar()->Buttons()[1]->IsEnable());
        QVERIFY(!w->TabBar()->Buttons()[2]->IsEnable()); // no light modes
        QVERIFY(registry.Unplug(kMouse));
        QTRY_VERIFY(!w->TabBar()->Buttons()[1]->IsEnable());
    }

    void cardTellsTheMousePagesTheMouseIsWireless()
    {
        // The fixture's mouse connecter leaves the hub's flag alone: only the card can set it.
        std::unique_ptr<ARVELOConnect> w(MakeWindow());
        JMHidMessage::Instance()->mouseOnline = false;
        QVERIFY(registry.Plug({kMouse}));
        QVERIFY(Registry::Rec(kMouse)->connecter->IsWireless());
        QTRY_VERIFY(JMHidMessage::Instance()->mouseOnline);
        QVERIFY(registry.Unplug(kMouse));
        w.reset();
        QVERIFY(!DeviceCardLinks::Instance()->setMouseWireless);
    }

    void balloonAtMostThreeTimesAcrossRestarts()
    {
        g_settings->remove("MinimazeToTrayIconTipTimes");
        int balloons = 0;
        for (int run = 0; run < 2; ++run) {
            std::unique_ptr<ARVELOConnect> w(MakeWindow(false));
            for (int i = 0; i < 2; ++i) {
                w->show();
                QVERIFY(!w->close());
                QVERIFY(w->isHidden());
            }
            balloons += w->BalloonsShown();
        }
        QCOMPARE(balloons, 3);
        QCOMPARE(g_settings->value("MinimazeToTrayIconTipTimes").toInt(), 3);
    }

    void upgradePageFromTheHomeList()
    {
        std::unique_ptr<ARVELOConnect> w(MakeWindow(false));
        auto* centre = qobject_cast<UpgradeCenter*>(w->UpgradeCenterPage());
        QVERIFY(centre);
        emit w->DeviceList()->showUpgrade();
        QCOMPARE(w->PageStack()->currentWidget(), static_cast<QWidget*>(centre));
        emit centre->hideSelf();
        QCOMPARE(w->PageStack()->currentWidget(), w->TabBar());
        // An upgrade under way refuses quitting.
        QVERIFY(centre->SetBusyState(1));
        ScriptedModalAnswers answers;
        answers.Answer(2);
        w->RequestExit();
        QCOMPARE(answers.Asked().size(), 1);
        QVERIFY(!w->IsExitRequested());
        QVERIFY(centre->SetBusyState(0));
    }

    // A firmware check or download only awaits a file: it does not hold the exit back (a running
    // download is asked about by the page itself).
    void awaitingAFileDoesNotRefuseTheExit_data()
    {
        QTest::addColumn<int>("state");
        QTest::newRow("firmware check") << 2;
        QTest::newRow("firmware download") << 3;
    }
    void awaitingAFileDoesNotRefuseTheExit()
    {
        QFETCH(int, state);
        auto* w = MakeWindow(false);
        QPointer<ARVELOConnect> guard(w);
        auto* centre = qobject_cast<UpgradeCenter*>(w->UpgradeCenterPage());
        QVERIFY(centre);
        QVERIFY(centre->SetBusyState(state));
        ScriptedModalAnswers answers;
        w->RequestExit();
        QCOMPARE(answers.Asked().size(), 0);
        QTRY_VERIFY(guard.isNull());
    }

    // The exit asked for while a box waits for its answer (the tray's Exit) waits for that box: the
    // box's answer is taken, then the exit goes on; nothing opens inside the box's wait.
    void exitAskedDuringABoxWaitsForIt()
    {
        auto* w = MakeWindow(false);
        QPointer<ARVELOConnect> guard(w);
        ScriptedModalAnswers answers;
        answers.PassThrough();
        bool windowStayed = false;
        int waiting = -1;
        OnOpenBox driver([&](QWidget* box) {
            w->RequestExit();
            QTest::qWait(50);
            windowStayed = !guard.isNull() && guard->isVisible();
            waiting = boxqueue::Waiting();
            QTest::mouseClick(box->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
        });
        QCOMPARE(ACMessageBox::ShowModal("Question", "Text", "OK", "Cancel", 0, 1), 1);
        QVERIFY(windowStayed);
        QCOMPARE(waiting, 1);
        QTRY_VERIFY(guard.isNull()); // the exit, in its turn
        QCOMPARE(answers.Asked().size(), 1);
    }

    void refusedExitClearsTheFlag()
    {
        std::unique_ptr<ARVELOConnect> w(MakeWindow(false));
        ARVELOConnect::UpgradeBusyCheck() = [](bool) { return 1; };
        ScriptedModalAnswers answers;
        answers.Answer(2);
        w->RequestExit();
        ARVELOConnect::UpgradeBusyCheck() = nullptr;
        QCOMPARE(answers.Asked().size(), 1);
        QCOMPARE(answers.Asked()[0].title, QString("Upgrade"));
        QCOMPARE(answers.Asked()[0].cancelText, QString());
        QVERIFY(!w->IsExitRequested());
        QVERIFY(w->isVisible());
    }

    void acceptedExitSavesGeometryAndQuits()
    {
        auto* w = MakeWindow(false);
        QPointer<ARVELOConnect> guard(w);
        w->showNormal();
        w->setGeometry(10, 10, 1300, 800);
        w->RequestExit();
        QCOMPARE(g_settings->value("MainWindowWidth").toInt(), 1300);
        QCOMPARE(g_settings->value("MainWindowHeight").toInt(), 800);
        QTRY_VERIFY(guard.isNull()); // deletes itself
    }

    void endSessionAnswersFirstAndShowsTheBoxAfterwards()
    {
        std::unique_ptr<ARVELOConnect> w(MakeWindow(false));
        auto* session = new platform::FakeSessionEvents;
        w->AttachPlatformSources(nullptr, session);
        ARVELOConnect::UpgradeBusyCheck() = [](bool) { return 1; };
        ScriptedModalAnswers answers;
        answers.Answer(2);
        session->QueryEndSession();
        QCOMPARE(session->Answers(), QList<bool>{false});
        QCOMPARE(answers.Asked().size(), 0); // not inside the handler
        QTRY_COMPARE(answers.Asked().size(), 1);
        ARVELOConnect::UpgradeBusyCheck() = nullptr;
        QVERIFY(w->isVisible());
    }

    void deviceChangeAndResumeReachTheDevices()
    {
        std::unique_ptr<ARVELOConnect> w(MakeWindow(false));
        auto* changes = new FakeDeviceChangeSource;
        auto* session = new platform::FakeSessionEvents;
        ARVELOConnect::SetPowerResumeDelayMs(10);
        w->AttachPlatformSources(changes, session);
        w->show();
        QSignalSpy online(DeviceMgr::Instance(), &DeviceMgr::deviceOnlineChanged);
        registry.backend->Plug(registry.devices[kKeyboard]);
        changes->Notify(); // the presence check runs without a poll of the test's own
        QTRY_VERIFY(DeviceMgr::Instance()->IsDeviceOnline(kKeyboard));
        QVERIFY(registry.Unplug(kKeyboard));

        for (int i = 0; i < kCount; ++i)
            Registry::Connecter(i)->refreshes = 0;
        session->Resume();
        QCOMPARE(Registry::Connecter(kHeadset)->refreshes, 0); // later, from the event loop
        QTRY_COMPARE(Registry::Connecter(kHeadset)->refreshes, 1);
        for (int i = 0; i < kCount; ++i)
            QCOMPARE(Registry::Connecter(i)->refreshes, 1);
        ARVELOConnect::SetPowerResumeDelayMs(500);
    }

    void thxResetOnExit_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("sync");
        QTest::addColumn<int>("scene");
        QTest::addColumn<bool>("driverConnected");
        QTest::addColumn<QList<int>>("sets");
        QTest::addColumn<QStringList>("params");
        const QStringList off{"1 Multi_eq_enabled 0"};
        QTest::newRow("connected, scene 0") << true << true << 0 << true << QList<int>{1} << off;
        QTest::newRow("connected, scene 2") << true << true << 2 << true << QList<int>{} << off;
        QTest::newRow("not connected") << false << true << 0 << true << QList<int>{} << off;
        QTest::newRow("driver without device") << true << true << 0 << false << QList<int>{1} << QStringList{};
        QTest::newRow("no scene sync") << true << false << 0 << true << QList<int>{} << QStringList{};
    }
    void thxResetOnExit()
    {
        struct Driver : ScriptedDriver {
            QStringList params;
            bool SetBoolParam(int i, const QString& name, bool value) override
            {
                params << QString("%1 %2 %3").arg(i).arg(name).arg(value);
                return true;
            }
            void SetServing(bool serving) { currentDeviceIndex = serving ? kThx : -1; }
        } driver;
        driver.SetServing(F<bool>("driverConnected"));
        SetAudioDriverOverride("thx", &driver);
        TestConnecter* c = Registry::Connecter(kThx);
        Registry::Rec(kThx)->sync_scene_mode = F<bool>("sync");
        c->sceneMode = F<int>("scene");
        c->sceneSets.clear();
        if (F<bool>("connected"))
            c->Force(kDeviceConnected);
        ResetThxDevicesOnExit();
        SetAudioDriverOverride("thx", nullptr);
        c->Release();
        Registry::Rec(kThx)->sync_scene_mode = false;
        QCOMPARE(c->sceneSets, F<QList<int>>("sets"));
        QCOMPARE(driver.params, F<QStringList>("params"));
    }

    void secondStartBringsTheWindowBack()
    {
        std::unique_ptr<ARVELOConnect> w(MakeWindow(false));
        QVERIFY(!IsAppAlreadyRunning()); // this process holds the instance lock now
        auto* guard = qobject_cast<platform::SingleInstance*>(AppInstanceGuard());
        QVERIFY(guard);
        connect(guard, &platform::SingleInstance::activationRequested, w.get(), &ARVELOConnect::OnActivationRequested);
        QVERIFY(!w->close()); // to the tray
        QVERIFY(w->isHidden());
        QVERIFY(platform::SingleInstance::SendActivation(QString::fromLatin1(kAppMutexName), 1025));
        QTRY_VERIFY(w->isVisible());
        w->showMinimized();
        QVERIFY(platform::SingleInstance::SendActivation(QString::fromLatin1(kAppMutexName), 1025));
        QTRY_VERIFY(!w->isMinimized());
        emit w->TrayIcon()->activated(QSystemTrayIcon::DoubleClick);
        QVERIFY(w->isVisible());
    }

    void loadLanguage_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("system");
        QTest::addColumn<QVariant>("after");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("qtText"); // Qt's own catalogue, as its file dialog asks it
        QTest::newRow("chinese system") << QVariant() << int(QLocale::Chinese) << QVariant(0) << "设置"
                                        << "查找范围：";
        QTest::newRow("other system") << QVariant() << int(QLocale::German) << QVariant(1) << "Settings"
                                      << "Look in:";
        QTest::newRow("stored 1 on chinese") << QVariant(1) << int(QLocale::Chinese) << QVariant(1) << "Settings"
                                             << "Look in:";
        QTest::newRow("stored 0 elsewhere") << QVariant(0) << int(QLocale::English) << QVariant(0) << "设置"
                                            << "查找范围：";
        QTest::newRow("stored 5") << QVariant(5) << int(QLocale::Chinese) << QVariant(5) << "Settings"
                                  << "Look in:"; // nothing loaded
    }
    void loadLanguage()
    {
        QFETCH(QVariant, stored);
        SettingView view(nullptr);
        LoadLanguage(1, 1); // English in force before
        g_settings->remove("language_index");
        if (stored.isValid())
            g_settings->setValue("language_index", stored);
        SetSystemLanguageForTests(F<int>("system"));
        LoadLanguage(-1, -1);
        SetSystemLanguageForTests(QLocale::AnyLanguage);
        QCoreApplication::processEvents();
        QCOMPARE(g_settings->value("language_index"), F<QVariant>("after"));
        QCOMPARE(view.TitleLabel()->text(), F<QString>("title"));
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), F<QString>("qtText"));
        // Dates, sizes and numbers follow the language in force (the file dialogs' columns).
        const bool chinese = F<QString>("title") == QString("设置");
        QCOMPARE(QLocale().language(), chinese ? QLocale::Chinese : QLocale::English);
        QCOMPARE(QLocale().formattedDataSize(762), chinese ? QString("762 字节") : QString("762 bytes"));
        // The type column of the file dialogs, whose text Qt's own Chinese catalogue lacks.
        QCOMPARE(QFileIconProvider().type(QFileInfo(QDir::homePath())),
                 chinese ? QString("文件夹") : QString("Folder"));
        // The diagnostics form's picture button: one line in Chinese, the English keeps its break.
        QCOMPARE(QCoreApplication::translate("DiagnosisDlg", "Screen\nShot"),
                 chinese ? QString("屏幕截图") : QString("Upload\nImage"));
    }

    void failedLoadKeepsTheStoredChoice()
    {
        LoadLanguage(1, 1);
        Q_CLEANUP_RESOURCE(arvelo_translations);
        LoadLanguage(0, 0);
        Q_INIT_RESOURCE(arvelo_translations);
        QCOMPARE(g_settings->value("language_index").toInt(), 1);
        SettingView view(nullptr);
        QCOMPARE(view.TitleLabel()->text(), QString("Settings")); // the catalogue in force stays
    }

    void switchingLanguageRetranslatesOpenViews()
    {
        std::unique_ptr<ARVELOConnect> w(MakeWindow());
        QVERIFY(w->SettingsPage()); // made before the switch, which it must follow
        QVERIFY(registry.Plug({kHeadset}));
        LoadLanguage(0, 0);
        QCoreApplication::processEvents();
        QCOMPARE(w->Settings()->TitleLabel()->text(), QString("设置"));
        QCOMPARE(w->TabBar()->Buttons()[0]->TextLabel()->text(), QString("首页"));
        QVERIFY(w->DeviceList()->findChild<QLabel*>() != nullptr);
        const QString zhCard = CardTexts(w->DeviceList());
        LoadLanguage(1, 1);
        QCoreApplication::processEvents();
        QCOMPARE(w->Settings()->TitleLabel()->text(), QString("Settings"));
        QCOMPARE(w->TabBar()->Buttons()[1]->TextLabel()->text(), QString("Profiles"));
        QVERIFY(CardTexts(w->DeviceList()) != zhCard);
        QVERIFY(registry.Unplug(kHeadset));
    }

    void catalogueEntriesMatch()
    {
        const QSet<QString> en = CatalogueEntries(QString(ARVELO_TS_DIR) + "/en-US.ts");
        const QSet<QString> zh = CatalogueEntries(QString(ARVELO_TS_DIR) + "/zh-CN.ts");
        QVERIFY(!en.isEmpty());
        QCOMPARE(QStringList((en - zh).values()), QStringList());
        QCOMPARE(QStringList((zh - en).values()), QStringList());
    }

    void everyShownTextHasAnEnglishEntry()
    {
        MissingTextRecorder recorder;
        QVERIFY(recorder.catalogue.load(":/Translation/en-US"));
        QCoreApplication::installTranslator(&recorder);
        {
            std::unique_ptr<ARVELOConnect> w(MakeWindow(false));
            QVERIFY(registry.Plug({kHeadset, kMouse, kTws}));
            QCoreApplication::processEvents();
            emit w->DeviceList()->showSettings();
            QCoreApplication::processEvents();
            QVERIFY(registry.Unplug(kHeadset));
        }
        QCoreApplication::removeTranslator(&recorder);
        // The display names of the fixture's models are not the program's texts.
        const QStringList missing = recorder.ProgramTexts(
            [](const QString& m) { return m.startsWith("DeviceMgr|Ravel") || m.startsWith("DeviceMgr|Nebrill"); });
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
    }

    // The program itself, not simulated, ended by the system or its terminal: it ends as on the
    // tray's exit, through its own shutdown, so the settings are saved and their working copy in
    // the runtime folder goes.
    void signalEndsTheProgramAsAQuit_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void signalEndsTheProgramAsAQuit()
    {
        QFETCH(int, signal);
        QTemporaryDir home;
        const QString runtime = PrivateRuntime(home);
        RealProgram p;
        QVERIFY(p.Start(ProgramEnvironment(home, runtime)));
        QVERIFY2(p.Started(), p.Tail());
        const QString work = runtime + "/ARVELO-settings";
        QVERIFY(!QDir(work).entryList(QDir::Files | QDir::Hidden).isEmpty());
        p.Signal(signal);
        QVERIFY2(p.EndedWell(30000), p.Tail());
        QVERIFY2(p.Output().contains(QByteArray("Ending on signal ") + QByteArray::number(signal)), p.Tail());
        QCOMPARE(QDir(work).entryList(QDir::Files | QDir::Hidden), QStringList());
        const QSettings saved(home.filePath(".local/share/ARVELO/setting.ini"), QSettings::IniFormat);
        QVERIFY2(saved.value("MainWindowWidth").toInt() > 0, qPrintable(saved.allKeys().join(", ")));
    }

    // A FIFO at every name the start reads in the data folder (the settings, the installer record,
    // the firmware description, the digests, the LED caches, the log…), in a kept data folder and
    // in one refused because others can change its way: the start waits on none of them, reaches
    // its loop, and SIGTERM ends it within 2 s.
    void fifosWhereTheStartReads_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("kept data folder") << false;
        QTest::newRow("refused data folder") << true;
    }
    void fifosWhereTheStartReads()
    {
        QFETCH(bool, refused);
        QTemporaryDir home;
        const QString runtime = PrivateRuntime(home);
        const QString data = home.filePath(".local/share/ARVELO");
        const QStringList names{"setting.ini",
                                "installer/newversion.xml",
                                "lastresourcedownload.json",
                                "audiooutputswitcherconfig.dat",
                                "resourcedigests.json",
                                "simulated-devices.ini",
                                "simulated-thx-service.store",
                                "DeviceProperties/LedCache_vintrel.json",
                                "DeviceProperties/LedCache_kadrine.json",
                                "DeviceProperties/LedCache_corvithdock.json",
                                "firmwareupgrade/corvithdock/files.json",
                                "log/log_" + QDate::currentDate().toString("yyyyMMdd") + ".log"};
        for (const QString& name : names) {
            const QString path = data + '/' + name;
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        }
        if (refused)
            QVERIFY(::chmod(QFile::encodeName(home.filePath(".local/share")).constData(), 0777) == 0);
        QProcessEnvironment env = ProgramEnvironment(home, runtime);
        env.insert("ARVELO_SIMULATE", "1");
        RealProgram p;
        QVERIFY(p.Start(env));
        QVERIFY2(p.Started(), p.Tail());
        QElapsedTimer clock;
        clock.start();
        p.Signal(SIGTERM);
        const bool ended = p.EndedWell(10000);
        const qint64 took = clock.elapsed();
        QVERIFY2(ended, p.Tail());
        QVERIFY2(took < 2000, qPrintable(QString::number(took) + " ms\n" + QString::fromUtf8(p.Tail())));
        if (refused)
            QVERIFY2(p.Output().contains("The data folder " + QFile::encodeName(data) + " is not used"), p.Tail());
    }

    // A quit signal at the very start, before the settings are loaded (here one that waits,
    // blocked, from before the program runs): the start goes no further than its first look, the
    // program ends through its shutdown and leaves no working copy or temporary of the settings.
    void signalBeforeTheSettingsLoad()
    {
        QTemporaryDir home;
        const QString runtime = PrivateRuntime(home);
        RealProgram p;
        // The signal comes before main; it reaches the program as soon as it catches it.
        QVERIFY(p.Start(ProgramEnvironment(home, runtime), [] {
            sigset_t term;
            sigemptyset(&term);
            sigaddset(&term, SIGTERM);
            ::sigprocmask(SIG_BLOCK, &term, nullptr);
        }));
        p.Signal(SIGTERM);
        QVERIFY2(p.EndedWell(60000), p.Tail());
        // Nothing more is built once the start has seen the signal.
        QVERIFY2(p.Output().contains("Ending on signal 15 (Terminated) during the start"), p.Tail());
        QCOMPARE(QDir(runtime + "/ARVELO-settings").entryList(QDir::Files | QDir::Hidden), QStringList());
        const QString data = home.filePath(".local/share/ARVELO");
        QVERIFY(QFileInfo(data).isDir());
        const QStringList temporaries = QDir(data).entryList({".*.tmp"}, QDir::Files | QDir::Hidden);
        QCOMPARE(temporaries, QStringList());
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
