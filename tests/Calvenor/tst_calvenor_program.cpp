// The real Calvenor program, copied into a private program folder with the stand-in tools and
// run against a private data root, driver store and per-user data folder.
#include "tests/support/PlaceProgram.h"
#include "tests/support/SecondUser.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const int kRunLimitMs = 120000;

void WriteFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    f.write(data);
}

QByteArray Inf(const QString& provider, const QString& driverVer)
{
    return QString("[Version]\r\nSignature=\"$Windows "
                   "NT$\"\r\nClass=MEDIA\r\nClassGuid={4d36e96c-e325-11ce-bfc1-08002be10318}\r\n"
                   "Provider=%Vendor%\r\nDriverVer="
                   + driverVer + "\r\n\r\n[Strings]\r\nVendor=\"" + provider + "\"\r\n")
        .toUtf8();
}

QVariantList Args(const QJsonObject& call) { return call.value("args").toArray().toVariantList(); }

struct RunResult {
    int exitCode = -1000;
    QString out;
    qint64 elapsedMs = 0;
};

// Gives `path` and everything below it to `uid` (links themselves, never what they name).
bool ChownTree(const QString& path, uid_t uid)
{
    bool ok = ::lchown(QFile::encodeName(path).constData(), uid, uid) == 0;
    QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        ok = ::lchown(QFile::encodeName(it.next()).constData(), uid, uid) == 0 && ok;
    return ok;
}

bool CopyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    bool ok = QDir().mkpath(to);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + path.mid(from.size());
        ok = QDir().mkpath(QFileInfo(target).absolutePath()) && QFile::copy(path, target) && ok;
    }
    return ok;
}

// Every entry below `path` (links not followed) with its kind and mode, owner, size, change
// time and content: what differs after a run was changed by it.
QStringList Snapshot(const QString& path)
{
    QStringList entries;
    QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString entry = it.next();
        struct stat st {};
        if (::lstat(QFile::encodeName(entry).constData(), &st) != 0) {
            entries << entry + " gone";
            continue;
        }
        QString line = QString("%1 %2 %3 %4 %5.%6")
                           .arg(entry.mid(path.size()))
                           .arg(st.st_mode, 0, 8)
                           .arg(st.st_uid)
                           .arg(st.st_size)
                           .arg(st.st_ctim.tv_sec)
                           .arg(st.st_ctim.tv_nsec);
        QFile f(entry);
        if (S_ISREG(st.st_mode) && f.open(QIODevice::ReadOnly))
            line += " " + QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5).toHex());
        entries << line;
    }
    entries.sort();
    return entries;
}

// Two ids that name neither an account nor a group; {0, 0} when there are none.
std::pair<uid_t, uid_t> TwoFreeIds()
{
    uid_t first = 0;
    for (uid_t id = 61234; id < 65000; ++id) {
        if (::getpwuid(id) || ::getgrgid(static_cast<gid_t>(id)))
            continue;
        if (first == 0)
            first = id;
        else
            return {first, id};
    }
    return {0, 0};
}
} // namespace

// One private installation: program folder, data root, store, per-user folder, scripts.
class Rig {
public:
    explicit Rig(const QString& base = qEnvironmentVariable("ARVELO_TEST_SANDBOX")) : dir(base + "/rig-XXXXXX") {}
    QTemporaryDir dir;
    QString prog = dir.filePath("prog");
    QString home = dir.filePath("home");
    QString root = dir.filePath("root");
    QString store = dir.filePath("store");
    QString calls = dir.filePath("calls.jsonl");
    QString script = dir.filePath("script.json");

    bool Setup()
    {
        const QString built = qEnvironmentVariable("ARVELO_PROGRAM_DIR");
        return PlaceProgram(built + "/Calvenor", prog + "/Calvenor")
               && PlaceProgram(built + "/tools/pnputil", prog + "/tools/pnputil")
               && PlaceProgram(built + "/tools/powershell", prog + "/tools/powershell");
    }
    // The folder the user's program keeps its data in (empty: the default one of the home).
    QString dataFolder;
    QString UserData() const { return dataFolder.isEmpty() ? home + "/.local/share/ARVELO" : dataFolder; }
    // The data folder the run is told of as the program tells it ("-data", before "-root"); empty:
    // none, as an older program or the uninstaller starts it.
    QString dataArg;
    QString LogFile() const { return UserData() + "/log/log_" + QDate::currentDate().toString("yyyyMMdd") + ".log"; }
    QString DriverFolder(const QString& id) const { return root + "/deviceresource/" + id + "/driver/"; }

    void Descriptor(const QString& name, const QString& id)
    {
        WriteFile(prog + "/data/devices/" + name, QJsonDocument(QJsonObject{{"id", id}}).toJson());
    }
    void Package(const QString& id, const QJsonObject& extrainfo)
    {
        WriteFile(root + "/deviceresource/" + id + "/extrainfo.json", QJsonDocument(extrainfo).toJson());
    }
    // A listed driver package with its INF file in the driver folder.
    QJsonObject Driver(const QString& id, const QString& path, const QString& file)
    {
        QString sub = path;
        sub.replace('\\', '/');
        WriteFile(DriverFolder(id) + sub + "/" + file, Inf("Vendor Inc", "05/20/2021,1.2.3.4"));
        return QJsonObject{{"finename", file},
                           {"path", path},
                           {"provider", "vendor inc"},
                           {"version", "05/20/2021,1.2.3.4"},
                           {"guid", "{4d36e96c-e325-11ce-bfc1-08002be10318}"}};
    }
    bool Installer(const QString& path)
    {
        return PlaceProgram(qEnvironmentVariable("ARVELO_STANDINS_BIN") + "/scripted-program", path);
    }
    void Script(const QJsonObject& rules) { WriteFile(script, QJsonDocument(rules).toJson()); }

