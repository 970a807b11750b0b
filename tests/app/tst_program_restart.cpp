// The program itself against the simulated devices, quit and started again in one home: the
// lighting stored when it quit (set on a device's page, or by the lighting group) is what the
// home list's cards show from their first paint on, and what is stored again at the next quit.
// Its window is looked at on the X server it runs on; without one there is nothing to look at.
#include "SimulatedSet.h"
#include "support/PlaceProgram.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Logged with -debug when the main window is first shown.
const char* const kShownMark = "已注册 USB 设备通知";

QRgb Rgb(int rgb) { return static_cast<QRgb>(rgb) | 0xFF000000u; }

// Pixels of exactly this colour on the whole screen.
int CountOnScreen(QRgb colour)
{
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
        QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < screen.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        for (int x = 0; x < screen.width(); ++x)
            n += (line[x] | 0xFF000000u) == colour;
    }
    return n;
}

// Waits, by the clock (a look at the screen takes a while), until the screen shows at least
// `least` pixels of each colour; false when it does not within `ms`.
bool WaitForColours(const QList<QRgb>& colours, int least, int ms)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        bool all = true;
        for (QRgb colour : colours)
            all = all && CountOnScreen(colour) >= least;
        if (all)
            return true;
        if (clock.elapsed() > ms)
            return false;
        QTest::qWait(200);
    }
}

QJsonObject Light(int mode, int colour, int speed)
{
    return QJsonObject{{"LedOn", true},  {"MicLedOn", true}, {"Mode", mode},  {"Color", colour},
                       {"Speed", speed}, {"Bright", 10},     {"Direction", 0}};
}
} // namespace

class TestProgramRestart : public QObject {
    Q_OBJECT
    simset::ServedSet served;
    QTemporaryDir programFolder;
    QTemporaryDir home;
    QString program;
    std::unique_ptr<QProcess> running;
    QByteArray log;

    QString DataFolder() const { return home.filePath(".local/share/ARVELO"); }
    QString CacheFile(const QString& id) const { return DataFolder() + "/DeviceProperties/LedCache_" + id + ".json"; }

