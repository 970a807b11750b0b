// The real program against the simulated devices, as two members of the sharing group run it in
// turn on one machine: the first places the packages in the shared data root, then changes his
// shared copy of one package the way an attacker would; the second's program starts, gets its own
// checked copy and ends on SIGTERM within its shutdown bound, showing and storing nothing of the
// change. Acting as two users needs root (as CI runs).
#include "MakerServer.h"
#include "SimResources.h"
#include "support/PlaceProgram.h"
#include "support/SecondUser.h"
#include "support/TestEnv.h"
#include "support/ZipWriter.h"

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
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <grp.h>
#include <memory>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The program's own bound for its end (the driver installs' join) and room for a loaded machine
// and the sanitizers' exit; a program held up by a package never ends at all.
constexpr int kShutdownBoundMs = 10000 + 20000;
constexpr int kPackagesMs = 120000;
const QString kModel = QStringLiteral("vintrel");

QByteArray Md5(const QByteArray& data) { return QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex(); }

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool Write(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// Gives `path` and everything below it to `uid` (links themselves, never what they name).
bool ChownTree(const QString& path, uid_t uid, gid_t gid)
{
    bool ok = ::lchown(QFile::encodeName(path).constData(), uid, gid) == 0;
    QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        ok = ::lchown(QFile::encodeName(it.next()).constData(), uid, gid) == 0 && ok;
    return ok;
}

// Ids that name neither an account nor a group.
QList<uid_t> FreeIds(int count)
{
    QList<uid_t> ids;
    for (uid_t id = 61300; id < 65000 && ids.size() < count; ++id) {
        if (!::getpwuid(id) && !::getgrgid(static_cast<gid_t>(id)))
            ids << id;
    }
    return ids;
}

// One member of the sharing group: an account of its own with a private home.
struct Member {
    uid_t uid = 0;
    QString home;
    QString Data() const { return home + "/.local/share/ARVELO"; }
    QString Own(const QString& id) const { return Data() + "/deviceresource/" + id + "/"; }
    QString Log() const { return Data() + "/log/log_" + QDate::currentDate().toString("yyyyMMdd") + ".log"; }
};

} // namespace