    // Lists every file of each package folder without a file list, as a downloaded package is
    // listed, so the installer's own check finds them intact.
    void SealPackages()
    {
        const QDir resources(root + "/deviceresource");
        for (const QString& id : resources.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString folder = resources.filePath(id) + "/";
            if (QFileInfo::exists(folder + "filelist.xml"))
                continue;
            QString entries;
            QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                QFile f(path);
                if (!f.open(QIODevice::ReadOnly))
                    continue;
                const QByteArray md5 = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5).toHex();
                entries += QString("<file><name>%1</name><size>%2</size><md5>%3</md5></file>")
                               .arg(path.mid(folder.size()))
                               .arg(f.size())
                               .arg(QString::fromLatin1(md5));
            }
            WriteFile(folder + "filelist.xml",
                      QString("<?xml version=\"1.0\"?>\n<filelist Device=\"%1\" Version=\"1\">%2</filelist>\n")
                          .arg(id, entries)
                          .toUtf8());
        }
    }

    // The file list digests the main program recorded at download, by model key; a package
    // without one is passed the digest of its list as it is at the run. "-uninstall" finds them
    // in the user's resourcedigests.json.
    QMap<QString, QString> digests;
    bool passDigest = true;
    // The data root the run is told of; empty: none, the program decides.
    QString dataRootOverride = root;
    // The user the run is started as (0: this test's own).
    uid_t runAs = 0;

    QString ListDigest(const QString& id) const
    {
        QFile f(root + "/deviceresource/" + id + "/filelist.xml");
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5).toHex());
    }

    // Records `digest` for `id` in the user's resourcedigests.json as the user's program does (the
    // file the run's user's own); nothing where the data folder is a link.
    void Record(const QString& id, const QString& digest)
    {
        if (QFileInfo(UserData()).isSymLink())
            return;
        const QString path = UserData() + "/resourcedigests.json";
        QJsonObject recorded;
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            recorded = QJsonDocument::fromJson(f.readAll()).object();
        f.close();
        recorded.insert(id, digest);
        WriteFile(path, QJsonDocument(recorded).toJson());
        if (const uid_t owner = runAs != 0 ? runAs : forUser; owner != 0)
            QVERIFY(::lchown(QFile::encodeName(path).constData(), owner, owner) == 0);
    }

    // The user pkexec names for the run (0: none): Calvenor runs as root, in a mount namespace of
    // its own whose account list holds that user with `userHome` as his home.
    uid_t forUser = 0;
    void ForUser(uid_t uid, const QString& userHome)
    {
        QFile accounts("/etc/passwd");
        QVERIFY(accounts.open(QIODevice::ReadOnly));
        const QString passwd = dir.filePath("passwd");
        WriteFile(passwd,
                  accounts.readAll() + QString("arvelo-user-%1:x:%1:%1::%2:/bin/sh\n").arg(uid).arg(userHome).toUtf8());
        forUser = uid;
        extraEnv.insert("PKEXEC_UID", QString::number(uid));
        extraEnv.insert("ARVELO_TEST_PASSWD", passwd);
        wrapper = QStringList{QStandardPaths::findExecutable("unshare"),
                              "--mount",
                              "--propagation",
                              "private",
                              "/bin/sh",
                              "-c",
                              "mount --bind \"$ARVELO_TEST_PASSWD\" /etc/passwd && exec \"$0\" \"$@\""};
    }

    // Set before a run: more environment, no sealing of unlisted packages, a program to start
    // Calvenor through (its arguments, then Calvenor's path and arguments follow).
    QMap<QString, QString> extraEnv;
    bool seal = true;
    QStringList wrapper;

    RunResult Run(QStringList args, int limitMs = kRunLimitMs)
    {
        if (seal)
            SealPackages();
        if (passDigest && args.size() == 2 && args.at(0) == "-install") {
            const QString digest = digests.contains(args.at(1)) ? digests.value(args.at(1)) : ListDigest(args.at(1));
            if (!digest.isEmpty()) {
                args << "-md5" << digest;
                Record(args.at(1), digest);
            }
        }
        if (passDigest && args == QStringList{"-uninstall"}) {
            for (const QString& id : QDir(root + "/deviceresource").entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                Record(id, digests.contains(id) ? digests.value(id) : ListDigest(id));
        }
        if (!dataArg.isEmpty()) {
            const qsizetype at = args.size() >= 2 && args.at(args.size() - 2) == "-root" ? args.size() - 2
                                                                                         : args.size();
            args.insert(at, dataArg);
            args.insert(at, "-data");
        }
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        env.insert("XDG_DATA_HOME", home + "/.local/share");
        env.insert("XDG_CONFIG_HOME", home + "/.config");
        env.remove("ARVELO_DATA_ROOT");
        if (!dataRootOverride.isEmpty())
            env.insert("ARVELO_DATA_ROOT", dataRootOverride);
        env.insert("ARVELO_PNPUTIL_STORE", store);
        env.insert("ARVELO_STANDIN_CALLS", calls);
        env.insert("ARVELO_STANDIN_SCRIPT", script);
        for (auto it = extraEnv.cbegin(); it != extraEnv.cend(); ++it)
            env.insert(it.key(), it.value());
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer t;
        t.start();
        if (runAs != 0) {
            args = QStringList{QString("--reuid=%1").arg(runAs), QString("--regid=%1").arg(runAs), "--clear-groups",
                               "--", prog + "/Calvenor"}
                   + args;
            p.start(QStandardPaths::findExecutable("setpriv"), args);
        } else if (!wrapper.isEmpty()) {
            p.start(wrapper.first(), wrapper.mid(1) + QStringList{prog + "/Calvenor"} + args);
        } else {
            p.start(prog + "/Calvenor", args);
        }
        RunResult r;
        if (!p.waitForFinished(limitMs)) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        r.elapsedMs = t.elapsed();
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1000;
        r.out = QString::fromUtf8(p.readAll());
        return r;
    }

    QList<QJsonObject> Calls() const
    {
        QList<QJsonObject> list;
        QFile f(calls);
        if (f.open(QIODevice::ReadOnly))
            while (!f.atEnd())
                list.append(QJsonDocument::fromJson(f.readLine()).object());
        return list;
    }
    // The store as the stand-in tool lists it (not recorded as a call).
    QString Listing() const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ARVELO_PNPUTIL_STORE", store);
        env.remove("ARVELO_STANDIN_CALLS");
        env.remove("ARVELO_STANDIN_SCRIPT");
        p.setProcessEnvironment(env);
        p.start(prog + "/tools/pnputil", {"/enum-drivers"});
        p.waitForFinished(kRunLimitMs);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    QString LogText() const
    {
        QFile f(LogFile());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

class TestCalvenorProgram : public QObject {
    Q_OBJECT

    // Two devices with driver lists, one with a vendor installer, one without package.
    void StandardDevices(Rig& rig)
    {
        rig.Descriptor("001_alpha.json", "devA");
        rig.Descriptor("002_beta.json", "devB");
        rig.Descriptor("003_vendor.json", "devV");
        rig.Package("devA", QJsonObject{{"drivers", QJsonArray{rig.Driver("devA", "x64", "arv_audio.inf"),
                                                               rig.Driver("devA", "x64\\mic", "arv_mic.inf")}}});
        rig.Package("devV", QJsonObject{{"driver_installer", "setup.bin"},
                                        {"drivers", QJsonArray{rig.Driver("devV", "", "never.inf")}}});
        QVERIFY(rig.Installer(rig.DriverFolder("devV") + "setup.bin"));
    }
    // The vendor device alone, in a rig another identity can enter (its folder 0755).
    void VendorRigOthersEnter(Rig& rig)
    {
        QVERIFY(rig.dir.isValid());
        QVERIFY(rig.Setup());
        QVERIFY(::chmod(QFile::encodeName(rig.dir.path()).constData(), 0755) == 0);
        rig.Descriptor("003_vendor.json", "devV");
        QVERIFY(QDir().mkpath(rig.root + "/deviceresource"));
    }
    void UserFiles(Rig& rig)
    {
        WriteFile(rig.UserData() + "/setting.ini", "[General]\n");
        WriteFile(rig.UserData() + "/Configurations/config.db", "db");
    }

    // The package of devV, whose vendor installer (setup.bin, a copy of the recording program)
    // is what runs, placed and listed in the data folder `dataFolder` as the user's program keeps
    // its own copy; its list digest.
    QString VendorPackageIn(Rig& rig, const QString& dataFolder)
    {
        const QString shared = rig.root;
        rig.root = dataFolder;
        rig.Package("devV", QJsonObject{{"driver_installer", "setup.bin"}});
        const QString installer = rig.DriverFolder("devV") + "setup.bin";
        const bool placed = QDir().mkpath(rig.DriverFolder("devV"))
                            && QFile::copy(qEnvironmentVariable("ARVELO_STANDINS_BIN") + "/scripted-program", installer)
                            && ::chmod(QFile::encodeName(installer).constData(), 0755) == 0;
        rig.SealPackages();
        const QString digest = placed ? rig.ListDigest("devV") : QString();
        rig.root = shared;
        return digest;
    }
    static int VendorRuns(const Rig& rig)
    {
        int runs = 0;
        for (const QJsonObject& c : rig.Calls())
            runs += c.value("tool").toString() == "setup.bin" ? 1 : 0;
        return runs;
    }

private slots:
    void otherArgumentsDoNothing_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("none") << QStringList{};
        QTest::newRow("install without id") << QStringList{"-install"};
        QTest::newRow("install with two more") << QStringList{"-install", "devA", "devB"};
        QTest::newRow("install in other case") << QStringList{"-Install", "devA"};
        QTest::newRow("uninstall with more") << QStringList{"-uninstall", "devA"};
        QTest::newRow("uninstall in other case") << QStringList{"-UNINSTALL"};
        QTest::newRow("a device id alone") << QStringList{"devA"};
    }
    void otherArgumentsDoNothing()
    {
        QFETCH(QStringList, args);
        Rig rig;
        QVERIFY(rig.Setup());
        StandardDevices(rig);
        UserFiles(rig);
        const RunResult r = rig.Run(args);
        QCOMPARE(r.exitCode, 255); // -1
        QVERIFY(rig.Calls().isEmpty());
        QVERIFY(rig.LogText().contains("LoadAllDevicesDrivers count: 2\n"));
        QVERIFY(!rig.Listing().contains("Published Name"));
        QVERIFY(QFile::exists(rig.UserData() + "/setting.ini"));
    }

    void installAddsTheListedDrivers()
    {
        Rig rig;
        QVERIFY(rig.Setup());
        StandardDevices(rig);
        // A tool that takes a while, well within its time limits.
        rig.Script(QJsonObject{{"pnputil", QJsonArray{QJsonObject{{"match", "arv_audio"}, {"sleepMs", 1500}}}}});
        const RunResult r = rig.Run({"-install", "devA"});
        QCOMPARE(r.exitCode, 255);

        const QList<QJsonObject> calls = rig.Calls();
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls.at(0).value("tool").toString(), QString("pnputil"));
        QCOMPARE(Args(calls.at(0)), QVariantList({"/add-driver", "x64/arv_audio.inf", "/install"}));
        QCOMPARE(Args(calls.at(1)), QVariantList({"/add-driver", "x64/mic/arv_mic.inf", "/install"}));
        // Both ran in the installer's own checked copy, which is gone after the run.
        for (const QJsonObject& c : calls) {
            const QString cwd = QDir::cleanPath(c.value("cwd").toString());
            QVERIFY2(cwd.endsWith("/devA/driver") && !cwd.startsWith(rig.root), qPrintable(cwd));
            QVERIFY(QFileInfo(cwd).absolutePath() != QDir::cleanPath(rig.root + "/deviceresource/devA"));
            QVERIFY(!QFileInfo::exists(cwd));
        }

        const QString listing = rig.Listing();
        QVERIFY(listing.contains("Original Name:      arv_audio.inf\r\n"));
        QVERIFY(listing.contains("Original Name:      arv_mic.inf\r\n"));
        QVERIFY(listing.contains("Driver Version:     05/20/2021 1.2.3.4\r\n"));

        const QString log = rig.LogText();
        const QRegularExpression line(
            R"(^\[\d{2}:\d{2}:\d{2},\d{3} I\] \[DriverInstaller\.cpp \d+\] Start install device id: devA$)",
            QRegularExpression::MultilineOption);
        QVERIFY2(line.match(log).hasMatch(), qPrintable(log));
        QCOMPARE(log.count("PnPUtil install strErr: \n"), 2);
        QVERIFY(log.contains("PnPUtil install strOut: "));
        QVERIFY(r.out.contains("Start install device id: devA")); // the console gets every log line
    }

    // The installer checks the package against its file list itself: a changed or unlisted-as-
    // intact file stops it before any tool runs.
    void damagedPackageInstallsNothing_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("file changed after listing") << "changed";
        QTest::newRow("no file list") << "unlisted";
        QTest::newRow("empty digest") << "empty digest";
        QTest::newRow("no recorded digest given") << "no digest";
        QTest::newRow("re-listed after download") << "relisted";
    }
    void damagedPackageInstallsNothing()
    {
        QFETCH(QString, damage);
        Rig rig;
        QVERIFY(rig.Setup());
        StandardDevices(rig);
        rig.SealPackages();
        const QString folder = rig.root + "/deviceresource/devA/";
        if (damage == "changed") {
            WriteFile(rig.DriverFolder("devA") + "x64/arv_audio.inf", Inf("Someone Else", "05/20/2021,1.2.3.4"));
        } else if (damage == "unlisted") {
            QFile::remove(folder + "filelist.xml");
            WriteFile(folder + "filelist.xml", "not a list");
        } else if (damage == "no digest") {
            rig.passDigest = false;
        } else if (damage == "relisted") {
            // Changed and listed again consistently: only the recorded digest shows it.
            rig.digests.insert("devA", rig.ListDigest("devA"));
            WriteFile(rig.DriverFolder("devA") + "x64/arv_audio.inf", Inf("Someone Else", "05/20/2021,1.2.3.4"));
            QFile::remove(folder + "filelist.xml");
            rig.SealPackages();
        } else {
            QFile list(folder + "filelist.xml");
            QVERIFY(list.open(QIODevice::ReadOnly));
            QString text = QString::fromUtf8(list.readAll());
            list.close();
            text.replace(QRegularExpression("<md5>[0-9a-f]+</md5>"), "<md5></md5>");
            WriteFile(folder + "filelist.xml", text.toUtf8());
        }
        QCOMPARE(rig.Run({"-install", "devA"}).exitCode, 256 - 7);
        QVERIFY(rig.Calls().isEmpty());
        QVERIFY(rig.LogText().contains("Resource package of devA failed verification, nothing installed: "));
    }

    void installRunsTheVendorInstaller()
    {
        Rig rig;
        QVERIFY(rig.Setup());
        StandardDevices(rig);
        rig.Script(QJsonObject{{"setup.bin", QJsonArray{QJsonObject{{"match", "-uninstall"}, {"exit", 3}}}}});
        QCOMPARE(rig.Run({"-install", "devV"}).exitCode, 255);

        const QList<QJsonObject> calls = rig.Calls();
        QCOMPARE(calls.size(), 2); // never the driver-store tool
        QCOMPARE(calls.at(0).value("tool").toString(), QString("setup.bin"));
        QCOMPARE(Args(calls.at(0)), QVariantList({"-quiet", "-uninstall", "-norestart"}));
        QCOMPARE(Args(calls.at(1)), QVariantList({"-quiet", "-norestart"}));

        // The installer runs from the checked copy, not from the shared package folder.
        const QString log = rig.LogText();
        const QRegularExpression exe("Uninstall CreateProcessW exe : (\\S+/devV/driver/setup\\.bin)\n");
        const QRegularExpressionMatch m = exe.match(log);
        QVERIFY2(m.hasMatch(), qPrintable(log));
        const QString path = m.captured(1);
        QVERIFY(!path.startsWith(rig.root));
        QVERIFY(log.contains("Uninstall CreateProcessW param :  -quiet -uninstall -norestart\n"));
        QVERIFY(log.contains("Install CreateProcessW exe : " + path + "\n"));
        QVERIFY(log.contains("Install CreateProcessW param :  -quiet -norestart\n"));
        QVERIFY(log.contains("Finished CreateProcessW exit code : 3\n"));
        QVERIFY(log.contains("Finished CreateProcessW exit code : 0\n"));
        QVERIFY(log.indexOf("exit code : 3") < log.indexOf("Install CreateProcessW exe"));
    }

    void missingVendorInstaller()
    {
        Rig rig;
        QVERIFY(rig.Setup());
        StandardDevices(rig);
        QFile::remove(rig.DriverFolder("devV") + "setup.bin");
        QCOMPARE(rig.Run({"-install", "devV"}).exitCode, 256 - 8); // not started: no normal end
        const QString log = rig.LogText();
        QVERIFY2(QRegularExpression("File not exist: \\S+/devV/driver/setup\\.bin\n").match(log).hasMatch(),
                 qPrintable(log));
        QCOMPARE(log.count("CreateProcessW failed: 2 (No such file or directory)\n"), 2);
        QVERIFY(rig.Calls().isEmpty());
    }

    // The installer the package names runs whatever the owner of the package folder made of its
    // modes; one that cannot be started ends the run with -8 and the system's reason, never as a
    // normal end.
    void vendorInstallerStart_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<int>("runs"); // of the installer
        QTest::newRow("run bit cleared by its owner, install") << "run bit"
                                                               << "-install" << 255 << 2;
        QTest::newRow("run bit cleared by its owner, uninstall") << "run bit"
                                                                 << "-uninstall" << 255 << 1;
        QTest::newRow("no program, install") << "no program"
                                             << "-install" << 256 - 8 << 0;
        QTest::newRow("no program, uninstall") << "no program"
                                               << "-uninstall" << 256 - 8 << 0;
    }
    void vendorInstallerStart()
    {
        QFETCH(QString, change);
        QFETCH(QString, command);
        QFETCH(int, exitCode);
        QFETCH(int, runs);
        Rig rig("/tmp");
        QVERIFY(rig.dir.isValid());
        QVERIFY(rig.Setup());
        StandardDevices(rig);
        const QString installer = rig.DriverFolder("devV") + "setup.bin";
        // The placed program is a hard link to the built one: the package gets a copy of its own.
        QVERIFY(QFile::remove(installer));
        if (change == "no program") {
            WriteFile(installer, QByteArray("\x7f"
                                            "ELF\x02\x01\x01 not a program"));
            QVERIFY(::chmod(QFile::encodeName(installer).constData(), 0755) == 0);
        } else {
            QVERIFY(QFile::copy(qEnvironmentVariable("ARVELO_STANDINS_BIN") + "/scripted-program", installer));
            QVERIFY(::chmod(QFile::encodeName(installer).constData(), 0755) == 0);
            if (seconduser::Unavailable().isEmpty()) {
                // The package folder's owner, another user, clears the bit.
                const uid_t other = seconduser::FreeId();
                QVERIFY(other != 0);
                QVERIFY(::chmod(QFile::encodeName(rig.dir.path()).constData(), 0755) == 0);
                QVERIFY(ChownTree(rig.root + "/deviceresource/devV", other));
                const seconduser::Result r = seconduser::Run(other, "chmod a-x \"$1\"", {installer});
                QVERIFY2(r.ran && r.exitCode == 0, qPrintable(r.output));
            } else {
                QVERIFY(::chmod(QFile::encodeName(installer).constData(), 0644) == 0);
            }
        }
        QStringList args{command};
        if (command == "-install")
            args << "devV";
        const RunResult r = rig.Run(args);
        QCOMPARE(r.exitCode, exitCode);
        int seen = 0;
        for (const QJsonObject& c : rig.Calls())
            seen += c.value("tool").toString() == "setup.bin" ? 1 : 0;
        QCOMPARE(seen, runs);
        QCOMPARE(r.out.contains("CreateProcessW failed: 8 (Exec format error)"), change == "no program");
        QVERIFY2(!r.out.contains("CreateProcessW failed: 13"), qPrintable(r.out));
    }

    // The downloaded package names the installer: only a plain name inside the driver folder runs.
    void refusedInstallerNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("placed"); // where a runnable program waits, relative to the driver folder
        QTest::newRow("parent folder") << "../setup.bin"
                                       << "../setup.bin";
        QTest::newRow("parent folder, backslash") << "..\\setup.bin"
                                                  << "../setup.bin";
        QTest::newRow("sub-folder") << "sub/setup.bin"
                                    << "sub/setup.bin";
        QTest::newRow("absolute") << "@abs"
                                  << "../elsewhere.bin";
        QTest::newRow("dot dot") << ".."
                                 << "";
    }
    void refusedInstallerNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, placed);
        Rig rig;
        QVERIFY(rig.Setup());
        StandardDevices(rig);
        if (!placed.isEmpty())
            QVERIFY(rig.Installer(QDir::cleanPath(rig.DriverFolder("devV") + placed)));
        if (name == "@abs")
            name = QDir::cleanPath(rig.DriverFolder("devV") + placed);
        rig.Package("devV", QJsonObject{{"driver_installer", name}});
        for (const QString& args : {QString("-install devV"), QString("-uninstall")}) {
            QFile::remove(rig.calls);
            QCOMPARE(rig.Run(args.split(' ')).exitCode, 255);
            for (const QJsonObject& c : rig.Calls())
                QVERIFY2(!c.value("tool").toString().endsWith(".bin"), qPrintable(c.value("tool").toString()));
        }
        QVERIFY(rig.Run({"-install", "devV"}).out.contains("Driver installer name refused: " + name));
    }

    void driverPathsStayInTheDriverFolder()
    {
        Rig rig;
        QVERIFY(rig.Setup());
        rig.Descriptor("001_alpha.json", "devA");
        WriteFile(rig.root + "/deviceresource/outside.inf", Inf("Vendor Inc", "05/20/2021,1.2.3.4"));
        rig.Package("devA",
                    QJsonObject{{"drivers", QJsonArray{QJsonObject{{"finename", "outside.inf"}, {"path", "..\\.."}},
                                                       QJsonObject{{"finename", "outside.inf"},
                                                                   {"path", rig.root + "/deviceresource"}},
                                                       rig.Driver("devA", "", "inside.inf")}}});
        QCOMPARE(rig.Run({"-install", "devA"}).exitCode, 255);
        const QList<QJsonObject> calls = rig.Calls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(Args(calls.at(0)), QVariantList({"/add-driver", "inside.inf", "/install"}));
        QCOMPARE(rig.LogText().count("Driver file outside the driver folder refused: "), 2);
    }

    void installParameterErrors_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("line");
        QTest::newRow("empty id") << "" << 251 << "Install param error: \n";         // -5
        QTest::newRow("unknown id") << "devX" << 250 << "Install param error: -1\n"; // -6
        QTest::newRow("no resource package") << "devB" << 250 << "Install param error: -1\n";
        QTest::newRow("other letter case") << "deva" << 250 << "Install param error: -1\n";
    }
    void installParameterErrors()
    {
        QFETCH(QString, id);
        QFETCH(int, exitCode);
        QFETCH(QString, line);
        Rig rig;
        QVERIFY(rig.Setup());
        StandardDevices(rig);
        QCOMPARE(rig.Run({"-install", id}).exitCode, exitCode);
        QVERIFY(rig.LogText().contains(line));
        QVERIFY(rig.Calls().isEmpty());
    }

    void noDevice()
    {
        Rig rig;
        QVERIFY(rig.Setup());
        rig.Descriptor("001_alpha.json", "devA"); // without resource package
        rig.Descriptor("01_short.json", "devS");
        rig.Package("devS", QJsonObject{{"drivers", QJsonArray{}}});
        QCOMPARE(rig.Run({"-install", "devS"}).exitCode, 253); // -3
        const QString log = rig.LogText();
        QVERIFY(log.contains("LoadAllDevicesDrivers count: 0\n"));
        QVERIFY(log.contains("W] [DriverInstaller.cpp"));
        QVERIFY(log.contains("LoadAllDevicesDrivers error\n"));
    }

    void unreadableDescriptor()
    {
        Rig rig;
        QVERIFY(rig.Setup());
        StandardDevices(rig);
        UserFiles(rig);
        const QString path = rig.prog + "/data/devices/002_beta.json";
        QFile::remove(path);
        bool made = false;
        if (geteuid() != 0) {
            WriteFile(path, "{}");
            made = QFile::setPermissions(path, QFileDevice::Permissions());
        } else {
            // Write-only kernel attributes refuse even root as a reader.
            for (const char* target : {"/sys/bus/pci/rescan", "/sys/class/zram-control/hot_remove"}) {
                QFile probe(QString::fromLatin1(target));
                if (QFileInfo(probe).isFile() && !probe.open(QIODevice::ReadOnly) && QFile::link(target, path)) {
                    made = true;
                    break;
                }
            }
        }
        if (!made)
            QSKIP("no file here refuses to be read");
        const RunResult r = rig.Run({"-uninstall"});
        QCOMPARE(r.exitCode, 254); // -2
        QVERIFY(r.out.contains("Error loading device file: 002_beta.json, Failed to open device file: 002_beta.json"));
        QVERIFY(rig.LogText().contains("LoadAllDevicesDrivers error\n"));
        QVERIFY(rig.Calls().isEmpty());
        QVERIFY(QFile::exists(rig.UserData() + "/setting.ini"));
    }

    void refusedDriverStoreTool()
    {
        Rig rig;
        QVERIFY(rig.Setup());
        StandardDevices(rig);
        rig.Script(QJsonObject{
            {"pnputil", QJsonArray{QJsonObject{{"stderr", "Access is denied."}, {"exit", 5}, {"act", false}}}}});
        const RunResult r = rig.Run({"-install", "devA"});
        QCOMPARE(r.exitCode, 255);
        QCOMPARE(rig.Calls().size(), 2); // the next driver is still tried
        QCOMPARE(rig.LogText().count("PnPUtil install strErr: Access is denied.\n"), 2);
    }

    // The real limit: 30 s for the tool to end, then it is ended and the run goes on.
    void hangingDriverStoreTool()
    {
        Rig rig;
        QVERIFY(rig.Setup());
        rig.Descriptor("001_alpha.json", "devA");
        rig.Package("devA", QJsonObject{{"drivers", QJsonArray{rig.Driver("devA", "x64", "arv_audio.inf")}}});
        rig.Script(QJsonObject{{"pnputil", QJsonArray{QJsonObject{{"sleepMs", 600000}}}}});
        const RunResult r = rig.Run({"-install", "devA"}, 240000);
        QCOMPARE(r.exitCode, 255);
        QVERIFY2(r.elapsedMs >= 29000 && r.elapsedMs < 200000, qPrintable(QString::number(r.elapsedMs)));
        QVERIFY(rig.LogText().contains("waitForFinished PnPUtil failed: "));
        const QList<QJsonObject> calls = rig.Calls();
        QCOMPARE(calls.size(), 1);
        QVERIFY(!QFileInfo::exists(QString("/proc/%1").arg(calls.at(0).value("pid").toInteger())));
        QVERIFY(!rig.Listing().contains("Published Name"));
    }

    void uninstallRemovesEverything()
    {
        Rig rig;
        QVERIFY(rig.Setup());
        StandardDevices(rig);
        rig.Descriptor("004_gamma.json", "devC");
        rig.Package("devC", QJsonObject{{"drivers", QJsonArray{rig.Driver("devC", "", "absent.inf")}}});
        QCOMPARE(rig.Run({"-install", "devA"}).exitCode, 255);
        QVERIFY(rig.Listing().contains("arv_mic.inf"));
        UserFiles(rig);
        QFile::remove(rig.calls);

        const RunResult r = rig.Run({"-uninstall"});
        QCOMPARE(r.exitCode, 255);
        QStringList seen;
        for (const QJsonObject& c : rig.Calls()) {
            QStringList args;
            for (const QVariant& a : Args(c))
                args << a.toString();
            seen << c.value("tool").toString() + " " + args.join(' ');
        }
        QCOMPARE(seen, QStringList({"powershell -Command Stop-Service -InputObject Audiosrv -Force",
                                    "pnputil /enum-drivers", "pnputil /delete-driver oem1.inf /uninstall /force",
                                    "pnputil /enum-drivers", "pnputil /delete-driver oem2.inf /uninstall /force",
                                    "setup.bin -quiet -uninstall -norestart", "pnputil /enum-drivers",
                                    "powershell -Command Start-Service Audiosrv"}));
        QVERIFY(!rig.Listing().contains("Published Name"));
        QVERIFY(!QFileInfo::exists(rig.UserData()));
        QVERIFY(QFileInfo::exists(rig.home + "/.local/share")); // only the program's own folder goes

        // The log folder went with the data folder; the console keeps every line.
        for (const char* text :
             {"sc stop Audiosrv\n", "FindDriverPublishedName: oem1.inf", "FindDriverPublishedName: oem2.inf",
              "Connot FindDriverPublishedName : absent.inf", "delete all drivers finished!\n", "sc start Audiosrv\n",
              "Start clean app data", "Finish clean app data"})
            QVERIFY2(r.out.contains(text), text);
        QVERIFY(r.out.indexOf("Start clean app data") < r.out.indexOf("Finish clean app data"));
    }

    void uninstallStopsWhenTheServiceDoesNotStop()
    {
        Rig rig;
        QVERIFY(rig.Setup());
        StandardDevices(rig);
        QCOMPARE(rig.Run({"-install", "devA"}).exitCode, 255);
        UserFiles(rig);
        QFile::remove(rig.calls);
        rig.Script(QJsonObject{{"powershell", QJsonArray{QJsonObject{{"match", "Stop-Service"}, {"exit", 1}}}}});

        QCOMPARE(rig.Run({"-uninstall"}).exitCode, 252); // -4
        const QList<QJsonObject> calls = rig.Calls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(Args(calls.at(0)), QVariantList({"-Command", "Stop-Service -InputObject Audiosrv -Force"}));
        QVERIFY(rig.Listing().contains("arv_audio.inf"));
        QVERIFY(QFile::exists(rig.UserData() + "/setting.ini"));
        QVERIFY(QFile::exists(rig.UserData() + "/Configurations/config.db"));
        QVERIFY(rig.LogText().contains("sc stop Audiosrv error: 1\n"));
    }

    void uninstallGoesOnWhenTheServiceDoesNotStart()
    {
        Rig rig;
        QVERIFY(rig.Setup());
        StandardDevices(rig);
        UserFiles(rig);
        rig.Script(QJsonObject{{"powershell", QJsonArray{QJsonObject{{"match", "Start-Service"}, {"exit", 3}}}}});
        const RunResult r = rig.Run({"-uninstall"});
        QCOMPARE(r.exitCode, 255);
        QVERIFY(r.out.contains("sc start Audiosrv error: 3\n"));
        QVERIFY(r.out.indexOf("sc start Audiosrv error: 3") < r.out.lastIndexOf("sc start Audiosrv\n"));
        QVERIFY(!QFileInfo::exists(rig.UserData()));
    }

    // A data folder that is a link: the link goes, never what it points at.
    void uninstallLeavesTheTargetOfALinkedDataFolder()
    {
        Rig rig;
        QVERIFY(rig.Setup());
        StandardDevices(rig);
        const QString target = rig.dir.filePath("elsewhere");
        WriteFile(target + "/precious.txt", "keep");
        QDir().mkpath(rig.home + "/.local/share");
        QVERIFY(QFile::link(target, rig.UserData()));
        // Without its own data folder the user has no recorded digests: nothing is removed.
        QCOMPARE(rig.Run({"-uninstall"}).exitCode, 256 - 7);
        QVERIFY(!QFileInfo(rig.UserData()).isSymLink());
        QVERIFY(QFile::exists(target + "/precious.txt"));
    }

    // A device whose package folder is a link stays in the driver list: "-uninstall" removes
    // nothing of it on the link's word, keeps its drivers and says so in its exit code.
    void uninstallKeepsWhatItCannotRemove()
    {
        Rig rig("/tmp");
        QVERIFY(rig.dir.isValid());
        QVERIFY(rig.Setup());
        StandardDevices(rig);
        QCOMPARE(rig.Run({"-install", "devA"}).exitCode, 255);
        QVERIFY(rig.Listing().contains("arv_audio.inf"));
        QFile::remove(rig.calls);
        const QString resources = rig.root + "/deviceresource";
        const QString script = "mv \"$1/devA\" \"$1/.devA-away\" && ln -s .devA-away \"$1/devA\"";
        if (seconduser::Unavailable().isEmpty()) {
            // The folder's owner, another member, renames his own entry and puts a link there.
            const uid_t other = seconduser::FreeId();
            QVERIFY(other != 0);
            QVERIFY(::chmod(QFile::encodeName(rig.dir.path()).constData(), 0755) == 0);
            QVERIFY(::chmod(QFile::encodeName(resources).constData(), 01777) == 0);
            QVERIFY(ChownTree(resources + "/devA", other));
            const seconduser::Result r = seconduser::Run(other, script, {resources});
            QVERIFY2(r.ran && r.exitCode == 0, qPrintable(r.output));
        } else {
            QCOMPARE(QProcess::execute("/bin/sh", {"-c", script, "sh", resources}), 0);
        }
        QVERIFY(QFileInfo(resources + "/devA").isSymLink());

        const RunResult r = rig.Run({"-uninstall"});
        QCOMPARE(r.exitCode, 256 - 7);
        QVERIFY2(r.out.contains("LoadAllDevicesDrivers count: 2"), qPrintable(r.out));
        QVERIFY(r.out.contains("Driver list refused: "));
        QVERIFY(r.out.contains("Resource package of devA failed verification, nothing removed: "));
        QVERIFY(rig.Listing().contains("arv_audio.inf"));
        for (const QJsonObject& c : rig.Calls())
            QVERIFY(Args(c).value(0).toString() != "/delete-driver");
    }

    // What "-uninstall" runs or removes comes from a checked copy of the package as the user's
    // program downloaded it: a driver list planted in the shared package folder runs nothing.
    void uninstallTrustsOnlyTheRecordedPackage_data()
    {
        QTest::addColumn<QString>("plant");
        QTest::newRow("no recorded digest") << "no digest";
        QTest::newRow("driver list changed after download") << "changed";
        QTest::newRow("package listed again after download") << "relisted";
    }
    void uninstallTrustsOnlyTheRecordedPackage()
    {
        QFETCH(QString, plant);
        Rig rig;
        QVERIFY(rig.Setup());
        rig.Descriptor("001_alpha.json", "devA");
        rig.Package("devA", QJsonObject{{"drivers", QJsonArray{rig.Driver("devA", "x64", "arv_audio.inf")}}});
        QCOMPARE(rig.Run({"-install", "devA"}).exitCode, 255);
        QVERIFY(rig.Listing().contains("arv_audio.inf"));
        QFile::remove(rig.calls);
        UserFiles(rig);

        const QString folder = rig.root + "/deviceresource/devA/";
        const QJsonObject planted{{"driver_installer", "evil.bin"}};
        if (plant == "no digest") {
            rig.passDigest = false;
            QVERIFY(QFile::remove(rig.UserData() + "/resourcedigests.json"));
        } else {
            rig.digests.insert("devA", rig.ListDigest("devA"));
        }
        QFile::remove(folder + "extrainfo.json");
        rig.Package("devA", planted);
        QVERIFY(rig.Installer(rig.DriverFolder("devA") + "evil.bin"));
        if (plant == "relisted")
            QVERIFY(QFile::remove(folder + "filelist.xml")); // listed again by the run, consistently

        const RunResult r = rig.Run({"-uninstall"});
        QCOMPARE(r.exitCode, 256 - 7);
        QStringList tools;
        for (const QJsonObject& c : rig.Calls())
            tools << c.value("tool").toString() + " " + Args(c).value(0).toString();
        QCOMPARE(tools, QStringList({"powershell -Command", "powershell -Command"}));
        QVERIFY(rig.Listing().contains("arv_audio.inf")); // nothing taken out on the planted list's word
        QVERIFY(r.out.contains("Resource package of devA failed verification, nothing removed: "));
        QVERIFY(!QFileInfo::exists(rig.UserData())); // the flow itself still ends as it does
    }

    // The installer writes into the user's data folder, prunes its log folder and removes the
    // data folder only along the user's own way: through another user's link at the data folder
    // or the log folder, or through any link at the log file, nothing is written, pruned or
    // removed.
    void linkedUserFoldersAreNotFollowed_data()
    {
        QTest::addColumn<QString>("linked");
        QTest::newRow("log file") << "log file";
        QTest::newRow("log folder") << "log folder";
        QTest::newRow("data folder") << "data folder";
    }
    void linkedUserFoldersAreNotFollowed()
    {
        QFETCH(QString, linked);
        if (linked != "log file" && !seconduser::Unavailable().isEmpty())
            QSKIP(qPrintable(seconduser::Unavailable())); // the run's own links are its own way
        Rig rig;
        QVERIFY(rig.Setup());
        StandardDevices(rig);
        const QString target = rig.dir.filePath("elsewhere");
        QStringList names;
        for (int day = 1; day <= 12; ++day)
            names << QString("log_200001%1.log").arg(day, 2, 10, QChar('0'));
        for (const QString& name : names)
            WriteFile(target + "/" + name, "keep\n");
        WriteFile(target + "/log/" + names.first(), "keep\n");
        QDir().mkpath(rig.UserData() + "/log");
        QString link;
        if (linked == "log file") {
            link = rig.LogFile();
            QVERIFY(QFile::link(target + "/" + names.first(), link));
        } else if (linked == "log folder") {
            link = rig.UserData() + "/log";
            QVERIFY(QDir(link).removeRecursively());
            QVERIFY(QFile::link(target, link));
        } else {
            link = rig.UserData();
            QVERIFY(QDir(link).removeRecursively());
            QVERIFY(QFile::link(target, link));
        }
        if (linked != "log file") {
            const uid_t other = seconduser::FreeId();
            QVERIFY(other != 0);
            QVERIFY(::lchown(QFile::encodeName(link).constData(), other, other) == 0);
        }

        QVERIFY(rig.Run({}).exitCode == 255);
        rig.Run({"-uninstall"});

        QDir seen(target);
        QCOMPARE(seen.entryList(QDir::Files, QDir::Name), names);
        for (const QString& name : names) {
            QFile f(seen.filePath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("keep\n"));
        }
        QVERIFY(QFile::exists(target + "/log/" + names.first()));
        QCOMPARE(QDir(target + "/log").entryList(QDir::Files).size(), 1);
    }

    // A name from a package cannot start a line of its own in the log.
    void packageNamesStayOnTheirLogLine()
    {
        Rig rig;
        QVERIFY(rig.Setup());
        rig.Descriptor("001_alpha.json", "devA");
        rig.Package("devA", QJsonObject{{"drivers", QJsonArray{QJsonObject{{"finename", "a.inf\n* * * * * root evil"},
                                                                           {"path", "x64\r\nroot evil"}}}},
                                        {"driver_installer", "setup.bin\nroot evil"}});
        QCOMPARE(rig.Run({"-install", "devA"}).exitCode, 255);
        rig.Package("devA", QJsonObject{{"drivers", QJsonArray{QJsonObject{{"finename", "a.inf\n* * * * * root evil"},
                                                                           {"path", "x64\r\nroot evil"}}}}});
        QFile::remove(rig.root + "/deviceresource/devA/filelist.xml");
        QCOMPARE(rig.Run({"-install", "devA"}).exitCode, 255);
        const QString log = rig.LogText();
        QVERIFY2(log.contains("Driver installer name refused: setup.bin\\x0aroot evil"), qPrintable(log));
        QVERIFY2(log.contains("refused: x64\\x0d\\x0aroot evil a.inf\\x0a* * * * * root evil"), qPrintable(log));
        for (const QString& line : log.split('\n'))
            QVERIFY2(line.isEmpty() || line.startsWith('['), qPrintable(line));
        QVERIFY(rig.Calls().isEmpty());
    }

    // A user whose program keeps its data in the per-user folder (no machine root it can
    // write) gets the drivers installed from there.
    void perUserDataRootWithoutMachineRoot()
    {
        if (geteuid() != 0)
            QSKIP("running as another user who cannot write the machine root needs root (CI runs as root)");
        if (QStandardPaths::findExecutable("setpriv").isEmpty())
            QSKIP("setpriv is not installed");
        uid_t other = 0;
        for (uid_t id = 61234; id < 65000 && other == 0; ++id)
            if (!::getpwuid(id) && !::getgrgid(static_cast<gid_t>(id)))
                other = id;
        QVERIFY(other != 0);

        Rig rig("/tmp");
        QVERIFY(rig.dir.isValid());
        QVERIFY(rig.Setup());
        rig.dataRootOverride.clear();
        rig.runAs = other;
        rig.root = rig.UserData(); // where the user's program keeps its packages then
        rig.Descriptor("001_alpha.json", "devA");
        rig.Package("devA", QJsonObject{{"drivers", QJsonArray{rig.Driver("devA", "x64", "arv_audio.inf")}}});
        rig.SealPackages();
        WriteFile(rig.store + "/.keep", "");
        QDirIterator it(rig.dir.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        QVERIFY(::chown(QFile::encodeName(rig.dir.path()).constData(), other, other) == 0);
        QVERIFY(::chmod(QFile::encodeName(rig.dir.path()).constData(), 0755) == 0);
        while (it.hasNext())
            QVERIFY(::lchown(QFile::encodeName(it.next()).constData(), other, other) == 0);

        const RunResult r = rig.Run({"-install", "devA"});
        QCOMPARE(r.exitCode, 255);
        const QList<QJsonObject> calls = rig.Calls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(Args(calls.at(0)), QVariantList({"/add-driver", "x64/arv_audio.inf", "/install"}));
        QVERIFY(rig.Listing().contains("Original Name:      arv_audio.inf\r\n"));
        QCOMPARE(QFileInfo(rig.LogFile()).ownerId(), other);
    }

    // Every member of the sharing group gets the drivers from the package the own program
    // checked, whatever another member made of the shared package folder; the two members take
    // turns, each with the other's folder in the shared root.
    void membersGetTheirDriversWhateverTheSharedRoot_data()
    {
        QTest::addColumn<QString>("shared");
        QTest::newRow("a squatted empty folder") << "squatted";
        QTest::newRow("the other member's package already placed") << "identical";
        QTest::newRow("the other member's changed copy") << "changed";
    }
    void membersGetTheirDriversWhateverTheSharedRoot()
    {
        QFETCH(QString, shared);
        if (geteuid() != 0 || QStandardPaths::findExecutable("setpriv").isEmpty())
            QSKIP("acting as two members needs root and setpriv (CI runs as root)");
        const auto [first, second] = TwoFreeIds();
        QVERIFY(first != 0 && second != 0);
        Rig rig("/tmp");
        QVERIFY(rig.dir.isValid());
        QVERIFY(rig.Setup());
        rig.Descriptor("001_alpha.json", "devA");
        const QString sharedRoot = rig.root;
        const QString folder = sharedRoot + "/deviceresource/devA";
        rig.seal = false;
        rig.passDigest = false;
        for (const uid_t me : {first, second}) {
            const uid_t other = me == first ? second : first;
            rig.home = rig.dir.filePath(QString("home-%1").arg(me));
            // The member's own checked copy, as the member's program keeps it.
            rig.root = rig.UserData();
            rig.Package("devA", QJsonObject{{"drivers", QJsonArray{rig.Driver("devA", "x64", "arv_audio.inf")}}});
            rig.SealPackages();
            const QString digest = rig.ListDigest("devA");
            rig.root = sharedRoot;

            QDir(folder).removeRecursively();
            QVERIFY(QDir().mkpath(folder));
            if (shared != "squatted")
                QVERIFY(CopyTree(rig.UserData() + "/deviceresource/devA", folder));
            if (shared == "changed") {
                WriteFile(folder + "/driver/x64/arv_audio.inf", Inf("Someone Else", "05/20/2021,1.2.3.4"));
                QVERIFY(QFile::remove(folder + "/filelist.xml"));
                rig.SealPackages(); // listed again, consistently
            }
            QVERIFY(QDir(rig.store).removeRecursively() && QDir().mkpath(rig.store));
            QFile::remove(rig.calls);
            QVERIFY(::chmod(QFile::encodeName(rig.dir.path()).constData(), 0755) == 0);
            QVERIFY(ChownTree(rig.dir.path(), me));
            QVERIFY(ChownTree(folder, other));
            QVERIFY(::chmod(QFile::encodeName(sharedRoot + "/deviceresource").constData(), 03775) == 0);
            QVERIFY(::chown(QFile::encodeName(sharedRoot + "/deviceresource").constData(), 0, 0) == 0);

            rig.runAs = me;
            rig.Record("devA", digest);
            const RunResult r = rig.Run({"-install", "devA", "-md5", digest, "-root", sharedRoot});
            QCOMPARE(r.exitCode, 255);
            const QString listing = rig.Listing();
            QVERIFY2(listing.contains("Original Name:      arv_audio.inf\r\n"), qPrintable(r.out));
            QVERIFY(listing.contains("Vendor Inc"));
            QVERIFY(!listing.contains("Someone Else"));
        }
    }

    // A FIFO planted in a package folder is refused at once, never waited on: the run ends well
    // within its limit, started by pkexec for a user or by root for itself.
    void plantedFifoHangsNothing_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("pkexec");
        for (const char* file : {"extrainfo.json", "filelist.xml"})
            for (const char* command : {"-install", "-uninstall"})
                for (const bool pkexec : {true, false})
                    QTest::addRow("%s, %s, %s", file, command, pkexec ? "for a user" : "root for itself")
                        << QString(file) << QString(command) << pkexec;
    }
    void plantedFifoHangsNothing()
    {
        QFETCH(QString, file);
        QFETCH(QString, command);
        QFETCH(bool, pkexec);
        if (pkexec && (geteuid() != 0 || QStandardPaths::findExecutable("unshare").isEmpty()))
            QSKIP("acting for another user needs root and unshare");
        Rig rig("/tmp");
        QVERIFY(rig.dir.isValid());
        QVERIFY(rig.Setup());
        StandardDevices(rig);
        rig.SealPackages();
        rig.digests.insert("devA", rig.ListDigest("devA"));
        rig.digests.insert("devV", rig.ListDigest("devV"));
        QJsonObject recorded;
        for (auto it = rig.digests.cbegin(); it != rig.digests.cend(); ++it)
            recorded.insert(it.key(), it.value());
        WriteFile(rig.UserData() + "/resourcedigests.json", QJsonDocument(recorded).toJson());
        const QString fifo = rig.root + "/deviceresource/devA/" + file;
        QVERIFY(QFile::remove(fifo));
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0666) == 0);
        if (pkexec) {
            QVERIFY(::chmod(QFile::encodeName(rig.dir.path()).constData(), 0755) == 0);
            const uid_t user = seconduser::FreeId();
            QVERIFY(user != 0);
            QVERIFY(ChownTree(rig.dir.path(), user));
            rig.ForUser(user, rig.home);
        }
        QStringList args{command};
        if (command == "-install")
            args << "devA";
        const RunResult r = rig.Run(args, 60000);
        QVERIFY2(r.exitCode != -1000, "the run did not end within its limit");
        if (command == "-install") // a refused driver list or file list: the package is damaged
            QCOMPARE(r.exitCode, 256 - 7);
        QVERIFY2(r.out.contains(fifo), qPrintable(r.out)); // the refusal names the file
        QVERIFY(!rig.Listing().contains("arv_audio.inf"));
    }

    // A listed file grown far past its listed size, or a list whose sizes pass the ceiling, is
    // refused before the copy is made: a small /run (a private tmpfs) is never filled.
    void oversizedPackageIsRefusedBeforeTheCopy_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("line");
        QTest::newRow("file grown past its listed size") << "grown"
                                                         << "more than its listed";
        QTest::newRow("listed sizes past the ceiling") << "ceiling"
                                                       << "the package lists more than";
    }
    void oversizedPackageIsRefusedBeforeTheCopy()
    {
        QFETCH(QString, change);
        QFETCH(QString, line);
        if (geteuid() != 0 || QStandardPaths::findExecutable("unshare").isEmpty())
            QSKIP("a private /run needs root and unshare (CI runs as root)");
        Rig rig;
        QVERIFY(rig.Setup());
        rig.Descriptor("001_alpha.json", "devA");
        rig.Package("devA", QJsonObject{{"drivers", QJsonArray{rig.Driver("devA", "x64", "arv_audio.inf")}}});
        const QString inf = rig.DriverFolder("devA") + "x64/arv_audio.inf";
        rig.SealPackages();
        const QString list = rig.root + "/deviceresource/devA/filelist.xml";
        if (change == "grown") {
            QVERIFY(::truncate(QFile::encodeName(inf).constData(), qint64(10) << 30) == 0);
        } else {
            QFile f(list);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QString text = QString::fromUtf8(f.readAll());
            f.close();
            text.replace(QRegularExpression("<size>\\d+</size>"), "<size>5368709120</size>");
            WriteFile(list, text.toUtf8());
        }
        rig.wrapper = QStringList{QStandardPaths::findExecutable("unshare"),
                                  "--mount",
                                  "--propagation",
                                  "private",
                                  "/bin/sh",
                                  "-c",
                                  "mount -t tmpfs -o size=4m,mode=0755 tmpfs /run && exec \"$0\" \"$@\""};
        const RunResult r = rig.Run({"-install", "devA"});
        QCOMPARE(r.exitCode, 256 - 7);
        QVERIFY2(r.out.contains(line), qPrintable(r.out));
        QVERIFY2(!r.out.contains("No space left"), qPrintable(r.out));
        QVERIFY(rig.Calls().isEmpty());
    }

    // The program names its data root: the installer takes the user's per-user folder, even
    // where a machine root exists (a session without the group), and nothing else.
    void dataRootNamedByTheProgram_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("the per-user folder") << "user" << 255;
        QTest::newRow("the machine root") << "machine" << 255;
        QTest::newRow("somewhere else") << "elsewhere" << 251;
    }
    void dataRootNamedByTheProgram()
    {
        QFETCH(QString, root);
        QFETCH(int, exitCode);
        Rig rig;
        QVERIFY(rig.Setup());
        rig.Descriptor("001_alpha.json", "devA");
        const QString machine = rig.root;
        const QString elsewhere = rig.dir.filePath("elsewhere");
        // The package lies where the program keeps it for this root.
        rig.root = root == "user" ? rig.UserData() : root == "machine" ? machine : elsewhere;
        rig.Package("devA", QJsonObject{{"drivers", QJsonArray{rig.Driver("devA", "x64", "arv_audio.inf")}}});
        rig.SealPackages();
        const QString digest = rig.ListDigest("devA");
        rig.passDigest = false;
        QVERIFY(QDir().mkpath(machine + "/deviceresource"));
        rig.dataRootOverride = machine;
        rig.Record("devA", digest);
        const RunResult r = rig.Run({"-install", "devA", "-md5", digest, "-root", rig.root});
        QCOMPARE(r.exitCode, exitCode);
        if (exitCode == 251) {
            QVERIFY(r.out.contains("Data root refused: " + elsewhere));
            QVERIFY(rig.Calls().isEmpty());
        } else {
            QVERIFY(rig.Listing().contains("Original Name:      arv_audio.inf\r\n"));
        }
    }

    // Another member of a group the user shares folders with makes the way to the user's data
    // folder lead to a folder of his own, which holds his digest record, his package with his
    // vendor installer and his log. Started for the user, the installer refuses the data folder
    // along that way and says why, runs no installer, and reads, writes and removes nothing there,
    // whatever digest it is given.
    void othersWayToTheDataFolderIsRefused_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("the data folder in a group share, behind the user's link") << "group share";
        QTest::newRow("the other member's link in a 1777 folder on the way") << "sticky folder";
        QTest::newRow("~/.local/share the user's link into a group share") << "linked share";
        QTest::newRow("the data folder itself the other member's link") << "data folder";
    }
    void othersWayToTheDataFolderIsRefused()
    {
        QFETCH(QString, way);
        if (!seconduser::Unavailable().isEmpty() || QStandardPaths::findExecutable("unshare").isEmpty())
            QSKIP("acting for the user and as another member needs root, setpriv and unshare (CI runs as root)");
        const uid_t user = seconduser::FreeId();
        const uid_t member = seconduser::FreeId(user);
        const gid_t group = seconduser::FreeId(member);
        QVERIFY(user != 0 && member != 0 && group != 0);
        Rig rig("/tmp");
        QVERIFY(rig.dir.isValid());
        QVERIFY(rig.Setup());
        QVERIFY(::chmod(QFile::encodeName(rig.dir.path()).constData(), 0755) == 0);
        rig.Descriptor("003_vendor.json", "devV");

        // The other member's folder, and his package also in the shared data root.
        const QString mine = rig.dir.filePath("member");
        const QString his = mine + "/ARVELO";
        const QString digest = VendorPackageIn(rig, his);
        QVERIFY(!digest.isEmpty());
        WriteFile(his + "/resourcedigests.json", QJsonDocument(QJsonObject{{"devV", digest}}).toJson());
        WriteFile(his + "/log/" + QFileInfo(rig.LogFile()).fileName(), "his own line\n");
        QVERIFY(CopyTree(his + "/deviceresource/devV", rig.root + "/deviceresource/devV"));
        QVERIFY(ChownTree(mine, member));
        QVERIFY(ChownTree(rig.root + "/deviceresource/devV", member));

        // The group share (root:<group> 2775, not sticky) and a folder every user can write.
        const QString share = rig.dir.filePath("share");
        const QString pub = rig.dir.filePath("pub");
        QVERIFY(QDir().mkpath(share) && QDir().mkpath(pub));
        QVERIFY(::chown(QFile::encodeName(share).constData(), 0, group) == 0);
        QVERIFY(::chmod(QFile::encodeName(share).constData(), 02775) == 0);
        QVERIFY(::chmod(QFile::encodeName(pub).constData(), 01777) == 0);
        QVERIFY(QDir().mkpath(rig.home + "/.local"));
        QString attack;
        QStringList attackArgs;
        if (way == "group share") {
            QVERIFY(QDir().mkpath(share + "/vdata") && QDir().mkpath(rig.home + "/.local/share"));
            QVERIFY(QFile::link(share + "/vdata", rig.UserData()));
            attack = R"(mv "$1/vdata" "$1/vdata-away" && ln -s "$2" "$1/vdata")";
            attackArgs = QStringList{share, his};
        } else if (way == "sticky folder") {
            QVERIFY(QDir().mkpath(rig.home + "/.local/share"));
            QVERIFY(QFile::link(pub + "/vway/ARVELO", rig.UserData()));
            attack = R"(ln -s "$2" "$1/vway")";
            attackArgs = QStringList{pub, mine};
        } else if (way == "linked share") {
            QVERIFY(QDir().mkpath(share + "/vshare/ARVELO"));
            QVERIFY(QFile::link(share + "/vshare", rig.home + "/.local/share"));
            attack = R"(mv "$1/vshare" "$1/vshare-away" && ln -s "$2" "$1/vshare")";
            attackArgs = QStringList{share, mine};
        } else {
            QVERIFY(QDir().mkpath(share + "/ARVELO"));
            QVERIFY(QFile::link(share, rig.home + "/.local/share"));
            attack = R"(mv "$1/ARVELO" "$1/ARVELO-away" && ln -s "$2" "$1/ARVELO")";
            attackArgs = QStringList{share, his};
        }
        for (const QString& own : {rig.home, share + "/vdata", share + "/vshare", share + "/ARVELO"})
            QVERIFY(!QFileInfo::exists(own) || ChownTree(own, user));
        QVERIFY(::chmod(QFile::encodeName(rig.home).constData(), 0700) == 0);
        const seconduser::Result attacked = seconduser::Run(member, attack, attackArgs, {group});
        QVERIFY2(attacked.ran && attacked.exitCode == 0, qPrintable(attacked.output));
        QCOMPARE(QDir(rig.UserData()).canonicalPath(), QDir(his).canonicalPath());

        const QStringList before = Snapshot(mine);
        rig.ForUser(user, rig.home);
        rig.passDigest = false;
        const RunResult install = rig.Run({"-install", "devV", "-md5", digest});
        // Named by the program, the folder is refused the same: no line of the run lands there.
        rig.dataArg = rig.UserData();
        const RunResult named = rig.Run({"-install", "devV", "-md5", digest, "-root", rig.UserData()});
        rig.dataArg.clear();
        const RunResult uninstall = rig.Run({"-uninstall"});
        QCOMPARE(named.exitCode, 256 - 5);
        QVERIFY2(named.out.contains("Data folder refused: " + rig.UserData() + ": "), qPrintable(named.out));
        QVERIFY2(named.out.contains(" on the way is a link of another user"), qPrintable(named.out));
        QCOMPARE(install.exitCode, 256 - 7);
        QVERIFY2(install.out.contains("Resource package of devV failed verification, nothing installed: the user's "
                                      "recorded digests cannot be used: "),
                 qPrintable(install.out));
        QVERIFY2(install.out.contains(" on the way is a link of another user"), qPrintable(install.out));
        QVERIFY2(install.out.contains("No log file written: "), qPrintable(install.out));
        QCOMPARE(uninstall.exitCode, 256 - 7);
        QVERIFY2(uninstall.out.contains("Recorded digests not used: "), qPrintable(uninstall.out));
        QVERIFY(uninstall.out.contains("Resource package of devV failed verification, nothing removed: "));
        QCOMPARE(VendorRuns(rig), 0);
        QCOMPARE(Snapshot(mine), before);
        QCOMPARE(VendorRuns(rig), 0);
        QCOMPARE(Snapshot(mine), before);
    }

    // The user's own ways to his data folder serve: started for him, the installer follows his
    // own links through folders only he can write, takes the data folder his program names
    // wherever it keeps it, installs from his own copy and logs there.
    void usersOwnWaysServe_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("named"); // the program names its data folder ("-data")
        QTest::newRow("a chain of his own links") << "chain" << false;
        QTest::newRow("~/.local/share his own link") << "linked share" << false;
        QTest::newRow("the same, named by the program") << "linked share" << true;
        QTest::newRow("XDG_DATA_HOME elsewhere in the home, the per-user root") << "xdg root" << true;
        QTest::newRow("XDG_DATA_HOME elsewhere in the home, the machine root") << "xdg" << true;
        QTest::newRow("a home 0755") << "0755" << true;
        QTest::newRow("a home 0750 of his private group") << "0750" << true;
        QTest::newRow("a home on a tmpfs mount of its own") << "tmpfs" << true;
        QTest::newRow("the homes folder a link of root's") << "homes link" << true;
        QTest::newRow("the home a link of root's") << "home link" << true;
        QTest::newRow("~/.local his relative link into a dotfiles folder") << "linked local" << true;
        QTest::newRow("a link text through ..") << "dot dot" << true;
        QTest::newRow("a chain of relative links, named") << "chain" << true;
        QTest::newRow("named with a trailing slash") << "trailing slash" << true;
        QTest::newRow("a data folder not yet there") << "not there" << true;
    }
    void usersOwnWaysServe()
    {
        QFETCH(QString, way);
        QFETCH(bool, named);
        if (geteuid() != 0 || QStandardPaths::findExecutable("unshare").isEmpty())
            QSKIP("acting for another user needs root and unshare (CI runs as root)");
        const uid_t user = seconduser::FreeId();
        QVERIFY(user != 0);
        Rig rig("/tmp");
        VendorRigOthersEnter(rig);
        if (QTest::currentTestFailed())
            return;
        QString mounted; // a tmpfs the test mounted
        auto unmount = qScopeGuard([&mounted] {
            if (!mounted.isEmpty())
                QProcess::execute("umount", {"-l", mounted});
        });
        if (way == "tmpfs") {
            QVERIFY(QDir().mkpath(rig.home));
            QProcess mount;
            mount.setProcessChannelMode(QProcess::MergedChannels);
            mount.start("mount", {"-t", "tmpfs", "-o", "size=16m,mode=0700", "tmpfs", rig.home});
            if (!mount.waitForFinished(kRunLimitMs) || mount.exitCode() != 0)
                QSKIP("a tmpfs cannot be mounted here");
            mounted = rig.home;
        }
        // Where the data folder really is, and the home as his account gives it.
        QString data = rig.home + "/.local/share/ARVELO";
        QString accountHome = rig.home;
        if (way == "chain")
            data = rig.home + "/real/ARVELO";
        else if (way == "linked share" || way == "dot dot")
            data = rig.home + "/dotfiles/share/ARVELO";
        else if (way == "xdg" || way == "xdg root")
            data = rig.home + "/data/ARVELO";
        else if (way == "linked local")
            data = rig.home + "/dotfiles/local/share/ARVELO";
        else if (way == "not there")
            data = rig.home + "/fresh/ARVELO";
        QString digest;
        if (way != "not there") {
            digest = VendorPackageIn(rig, data);
            QVERIFY(!digest.isEmpty());
            WriteFile(data + "/resourcedigests.json", QJsonDocument(QJsonObject{{"devV", digest}}).toJson());
        } else {
            // Only the machine root holds the package: nothing of his says it is the one he got.
            digest = VendorPackageIn(rig, rig.root);
        }
        QString name = rig.UserData(); // the folder's name as the program has it
        if (way == "chain") {
            QVERIFY(QDir().mkpath(rig.home + "/.local/share") && QDir().mkpath(rig.home + "/links"));
            QVERIFY(QFile::link(rig.home + "/links/arvelo", rig.UserData()));
            QVERIFY(QFile::link("../real/ARVELO", rig.home + "/links/arvelo"));
        } else if (way == "linked share") {
            QVERIFY(QDir().mkpath(rig.home + "/.local"));
            QVERIFY(QFile::link(rig.home + "/dotfiles/share", rig.home + "/.local/share"));
        } else if (way == "dot dot") {
            QVERIFY(QDir().mkpath(rig.home + "/.local") && QDir().mkpath(rig.home + "/dotfiles/x"));
            QVERIFY(::symlink("../dotfiles/x/../share", QFile::encodeName(rig.home + "/.local/share").constData())
                    == 0);
        } else if (way == "linked local") {
            QVERIFY(::symlink("dotfiles/local", QFile::encodeName(rig.home + "/.local").constData()) == 0);
        } else if (way == "xdg" || way == "xdg root" || way == "not there") {
            name = data;
        } else if (way == "trailing slash") {
            name += "/";
        }
        QVERIFY(QDir().mkpath(rig.home));
        QVERIFY(ChownTree(rig.home, user));
        QVERIFY(::chmod(QFile::encodeName(rig.home).constData(), way == "0755"   ? 0755
                                                                 : way == "0750" ? 0750
                                                                                 : 0700)
                == 0);
        if (way == "homes link") {
            // /home itself a link of root's: the account names the home through it.
            QVERIFY(QDir().mkpath(rig.dir.filePath("realhomes")));
            QVERIFY(QFile::rename(rig.home, rig.dir.filePath("realhomes/u")));
            QVERIFY(QFile::link(rig.dir.filePath("realhomes"), rig.dir.filePath("homes")));
            data = rig.dir.filePath("realhomes/u/.local/share/ARVELO");
            accountHome = rig.dir.filePath("homes/u");
            name = accountHome + "/.local/share/ARVELO";
            rig.home = accountHome;
        } else if (way == "home link") {
            QVERIFY(QFile::link(rig.home, rig.dir.filePath("homelink")));
            accountHome = rig.dir.filePath("homelink");
            name = accountHome + "/.local/share/ARVELO";
            rig.home = accountHome;
        }
        rig.ForUser(user, accountHome);
        rig.passDigest = false;
        if (named)
            rig.dataArg = name;

        const RunResult r = way == "xdg root" ? rig.Run({"-install", "devV", "-md5", digest, "-root", name})
                                              : rig.Run({"-install", "devV", "-md5", digest});
        const QString log = data + "/log/" + QFileInfo(rig.LogFile()).fileName();
        QCOMPARE(QFileInfo(log).ownerId(), user);
        QFile f(log);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray logged = f.readAll();
        if (way == "not there") {
            // Made for him, his alone; nothing recorded there yet, so nothing installed.
            QCOMPARE(r.exitCode, 256 - 7);
            QCOMPARE(QFileInfo(data).ownerId(), user);
            QCOMPARE(QFileInfo(data).permissions() & 0x0077, QFileDevice::Permissions());
            QVERIFY2(logged.contains("resourcedigests.json is missing"), logged.constData());
            QCOMPARE(VendorRuns(rig), 0);
            return;
        }
        QVERIFY2(r.exitCode == 255, qPrintable(r.out));
        QCOMPARE(VendorRuns(rig), 2);
        QVERIFY(logged.contains("Start install device id: devV"));
        // Nothing was made where the home's default data folder would be.
        if (way == "xdg" || way == "xdg root")
            QVERIFY(!QFileInfo::exists(rig.home + "/.local/share/ARVELO"));
    }

    // A home that is a FUSE mount made without allow_other admits only processes whose every id is
    // its maker's, root not among them. The installer does its work in the home as the user with
    // all of his ids, and installs; where the mount admits nobody of his either, it says it cannot
    // enter the home, by its own exit code, and takes nothing for a damaged package.
    void homeOnAMountOnlyItsMakerEnters_data()
    {
        QTest::addColumn<bool>("his");
        QTest::newRow("his own mount") << true;
        QTest::newRow("a mount only another user enters") << false;
    }
    void homeOnAMountOnlyItsMakerEnters()
    {
        QFETCH(bool, his);
        if (!seconduser::Unavailable().isEmpty() || QStandardPaths::findExecutable("unshare").isEmpty())
            QSKIP("acting for the user needs root, setpriv and unshare (CI runs as root)");
        const QString fusefat = QStandardPaths::findExecutable("fusefat");
        const QString mkfs = QStandardPaths::findExecutable("mkfs.fat", {"/usr/sbin", "/sbin", "/usr/bin"});
        if (fusefat.isEmpty() || mkfs.isEmpty() || !QFileInfo::exists("/dev/fuse"))
            QSKIP("fusefat, mkfs.fat or /dev/fuse is missing");
        const uid_t user = seconduser::FreeId();
        const uid_t maker = his ? user : seconduser::FreeId(user);
        QVERIFY(user != 0 && maker != 0);
        Rig rig("/tmp");
        VendorRigOthersEnter(rig);
        if (QTest::currentTestFailed())
            return;
        // What goes into the home: his own copy and his record.
        const QString stage = rig.dir.filePath("stage");
        const QString digest = VendorPackageIn(rig, stage + "/.local/share/ARVELO");
        QVERIFY(!digest.isEmpty());
        WriteFile(stage + "/.local/share/ARVELO/resourcedigests.json",
                  QJsonDocument(QJsonObject{{"devV", digest}}).toJson());

        const QString image = rig.dir.filePath("home.img");
        QFile img(image);
        QVERIFY(img.open(QIODevice::WriteOnly) && img.resize(16 * 1024 * 1024));
        img.close();
        // Their chatter stays out of the test's output; fusefat leaves its daemon behind.
        const auto quiet = [](const QString& program, const QStringList& args) {
            QProcess p;
            p.setStandardOutputFile(QProcess::nullDevice());
            p.setStandardErrorFile(QProcess::nullDevice());
            p.start(program, args);
            return p.waitForFinished(kRunLimitMs) && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        };
        QCOMPARE(quiet(mkfs, {"-n", "HOME", image}), 0);
        QVERIFY(QDir().mkpath(rig.home));
        QVERIFY(::chown(QFile::encodeName(rig.home).constData(), maker, maker) == 0);
        // Made by the maker's real ids (libfuse names them as the mount's only admitted user), the
        // files his, nobody else's.
        const QString id = QString::number(maker);
        const int mounted = quiet(QStandardPaths::findExecutable("setpriv"),
                                  {"--ruid=" + id, "--rgid=" + id, "--clear-groups", fusefat, "-o",
                                   QString("rw+,uid=%1,gid=%1,umask=077").arg(id), image, rig.home});
        QFile mounts("/proc/self/mounts");
        QVERIFY(mounts.open(QIODevice::ReadOnly));
        if (mounted != 0 || !mounts.readAll().contains(" " + QFile::encodeName(rig.home) + " fuse"))
            QSKIP("fusefat cannot mount here");
        auto unmount = qScopeGuard([&] { quiet("umount", {"-l", rig.home}); });
        const seconduser::Result filled = seconduser::Run(maker, R"(cp -r "$1/." "$2/")", {stage, rig.home});
        QVERIFY2(filled.ran && filled.exitCode == 0, qPrintable(filled.output));
        // Root itself cannot enter it.
        QVERIFY(!QFileInfo::exists(rig.home + "/.local"));

        rig.ForUser(user, rig.home);
        rig.passDigest = false;
        rig.dataArg = rig.UserData();
        const RunResult r = rig.Run({"-install", "devV", "-md5", digest, "-root", rig.root});
        if (his) {
            QVERIFY2(r.exitCode == 255, qPrintable(r.out));
            QCOMPARE(VendorRuns(rig), 2);
            const seconduser::Result log = seconduser::Run(user, R"(cat "$1")", {rig.LogFile()});
            QVERIFY2(log.output.contains("Start install device id: devV"), qPrintable(log.output));
            return;
        }
        QCOMPARE(r.exitCode, 256 - 9);
        QVERIFY2(r.out.contains("Data folder refused: " + rig.UserData()
                                + ": the installer cannot enter the home "
                                  "folder: "),
                 qPrintable(r.out));
        // Started as an older program starts it, without naming the folder: the same.
        rig.dataArg.clear();
        const RunResult unnamed = rig.Run({"-install", "devV", "-md5", digest});
        QCOMPARE(unnamed.exitCode, 256 - 9);
        QVERIFY2(unnamed.out.contains("Nothing installed for devV: the installer cannot enter the home folder: "),
                 qPrintable(unnamed.out));
        QVERIFY(!unnamed.out.contains("failed verification"));
        QCOMPARE(VendorRuns(rig), 0);
    }

    // What the installer takes as the user's: the digest only when his own record holds it, the
    // record only as his own file, his package copy only as his alone.
    void recordAndOwnCopyDecide_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("line"); // empty: installed
        QTest::newRow("the recorded digest") << ""
                                             << "";
        QTest::newRow("another digest given") << "another digest"
                                              << "is not the one the user recorded";
        QTest::newRow("no digest recorded for the device") << "other device"
                                                           << "the user's record holds no file list digest for devV";
        QTest::newRow("record writable by others") << "record open"
                                                   << "resourcedigests.json is writable by other users";
        QTest::newRow("record a link") << "record link"
                                       << "resourcedigests.json is a link";
        QTest::newRow("record another user's") << "record other"
                                               << "resourcedigests.json is another user's file";
        QTest::newRow("a file of the copy another user's") << "file other"
                                                           << "driver/setup.bin belongs to another user";
        QTest::newRow("a folder of the copy writable by the group") << "folder open"
                                                                    << "driver can be written by other users";
    }
    void recordAndOwnCopyDecide()
    {
        QFETCH(QString, change);
        QFETCH(QString, line);
        if (change.endsWith("other") && !seconduser::Unavailable().isEmpty())
            QSKIP(qPrintable(seconduser::Unavailable()));
        Rig rig;
        QVERIFY(rig.Setup());
        rig.Descriptor("003_vendor.json", "devV");
        QVERIFY(QDir().mkpath(rig.root + "/deviceresource"));
        const QString digest = VendorPackageIn(rig, rig.UserData());
        QVERIFY(!digest.isEmpty());
        rig.Record(change == "other device" ? "devX" : "devV", digest);
        const QString record = rig.UserData() + "/resourcedigests.json";
        const QString copy = rig.UserData() + "/deviceresource/devV/";
        const uid_t other = seconduser::FreeId();
        QString given = digest;
        if (change == "another digest") {
            given = QString(digest).replace(0, 1, digest.startsWith('0') ? "1" : "0");
        } else if (change == "record open") {
            QVERIFY(::chmod(QFile::encodeName(record).constData(), 0666) == 0);
        } else if (change == "record link") {
            QVERIFY(QFile::rename(record, rig.dir.filePath("record.json")));
            QVERIFY(QFile::link(rig.dir.filePath("record.json"), record));
        } else if (change == "record other") {
            QVERIFY(::chown(QFile::encodeName(record).constData(), other, other) == 0);
        } else if (change == "file other") {
            QVERIFY(::chown(QFile::encodeName(copy + "driver/setup.bin").constData(), other, other) == 0);
        } else if (change == "folder open") {
            // A group that is not his alone (where the test may give the folder one).
            if (::geteuid() == 0)
                QVERIFY(::chown(QFile::encodeName(copy + "driver").constData(), uid_t(-1), gid_t(other)) == 0);
            QVERIFY(::chmod(QFile::encodeName(copy + "driver").constData(), 0775) == 0);
        }
        rig.passDigest = false;
        const RunResult r = rig.Run({"-install", "devV", "-md5", given});
        if (line.isEmpty()) {
            QCOMPARE(r.exitCode, 255);
            QCOMPARE(VendorRuns(rig), 2);
            return;
        }
        QCOMPARE(r.exitCode, 256 - 7);
        QCOMPARE(VendorRuns(rig), 0);
        QVERIFY2(r.out.contains("Resource package of devV failed verification, nothing installed: "),
                 qPrintable(r.out));
        QVERIFY2(r.out.contains(line), qPrintable(r.out));
        QVERIFY(rig.LogText().contains(line)); // the user's own log says so too
    }

    void logFileAndPruning()
    {
        Rig rig;
        QVERIFY(rig.Setup());
        StandardDevices(rig);
        const QString logDir = rig.UserData() + "/log";
        QStringList old;
        for (int day = 1; day <= 12; ++day)
            old << QString("log_200001%1.log").arg(day, 2, 10, QChar('0'));
        for (const QString& name : old)
            WriteFile(logDir + "/" + name, "old\n");
        // The user's own file there is no log and stays.
        WriteFile(logDir + "/a-note.txt", "sorts first\n");
        QDir().mkpath(logDir + "/folder");
        // The main program's lines of the day stay; Calvenor's follow them.
        WriteFile(rig.LogFile(), "[08:00:00,000 W] [main.cpp 1] main program line\n");

        QCOMPARE(rig.Run({}).exitCode, 255);
        QStringList expected = old.mid(3);
        expected << QFileInfo(rig.LogFile()).fileName() << "a-note.txt";
        expected.sort();
        QCOMPARE(QDir(logDir).entryList(QDir::Files, QDir::Name), expected);
        QVERIFY(QFileInfo(logDir + "/folder").isDir());
        const QString log = rig.LogText();
        QVERIFY(log.startsWith("[08:00:00,000 W] [main.cpp 1] main program line\n"));
        const QRegularExpression line(
            R"(^\[\d{2}:\d{2}:\d{2},\d{3} I\] \[DriverInstaller\.cpp \d+\] LoadAllDevicesDrivers count: 2$)",
            QRegularExpression::MultilineOption);
        QVERIFY2(line.match(log).hasMatch(), qPrintable(log));
    }
};

QTEST_GUILESS_MAIN(TestCalvenorProgram)
#include "tst_calvenor_program.moc"
