// The driver installer's parts in-process: listing search, path confinement, driver list and
// the driver-store operations against the stand-in tool (time limits shortened in-process).
#include "Calvenor/CalvenorLog.h"
#include "Calvenor/CalvenorPaths.h"
#include "Calvenor/CalvenorText.h"
#include "Calvenor/DriverInstaller.h"
#include "Calvenor/DriverList.h"
#include "Calvenor/DriverStore.h"
#include "Calvenor/PackageStaging.h"
#include "Calvenor/UserChild.h"
#include "Calvenor/UserFolder.h"
#include "common/Log.h"
#include "platform/ProcessRunner.h"
#include "platform/ResourcePackage.h"
#include "platform/SystemTools.h"
#include "tests/support/SecondUser.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <iostream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Collects what goes to standard output while it lives.
class ConsoleCapture {
public:
    ConsoleCapture() : m_old(std::cout.rdbuf(m_buf.rdbuf())) {}
    ~ConsoleCapture() { std::cout.rdbuf(m_old); }
    QString Text() const { return QString::fromStdString(m_buf.str()); }

private:
    std::stringstream m_buf;
    std::streambuf* m_old;
};

void WriteFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    f.write(data);
}

QString Block(const QString& published, const QString& original, const QString& provider, const QString& version)
{
    return "Published Name:     " + published + "\r\nOriginal Name:      " + original + "\r\nProvider Name:      "
           + provider + "\r\nClass Name:         MEDIA\r\nDriver Version:     " + version + "\r\n\r\n";
}
const QString kHeader = QStringLiteral("PnP Utility\r\n\r\n");

QByteArray Inf(const QString& provider, const QString& driverVer)
{
    return QString("[Version]\r\nSignature=\"$Windows "
                   "NT$\"\r\nClass=MEDIA\r\nClassGuid={4d36e96c-e325-11ce-bfc1-08002be10318}\r\n"
                   "Provider=%Vendor%\r\nDriverVer="
                   + driverVer + "\r\n\r\n[Strings]\r\nVendor=\"" + provider + "\"\r\n")
        .toUtf8();
}

// A descriptor-like file that cannot be opened for reading, even by root; empty when none.
QString MakeUnreadable(const QString& path)
{
    if (geteuid() != 0) {
        WriteFile(path, "{}");
        QFile::setPermissions(path, QFileDevice::Permissions());
        return path;
    }
    // Write-only attributes of the kernel's sysfs refuse every reader.
    for (const char* target :
         {"/sys/bus/pci/rescan", "/sys/class/zram-control/hot_remove", "/sys/power/wakeup_count"}) {
        QFile probe(QString::fromLatin1(target));
        if (QFileInfo(probe).isFile() && !probe.open(QIODevice::ReadOnly) && QFile::link(target, path))
            return path;
    }
    return {};
}
} // namespace

class TestCalvenorUnits : public QObject {
    Q_OBJECT
    QString m_root;
    QString m_tools;