    bool Start()
    {
        log.clear();
        running = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ARVELO_SIMULATE", "1");
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.filePath(".config"));
        env.insert("XDG_DATA_HOME", home.filePath(".local/share"));
        env.insert("XDG_CACHE_HOME", home.filePath(".cache"));
        env.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
        // Leaks at the program's end are the sanitizer suites' concern; this one looks at the
        // window and the stored files.
        env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":detect_leaks=0");
        running->setProcessEnvironment(env);
        running->setProcessChannelMode(QProcess::SeparateChannels);
        connect(running.get(), &QProcess::readyReadStandardError, this,
                [this] { log += running->readAllStandardError(); });
        connect(running.get(), &QProcess::readyReadStandardOutput, this, [this] { running->readAllStandardOutput(); });
        running->start(program, {"-debug"});
        if (!running->waitForStarted(30000))
            return false;
        return QTest::qWaitFor([this] { return log.contains(kShownMark) || running->state() == QProcess::NotRunning; },
                               120000)
               && log.contains(kShownMark);
    }

    // As a user quits: the program's own shutdown, which stores the lighting. Empty when it
    // ended on its own and well, else what happened and the end of its log.
    QByteArray Quit()
    {
        running->terminate();
        const bool ended = QTest::qWaitFor([this] { return running->state() == QProcess::NotRunning; }, 60000);
        if (!ended) {
            running->kill();
            running->waitForFinished(10000);
            return "the program did not end within a minute: " + log.right(3000);
        }
        log += running->readAllStandardError();
        if (running->exitStatus() != QProcess::NormalExit || running->exitCode() != 0)
            return "the program ended with " + QByteArray::number(running->exitCode()) + ": " + log.right(3000);
        return {};
    }

    // The cache as a run that stored this lighting leaves it; made when the first run stored
    // none (a light it learnt nothing of).
    bool WriteStored(const QString& id, const QJsonObject& main, const QJsonObject& dock)
    {
        QFile file(CacheFile(id));
        QJsonObject cache;
        if (file.exists()) {
            if (!file.open(QIODevice::ReadOnly))
                return false;
            cache = QJsonDocument::fromJson(file.readAll()).object();
            file.close();
            if (cache.isEmpty())
                return false;
        }
        if (!main.isEmpty())
            cache.insert("CurLedConfig", main);
        if (!dock.isEmpty())
            cache.insert("CurDockLedConfig", dock);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(QJsonDocument(cache).toJson()) > 0;
    }

    // What the simulated light bar holds when the program starts: Constant in that colour.
    bool BarHolds(int colour)
    {
        QSettings memory(DataFolder() + "/simulated-devices.ini", QSettings::IniFormat);
        memory.setValue("light/vintrel/on", true);
        memory.setValue("light/vintrel/code", 0);
        memory.setValue("light/vintrel/speed", 5);
        memory.setValue("light/vintrel/bright", 10);
        memory.setValue("light/vintrel/color", colour);
        memory.sync();
        return memory.status() == QSettings::NoError;
    }

    QJsonObject Stored(const QString& id, const char* key) const
    {
        QFile file(CacheFile(id));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object().value(key).toObject();
    }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("no X server: the program's window cannot be looked at");
        const QString bin = qEnvironmentVariable("ARVELO_PROGRAM_DIR");
        QVERIFY(QFileInfo::exists(bin + "/ARVELO"));
        QString error;
        QVERIFY2(simset::Serve(served, bin, &error), qPrintable(error));
        // The program folder with a server address of its own; without the shipped minimum
        // versions no card waits for an upgrade.
        QVERIFY(simset::MirrorWithoutMinimumVersions(programFolder, bin));
        QVERIFY(QFile::remove(programFolder.filePath("ARVELO")));
        QVERIFY(QFile::remove(programFolder.filePath("server.dat")));
        program = programFolder.filePath("ARVELO");
        QVERIFY(PlaceProgram(bin + "/ARVELO", program));
        QFile server(programFolder.filePath("server.dat"));
        QVERIFY(server.open(QIODevice::WriteOnly));
        server.write(served.server->BaseUrl().toUtf8());
        server.close();
        QVERIFY(QDir().mkpath(home.filePath("runtime")));
        QVERIFY(
            QFile::setPermissions(home.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        // The first start of a new home: the packages come, the caches of the lights whose
        // state is known are written at the quit. The light bar answers its read as it connects.
        QVERIFY2(Start(), log.right(2000).constData());
        const QString packages = DataFolder() + "/deviceresource/";
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(packages + "corvithdock/thumbnail/dock_led_cover.png")
                                     && QFileInfo::exists(packages + "vintrel/thumbnail/led_bar.png"),
                                 120000);
        const QByteArray quit = Quit();
        QVERIFY2(quit.isEmpty(), quit.constData());
        QVERIFY(QFileInfo::exists(CacheFile("vintrel")));
        // Every card in sight.
        QSettings settings(DataFolder() + "/setting.ini", QSettings::IniFormat);
        const int height = QGuiApplication::primaryScreen()->geometry().height() - 40;
        settings.setValue("MainWindowHeight", height);
        settings.setValue("MainWindowNormalHeight", height);
        settings.setValue("MainWindowY", 0);
    }

    // A case that failed half-way leaves no program behind for the next one.
    void cleanup()
    {
        if (running && running->state() != QProcess::NotRunning) {
            running->kill();
            running->waitForFinished(10000);
        }
    }

    // The dock's light and the light bar as the last run left them: the bar Constant magenta on
    // its page; the dock Constant blue on its page, or green at speed 9 on both of its lights by
    // the lighting group (its profile still holds what its page set before). The bar keeps its
    // lighting and answers the read as it connects: holding another than the one stored (set
    // without the program), it shows its own.
    void cardsShowTheStoredLighting_data()
    {
        QTest::addColumn<int>("dockColour");
        QTest::addColumn<int>("dockSpeed");
        QTest::addColumn<int>("barStored");
        QTest::addColumn<int>("barColour");
        QTest::newRow("set on the pages") << 0x0000FF << 5 << 0xFF00FF << 0xFF00FF;
        QTest::newRow("set by the lighting group") << 0x00FF00 << 9 << 0xFF00FF << 0xFF00FF;
        QTest::newRow("the bar holds another") << 0x00FF00 << 5 << 0x0000FF << 0xFFFF00;
    }
    void cardsShowTheStoredLighting()
    {
        QFETCH(int, dockColour);
        QFETCH(int, dockSpeed);
        QFETCH(int, barStored);
        QFETCH(int, barColour);
        QVERIFY(WriteStored("corvithdock", Light(0, dockColour, dockSpeed), Light(0, dockColour, dockSpeed)));
        QVERIFY(WriteStored("vintrel", Light(0, barStored, 5), {}));
        QVERIFY(BarHolds(barColour));
        QVERIFY2(Start(), log.right(2000).constData());
        // The dock's card shows the dock's light (some 60 x 20 pixels), the bar's card its bar.
        QVERIFY(WaitForColours({Rgb(dockColour), Rgb(barColour)}, 300, 60000));
        const QByteArray quit = Quit();
        QVERIFY2(quit.isEmpty(), quit.constData());
        // Stored again as it was shown.
        QCOMPARE(Stored("corvithdock", "CurDockLedConfig").value("Color").toInt(), dockColour);
        QCOMPARE(Stored("corvithdock", "CurDockLedConfig").value("Speed").toInt(), dockSpeed);
        QCOMPARE(Stored("vintrel", "CurLedConfig").value("Color").toInt(), barColour);
    }
};

namespace {
// An X server of the suite's own, tall enough for every card: its display number, or -1 when
// there is no Xvfb to start.
int StartXServer(pid_t* server)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // The server ends with the suite, however that ends (Qt Test leaves by exit() after an
        // option that only lists), and holds none of its output open meanwhile.
        if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != parent)
            ::_exit(127);
        if (const int null = ::open("/dev/null", O_WRONLY); null >= 0) {
            ::dup2(null, STDOUT_FILENO);
            ::close(null);
        }
        const std::string fd = std::to_string(fds[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x2000x24", "-nolisten", "tcp",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    char c = 0;
    while (pid > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(fds[0]);
    if (pid <= 0 || number.empty()) {
        if (pid > 0)
            ::waitpid(pid, nullptr, 0);
        return -1;
    }
    *server = pid;
    return std::stoi(number);
}

// Options after which Qt Test only prints and leaves: no server for them.
bool OnlyLists(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        for (const char* option : {"-functions", "-datatags", "-help", "--help"}) {
            if (std::strcmp(argv[i], option) == 0)
                return true;
        }
    }
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    pid_t server = -1;
    const int display = OnlyLists(argc, argv) ? -1 : StartXServer(&server);
    if (display >= 0) {
        ::setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    int result = 0;
    {
        QApplication app(argc, argv);
        TestProgramRestart suite;
        result = QTest::qExec(&suite, argc, argv);
    }
    if (server > 0) {
        ::kill(server, SIGTERM);
        ::waitpid(server, nullptr, 0);
    }
    return result;
}

#include "tst_program_restart.moc"