class TestMemberPackages : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_base;
    std::unique_ptr<makerserver::MakerServer> m_server;
    QString m_serverRoot, m_prog, m_shared, m_pristine;
    gid_t m_group = 0;
    uid_t m_victimUid = 0;
    Member m_attacker, m_victim;
    QMap<QString, QByteArray> m_genuine; // the package's files as the server has them

    QString SharedPackage() const { return m_shared + "/deviceresource/" + kModel + "/"; }

    // The program as `m`, until `until` holds (then SIGTERM) or the limit passes; the time from the
    // signal to its end, -1 when it did not end within the shutdown bound (then it is killed).
    qint64 RunUntil(const Member& m, const std::function<bool()>& until, QString* output, QString polkit = {})
    {
        if (polkit.isEmpty())
            polkit = m_base->filePath("polkit");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", m.home);
        env.insert("XDG_RUNTIME_DIR", m.home + "/run");
        env.insert("XDG_CONFIG_HOME", m.home + "/.config");
        env.insert("XDG_DATA_HOME", m.home + "/.local/share");
        env.insert("XDG_CACHE_HOME", m.home + "/.cache");
        env.insert("ARVELO_DATA_ROOT", m_shared);
        env.insert("ARVELO_PROGRAM_DATA", m.home + "/programdata");
        env.insert("ARVELO_PNPUTIL_STORE", m.home + "/store");
        env.insert("ARVELO_SIMULATE", "1");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // polkit as a machine that lets members install drivers without a password answers; the
        // elevation then runs the installer with the member's own rights.
        env.insert("PATH", polkit + ":" + env.value("PATH"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(m.home);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStandardPaths::findExecutable("setpriv"),
                {QString("--reuid=%1").arg(m.uid), QString("--regid=%1").arg(m.uid),
                 QString("--groups=%1").arg(m_group), "--", m_prog + "/ARVELO", "-debug"});
        if (!p.waitForStarted(10000))
            return -2;
        // The server answers from this thread: the event loop runs while the program does.
        (void)QTest::qWaitFor([&] { return until() || p.state() == QProcess::NotRunning; }, kPackagesMs);
        QElapsedTimer t;
        t.start();
        ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
        const bool ended = QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, kShutdownBoundMs);
        const qint64 took = ended ? t.elapsed() : -1;
        if (!ended) {
            p.kill();
            p.waitForFinished(10000);
        }
        *output = QString::fromUtf8(p.readAll());
        if (took < 0)
            qWarning("the program's last words:\n%s", qPrintable(output->right(4000)));
        return took;
    }

    // The drivers in the member's driver store, as the stand-in tool lists them.
    QString StoreListing(const Member& m) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ARVELO_PNPUTIL_STORE", m.home + "/store");
        env.remove("ARVELO_STANDIN_CALLS");
        p.setProcessEnvironment(env);
        p.start(m_prog + "/tools/pnputil", {"/enum-drivers"});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    bool DriverInstalled(const Member& m) const { return StoreListing(m).contains("arv_audio.inf"); }

    bool OwnCopyComplete(const Member& m, const QString& id) const
    {
        const QByteArray digests = ReadAll(m.Data() + "/resourcedigests.json");
        return QJsonDocument::fromJson(digests).object().contains(id);
    }

    bool EveryOwnCopyComplete(const Member& m) const
    {
        for (const QString& id : {"brenlowthx", "strelvo", "moravin", "corvithdock", "vintrel", "kadrine"})
            if (!OwnCopyComplete(m, id))
                return false;
        return true;
    }

    // The member's stored profiles of the model (they carry its main volume).
    QList<QJsonObject> Profiles(const Member& m) const
    {
        QList<QJsonObject> profiles;
        QDirIterator it(m.Data() + "/Configurations", QDir::Files);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.endsWith(".db") || path.endsWith(".bak"))
                continue;
            const QJsonObject profile = QJsonDocument::fromJson(ReadAll(path)).object();
            if (profile.contains("Volume_main_render"))
                profiles << profile;
        }
        return profiles;
    }

    // Adds a driver to the package the server offers, so that its installation is asked for.
    void AddDriverToPackage(const QString& sevenZip)
    {
        const QString staging = m_base->filePath("repack/");
        QCOMPARE(QProcess::execute(sevenZip, {"x", "-y", "-o" + staging, m_serverRoot + "/files/" + kModel + ".zip"}),
                 0);
        const QByteArray inf = "[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=MEDIA\r\n"
                               "ClassGuid={4d36e96c-e325-11ce-bfc1-08002be10318}\r\nProvider=%Vendor%\r\n"
                               "DriverVer=05/20/2021,1.2.3.4\r\n\r\n[Strings]\r\nVendor=\"Vendor Inc\"\r\n";
        const QByteArray extra = QJsonDocument(QJsonObject{{"drivers", QJsonArray{QJsonObject{
                                                                           {"finename", "arv_audio.inf"},
                                                                           {"path", "x64"},
                                                                           {"provider", "vendor inc"},
                                                                           {"version", "05/20/2021,1.2.3.4"},
                                                                       }}}})
                                     .toJson();
        QVERIFY(Write(staging + "driver/x64/arv_audio.inf", inf));
        QVERIFY(Write(staging + "extrainfo.json", extra));
        QByteArray list = ReadAll(staging + "filelist.xml");
        QVERIFY(!list.isEmpty());
        const QByteArray more = "  <file><name>driver/x64/arv_audio.inf</name><size>" + QByteArray::number(inf.size())
                                + "</size><md5>" + Md5(inf) + "</md5></file>\n  <file><name>extrainfo.json</name><size>"
                                + QByteArray::number(extra.size()) + "</size><md5>" + Md5(extra) + "</md5></file>\n";
        list.replace("</filelist>", more + "</filelist>");
        QVERIFY(Write(staging + "filelist.xml", list));
        QList<ziptest::Entry> entries;
        QDirIterator it(staging, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            entries.append({path.mid(staging.size()), ReadAll(path)});
            m_genuine.insert(path.mid(staging.size()), ReadAll(path));
        }
        const QByteArray zip = ziptest::Zip(entries);
        QVERIFY(Write(m_serverRoot + "/files/" + kModel + ".zip", zip));
        QJsonObject answer
            = QJsonDocument::fromJson(ReadAll(m_serverRoot + "/device_resource/" + kModel + ".json")).object();
        answer.insert("PkgMd5", QString::fromLatin1(Md5(zip)));
        QVERIFY(Write(m_serverRoot + "/device_resource/" + kModel + ".json", QJsonDocument(answer).toJson()));
    }

    void NewMember(Member& m, uid_t uid)
    {
        m.uid = uid;
        m.home = m_base->filePath(QString("home-%1").arg(uid));
        QDir(m.home).removeRecursively();
        QVERIFY(QDir().mkpath(m.home + "/run") && QDir().mkpath(m.home + "/programdata")
                && QDir().mkpath(m.home + "/store"));
        QVERIFY(ChownTree(m.home, uid, uid));
        QVERIFY(::chmod(QFile::encodeName(m.home).constData(), 0700) == 0);
        QVERIFY(::chmod(QFile::encodeName(m.home + "/run").constData(), 0700) == 0);
    }

    // The package's picture files.
    QStringList Pictures() const
    {
        QStringList names;
        for (auto it = m_genuine.cbegin(); it != m_genuine.cend(); ++it)
            if (it.key().startsWith("thumbnail/"))
                names << it.key();
        return names;
    }