    QString LogText() const
    {
        QFile f(g_logDir + "/log_" + QDate::currentDate().toString("yyyyMMdd") + ".log");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    void SetScript(const QJsonObject& pnputilRule)
    {
        const QString path = m_root + "/script.json";
        QJsonObject script;
        script["pnputil"] = QJsonArray{pnputilRule};
        WriteFile(path, QJsonDocument(script).toJson());
        qputenv("ARVELO_STANDIN_SCRIPT", path.toUtf8());
    }
    QList<QJsonObject> Calls() const
    {
        QList<QJsonObject> calls;
        QFile f(m_root + "/calls.jsonl");
        if (f.open(QIODevice::ReadOnly))
            while (!f.atEnd())
                calls.append(QJsonDocument::fromJson(f.readLine()).object());
        return calls;
    }
    // One driver package in the device's driver folder, and its list entry.
    DriverInfo AddPackage(const QString& device, const QString& sub, const QString& file)
    {
        WriteFile(DeviceDriverFolder(device) + sub + "/" + file, Inf("Vendor Inc", "05/20/2021,1.2.3.4"));
        return DriverInfo{file, sub, "vendor inc", "05/20/2021,1.2.3.4"};
    }

private slots:
    void initTestCase()
    {
        m_root = qEnvironmentVariable("ARVELO_TEST_SANDBOX");
        QVERIFY(!m_root.isEmpty());
        m_tools = qEnvironmentVariable("ARVELO_PROGRAM_DIR") + "/tools";
        g_logDir = m_root + "/log";
        QDir().mkpath(g_logDir);
        ConfigureLogger();
        g_deviceResourceDir = m_root + "/deviceresource/";
    }

    void init()
    {
        platform::SetToolsDirForTests(m_tools);
        SetPnPUtilTimeLimitsForTests(PnPUtilTimeLimits{});
        QDir(m_root + "/store").removeRecursively();
        QFile::remove(m_root + "/calls.jsonl");
        qputenv("ARVELO_PNPUTIL_STORE", (m_root + "/store").toUtf8());
        qputenv("ARVELO_STANDIN_CALLS", (m_root + "/calls.jsonl").toUtf8());
        qunsetenv("ARVELO_STANDIN_SCRIPT");
    }

    void cleanup()
    {
        platform::ProcessRunner::SetInstanceForTests(nullptr);
        platform::SetToolsDirForTests(QString());
        SetProgramDirForTests(QString());
    }

    void listingSearch_data()
    {
        QTest::addColumn<QString>("listing");
        QTest::addColumn<QStringList>("entry"); // finename, provider, version
        QTest::addColumn<QString>("expected");  // empty: not found
        const QString a = Block("oem3.inf", "arv_audio.inf", "Vendor Inc", "05/20/2021 1.2.3.4");
        const QString b = Block("oem5.inf", "arv_mic.inf", "Other Ltd", "01/02/2020 2.0.0.1");
        const QStringList entryA{"arv_audio.inf", "Vendor Inc", "05/20/2021 1.2.3.4"};
        QTest::newRow("plain") << kHeader + b + a << entryA << "oem3.inf";
        QTest::newRow("comma stands for a blank")
            << kHeader + a << QStringList{"arv_audio.inf", "Vendor Inc", "05/20/2021,1.2.3.4"} << "oem3.inf";
        QTest::newRow("letter case ignored")
            << kHeader + Block("OEM7.INF", "ARV_Audio.INF", "vendor inc", "05/20/2021 1.2.3.4")
            << QStringList{"arv_audio.inf", "VENDOR Inc", "05/20/2021 1.2.3.4"} << "oem7.inf";
        QTest::newRow("needles spread over two blocks")
            << kHeader + Block("oem3.inf", "arv_audio.inf", "Other Ltd", "05/20/2021 1.2.3.4")
                   + Block("oem4.inf", "x.inf", "Vendor Inc", "01/01/2000 1.0")
            << entryA << "";
        QTest::newRow("other version") << kHeader
                                              + Block("oem3.inf", "arv_audio.inf", "Vendor Inc", "05/20/2021 1.2.3.5")
                                       << entryA << "";
        QTest::newRow("first complete block wins")
            << kHeader + a + Block("oem9.inf", "arv_audio.inf", "Vendor Inc", "05/20/2021 1.2.3.4") << entryA
            << "oem3.inf";
        QTest::newRow("block without published name")
            << kHeader + "Original Name: arv_audio.inf\r\nProvider Name: Vendor Inc\r\nDriver Version: 05/20/2021 1.2.3.4\r\n\r\n"
            << entryA << "";
        QTest::newRow("empty needles take the first named block")
            << kHeader + b + a << QStringList{"", "", ""} << "oem5.inf";
        // The candidate is the last match seen up to the line that completed the marks.
        QTest::newRow("last match before completion")
            << kHeader + Block("oem4.inf", "oem12.inf", "Vendor Inc", "05/20/2021 1.2.3.4")
            << QStringList{"oem12.inf", "Vendor Inc", "05/20/2021 1.2.3.4"} << "oem12.inf";
        QTest::newRow("empty listing") << QString() << entryA << "";
        QTest::newRow("published name without digits")
            << kHeader + Block("oem.inf", "arv_audio.inf", "Vendor Inc", "05/20/2021 1.2.3.4") << entryA << "";
        QTest::newRow("published name with arabic digits")
            << kHeader + Block(QString::fromUtf8("oem٣.inf"), "arv_audio.inf", "Vendor Inc", "05/20/2021 1.2.3.4")
            << entryA << "";
        QTest::newRow("first published name of a line")
            << kHeader + Block("oemx OEM12.INF oem13.inf", "arv_audio.inf", "Vendor Inc", "05/20/2021 1.2.3.4")
            << entryA << "oem12.inf";
    }
    void listingSearch()
    {
        QFETCH(QString, listing);
        QFETCH(QStringList, entry);
        QFETCH(QString, expected);
        const DriverInfo info{entry.at(0), "sub", entry.at(1), entry.at(2)};
        QString name = "untouched";
        QCOMPARE(FindPublishedNameInListing(listing, info, name), !expected.isEmpty());
        QCOMPARE(name, expected.isEmpty() ? QString("untouched") : expected);
    }

    void md5Text_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("lower case") << "d41d8cd98f00b204e9800998ecf8427e" << true;
        QTest::newRow("upper case") << "D41D8CD98F00B204E9800998ECF8427E" << false;
        QTest::newRow("31 digits") << "d41d8cd98f00b204e9800998ecf8427" << false;
        QTest::newRow("33 digits") << "d41d8cd98f00b204e9800998ecf8427e0" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("trailing line end") << "d41d8cd98f00b204e9800998ecf8427e\n" << false;
        QTest::newRow("arabic digit") << QString::fromUtf8("d41d8cd98f00b204e9800998ecf8427٣") << false;
    }
    void md5Text()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(IsMd5Text(text), valid);
    }

    void infPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected"); // empty: refused
        QTest::newRow("sub-folder") << "drv"
                                    << "a.inf"
                                    << "drv/a.inf";
        QTest::newRow("backslashes") << "x64\\win10\\"
                                     << "a.inf"
                                     << "x64/win10/a.inf";
        QTest::newRow("mixed and dot steps") << "./x64//win10\\."
                                             << "a.inf"
                                             << "x64/win10/a.inf";
        QTest::newRow("empty path: the driver folder itself") << ""
                                                              << "a.inf"
                                                              << "a.inf";
        QTest::newRow("name with dots") << "d"
                                        << "..a.inf"
                                        << "d/..a.inf";
        QTest::newRow("absolute") << "/etc"
                                  << "a.inf"
                                  << "";
        QTest::newRow("absolute, backslash") << "\\Windows\\inf"
                                             << "a.inf"
                                             << "";
        QTest::newRow("drive letter") << "C:\\drivers"
                                      << "a.inf"
                                      << "";
        QTest::newRow("drive relative") << "C:drivers"
                                        << "a.inf"
                                        << "";
        QTest::newRow("parent step") << ".."
                                     << "a.inf"
                                     << "";
        QTest::newRow("parent step inside") << "x/../../y"
                                            << "a.inf"
                                            << "";
        QTest::newRow("parent step, backslash") << "x\\..\\.."
                                                << "a.inf"
                                                << "";
        QTest::newRow("name with a folder") << "x"
                                            << "../a.inf"
                                            << "";
        QTest::newRow("name with a backslash") << "x"
                                               << "y\\a.inf"
                                               << "";
        QTest::newRow("empty name") << "x"
                                    << ""
                                    << "";
        QTest::newRow("name ..") << "x"
                                 << ".."
                                 << "";
    }
    void infPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, file);
        QFETCH(QString, expected);
        QString inf = "untouched";
        QCOMPARE(DriverInfPath(DriverInfo{file, path, "p", "v"}, inf), !expected.isEmpty());
        if (!expected.isEmpty())
            QCOMPARE(inf, expected);
    }

    // "-data <folder>" is taken off the end, before or after "-root", and the folder only when it is
    // an absolute one named ARVELO that the judged walk reaches as this user's alone.
    void dataFolderOption_data()
    {
        QTest::addColumn<QStringList>("args"); // @ stands for the folder, # for its parent
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QString>("refused"); // empty: taken; "-": not given
        QTest::newRow("last") << QStringList{"-install", "a", "-data", "@"} << QStringList{"-install", "a"} << "";
        QTest::newRow("before -root") << QStringList{"-uninstall", "-data", "@", "-root", "/r"}
                                      << QStringList{"-uninstall", "-root", "/r"} << "";
        QTest::newRow("after -root") << QStringList{"-uninstall", "-root", "/r", "-data", "@"}
                                     << QStringList{"-uninstall", "-root", "/r"} << "";
        QTest::newRow("with a trailing slash")
            << QStringList{"-uninstall", "-data", "@/"} << QStringList{"-uninstall"} << "";
        QTest::newRow("relative") << QStringList{"-uninstall", "-data", "rel/ARVELO"} << QStringList{"-uninstall"}
                                  << "not an absolute folder named ARVELO";
        QTest::newRow("another name") << QStringList{"-uninstall", "-data", "#"} << QStringList{"-uninstall"}
                                      << "not an absolute folder named ARVELO";
        QTest::newRow("writable by others") << QStringList{"-uninstall", "-data", "#/open/ARVELO"}
                                            << QStringList{"-uninstall"} << "other users can write in";
        QTest::newRow("not given") << QStringList{"-install", "a", "-root", "/r"}
                                   << QStringList{"-install", "a", "-root", "/r"} << "-";
        QTest::newRow("not at the end") << QStringList{"-data", "@", "-install", "a"}
                                        << QStringList{"-data", "@", "-install", "a"} << "-";
    }
    void dataFolderOption()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, left);
        QFETCH(QString, refused);
        QTemporaryDir base;
        QVERIFY(base.isValid());
        const QString folder = base.path() + "/data/ARVELO";
        QVERIFY(QDir().mkpath(base.path() + "/open/ARVELO"));
        QVERIFY(::chmod(QFile::encodeName(base.path() + "/open/ARVELO").constData(), 0777) == 0);
        for (QStringList* list : {&args, &left})
            for (QString& a : *list)
                a.replace("@", folder).replace("#", base.path());
        auto restore = qScopeGuard([] { SetUserDataFolder(QString()); });
        const QString before = UserDataFolder();
        const NamedDataFolder named = TakeDataFolder(args);
        QCOMPARE(args, left);
        QCOMPARE(named.given, refused != "-");
        if (refused.isEmpty()) {
            QVERIFY2(named.refused.isEmpty(), qPrintable(named.refused));
            QCOMPARE(UserDataFolder(), folder);
            QVERIFY(QFileInfo(folder).isDir()); // made when missing
        } else {
            if (refused != "-")
                QVERIFY2(named.refused.contains(refused), qPrintable(named.refused));
            QCOMPARE(UserDataFolder(), before);
        }
        QVERIFY(!named.unreachable);
    }

    void removableUserDataFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("removable");
        QTest::newRow("user folder") << "/home/u/.local/share/ARVELO" << true;
        QTest::newRow("trailing slash") << "/home/u/.local/share/ARVELO/" << true;
        QTest::newRow("root") << "/" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("relative") << "share/ARVELO" << false;
        QTest::newRow("other name") << "/home/u/.local/share" << false;
        QTest::newRow("name suffix only") << "/home/u/MyARVELO" << false;
        QTest::newRow("letter case") << "/home/u/arvelo" << false;
        QTest::newRow("steps up to the home") << "/home/u/ARVELO/.." << false;
    }
    void removableUserDataFolder()
    {
        QFETCH(QString, folder);
        QFETCH(bool, removable);
        QCOMPARE(IsRemovableUserDataFolder(folder), removable);
    }

    void dataRoot_data()
    {
        QTest::addColumn<QStringList>("locations");
        QTest::addColumn<QString>("root");
        QTest::newRow("none") << QStringList{} << "/default";
        QTest::newRow("one") << QStringList{"/ProgramData/Calvenor"} << "/default";
        QTest::newRow("second is program data")
            << QStringList{"/home/u/.config/Calvenor", "/ProgramData/Calvenor", "/x"} << "/ProgramData/ARVELO";
        QTest::newRow("second elsewhere") << QStringList{"/home/u/.config/Calvenor", "/etc/xdg/Calvenor"} << "/default";
        QTest::newRow("letter case counts") << QStringList{"/a", "/programdata/Calvenor"} << "/default";
    }
    void dataRoot()
    {
        QFETCH(QStringList, locations);
        QFETCH(QString, root);
        QCOMPARE(ComputeDataRoot("/default", locations), root);
    }

    void driverList()
    {
        const QString prog = m_root + "/prog-list";
        SetProgramDirForTests(prog);
        const QString dev = prog + "/data/devices/";
        WriteFile(dev + "001_a.json", R"({"id":"devA"})");
        WriteFile(dev + "002_b.json", R"({"id":"devB"})"); // no resource package
        WriteFile(dev + "003_c.json", R"({"id":"devC"})"); // package with a broken extrainfo.json
        WriteFile(dev + "004_d.json", "not json");
        WriteFile(dev + "005_e.json", R"({"name":"no id"})");
        WriteFile(dev + "006_f.json", R"({"id":"devF"})");
        WriteFile(dev + "01_x.json", R"({"id":"devX"})");
        WriteFile(dev + "007_y.JSON", R"({"id":"devY"})");
        WriteFile(dev + "008_z.txt", R"({"id":"devZ"})");
        QDir().mkpath(dev + "009_dir.json");
        WriteFile(g_deviceResourceDir + "devA/extrainfo.json", R"({"guid":"{x}","drivers":[
            {"finename":"a.inf","path":"x64\\drv","provider":"Vendor","version":"05/20/2021,1.2.3.4","guid":"g"},
            "text", 5, null,
            {"finename":"b.inf","version":7}]})");
        WriteFile(g_deviceResourceDir + "devC/extrainfo.json", "{broken");
        WriteFile(g_deviceResourceDir + "devF/extrainfo.json",
                  R"({"driver_installer":"setup.exe","drivers":[{"finename":"f.inf"}]})");
        for (const char* id : {"devX", "devY", "devZ"})
            WriteFile(g_deviceResourceDir + id + "/extrainfo.json", R"({"drivers":[]})");

        DeviceDriverList list;
        list.append(std::make_shared<DeviceDriverInfo>()); // emptied first
        QVERIFY(LoadAllDevicesDrivers(list));
        QStringList ids;
        for (const auto& r : list)
            ids << r->id;
        QCOMPARE(ids, QStringList({"devA", "devC", "devF"}));

        const DeviceDriverInfo& a = *list.at(0);
        QVERIFY(a.driver_installer.isEmpty());
        QCOMPARE(a.drivers.size(), 2);
        QCOMPARE(a.drivers.at(0)->finename, QString("a.inf"));
        QCOMPARE(a.drivers.at(0)->path, QString("x64\\drv"));
        QCOMPARE(a.drivers.at(0)->provider, QString("Vendor"));
        QCOMPARE(a.drivers.at(0)->version, QString("05/20/2021,1.2.3.4"));
        QCOMPARE(a.drivers.at(1)->finename, QString("b.inf"));
        QVERIFY(a.drivers.at(1)->version.isEmpty()); // not a string
        QVERIFY(a.drivers.at(1)->path.isEmpty());
        QVERIFY(list.at(1)->drivers.isEmpty());
        QVERIFY(list.at(1)->driver_installer.isEmpty());
        QCOMPARE(list.at(2)->driver_installer, QString("setup.exe"));
        QCOMPARE(list.at(2)->drivers.size(), 1);
    }

    void driverListUnreadableDescriptor()
    {
        const QString prog = m_root + "/prog-unreadable";
        SetProgramDirForTests(prog);
        WriteFile(prog + "/data/devices/001_a.json", R"({"id":"devA"})");
        WriteFile(g_deviceResourceDir + "devA/extrainfo.json", R"({"drivers":[]})");
        if (MakeUnreadable(prog + "/data/devices/002_b.json").isEmpty())
            QSKIP("no file here refuses to be read");
        WriteFile(prog + "/data/devices/003_c.json", R"({"id":"devA"})");
        DeviceDriverList list;
        ConsoleCapture console;
        QVERIFY(!LoadAllDevicesDrivers(list));
        QCOMPARE(console.Text(),
                 QString("Error loading device file: 002_b.json, Failed to open device file: 002_b.json"));
        QCOMPARE(list.size(), 1);
    }

    void installFindUninstallRoundTrip()
    {
        const DriverInfo entry = AddPackage("devA", "x64", "arv_audio.inf");
        const auto shared = std::make_shared<DriverInfo>(entry);
        QVERIFY(InstallDriver("devA", entry));
        QVERIFY(LogText().contains("PnPUtil install strErr: \n"));
        QVERIFY(LogText().contains("PnPUtil install strOut: PnP Utility"));
        QVERIFY(QFile::exists(m_root + "/store/oem1.inf"));

        QString name;
        QVERIFY(FindDriverPublishedName(shared, name));
        QCOMPARE(name, QString("oem1.inf"));
        {
            ConsoleCapture console;
            QVERIFY(UnInstallDriver(name));
            QVERIFY(console.Text().contains("PnPUtil uninstall strErr: PnPUtil uninstall strOut: PnP Utility"));
        }
        QVERIFY(LogText().contains("PnPUtil uninstall strOut: PnP Utility"));
        name.clear();
        QVERIFY(!FindDriverPublishedName(shared, name));
        QVERIFY(name.isEmpty());

        const QList<QJsonObject> calls = Calls();
        QCOMPARE(calls.size(), 4);
        QCOMPARE(calls.at(0).value("args").toArray().toVariantList(),
                 QVariantList({"/add-driver", "x64/arv_audio.inf", "/install"}));
        QCOMPARE(QDir(calls.at(0).value("cwd").toString()).canonicalPath(),
                 QDir(DeviceDriverFolder("devA")).canonicalPath());
        QCOMPARE(calls.at(1).value("args").toArray().toVariantList(), QVariantList({"/enum-drivers"}));
        QCOMPARE(calls.at(2).value("args").toArray().toVariantList(),
                 QVariantList({"/delete-driver", "oem1.inf", "/uninstall", "/force"}));
    }

    // Only the standard error decides; the tool's exit code does not.
    void successIsAnEmptyStandardError_data()
    {
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("err");
        QTest::addColumn<bool>("ok");
        QTest::newRow("exit 0, silent") << 0 << "" << true;
        QTest::newRow("exit 5, silent") << 5 << "" << true;
        QTest::newRow("exit 0, a warning") << 0 << "warning: unsigned" << false;
    }
    void successIsAnEmptyStandardError()
    {
        QFETCH(int, exitCode);
        QFETCH(QString, err);
        QFETCH(bool, ok);
        SetScript(QJsonObject{{"exit", exitCode}, {"stderr", err}});
        const DriverInfo entry = AddPackage("devA", "x64", "arv_audio.inf");
        QCOMPARE(InstallDriver("devA", entry), ok);
        QVERIFY(QFile::exists(m_root + "/store/oem1.inf")); // added all the same
        QVERIFY(LogText().contains("PnPUtil install strErr: " + err + "\n"));

        ConsoleCapture console;
        QString name;
        QVERIFY(FindDriverPublishedName(std::make_shared<DriverInfo>(entry), name)); // the search goes on
        QCOMPARE(name, QString("oem1.inf"));
        if (!ok)
            QVERIFY(console.Text().contains("Call PnPUtil failed: " + platform::PnPUtilPath() + " " + err));
        QCOMPARE(UnInstallDriver(name), ok);
        if (!ok)
            QVERIFY(console.Text().endsWith("Call PnPUtil failed: " + platform::PnPUtilPath() + " " + err));
    }

    void hangingToolIsEndedAtTheTimeLimit_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("install") << "install";
        QTest::newRow("find") << "find";
        QTest::newRow("uninstall") << "uninstall";
    }
    void hangingToolIsEndedAtTheTimeLimit()
    {
        QFETCH(QString, operation);
        // The stand-in must record its call before the limit ends it: the limit is a few times what
        // a plain run of it takes now (a sanitizer build on a loaded machine starts slowly).
        QElapsedTimer plain;
        plain.start();
        QCOMPARE(QProcess::execute(platform::PnPUtilPath(), {"/enum-drivers"}), 0);
        const int limitMs = static_cast<int>(std::clamp<qint64>(4 * plain.elapsed() + 500, 1500, 15000));
        QFile::remove(m_root + "/calls.jsonl");
        SetScript(QJsonObject{{"sleepMs", 120000}});
        SetPnPUtilTimeLimitsForTests(PnPUtilTimeLimits{30000, limitMs});
        const DriverInfo entry = AddPackage("devA", "x64", "arv_audio.inf");
        ConsoleCapture console;
        QElapsedTimer t;
        t.start();
        QString name = "untouched";
        std::future<bool> run = std::async(std::launch::async, [&] {
            if (operation == "install")
                return InstallDriver("devA", entry);
            if (operation == "find")
                return FindDriverPublishedName(std::make_shared<DriverInfo>(entry), name);
            return UnInstallDriver("oem1.inf");
        });
        const auto ended = [&run] { return run.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
        // First the tool's start (its recorded call) while the operation still waits for it ...
        QTRY_VERIFY_WITH_TIMEOUT(Calls().size() == 1 || ended(), 30000);
        QCOMPARE(Calls().size(), 1);
        // ... then the limit, after which the operation gives up on it.
        QTRY_VERIFY_WITH_TIMEOUT(ended(), limitMs + 20000);
        QVERIFY(!run.get());
        QVERIFY2(t.elapsed() < limitMs + 20000, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(name, QString("untouched"));
        if (operation == "install")
            QVERIFY(LogText().contains("waitForFinished PnPUtil failed: "));
        else
            QCOMPARE(console.Text(), "waitForFinished PnPUtil failed: " + platform::PnPUtilPath());
        const QList<QJsonObject> calls = Calls();
        QCOMPARE(calls.size(), 1);
        const qint64 pid = calls.at(0).value("pid").toInteger();
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(QString("/proc/%1").arg(pid)), 10000);
        QVERIFY(!QFile::exists(m_root + "/store/oem1.inf"));
    }

    void missingTool()
    {
        platform::SetToolsDirForTests(m_root + "/no-tools");
        const QString tool = m_root + "/no-tools/pnputil";
        const DriverInfo entry = AddPackage("devA", "x64", "arv_audio.inf");
        ConsoleCapture console;
        QVERIFY(!InstallDriver("devA", entry));
        QVERIFY(LogText().contains("File not exist: " + tool + "\n"));
        QString name;
        QVERIFY(!FindDriverPublishedName(std::make_shared<DriverInfo>(entry), name));
        QVERIFY(!UnInstallDriver("oem1.inf"));
        // The first line is the log's own copy on the console.
        QVERIFY(console.Text().endsWith("\nFile not exist: " + tool + "File not exist: " + tool));
    }

    void installWithoutDriverFolder()
    {
        QVERIFY(!InstallDriver("devNoFolder", DriverInfo{"a.inf", "", "p", "v"}));
        QVERIFY(LogText().contains("waitForStarted PnPUtil failed: "));
        QVERIFY(Calls().isEmpty());
    }

    void installRefusesPathsOutsideTheDriverFolder()
    {
        WriteFile(g_deviceResourceDir + "devA/evil.inf", Inf("Vendor Inc", "1/1/2000,1.0"));
        QVERIFY(!InstallDriver("devA", DriverInfo{"evil.inf", "..", "vendor inc", "1/1/2000,1.0"}));
        QVERIFY(
            !InstallDriver("devA", DriverInfo{"evil.inf", g_deviceResourceDir + "devA", "vendor inc", "1/1/2000,1.0"}));
        QVERIFY(Calls().isEmpty());
        QVERIFY(LogText().contains("Driver file outside the driver folder refused: .. evil.inf"));
    }

    // The shipped time limits and the exact request, seen through the recording runner.
    void installRequest()
    {
        platform::RecordingProcessRunner fake;
        fake.QueueResult(platform::ProcessResult::Exited(0, "fine"));
        platform::ProcessRunner::SetInstanceForTests(&fake);
        QVERIFY(InstallDriver("devA", DriverInfo{"a.inf", "x64\\w10", "p", "v"}));
        QCOMPARE(fake.Requests().size(), 1);
        const platform::ProcessRequest r = fake.Requests().at(0);
        QCOMPARE(r.program, m_tools + "/pnputil");
        QCOMPARE(r.arguments, QStringList({"/add-driver", "x64/w10/a.inf", "/install"}));
        QCOMPARE(r.workingDirectory, g_deviceResourceDir + "devA/driver/");
        QCOMPARE(r.startTimeoutMs, 30000);
        QCOMPARE(r.finishTimeoutMs, 30000);
        QVERIFY(!r.elevated);
    }

    // A crash is no success even with a silent standard error.
    void crashedToolFails()
    {
        platform::RecordingProcessRunner fake;
        platform::ProcessResult crashed;
        crashed.outcome = platform::ProcessOutcome::Crashed;
        fake.SetResponder([crashed](const platform::ProcessRequest&) { return crashed; });
        platform::ProcessRunner::SetInstanceForTests(&fake);
        ConsoleCapture console;
        QVERIFY(!InstallDriver("devA", DriverInfo{"a.inf", "", "p", "v"}));
        QVERIFY(!UnInstallDriver("oem1.inf"));
    }

    // The copy an installation runs from is checked against the digest given, not against what
    // the shared package folder says of itself.
    void stagedCopy_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("error"); // empty: the copy holds
        QTest::newRow("intact") << ""
                                << "";
        QTest::newRow("no digest") << "no digest"
                                   << "no recorded file list digest";
        QTest::newRow("re-listed with another driver") << "relisted"
                                                       << "the file list differs from the downloaded one";
        QTest::newRow("listed file changed") << "changed"
                                             << "File modified: driver/x64/a.inf";
        QTest::newRow("listed file gone") << "gone"
                                          << "File miss: driver/x64/a.inf";
        QTest::newRow("listed file is a link") << "link"
                                               << "File miss: driver/x64/a.inf";
        QTest::newRow("listed name outside, digest agrees") << "outside"
                                                            << "File miss: ../outside.inf";
        QTest::newRow("listed file grown past its size") << "grown"
                                                         << "File miss: driver/x64/a.inf (";
        QTest::newRow("listed file is a FIFO") << "fifo"
                                               << "File miss: driver/x64/a.inf (";
        QTest::newRow("file list is a FIFO") << "list fifo"
                                             << "";
        QTest::newRow("a folder on the way is a link") << "linked folder"
                                                       << "File miss: driver/x64/a.inf (cannot open ";
        QTest::newRow("listed sizes over the ceiling") << "over the ceiling"
                                                       << "the package lists more than 100 bytes";
    }
    void stagedCopy()
    {
        QFETCH(QString, change);
        QFETCH(QString, error);
        const QString folder = g_deviceResourceDir + "devS/";
        QDir(folder).removeRecursively();
        QDir(g_deviceResourceDir + "x64-elsewhere").removeRecursively();
        const QByteArray inf = Inf("Vendor Inc", "05/20/2021,1.2.3.4");
        WriteFile(folder + "driver/x64/a.inf", inf);
        WriteFile(folder + "extrainfo.json", R"({"drivers":[{"finename":"a.inf","path":"x64"}]})");
        WriteFile(folder + "unlisted.bin", "not in the list");
        WriteFile(g_deviceResourceDir + "outside.inf", inf);
        const auto listOf = [&](const QStringList& names) {
            QString entries;
            for (const QString& n : names) {
                QFile f(folder + n);
                QVERIFY(f.open(QIODevice::ReadOnly));
                entries += QString("<file><name>%1</name><size>%2</size><md5>%3</md5></file>")
                               .arg(n)
                               .arg(f.size())
                               .arg(platform::FileMd5(folder + n));
            }
            WriteFile(folder + "filelist.xml",
                      ("<filelist Device=\"devS\" Version=\"1\">" + entries + "</filelist>").toUtf8());
        };
        QStringList names{"driver/x64/a.inf", "extrainfo.json"};
        if (change == "outside")
            names << "../outside.inf";
        listOf(names);
        QString digest = platform::FileMd5(folder + "filelist.xml");
        if (change == "no digest") {
            digest.clear();
        } else if (change == "relisted") {
            WriteFile(folder + "driver/x64/a.inf", Inf("Someone Else", "05/20/2021,1.2.3.4"));
            listOf(names);
        } else if (change == "changed") {
            WriteFile(folder + "driver/x64/a.inf", Inf("Vendor Inx", "05/20/2021,1.2.3.4")); // the listed size
        } else if (change == "grown") {
            // Grown without bound by whoever can write the package folder.
            QVERIFY(::truncate(QFile::encodeName(folder + "driver/x64/a.inf").constData(), qint64(10) << 30) == 0);
        } else if (change == "fifo") {
            QVERIFY(QFile::remove(folder + "driver/x64/a.inf"));
            QVERIFY(::mkfifo(QFile::encodeName(folder + "driver/x64/a.inf").constData(), 0666) == 0);
        } else if (change == "list fifo") {
            QVERIFY(QFile::remove(folder + "filelist.xml"));
            QVERIFY(::mkfifo(QFile::encodeName(folder + "filelist.xml").constData(), 0666) == 0);
        } else if (change == "linked folder") {
            QVERIFY(QDir().rename(folder + "driver/x64", g_deviceResourceDir + "x64-elsewhere"));
            QVERIFY(QFile::link(g_deviceResourceDir + "x64-elsewhere", folder + "driver/x64"));
        } else if (change == "over the ceiling") {
            SetMaxPackageBytesForTests(100);
        } else if (change == "gone") {
            QVERIFY(QFile::remove(folder + "driver/x64/a.inf"));
        } else if (change == "link") {
            QVERIFY(QFile::remove(folder + "driver/x64/a.inf"));
            QVERIFY(QFile::link(g_deviceResourceDir + "outside.inf", folder + "driver/x64/a.inf"));
        }

        auto ceiling = qScopeGuard([] { SetMaxPackageBytesForTests(0); });
        if (change == "list fifo")
            error = folder + "filelist.xml is no regular file";
        QString root;
        {
            StagedPackage staged;
            QElapsedTimer clock;
            clock.start();
            const bool ok = staged.Stage(folder, "devS", digest);
            QCOMPARE(staged.Error().left(error.size()), error);
            QCOMPARE(ok, error.isEmpty());
            if (change == "grown") {
                QVERIFY2(staged.Error().contains("more than its listed"), qPrintable(staged.Error()));
                QVERIFY(clock.elapsed() < 20000); // refused at once, not after copying 10 GiB
            }
            root = staged.ResourceDir();
            QVERIFY(!root.isEmpty() || !ok);
            if (ok) {
                QVERIFY(root.startsWith(StagingBase() + "/"));
                const QFileInfo dir(root);
                QCOMPARE(dir.ownerId(), geteuid());
                QCOMPARE(dir.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                         QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                QFile copy(root + "devS/driver/x64/a.inf");
                QVERIFY(copy.open(QIODevice::ReadOnly));
                QCOMPARE(copy.readAll(), inf);
                QVERIFY(QFileInfo::exists(root + "devS/extrainfo.json"));
                QVERIFY(!QFileInfo::exists(root + "devS/unlisted.bin")); // only what the list vouches for
            }
        }
        if (!root.isEmpty())
            QVERIFY(!QFileInfo::exists(root)); // the copy goes with its run
    }

    // The checked copy takes its modes from the package's driver list, never from the files it
    // was copied from: the owner of the package folder clears the installer's run bit and sets a
    // picture's, and the copy's installer runs while the picture is data.
    void stagedCopyModesComeFromTheDriverList_data()
    {
        QTest::addColumn<QString>("extrainfo");
        QTest::addColumn<QString>("modes"); // what the owner of the package folder does
        QTest::addColumn<int>("installerMode");
        QTest::newRow("installer named, its run bit cleared") << R"({"driver_installer":"setup.sh"})"
                                                              << "a-x" << 0700;
        QTest::newRow("no installer named, its run bit set") << R"({"drivers":[]})"
                                                             << "a+x" << 0600;
    }
    void stagedCopyModesComeFromTheDriverList()
    {
        QFETCH(QString, extrainfo);
        QFETCH(QString, modes);
        QFETCH(int, installerMode);
        QTemporaryDir shared(QStringLiteral("/tmp/arvelo-shared-XXXXXX"));
        QVERIFY(shared.isValid());
        const QString folder = shared.path() + "/deviceresource/devM/";
        WriteFile(folder + "driver/setup.sh", "#!/bin/sh\nexit 0\n");
        WriteFile(folder + "thumbnail/picture.png", QByteArray(300, 'p'));
        WriteFile(folder + "extrainfo.json", extrainfo.toUtf8());
        QString entries;
        for (const QString& n :
             {QString("driver/setup.sh"), QString("thumbnail/picture.png"), QString("extrainfo.json")})
            entries += QString("<file><name>%1</name><size>%2</size><md5>%3</md5></file>")
                           .arg(n)
                           .arg(QFileInfo(folder + n).size())
                           .arg(platform::FileMd5(folder + n));
        WriteFile(folder + "filelist.xml",
                  ("<filelist Device=\"devM\" Version=\"1\">" + entries + "</filelist>").toUtf8());
        const QString digest = platform::FileMd5(folder + "filelist.xml");
        QVERIFY(::chmod(QFile::encodeName(folder + "driver/setup.sh").constData(), modes == "a-x" ? 0755 : 0644) == 0);
        const QString script = "chmod " + modes + R"( "$1/driver/setup.sh" && chmod a+x "$1/thumbnail/picture.png")";
        if (seconduser::Unavailable().isEmpty()) {
            // The package folder is another user's, who changes the modes of his files.
            const uid_t other = seconduser::FreeId();
            QVERIFY(other != 0);
            QVERIFY(::chmod(QFile::encodeName(shared.path()).constData(), 0755) == 0);
            QCOMPARE(QProcess::execute("chown", {"-R", QString("%1:%1").arg(other), shared.path() + "/deviceresource"}),
                     0);
            const seconduser::Result r = seconduser::Run(other, script, {folder});
            QVERIFY2(r.ran && r.exitCode == 0, qPrintable(r.output));
        } else {
            QCOMPARE(QProcess::execute("/bin/sh", {"-c", script, "sh", folder}), 0);
        }

        StagedPackage staged;
        QVERIFY2(staged.Stage(folder, "devM", digest), qPrintable(staged.Error()));
        const auto modeOf = [&](const QString& name) {
            struct stat st {};
            return ::lstat(QFile::encodeName(staged.ResourceDir() + "devM/" + name).constData(), &st) == 0
                       ? int(st.st_mode & 07777)
                       : -1;
        };
        QCOMPARE(modeOf("driver/setup.sh"), installerMode);
        QCOMPARE(modeOf("thumbnail/picture.png"), 0600);
        QCOMPARE(modeOf("extrainfo.json"), 0600);
    }

    // A second local user who can write the shared package folder changes the package after
    // the installer checked it: what the driver-store tool installs is still the checked copy.
    void secondUserCannotChangeWhatIsInstalled()
    {
        const QString unavailable = seconduser::Unavailable();
        if (!unavailable.isEmpty())
            QSKIP(qPrintable(unavailable));
        const uid_t other = seconduser::FreeId();
        QVERIFY(other != 0);

        // A data root every user can write, as an older version of the program left it.
        QTemporaryDir shared(QStringLiteral("/tmp/arvelo-shared-XXXXXX"));
        QVERIFY(shared.isValid());
        const QString sharedResources = shared.path() + "/deviceresource/";
        const QString folder = sharedResources + "devW/";
        const QByteArray inf = Inf("Vendor Inc", "05/20/2021,1.2.3.4");
        WriteFile(folder + "driver/x64/a.inf", inf);
        WriteFile(folder + "extrainfo.json",
                  R"({"drivers":[{"finename":"a.inf","path":"x64","provider":"vendor inc"}]})");
        QString entries;
        for (const QString& n : {QString("driver/x64/a.inf"), QString("extrainfo.json")})
            entries += QString("<file><name>%1</name><size>%2</size><md5>%3</md5></file>")
                           .arg(n)
                           .arg(QFileInfo(folder + n).size())
                           .arg(platform::FileMd5(folder + n));
        WriteFile(folder + "filelist.xml",
                  ("<filelist Device=\"devW\" Version=\"1\">" + entries + "</filelist>").toUtf8());
        const QString digest = platform::FileMd5(folder + "filelist.xml");
        QVERIFY(::chmod(QFile::encodeName(shared.path()).constData(), 0755) == 0);
        for (const QString& d : {sharedResources, folder, folder + "driver", folder + "driver/x64"})
            QVERIFY(::chmod(QFile::encodeName(d).constData(), 0777) == 0);
        for (const QString& f : {folder + "driver/x64/a.inf", folder + "extrainfo.json", folder + "filelist.xml"})
            QVERIFY(::chmod(QFile::encodeName(f).constData(), 0666) == 0);

        auto record = std::make_shared<DeviceDriverInfo>();
        record->id = "devW";
        record->drivers.append(std::make_shared<DriverInfo>(DriverInfo{"a.inf", "x64", "vendor inc", ""}));
        const DeviceDriverList list{record};

        seconduser::Result attack;
        QString toolFolder;
        QByteArray installed;
        platform::RecordingProcessRunner tool;
        tool.SetResponder([&](const platform::ProcessRequest& r) {
            // The driver-store tool starts: the package has been checked. The other user acts now.
            toolFolder = r.workingDirectory;
            const QString copy = r.workingDirectory + r.arguments.value(1);
            const QString stage = QDir::cleanPath(r.workingDirectory + "/../..");
            attack = seconduser::Run(other,
                                     "printf evil > \"$1\" && echo shared-changed;"
                                     "printf evil > \"$2\" 2>/dev/null && echo copy-changed;"
                                     "rm -f \"$2\" 2>/dev/null && echo copy-removed;"
                                     "touch \"$3/planted\" 2>/dev/null && echo planted; true",
                                     {folder + "driver/x64/a.inf", copy, stage});
            QFile f(copy);
            if (f.open(QIODevice::ReadOnly))
                installed = f.readAll();
            return platform::ProcessResult::Exited(0);
        });
        platform::ProcessRunner::SetInstanceForTests(&tool);
        // The digest is the user's own record's.
        const QString recordFile = UserDataFolder() + "/resourcedigests.json";
        WriteFile(recordFile, QJsonDocument(QJsonObject{{"devW", digest}}).toJson());
        auto forget = qScopeGuard([&] { QFile::remove(recordFile); });
        const QString saved = g_deviceResourceDir;
        g_deviceResourceDir = sharedResources;
        const int first = InstallDeviceDrivers(list, "devW", digest);
        const int second = InstallDeviceDrivers(list, "devW", digest);
        g_deviceResourceDir = saved;

        QCOMPARE(first, int(kExitNormal));
        QVERIFY2(attack.ran, qPrintable(attack.output));
        QVERIFY2(attack.output.contains("shared-changed"),
                 qPrintable(attack.output)); // it could write the shared folder
        QVERIFY2(!attack.output.contains("copy-changed"), qPrintable(attack.output));
        QVERIFY2(!attack.output.contains("copy-removed"), qPrintable(attack.output));
        QVERIFY2(!attack.output.contains("planted"), qPrintable(attack.output));
        QVERIFY(!toolFolder.startsWith(sharedResources));
        QCOMPARE(installed, inf);
        QCOMPARE(tool.Requests().size(), 1);
        QVERIFY(!QFileInfo::exists(QDir::cleanPath(toolFolder + "/../.."))); // the copy is gone
        // The changed package is refused at the next run: nothing reaches the tool.
        QCOMPARE(second, int(kExitPackageDamaged));
    }

    // Work done for the user runs in a child holding all three of his user and group ids and his
    // groups alone, with none of root's descriptors but those it is given; what it opens comes
    // back to root, and root stays root.
    void workAsTheUserHoldsAllHisIds()
    {
        const QString unavailable = seconduser::Unavailable();
        if (!unavailable.isEmpty())
            QSKIP(qPrintable(unavailable));
        const uid_t user = seconduser::FreeId();
        const gid_t extra = seconduser::FreeId(user);
        QVERIFY(user != 0 && extra != 0);
        QTemporaryDir base(QStringLiteral("/tmp/arvelo-child-XXXXXX"));
        QVERIFY(base.isValid());
        QVERIFY(::chmod(QFile::encodeName(base.path()).constData(), 0755) == 0);
        const QString mine = base.path() + "/mine";
        WriteFile(mine + "/note", "his own note");
        QVERIFY(::chown(QFile::encodeName(mine).constData(), user, user) == 0);
        QVERIFY(::chmod(QFile::encodeName(mine).constData(), 0700) == 0);
        QVERIFY(::chown(QFile::encodeName(mine + "/note").constData(), user, user) == 0);
        const platform::UniqueFd given(::open("/dev/null", O_RDONLY | O_CLOEXEC));
        const platform::UniqueFd notGiven(::open("/dev/null", O_RDONLY | O_CLOEXEC));
        platform::SetInvokingUserForTests(platform::InvokingUser{user, user, {user, extra}, mine});
        auto restore = qScopeGuard([] { platform::SetInvokingUserForTests(std::nullopt); });

        const std::optional<UserReply> reply = AsUser(
            [&] {
                UserReply r;
                QFile status("/proc/self/status");
                QStringList lines;
                if (status.open(QIODevice::ReadOnly))
                    for (const QByteArray& line : status.readAll().split('\n'))
                        if (line.startsWith("Uid:") || line.startsWith("Gid:") || line.startsWith("Groups:"))
                            lines << QString::fromLatin1(line).simplified();
                lines << QString("given %1").arg(::fcntl(given.get(), F_GETFD) >= 0);
                lines << QString("not given %1").arg(::fcntl(notGiven.get(), F_GETFD) >= 0);
                r.fd.reset(::open(QFile::encodeName(mine + "/note").constData(), O_RDONLY | O_CLOEXEC));
                r.bytes = PackTexts(lines);
                return r;
            },
            nullptr, {given.get()});
        restore.dismiss();
        platform::SetInvokingUserForTests(std::nullopt);

        QVERIFY(reply.has_value());
        const QString u = QString::number(user);
        QCOMPARE(UnpackTexts(reply->bytes),
                 QStringList({QString("Uid: %1 %1 %1 %1").arg(u), QString("Gid: %1 %1 %1 %1").arg(u),
                              QString("Groups: %1 %2").arg(u).arg(extra), "given 1", "not given 0"}));
        QVERIFY(reply->fd.ok());
        char text[32] = {};
        QCOMPARE(::read(reply->fd.get(), text, sizeof text - 1), ssize_t(12));
        QCOMPARE(QByteArray(text), QByteArray("his own note"));
        QCOMPARE(::getuid(), uid_t(0));
        QCOMPARE(::geteuid(), uid_t(0));
        QCOMPARE(::getegid(), gid_t(0));
    }

    // A piece of work that cannot be done as the user, or gives no answer in time, answers
    // nothing: root never goes on as though it had.
    void workAsTheUserWithoutAnAnswer()
    {
        const QString unavailable = seconduser::Unavailable();
        if (!unavailable.isEmpty())
            QSKIP(qPrintable(unavailable));
        const uid_t user = seconduser::FreeId();
        platform::SetInvokingUserForTests(platform::InvokingUser{user, user, {user}, "/"});
        auto restore = qScopeGuard([] { platform::SetInvokingUserForTests(std::nullopt); });
        QString why;
        const std::optional<UserReply> hung = AsUser(
            [] {
                ::pause();
                return UserReply{};
            },
            &why, {}, 300);
        QVERIFY(!hung.has_value());
        QVERIFY2(why.contains("did not end within 300 ms"), qPrintable(why));
        const std::optional<UserReply> crashed = AsUser([]() -> UserReply { ::_exit(3); }, &why);
        QVERIFY(!crashed.has_value());
        QCOMPARE(why, QString("the work with the invoking user's rights ended without an answer"));
    }

    // Started by pkexec for a user, the installer makes, writes, reads and removes in that
    // user's data folder with the user's rights alone.
    void userFolderWithTheInvokingUsersRights()
    {
        const QString unavailable = seconduser::Unavailable();
        if (!unavailable.isEmpty())
            QSKIP(qPrintable(unavailable));
        const uid_t other = seconduser::FreeId();
        QVERIFY(other != 0);
        QTemporaryDir base(QStringLiteral("/tmp/arvelo-home-XXXXXX"));
        QVERIFY(base.isValid());
        QVERIFY(::chmod(QFile::encodeName(base.path()).constData(), 0755) == 0);
        const QString home = base.path() + "/home";
        QVERIFY(QDir().mkpath(home));
        QVERIFY(::chown(QFile::encodeName(home).constData(), other, other) == 0);
        const QByteArray savedData = qgetenv("XDG_DATA_HOME");
        const QString savedLogDir = g_logDir;
        qputenv("XDG_DATA_HOME", QFile::encodeName(home + "/.local/share"));
        platform::SetInvokingUserForTests(platform::InvokingUser{other, other, {other}, home});
        QString logDir;
        const auto restoreState = [&] {
            CloseUserLog();
            platform::SetInvokingUserForTests(std::nullopt);
            qputenv("XDG_DATA_HOME", savedData);
            logDir = g_logDir;
            g_logDir = savedLogDir;
            ConfigureLogger();
        };
        auto restore = qScopeGuard(restoreState);

        InitUserDataAndLog();
        LOG(WARNING) << "a line for the user";
        CloseUserLog();
        const QString data = UserDataFolder();
        WriteFile(data + "/resourcedigests.json", R"({"devA":"0123456789abcdef0123456789abcdef","devB":"x"})");
        QVERIFY(::chown(QFile::encodeName(data + "/resourcedigests.json").constData(), other, other) == 0);
        const QMap<QString, QString> digests = ReadRecordedDigests().digests;
        QVERIFY(::chmod(QFile::encodeName(data + "/resourcedigests.json").constData(), 0666) == 0);
        const RecordedDigests openToAll = ReadRecordedDigests();
        QList<uint> owners;
        for (const QString& made : {home + "/.local", home + "/.local/share", data, g_logDir,
                                    g_logDir + "/log_" + QDate::currentDate().toString("yyyyMMdd") + ".log"})
            owners << QFileInfo(made).ownerId();
        QFile log(g_logDir + "/log_" + QDate::currentDate().toString("yyyyMMdd") + ".log");
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray logged = log.readAll();
        // A folder of root's in the user's folder is beyond the user's rights, so it stays.
        WriteFile(data + "/rootsown/file", "x");
        RemoveUserDataFolder();

        restore.dismiss();
        restoreState();
        QCOMPARE(::geteuid(), uid_t(0));
        QCOMPARE(owners, QList<uint>(5, other));
        QCOMPARE(logDir, data + "/log");
        QVERIFY(logged.contains("a line for the user\n"));
        QCOMPARE(digests, (QMap<QString, QString>{{"devA", "0123456789abcdef0123456789abcdef"}}));
        QVERIFY(openToAll.digests.isEmpty());
        QCOMPARE(openToAll.problem, data + "/resourcedigests.json is writable by other users");
        QVERIFY(QFile::exists(data + "/rootsown/file"));
        QVERIFY(!QFile::exists(data + "/resourcedigests.json"));
    }
};

QTEST_GUILESS_MAIN(TestCalvenorUnits)
#include "tst_calvenor_units.moc"