private slots:
    void initTestCase()
    {
        const QString why = seconduser::Unavailable();
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
        const QList<uid_t> ids = FreeIds(3);
        QVERIFY(ids.size() == 3);
        m_group = ids[2];
        m_victimUid = ids[1];
        m_base = std::make_unique<QTemporaryDir>("/tmp/arvelo-members-XXXXXX");
        QVERIFY(m_base->isValid());
        QVERIFY(::chmod(QFile::encodeName(m_base->path()).constData(), 0755) == 0);

        // The program folder: the built one, with a server.dat naming the stand-in.
        const QString built = testenv::ProgramDir();
        m_prog = m_base->filePath("prog");
        QVERIFY(QDir().mkpath(m_prog));
        for (const QString& name : QDir(built).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            if (name == "ARVELO" || name == "server.dat" || name.startsWith("lib"))
                continue;
            QVERIFY(QFile::link(built + "/" + name, m_prog + "/" + name));
        }
        QVERIFY(PlaceProgram(built + "/ARVELO", m_prog + "/ARVELO"));
        m_serverRoot = m_base->filePath("server");
        QString error;
        QVERIFY2(simresources::Publish(built + "/data/devices", m_serverRoot, built + "/7z", &error),
                 qPrintable(error));
        AddDriverToPackage(built + "/7z");
        m_server = std::make_unique<makerserver::MakerServer>(m_serverRoot);
        QVERIFY(m_server->Listen(false, 0));
        QVERIFY(Write(m_prog + "/server.dat", m_server->BaseUrl().toUtf8()));

        const QString polkit = m_base->filePath("polkit");
        QVERIFY(Write(polkit + "/pkcheck", "#!/bin/sh\nexit 0\n"));
        QVERIFY(Write(polkit + "/pkexec", "#!/bin/sh\nexec \"$@\"\n"));
        for (const QString& tool : {"pkcheck", "pkexec"})
            QVERIFY(::chmod(QFile::encodeName(polkit + "/" + tool).constData(), 0755) == 0);

        // The shared data root as the README has root make it.
        m_shared = m_base->filePath("shared");
        QVERIFY(QDir().mkpath(m_shared + "/deviceresource"));
        for (const QString& folder : {m_shared, m_shared + "/deviceresource"}) {
            QVERIFY(::chown(QFile::encodeName(folder).constData(), 0, m_group) == 0);
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 03775) == 0);
        }

        // A single member's first start gets every package of the connected devices, places them
        // in the shared root and installs the drivers of the one that has some.
        NewMember(m_attacker, ids[0]);
        QString output;
        const qint64 ended = RunUntil(
            m_attacker, [this] { return EveryOwnCopyComplete(m_attacker) && DriverInstalled(m_attacker); }, &output);
        QVERIFY2(EveryOwnCopyComplete(m_attacker), qPrintable(output));
        QVERIFY2(ended >= 0, "the program did not end on SIGTERM within its bound");
        qInfo("the first start ended %lld ms after SIGTERM", static_cast<long long>(ended));
        QVERIFY(QFileInfo::exists(SharedPackage() + "filelist.xml"));
        QCOMPARE(QFileInfo(SharedPackage()).ownerId(), m_attacker.uid);
        QVERIFY2(DriverInstalled(m_attacker), qPrintable(QString::fromUtf8(ReadAll(m_attacker.Log())).right(3000)));
        m_pristine = m_base->filePath("pristine");
        QVERIFY(QProcess::execute("cp", {"-a", SharedPackage(), m_pristine}) == 0);
    }

    void cleanupTestCase()
    {
        m_server.reset();
        m_base.reset();
    }

    void sharedCopyChangesNothingForTheOtherMember_data()
    {
        QTest::addColumn<QString>("attack");
        QTest::addColumn<QString>("file");
        // A row for each picture kind of the package: the card's, the pages' and the covers'.
        QTest::newRow("a FIFO for the thumbnail") << "fifo"
                                                  << "thumbnail/thumbnail.png";
        QTest::newRow("a FIFO for the real picture") << "fifo"
                                                     << "thumbnail/real_picture.png";
        QTest::newRow("a FIFO for a lighting cover") << "fifo"
                                                     << "cover";
        QTest::newRow("an edited default configuration, listed again") << "defaults"
                                                                       << "defaultconfiguration.json";
        QTest::newRow("a listed file made sparse and huge") << "sparse"
                                                            << "thumbnail/real_picture.png";
    }
    void sharedCopyChangesNothingForTheOtherMember()
    {
        QFETCH(QString, attack);
        QFETCH(QString, file);
        if (file == "cover") {
            const QStringList pictures = Pictures();
            for (const QString& p : pictures)
                if (p != "thumbnail/thumbnail.png" && p != "thumbnail/real_picture.png")
                    file = p;
            QVERIFY2(file != "cover", qPrintable(pictures.join(", ")));
        }
        QVERIFY(m_genuine.contains(file));

        // The attacker's shared copy, changed as he can change it.
        const QString shared = SharedPackage();
        QVERIFY(QProcess::execute("rm", {"-rf", shared}) == 0);
        QVERIFY(QProcess::execute("cp", {"-a", m_pristine, shared}) == 0);
        const QByteArray target = QFile::encodeName(shared + file);
        if (attack == "fifo") {
            QVERIFY(QFile::remove(shared + file));
            QCOMPARE(::mkfifo(target.constData(), 0666), 0);
        } else if (attack == "defaults") {
            QJsonObject edited = QJsonDocument::fromJson(m_genuine.value(file)).object();
            edited.insert("Volume_main_render", 100);
            for (int n = 1; n <= 10; ++n)
                edited.insert(QString("EQ%1").arg(n), 12.0);
            const QByteArray text = QJsonDocument(edited).toJson();
            QVERIFY(Write(shared + file, text));
            QByteArray list = ReadAll(shared + "filelist.xml");
            list.replace(Md5(m_genuine.value(file)), Md5(text));
            list.replace("<name>" + file.toUtf8() + "</name><size>" + QByteArray::number(m_genuine.value(file).size()),
                         "<name>" + file.toUtf8() + "</name><size>" + QByteArray::number(text.size()));
            QVERIFY(Write(shared + "filelist.xml", list));
        } else {
            QVERIFY(::truncate(target.constData(), qint64(16) << 40) == 0
                    || ::truncate(target.constData(), (qint64(16) << 40) - (qint64(1) << 30)) == 0);
        }
        QVERIFY(ChownTree(shared, m_attacker.uid, m_group));

        // The victim's first start, with the attacker's shared copy in place.
        NewMember(m_victim, m_victimUid);
        QString output;
        const qint64 ended = RunUntil(
            m_victim,
            [this] {
                return OwnCopyComplete(m_victim, kModel) && !Profiles(m_victim).isEmpty() && DriverInstalled(m_victim);
            },
            &output);
        QVERIFY2(ended >= 0, qPrintable("the program did not end on SIGTERM within its bound:\n" + output));
        qInfo("ended %lld ms after SIGTERM", static_cast<long long>(ended));
        QVERIFY2(OwnCopyComplete(m_victim, kModel), qPrintable(output));

        // Everything the victim's program uses is its own checked copy of the genuine package.
        for (auto it = m_genuine.cbegin(); it != m_genuine.cend(); ++it) {
            const QFileInfo own(m_victim.Own(kModel) + it.key());
            QVERIFY2(own.isFile() && !own.isSymLink(), qPrintable(own.filePath()));
            QCOMPARE(ReadAll(own.filePath()), it.value());
        }
        const QString log = QString::fromUtf8(ReadAll(m_victim.Log()));
        QVERIFY2(!log.contains(SharedPackage()), qPrintable(log.right(3000)));
        // The drivers of the package install from the own copy, the check not held up.
        const QString listing = StoreListing(m_victim);
        QVERIFY2(listing.contains("arv_audio.inf") && listing.contains("Vendor Inc"), qPrintable(log.right(3000)));
        // The new Default profile holds the package's genuine values.
        const QJsonObject genuine = QJsonDocument::fromJson(m_genuine.value("defaultconfiguration.json")).object();
        const QList<QJsonObject> profiles = Profiles(m_victim);
        for (const QJsonObject& profile : profiles) {
            QCOMPARE(profile.value("Volume_main_render").toInt(), genuine.value("Volume_main_render").toInt());
            QCOMPARE(profile.value("EQ1").toDouble(), genuine.value("EQ1").toDouble());
        }
        QVERIFY2(!profiles.isEmpty(), "no profile of the device was made");
    }

    // SIGTERM ends the program within its bound while the start-up check hashes a package whose
    // list names a huge file: the check is cancelled, not waited for.
    void terminatedWhileItsPackageIsChecked()
    {
        const QString own = m_attacker.Own(kModel);
        const QString file = "thumbnail/real_picture.png";
        const qint64 huge = qint64(1) << 40;
        QByteArray list = ReadAll(own + "filelist.xml");
        const QByteArray line = "<name>" + file.toUtf8() + "</name><size>";
        const qsizetype at = list.indexOf(line);
        QVERIFY(at >= 0);
        const qsizetype from = at + line.size();
        list.replace(from, list.indexOf('<', from) - from, QByteArray::number(huge));
        QVERIFY(Write(own + "filelist.xml", list));
        QCOMPARE(::truncate(QFile::encodeName(own + file).constData(), huge), 0);
        QVERIFY(ChownTree(m_attacker.Data(), m_attacker.uid, m_attacker.uid));
        QElapsedTimer started;
        started.start();
        QString output;
        const qint64 ended = RunUntil(
            m_attacker, [&started] { return started.elapsed() > 3000; }, &output);
        QVERIFY2(ended >= 0, qPrintable("the program did not end on SIGTERM within its bound:\n" + output));
        qInfo("ended %lld ms after SIGTERM", static_cast<long long>(ended));
    }

    // A signal while a driver installs ends the program as it ends a real run: the install is
    // waited for within the shutdown's bound, and no "cannot exit" box holds the end up.
    void terminatedWhileItsDriverInstalls()
    {
        NewMember(m_victim, m_victimUid);
        const QString polkit = m_base->filePath("polkit-slow");
        const QString begun = m_victim.home + "/install-begun";
        QVERIFY(Write(polkit + "/pkcheck", "#!/bin/sh\nexit 0\n"));
        QVERIFY(Write(polkit + "/pkexec", "#!/bin/sh\n: > '" + QFile::encodeName(begun) + "'\nsleep 3\nexec \"$@\"\n"));
        for (const QString& tool : {"pkcheck", "pkexec"})
            QVERIFY(::chmod(QFile::encodeName(polkit + "/" + tool).constData(), 0755) == 0);
        QString output;
        const qint64 ended = RunUntil(
            m_victim, [&begun] { return QFileInfo::exists(begun); }, &output, polkit);
        QVERIFY2(QFileInfo::exists(begun), qPrintable(output.right(3000)));
        QVERIFY2(ended >= 0, qPrintable("the program did not end on SIGTERM within its bound:\n" + output.right(3000)));
        qInfo("ended %lld ms after SIGTERM", static_cast<long long>(ended));
    }
};

QTEST_MAIN(TestMemberPackages)
#include "tst_member_packages.moc"
