// The program's own folders as another member of a sharing group attacks them: a second identity
// changes the way to the user's data folder before the program starts or while it runs, and the
// program's start (its folders, its log, the package digests, a settings save) must give him
// nothing and change nothing of what he points it at.
#include "common/Log.h"
#include "common/LogSetup.h"
#include "common/Logging.h"
#include "common/ProcessPaths.h"
#include "common/SystemHelpers.h"
#include "device/PackageDigests.h"
#include "platform/OwnFolders.h"
#include "platform/SafeFile.h"
#include "support/FullDisk.h"
#include "support/SecondUser.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

const QByteArray kPlantedSettings = "[General]\nlanguage_index=7\nPlanted=mallory\n";
const QByteArray kPlantedDigests = "{\"moravin\": \"6d616c6c6f72792d7061796c6f616421\"}\n";
const QByteArray kUsersSettings = "[General]\nlanguage_index=2\n";
const QByteArray kUsersDigests = "{\"moravin\": \"0123456789abcdef0123456789abcdef\"}\n";

QString DayLogName() { return "log_" + QDate::currentDate().toString("yyyyMMdd") + ".log"; }

bool Own(const QString& path, uid_t uid, gid_t gid, mode_t mode)
{
    const QByteArray p = QFile::encodeName(path);
    return ::lchown(p.constData(), uid, gid) == 0 && (QFileInfo(path).isSymLink() || ::chmod(p.constData(), mode) == 0);
}

bool Folder(const QString& path, uid_t uid, gid_t gid, mode_t mode)
{
    return QDir().mkpath(path) && Own(path, uid, gid, mode);
}

bool File(const QString& path, const QByteArray& bytes, uid_t uid, gid_t gid, mode_t mode)
{
    return testenv::WriteFile(path, bytes) && Own(path, uid, gid, mode);
}

bool Link(const QString& text, const QString& at, uid_t uid)
{
    return ::symlink(QFile::encodeName(text).constData(), QFile::encodeName(at).constData()) == 0
           && ::lchown(QFile::encodeName(at).constData(), uid, uid) == 0;
}

// Every entry below `folder`, as root sees it: its kind, mode, owner, size and bytes or link text.
QStringList Snapshot(const QString& folder, const QString& prefix = QString())
{
    QStringList out;
    const QDir dir(prefix.isEmpty() ? folder : folder + "/" + prefix);
    for (const QString& name :
         dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString relative = prefix.isEmpty() ? name : prefix + "/" + name;
        const QString path = folder + "/" + relative;
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
            out << relative + " gone";
            continue;
        }
        QString what;
        if (S_ISLNK(st.st_mode))
            what = "link to " + QFileInfo(path).symLinkTarget();
        else if (S_ISREG(st.st_mode))
            what = QString::fromLatin1(
                QCryptographicHash::hash(testenv::ReadFile(path), QCryptographicHash::Md5).toHex());
        else
            what = S_ISDIR(st.st_mode) ? "folder" : "other";
        out << QStringLiteral("%1 %2 %3:%4 %5 %6")
                   .arg(relative)
                   .arg(st.st_mode & 07777, 4, 8, QChar('0'))
                   .arg(st.st_uid)
                   .arg(st.st_gid)
                   .arg(st.st_size)
                   .arg(what);
        if (S_ISDIR(st.st_mode))
            out << Snapshot(folder, relative);
    }
    return out;
}

// What is in one snapshot and not in the other, for a failure's message.
QByteArray Changes(const QStringList& before, const QStringList& after)
{
    QStringList out;
    for (const QString& line : after)
        if (!before.contains(line))
            out << "+ " + line;
    for (const QString& line : before)
        if (!after.contains(line))
            out << "- " + line;
    return out.join('\n').toUtf8();
}

// A data folder the user or the other member keeps: settings, digests, a log folder of 30 days
// with a day's file and notes, a folder of configurations.
bool FurnishDataFolder(const QString& folder, uid_t uid, const QByteArray& settings, const QByteArray& digests,
                       mode_t fileMode)
{
    if (!Folder(folder, uid, uid, 0755) || !File(folder + "/setting.ini", settings, uid, uid, fileMode)
        || !File(folder + "/resourcedigests.json", digests, uid, uid, fileMode)
        || !Folder(folder + "/log", uid, uid, 0755) || !Folder(folder + "/Configurations", uid, uid, 0755)
        || !File(folder + "/Configurations/config.db", "cfg", uid, uid, fileMode)
        || !File(folder + "/log/notes.txt", "notes", uid, uid, fileMode)
        || !File(folder + "/log/" + DayLogName(), "his own lines\n", uid, uid, fileMode))
        return false;
    for (int day = 1; day <= 30; ++day) {
        const QString name = QStringLiteral("log_202511%1.log").arg(day, 2, 10, QChar('0'));
        if (!File(folder + "/log/" + name, "day " + QByteArray::number(day) + "\n", uid, uid, fileMode))
            return false;
    }
    return true;
}

// A POSIX access list on `path` as setfacl leaves it: the owner's rwx, each named user entry,
// the group's `group` bits, the mask, nothing for others.
bool SetAccessList(const QString& path, const QList<QPair<uid_t, quint16>>& users, quint16 group, quint16 mask)
{
    QByteArray list;
    const auto put = [&list](quint16 tag, quint16 perm, quint32 id) {
        for (int i = 0; i < 2; ++i)
            list.append(char((tag >> (8 * i)) & 0xff));
        for (int i = 0; i < 2; ++i)
            list.append(char((perm >> (8 * i)) & 0xff));
        for (int i = 0; i < 4; ++i)
            list.append(char((id >> (8 * i)) & 0xff));
    };
    list.append(QByteArray("\x02\x00\x00\x00", 4));
    put(platform::AccessEntry::kUserObj, 07, 0xffffffff);
    for (const auto& [uid, perm] : users)
        put(platform::AccessEntry::kUser, perm, uid);
    put(platform::AccessEntry::kGroupObj, group, 0xffffffff);
    put(platform::AccessEntry::kMask, mask, 0xffffffff);
    put(platform::AccessEntry::kOther, 0, 0xffffffff);
    return ::setxattr(QFile::encodeName(path).constData(), "system.posix_acl_access", list.constData(),
                      size_t(list.size()), 0)
           == 0;
}

struct Identities {
    uid_t me = 0;
    uid_t other = 0;
    gid_t group = 0;
};

// The environment the program finds its folders by, set for one case and put back after it.
class Environment {
public:
    Environment()
    {
        for (const char* name : kNames)
            m_saved.append(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    }
    ~Environment()
    {
        for (int i = 0; i < int(std::size(kNames)); ++i) {
            if (m_saved.at(i))
                qputenv(kNames[i], *m_saved.at(i));
            else
                qunsetenv(kNames[i]);
        }
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;
    // The data home, the runtime (none when empty) and cache folders; the data root the per-user
    // data folder.
    void Set(const QString& dataHome, const QString& runtime, const QString& cache)
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
        if (runtime.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));
        qputenv("ARVELO_DATA_ROOT", QFile::encodeName(dataHome + "/ARVELO"));
    }

private:
    static constexpr const char* kNames[] = {"XDG_DATA_HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "ARVELO_DATA_ROOT"};
    QList<std::optional<QByteArray>> m_saved;
};

// What one start of the program did: its folders, its log, the digests, a settings save.
struct Run {
    QList<platform::RefusedFolder> refused;
    QStringList warnings;
    QString logProblem;
    QString digest;
    bool recorded = false;
    bool saved = false;
    QString saveWhy;
    QVariant languageRead;
    QVariant plantedRead;
    QVariant languageHeld;
};

} // namespace

class TestOwnFolders : public QObject {
    Q_OBJECT

    Identities m_ids;

    // As main starts: the folders, the settings, the log; the warnings found before the log are
    // written to it.
    static void StartProgram(Run& run)
    {
        InitProcessPaths();
        InitLogging();
        run.warnings = TakeStartupWarnings();
        for (const QString& warning : std::as_const(run.warnings))
            LOG(WARNING) << warning;
        LOG(WARNING) << "ARVELO started, data root " << g_dataRootDir;
        run.refused = platform::TakeRefusedFolders();
        run.logProblem = LogProblem();
        run.languageRead = g_settings->value("language_index");
        run.plantedRead = g_settings->value("Planted");
    }
    // What the running program goes on to do: a digest read and recorded, settings saved, lines
    // logged (each rolling the day's file over), a folder made.
    static void UseProgram(Run& run)
    {
        run.digest = RecordedListMd5("moravin");
        run.recorded = RecordListMd5("moravin", "feedfacefeedfacefeedfacefeedface");
        g_settings->setValue("language_index", 3);
        run.saved = g_settings->Save(&run.saveWhy);
        run.languageHeld = g_settings->value("language_index");
        EnsureDirExists(g_appDataDir + "/Configurations/more");
        SetLogFileLimitForTests(1);
        for (int i = 0; i < 3; ++i)
            LOG(WARNING) << "probe line " << i;
        SetLogFileLimitForTests(0);
        PruneLogFiles();
    }

private slots:
    void initTestCase()
    {
        testenv::InitPathsInSandbox();
        InitLogging();
        if (!seconduser::Unavailable().isEmpty())
            return;
        m_ids.me = seconduser::FreeId();
        m_ids.other = seconduser::FreeId(m_ids.me);
        m_ids.group = static_cast<gid_t>(seconduser::FreeId(m_ids.other));
        QVERIFY(m_ids.me != 0 && m_ids.other != 0 && m_ids.group != 0);
    }

    void init()
    {
        platform::ForgetKeptFolders();
        platform::TakeRefusedFolders();
        TakeStartupWarnings();
    }

    // The sandbox's folders again, as root, for the next case.
    void cleanup()
    {
        platform::ForgetKeptFolders();
        testenv::InitPathsInSandbox();
        InitLogging();
        TakeStartupWarnings();
        platform::TakeRefusedFolders();
    }

    // The other member chooses the folder the user's program would take for his data folder: his
    // own (planted settings, digests and a day's log for the user's lines) or another private
    // folder of the user's (a 3 MB settings file, 30 days of logs and notes). Along every such way
    // the data folder is refused: nothing of the folder pointed at changes, nothing is read from
    // it, no line reaches it, the user's own data folder stays as it was, and the refusal is
    // handed out for the window, the settings of the run held in memory.
    void refusedWays_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("target"); // "his" or "the user's other"
        QTest::addColumn<bool>("whileRunning");
        QTest::addColumn<bool>("noRuntime"); // no runtime folder, and the cache folder refused too
        for (const char* way : {"group share without sticky", "member's link in a 1777 folder",
                                "~/.local/share as the user's link", "data folder itself as the link"}) {
            for (const char* target : {"his", "the user's other"})
                QTest::addRow("%s, to %s folder, before the start", way, target) << way << target << false << false;
            QTest::addRow("%s, to his folder, while running", way) << way << "his" << true << false;
        }
        // Where the settings' working copy goes then: never beside the refused folder's file.
        QTest::newRow("group share without sticky, to the user's other folder, no runtime folder")
            << "group share without sticky"
            << "the user's other" << false << true;
        QTest::newRow("data folder itself as the link, to the user's other folder, no runtime folder")
            << "data folder itself as the link"
            << "the user's other" << true << true;
    }
    void refusedWays()
    {
        QFETCH(QString, way);
        QFETCH(QString, target);
        QFETCH(bool, whileRunning);
        QFETCH(bool, noRuntime);
        if (const QString why = seconduser::Unavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        const auto [me, other, group] = m_ids;
        QTemporaryDir tmp;
        const QString base = tmp.path();
        QVERIFY(Own(base, me, me, 0755));
        const QString home = base + "/home";
        const QString share = base + "/share";
        const QString pub = base + "/pub";
        const QString his = base + "/mallory";
        QVERIFY(Folder(home + "/.local", me, me, 0700) && Own(home, me, me, 0700));
        QVERIFY(Folder(base + "/run", me, me, 0700) && Folder(base + "/cache", me, me, 0700));
        QVERIFY(Folder(share, 0, group, 02775) && Folder(pub, 0, 0, 01777) && Folder(his, other, other, 0755));
        // The folders the other member may point at, each holding a data folder "ARVELO".
        QVERIFY(FurnishDataFolder(his + "/ARVELO", other, kPlantedSettings, kPlantedDigests, 0666));
        QVERIFY(Folder(home + "/private", me, me, 0700));
        QVERIFY(FurnishDataFolder(home + "/private/ARVELO", me, QByteArray(3 * 1024 * 1024, 'x'), "{}", 0644));
        const QString pointAt = target == "his" ? his : home + "/private";

        // The user's way to his data folder, and the data folder itself.
        QString dataHome = home + "/.local/share";
        QString original; // the user's data folder, where it is once the other member is done
        QString attack;   // what the other member does
        QString was;      // the way the refusal names
        if (way == "group share without sticky") {
            QVERIFY(Folder(dataHome, me, me, 0700) && Link(share + "/vdata", dataHome + "/ARVELO", me));
            QVERIFY(FurnishDataFolder(share + "/vdata", me, kUsersSettings, kUsersDigests, 0600));
            QVERIFY(Own(share + "/vdata", me, me, 0700));
            original = share + "/vdata.old";
            attack = QStringLiteral("mv '%1/vdata' '%2' && ln -s '%3/ARVELO' '%1/vdata'").arg(share, original, pointAt);
            was = share;
        } else if (way == "member's link in a 1777 folder") {
            QVERIFY(Folder(dataHome, me, me, 0700) && Link(pub + "/alink", dataHome + "/ARVELO", me));
            original = base + "/ushared";
            QVERIFY(FurnishDataFolder(original, me, kUsersSettings, kUsersDigests, 0600)
                    && Own(original, me, me, 0700));
            QVERIFY(Link(original, pub + "/alink", other));
            attack = QStringLiteral("ln -sfn '%1/ARVELO' '%2/alink'").arg(pointAt, pub);
            was = pub + "/alink";
        } else if (way == "~/.local/share as the user's link") {
            QVERIFY(Folder(share + "/udata", me, me, 0700) && Link(share + "/udata", dataHome, me));
            QVERIFY(FurnishDataFolder(share + "/udata/ARVELO", me, kUsersSettings, kUsersDigests, 0600));
            QVERIFY(Own(share + "/udata/ARVELO", me, me, 0700));
            original = share + "/udata.old/ARVELO";
            attack = QStringLiteral("mv '%1/udata' '%1/udata.old' && ln -s '%2' '%1/udata'").arg(share, pointAt);
            was = share;
        } else {
            dataHome = share;
            QVERIFY(FurnishDataFolder(share + "/ARVELO", me, kUsersSettings, kUsersDigests, 0600));
            QVERIFY(Own(share + "/ARVELO", me, me, 0700));
            original = share + "/ARVELO.old";
            attack
                = QStringLiteral("mv '%1/ARVELO' '%2' && ln -s '%3/ARVELO' '%1/ARVELO'").arg(share, original, pointAt);
            was = share;
        }
        const auto doAttack = [&, other = other, group = group] {
            const seconduser::Result r = seconduser::Run(other, attack, {}, {group});
            QVERIFY2(r.ran && r.exitCode == 0, qPrintable(r.output));
        };
        const QString originalNow = whileRunning ? QString(original).replace(".old", "") : original;
        if (!whileRunning)
            doAttack();
        const QStringList pointedBefore = Snapshot(pointAt);
        const QStringList originalBefore = Snapshot(originalNow);
        const QByteArray hisDayLog = testenv::ReadFile(his + "/ARVELO/log/" + DayLogName());

        Environment env;
        env.Set(dataHome, noRuntime ? QString() : base + "/run", noRuntime ? share + "/cache" : base + "/cache");
        Run run;
        {
            seconduser::ActingAs user(me);
            const auto end = qScopeGuard([] { ReleaseSettings(); });
            StartProgram(run);
            if (whileRunning)
                doAttack();
            UseProgram(run);
        }

        // Refused, and said why, for the log and for the window.
        QCOMPARE(run.refused.size(), noRuntime ? 2 : 1);
        QCOMPARE(run.refused.first().path, QDir::cleanPath(dataHome + "/ARVELO"));
        QVERIFY2(run.refused.first().why.contains(was), qPrintable(run.refused.first().why));
        QVERIFY2(run.warnings.join('\n').contains("The data folder " + dataHome + "/ARVELO is not used"),
                 qPrintable(run.warnings.join('\n')));
        QVERIFY(!run.logProblem.isEmpty());
        // Nothing read from where the way leads; this run's settings held.
        QCOMPARE(run.languageRead, QVariant());
        QCOMPARE(run.plantedRead, QVariant());
        QCOMPARE(run.digest, QString());
        QVERIFY(run.recorded); // in the run's own folder
        QVERIFY(!run.saved);
        QVERIFY2(run.saveWhy.contains("is not used"), qPrintable(run.saveWhy));
        QCOMPARE(run.languageHeld.toInt(), 3);
        // Nothing changed there, no line reached his log, and the user's own folder is as it was.
        QCOMPARE(testenv::ReadFile(his + "/ARVELO/log/" + DayLogName()), hisDayLog);
        const QStringList pointedAfter = Snapshot(pointAt);
        QVERIFY2(pointedAfter == pointedBefore, Changes(pointedBefore, pointedAfter).constData());
        const QStringList originalAfter = Snapshot(original);
        QVERIFY2(originalAfter == originalBefore, Changes(originalBefore, originalAfter).constData());
    }

    // A missing step is not made where others can change the folder it would be made in: the
    // data home in the other member's folder that every user may write, the user's folder renamed
    // away from the group share. Nothing appears there, and the refusal is handed out.
    void nothingMadeOnARefusedWay_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("data home in his folder open to all") << "his";
        QTest::newRow("the user's folder renamed away from the group share") << "share";
    }
    void nothingMadeOnARefusedWay()
    {
        QFETCH(QString, way);
        if (const QString why = seconduser::Unavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        const auto [me, other, unused] = m_ids;
        Q_UNUSED(unused);
        // The sharing group is the user's own here, so that the program acting as him may write
        // the share too (it runs with no supplementary groups).
        const gid_t group = me;
        QTemporaryDir tmp;
        const QString base = tmp.path();
        QVERIFY(Own(base, me, me, 0755));
        const QString home = base + "/home";
        const QString share = base + "/share";
        const QString his = base + "/mallory";
        QVERIFY(Folder(home + "/.local/share", me, me, 0700) && Own(home + "/.local", me, me, 0700));
        QVERIFY(Own(home, me, me, 0700));
        QVERIFY(Folder(base + "/run", me, me, 0700) && Folder(base + "/cache", me, me, 0700));
        QVERIFY(Folder(share, 0, group, 02775) && Folder(his, other, other, 0777));
        QString dataHome = home + "/.local/share";
        QString place;
        if (way == "his") {
            dataHome = his;
            place = his;
        } else {
            QVERIFY(Link(share + "/vdata", dataHome + "/ARVELO", me));
            QVERIFY(Folder(share + "/vdata", me, me, 0700));
            const seconduser::Result r
                = seconduser::Run(other, QStringLiteral("mv '%1/vdata' '%1/vdata.old'").arg(share), {}, {group});
            QVERIFY2(r.ran && r.exitCode == 0, qPrintable(r.output));
            place = share;
        }
        const QStringList before = Snapshot(place);

        Environment env;
        env.Set(dataHome, base + "/run", base + "/cache");
        Run run;
        {
            seconduser::ActingAs user(me);
            const auto end = qScopeGuard([] { ReleaseSettings(); });
            StartProgram(run);
            UseProgram(run);
        }

        QCOMPARE(run.refused.size(), 1);
        QVERIFY2(run.refused.first().why.contains("lies in " + place + ", where other users can replace it"),
                 qPrintable(run.refused.first().why));
        const QStringList after = Snapshot(place);
        QVERIFY2(after == before, Changes(before, after).constData());
    }

    // The user's own ways, his alone all along, keep working: his dotfiles link, a chain of his
    // own links (relative, absolute, one going up), a home on a file system of its own. What he
    // keeps there is read, and the settings, the log and the digests are written there.
    void ownWaysWork_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("dotfiles link") << "dotfiles";
        QTest::newRow("chain of own links") << "chain";
        QTest::newRow("home on another mount") << "mount";
    }
    void ownWaysWork()
    {
        QFETCH(QString, way);
        if (const QString why = seconduser::Unavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        const uid_t me = m_ids.me;
        QTemporaryDir tmp;
        const QString base = tmp.path();
        QVERIFY(Own(base, me, me, 0755));
        const QString home = base + "/home";
        std::unique_ptr<fulldisk::Disk> disk;
        if (way == "mount") {
            if (const QString why = fulldisk::Unavailable(); !why.isEmpty())
                QSKIP(qPrintable(why));
            disk = std::make_unique<fulldisk::Disk>(home, 8 * 1024 * 1024);
            QVERIFY2(disk->Error().isEmpty(), qPrintable(disk->Error()));
        }
        QVERIFY(Folder(home, me, me, 0700) && Folder(home + "/.local", me, me, 0700));
        QVERIFY(Folder(base + "/run", me, me, 0700) && Folder(base + "/cache", me, me, 0700));
        const QString dataHome = home + "/.local/share";
        QString data; // where the data folder really is
        if (way == "dotfiles") {
            data = home + "/dotfiles/arvelo";
            QVERIFY(Folder(home + "/dotfiles", me, me, 0700) && Folder(dataHome, me, me, 0700));
            QVERIFY(Link(data, dataHome + "/ARVELO", me));
        } else if (way == "chain") {
            // share -> ../l1 -> <home>/real/data, whose ARVELO -> ../../dotfiles/arvelo.
            data = home + "/dotfiles/arvelo";
            QVERIFY(Folder(home + "/dotfiles", me, me, 0700) && Folder(home + "/real/data", me, me, 0700));
            QVERIFY(Own(home + "/real", me, me, 0700));
            QVERIFY(Link("../l1", dataHome, me) && Link(home + "/real/data", home + "/l1", me));
            QVERIFY(Link("../../dotfiles/arvelo", home + "/real/data/ARVELO", me));
        } else {
            data = dataHome + "/ARVELO";
            QVERIFY(Folder(dataHome, me, me, 0700));
        }
        QVERIFY(FurnishDataFolder(data, me, kUsersSettings, kUsersDigests, 0600) && Own(data, me, me, 0700));
        const QString dayLog = data + "/log/" + DayLogName();

        Environment env;
        env.Set(dataHome, base + "/run", base + "/cache");
        Run run;
        {
            seconduser::ActingAs user(me);
            const auto end = qScopeGuard([] { ReleaseSettings(); });
            StartProgram(run);
            UseProgram(run);
        }

        QCOMPARE(run.refused.size(), 0);
        QVERIFY2(run.logProblem.isEmpty(), qPrintable(run.logProblem));
        QCOMPARE(run.languageRead.toInt(), 2);
        QCOMPARE(run.digest, QString("0123456789abcdef0123456789abcdef"));
        QVERIFY(run.recorded);
        QVERIFY2(run.saved, qPrintable(run.saveWhy));
        QCOMPARE(QSettings(data + "/setting.ini", QSettings::IniFormat).value("language_index").toInt(), 3);
        QVERIFY(testenv::ReadFile(data + "/resourcedigests.json").contains("feedface"));
        QVERIFY(QFileInfo(data + "/Configurations/more").isDir());
        // Each line rolled the day's file over, and each roll-over pruned: the day's file and the
        // nine days before it stay.
        QVERIFY2(testenv::ReadFile(dayLog).contains("probe line 2"), testenv::ReadFile(dayLog).constData());
        const QStringList logs = QDir(data + "/log").entryList({"log_*.log"}, QDir::Files);
        QCOMPARE(logs.size(), 10);
        QCOMPARE(logs.first(), QString("log_20251122.log"));
        QVERIFY(QFileInfo::exists(data + "/log/notes.txt"));
        QVERIFY(QFileInfo::exists(dayLog));
        if (way != "mount")
            QVERIFY(QFileInfo(dataHome + (way == "chain" ? "" : "/ARVELO")).isSymLink());
    }

    // A group that holds nobody but the user is his: a home opened to his private group (0775,
    // 2775), folders made under umask 002, his link in root's 1777 folder, a read-only access list
    // entry for a web server; the program starts, reads and writes there, and what it makes is his
    // alone. A group with anyone else in it (by his primary group or by its member list), an
    // access list entry that lets another user write, another owner: refused, the reason naming
    // the cause and the mend.
    void privateGroupWays_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QStringList>("members"); // the listed members of the user's group "u"
        QTest::addColumn<bool>("otherPrimary");   // "eve" has "u" as her primary group
        QTest::addColumn<QString>("why");         // in the refusal, %1 the home; empty: it works
        QTest::addColumn<QString>("mend");
        QTest::newRow("0775 home, private group") << "0775" << QStringList() << false << ""
                                                  << "";
        QTest::newRow("2775 home, private group") << "2775" << QStringList() << false << ""
                                                  << "";
        QTest::newRow("0775 home, the group lists only the user") << "0775" << QStringList{"u"} << false << ""
                                                                  << "";
        QTest::newRow("folders made under umask 002") << "umask 002" << QStringList() << false << ""
                                                      << "";
        QTest::newRow("his link in root's 1777 folder") << "link in sticky" << QStringList() << false << ""
                                                        << "";
        QTest::newRow("read-only access list entry for a web server") << "acl read" << QStringList() << false << ""
                                                                      << "";
        QTest::newRow("0775 home, another account's primary group")
            << "0775" << QStringList() << true << "the group u may write in %1, and eve is in that group"
            << "To mend it, run: chmod g-w '%1'";
        QTest::newRow("0775 home, another member listed") << "0775" << QStringList{"u", "mallory"} << false
                                                          << "the group u may write in %1, and mallory is in that group"
                                                          << "To mend it, run: chmod g-w '%1'";
        QTest::newRow("2775 home, another member listed")
            << "2775" << QStringList{"mallory"} << false << "the group u may write in %1, and mallory is in that group"
            << "To mend it, run: chmod g-w '%1'";
        QTest::newRow("access list entry lets another user write")
            << "acl write" << QStringList() << false << "an access list entry of %1 lets the user mallory write in it"
            << "To mend it, run: setfacl -x u:mallory '%1'";
        QTest::newRow("home of another owner")
            << "other owner" << QStringList() << false << "%1 belongs to the user mallory"
            << "Move the folder to a place of your own, such as your home folder, or ask mallory or root to hand "
               "'%1' over to you.";
    }
    void privateGroupWays()
    {
        QFETCH(QString, layout);
        QFETCH(QStringList, members);
        QFETCH(bool, otherPrimary);
        QFETCH(QString, why);
        QFETCH(QString, mend);
        if (const QString unavailable = seconduser::Unavailable(); !unavailable.isEmpty())
            QSKIP(qPrintable(unavailable));
        const auto [me, other, third] = m_ids;
        // The account database: the user "u" with his private group, "mallory" with hers, and
        // maybe "eve", whose primary group is the user's.
        platform::SetAccountDatabaseForTests(
            {[me = me, other = other, members](gid_t gid) -> std::optional<platform::GroupEntry> {
                 if (gid == me)
                     return platform::GroupEntry{"u", members};
                 if (gid == other)
                     return platform::GroupEntry{"mallory", {}};
                 return std::nullopt;
             },
             [me = me, other = other, third = third, otherPrimary] {
                 std::vector<platform::AccountEntry> accounts{{"root", 0, 0}, {"u", me, me}, {"mallory", other, other}};
                 if (otherPrimary)
                     accounts.push_back({"eve", third, me});
                 return accounts;
             }});
        const auto restore = qScopeGuard([] { platform::SetAccountDatabaseForTests({}); });
        QTemporaryDir tmp;
        const QString base = tmp.path();
        QVERIFY(Own(base, me, me, 0755));
        const QString home = base + "/home";
        QString dataHome = home + "/.local/share";
        QString cache = base + "/cache";
        QVERIFY(Folder(dataHome, me, me, 0700) && Own(home + "/.local", me, me, 0700));
        QVERIFY(Folder(base + "/run", me, me, 0700) && Folder(cache, me, me, 0700));
        if (layout == "0775" || layout == "2775") {
            QVERIFY(Own(home, me, me, layout == "0775" ? 0775 : 02775));
        } else if (layout == "umask 002") {
            cache = home + "/.cache";
            QVERIFY(Own(home, me, me, 0750) && Own(home + "/.local", me, me, 0775) && Own(dataHome, me, me, 0775));
            QVERIFY(Folder(cache, me, me, 0775) && Folder(home + "/.config", me, me, 0775));
        } else if (layout == "link in sticky") {
            const QString pub = base + "/pub";
            QVERIFY(Own(home, me, me, 0700) && Folder(pub, 0, 0, 01777));
            QVERIFY(Link(dataHome, pub + "/mydata", me));
            dataHome = pub + "/mydata";
        } else if (layout == "acl read" || layout == "acl write") {
            QVERIFY(Own(home, me, me, layout == "acl read" ? 0750 : 0770));
            QVERIFY(layout == "acl read" ? SetAccessList(home, {{other, 05}}, 05, 05)
                                         : SetAccessList(home, {{other, 07}}, 05, 07));
        } else {
            QVERIFY(Own(home, other, other, 0755));
        }
        const QString data = dataHome + "/ARVELO";

        Environment env;
        env.Set(dataHome, base + "/run", cache);
        Run run;
        {
            seconduser::ActingAs user(me);
            const auto end = qScopeGuard([] { ReleaseSettings(); });
            StartProgram(run);
            UseProgram(run);
        }

        if (!why.isEmpty()) {
            QVERIFY(!run.refused.isEmpty());
            const platform::RefusedFolder& refused = run.refused.first();
            QVERIFY2(refused.why.contains(why.arg(home)), qPrintable(refused.why));
            QVERIFY2(refused.told.Text() == refused.why, qPrintable(refused.told.Text()));
            const QString mended = refused.refusal.Mend().Text();
            QVERIFY2(mended.contains(mend.arg(home)), qPrintable(mended));
            QVERIFY(!run.saved);
            QVERIFY(!QFileInfo::exists(data));
            return;
        }
        QCOMPARE(run.refused.size(), 0);
        QVERIFY2(run.logProblem.isEmpty(), qPrintable(run.logProblem));
        QVERIFY2(run.saved, qPrintable(run.saveWhy));
        QCOMPARE(QSettings(data + "/setting.ini", QSettings::IniFormat).value("language_index").toInt(), 3);
        QVERIFY(testenv::ReadFile(data + "/resourcedigests.json").contains("feedface"));
        QVERIFY(testenv::ReadFile(data + "/log/" + DayLogName()).contains("probe line 2"));
        // What the program made is the user's alone, whatever the folders above allow.
        for (const QString& made : {data, data + "/log", data + "/Configurations"}) {
            struct stat st {};
            QVERIFY(::stat(QFile::encodeName(made).constData(), &st) == 0);
            QCOMPARE(st.st_uid, me);
            QCOMPARE(st.st_mode & 07777, mode_t(0700));
        }
        if (layout == "link in sticky")
            QVERIFY(QFileInfo(dataHome).isSymLink());
    }

    // The way was judged sound when the folder was kept; then it changes while the program runs
    // (the share opened to the group, the other member's link in place of the user's folder).
    // Everything written later still goes into the kept folder, by its descriptor: the settings,
    // the digests, the log and its roll-overs and prunes, a folder made; nothing goes to his.
    void swapAfterTheFolderWasKept_data()
    {
        QTest::addColumn<bool>("noRuntime"); // the settings' working copy beside the settings then
        QTest::newRow("runtime folder") << false;
        QTest::newRow("no runtime or cache folder") << true;
    }
    void swapAfterTheFolderWasKept()
    {
        QFETCH(bool, noRuntime);
        if (const QString why = seconduser::Unavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        const auto [me, other, group] = m_ids;
        QTemporaryDir tmp;
        const QString base = tmp.path();
        QVERIFY(Own(base, me, me, 0755));
        const QString home = base + "/home";
        const QString share = base + "/share";
        const QString his = base + "/mallory";
        const QString dataHome = home + "/.local/share";
        QVERIFY(Folder(dataHome, me, me, 0700) && Own(home + "/.local", me, me, 0700) && Own(home, me, me, 0700));
        QVERIFY(Folder(base + "/run", me, me, 0700) && Folder(base + "/cache", me, me, 0700));
        QVERIFY(Folder(share, 0, group, 0755) && Folder(his, other, other, 0755));
        QVERIFY(FurnishDataFolder(his + "/ARVELO", other, kPlantedSettings, kPlantedDigests, 0666));
        QVERIFY(FurnishDataFolder(share + "/vdata", me, kUsersSettings, kUsersDigests, 0600));
        QVERIFY(Own(share + "/vdata", me, me, 0700) && Link(share + "/vdata", dataHome + "/ARVELO", me));
        const QStringList hisBefore = Snapshot(his);

        Environment env;
        env.Set(dataHome, noRuntime ? QString() : base + "/run", noRuntime ? share + "/cache" : base + "/cache");
        Run run;
        QString digestAfter;
        {
            seconduser::ActingAs user(me);
            const auto end = qScopeGuard([] { ReleaseSettings(); });
            StartProgram(run);
            QCOMPARE(run.refused.size(), noRuntime ? 1 : 0);
            QCOMPARE(run.languageRead.toInt(), 2);
            // Root opens the share to the group; the user's program is still running.
            QCOMPARE(::seteuid(0), 0);
            const int opened = ::chmod(QFile::encodeName(share).constData(), 02775);
            QCOMPARE(::seteuid(me), 0);
            QCOMPARE(opened, 0);
            const seconduser::Result r = seconduser::Run(
                other, QStringLiteral("mv '%1/vdata' '%1/vdata.old' && ln -s '%2/ARVELO' '%1/vdata'").arg(share, his),
                {}, {group});
            QVERIFY2(r.ran && r.exitCode == 0, qPrintable(r.output));
            UseProgram(run);
            digestAfter = RecordedListMd5("moravin");
        }
        // The way now leads to his folder: the data stays in the folder kept, and the user is
        // told where that is now.
        const QList<platform::MovedFolder> moved = platform::TakeMovedFolders();
        QCOMPARE(moved.size(), 1);
        QCOMPARE(moved.at(0).now, share + "/vdata.old");
        QVERIFY2(moved.at(0).why.contains(share + "/vdata"), qPrintable(moved.at(0).why));

        const QString kept = share + "/vdata.old";
        QCOMPARE(run.digest, QString("0123456789abcdef0123456789abcdef"));
        QVERIFY(run.recorded);
        QCOMPARE(digestAfter, QString("feedfacefeedfacefeedfacefeedface"));
        QVERIFY2(run.saved, qPrintable(run.saveWhy));
        QCOMPARE(QSettings(kept + "/setting.ini", QSettings::IniFormat).value("language_index").toInt(), 3);
        QVERIFY(testenv::ReadFile(kept + "/resourcedigests.json").contains("feedface"));
        QVERIFY(QFileInfo(kept + "/Configurations/more").isDir());
        QString lines;
        for (const QString& name : QDir(kept + "/log").entryList({"log_*.log"}, QDir::Files))
            lines += QString::fromUtf8(testenv::ReadFile(kept + "/log/" + name));
        QVERIFY2(lines.contains("probe line 2"), qPrintable(lines));
        const QStringList hisAfter = Snapshot(his);
        QVERIFY2(hisAfter == hisBefore, Changes(hisBefore, hisAfter).constData());
    }

    // The data folder renamed, replaced by an older copy (a backup put back) or removed while the
    // program runs, or its log folder removed: what is written from then on goes where the next
    // start reads (the settings, the log, the folders a start makes there), the folder moved away
    // takes nothing more, and the change is handed out once for the user to be told.
    void folderMovedWhileRunning_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("renamed") << "rename";
        QTest::newRow("renamed, the log writes first") << "rename, log";
        QTest::newRow("replaced by a copy") << "replace";
        QTest::newRow("removed") << "remove";
        QTest::newRow("log folder removed") << "log";
    }
    void folderMovedWhileRunning()
    {
        QFETCH(QString, change);
        QTemporaryDir tmp;
        const QString base = tmp.path();
        const QString dataHome = base + "/home/.local/share";
        QVERIFY(QDir().mkpath(dataHome) && QDir().mkpath(base + "/run") && QDir().mkpath(base + "/cache"));
        const QString data = dataHome + "/ARVELO";
        const QString old = data + ".old";
        const auto dayLog = [](const QString& folder) { return testenv::ReadFile(folder + "/log/" + DayLogName()); };
        const auto language = [](const QString& folder) {
            return QSettings(folder + "/setting.ini", QSettings::IniFormat).value("language_index").toInt();
        };
        Environment env;
        env.Set(dataHome, base + "/run", base + "/cache");
        Run run;
        const auto end = qScopeGuard([] { ReleaseSettings(); });
        StartProgram(run);
        QVERIFY(run.refused.isEmpty());
        g_settings->setValue("language_index", 4);
        QVERIFY(g_settings->Save());
        LOG(WARNING) << "line before";
        QVERIFY(dayLog(data).contains("line before"));
        platform::TakeMovedFolders();
        QSignalSpy told(&platform::KeptFolderNotices::Instance(), &platform::KeptFolderNotices::folderMoved);

        const QByteArray dataName = QFile::encodeName(data), oldName = QFile::encodeName(old);
        if (change.startsWith("rename")) {
            QCOMPARE(::rename(dataName.constData(), oldName.constData()), 0);
        } else if (change == "replace") {
            const QString copy = data + ".copy";
            QVERIFY(Folder(copy + "/log", 0, 0, 0700) && Own(copy, 0, 0, 0700));
            QVERIFY(File(copy + "/setting.ini", "[General]\nlanguage_index=1\n", 0, 0, 0600));
            QCOMPARE(::rename(dataName.constData(), oldName.constData()), 0);
            QCOMPARE(::rename(QFile::encodeName(copy).constData(), dataName.constData()), 0);
        } else if (change == "remove") {
            QVERIFY(QDir(data).removeRecursively());
        } else {
            QVERIFY(QDir(data + "/log").removeRecursively());
        }

        if (change == "rename, log") {
            // Nothing else written: the log looks at the way on its own, at most once a second.
            const auto logAndLook = [&] {
                LOG(WARNING) << "line of the log alone";
                return dayLog(data).contains("line of the log alone");
            };
            QTRY_VERIFY_WITH_TIMEOUT(logAndLook(), 10000);
        }
        g_settings->setValue("language_index", 5);
        QString why;
        QVERIFY2(g_settings->Save(&why), qPrintable(why));
        LOG(WARNING) << "line after";

        // What the devices keep, at the end of the run.
        QVERIFY2(platform::WriteFileAtomically(data + "/DeviceProperties/LedCache_probe.json", "{}", 0600, &why),
                 qPrintable(why));
        QCOMPARE(language(data), 5);
        QVERIFY2(dayLog(data).contains("line after"), dayLog(data).constData());
        for (const char* folder : {"log", "Configurations", "DeviceProperties"}) {
            struct stat st {};
            QVERIFY2(::stat(QFile::encodeName(data + "/" + folder).constData(), &st) == 0 && S_ISDIR(st.st_mode)
                         && (st.st_mode & 0777) == 0700,
                     folder);
        }
        if (change != "remove" && change != "log") {
            QCOMPARE(language(old), 4);
            QVERIFY(dayLog(old).contains("line before"));
            QVERIFY(!dayLog(old).contains("line after"));
        }
        const QList<platform::MovedFolder> moved = platform::TakeMovedFolders();
        if (change == "log") {
            QVERIFY(moved.isEmpty());
            QCOMPARE(told.count(), 0);
        } else {
            QCOMPARE(moved.size(), 1);
            QCOMPARE(moved.at(0).path, data);
            QCOMPARE(moved.at(0).now, data);
            QVERIFY(moved.at(0).why.isEmpty());
            QCOMPARE(told.count(), 1);
        }
        // Told once: the next write finds the folder where its way leads.
        g_settings->setValue("language_index", 6);
        QVERIFY(g_settings->Save());
        LOG(WARNING) << "line later";
        QVERIFY(platform::TakeMovedFolders().isEmpty());
        QCOMPARE(told.count(), change == "log" ? 0 : 1);
        QCOMPARE(language(data), 6);
        QVERIFY(dayLog(data).contains("line later"));
    }

    // A path into one of the program's own folders that no kept folder holds (not kept yet) is
    // refused by every call, not resolved by the kernel; once kept, the same calls reach it.
    void claimedFolderRefusedUntilKept()
    {
        QTemporaryDir tmp;
        const QString folder = tmp.filePath("ARVELO");
        QVERIFY(QDir().mkpath(folder + "/installer"));
        const QString file = folder + "/installer/newversion.xml";
        QVERIFY(testenv::WriteFile(file, "<Version/>"));
        platform::ClaimOwnFolder(folder);

        QVERIFY(platform::IsInKeptFolder(file));
        QVERIFY2(platform::KeptFolderRefusal(file).contains("is not open yet"),
                 qPrintable(platform::KeptFolderRefusal(file)));
        const platform::FileRead read = platform::ReadRegularFile(file, 100);
        QCOMPARE(read.result, platform::FileRead::Failed);
        QVERIFY2(read.error.contains("is not open yet"), qPrintable(read.error));
        QVERIFY(!platform::EntryExists(file));
        QCOMPARE(platform::OpenFileNoFollow(file, O_RDONLY), -1);
        QCOMPARE(errno, EACCES);
        QVERIFY(!platform::RemoveFile(file));
        QVERIFY(GetFileMd5(file, 100).isEmpty());
        QVERIFY(!EnsureDirExists(folder + "/firmwareupgrade"));
        QVERIFY(QFileInfo::exists(file) && !QFileInfo::exists(folder + "/firmwareupgrade"));

        QCOMPARE(platform::KeepOwnFolder(folder, false), QString());
        QVERIFY(platform::ReadRegularFile(file, 100).ok());
        QVERIFY(platform::EntryExists(file));
        QCOMPARE(GetFileMd5(file, 100), testenv::Md5("<Version/>"));
        QVERIFY(platform::RemoveFile(file) && !QFileInfo::exists(file));
    }

    // Pruning in the user's own log folder counts and removes only the log's own files: his notes,
    // a link and a folder with a log's name, and a file of another user stay. A day's file that
    // is another user's (root left it so) is not appended to; the log is said to be unwritable.
    void logPruningKeepsWhatIsNotTheLogs()
    {
        if (const QString why = seconduser::Unavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        const auto [me, other, group] = m_ids;
        Q_UNUSED(group);
        QTemporaryDir tmp;
        const QString base = tmp.path();
        QVERIFY(Own(base, me, me, 0755));
        const QString home = base + "/home";
        const QString dataHome = home + "/.local/share";
        const QString log = dataHome + "/ARVELO/log";
        QVERIFY(Folder(log, me, me, 0700));
        for (const QString& folder : {home, home + "/.local", dataHome, dataHome + "/ARVELO"})
            QVERIFY(Own(folder, me, me, 0700));
        QVERIFY(Folder(base + "/run", me, me, 0700) && Folder(base + "/cache", me, me, 0700));
        QStringList days;
        for (int day = 1; day <= 15; ++day) {
            days << QStringLiteral("log_202511%1.log").arg(day, 2, 10, QChar('0'));
            QVERIFY(File(log + "/" + days.last(), "old day\n", me, me, 0600));
        }
        QVERIFY(File(base + "/elsewhere", "elsewhere", me, me, 0600));
        QVERIFY(Link(base + "/elsewhere", log + "/log_20250101.log", me));
        QVERIFY(Folder(log + "/log_20250102.log", me, me, 0700));
        QVERIFY(Folder(log + "/kept", me, me, 0700));
        for (const char* name : {"notes.txt", "log_20250103.log.bak", "log_20250104.old.log"})
            QVERIFY(File(log + "/" + name, "mine", me, me, 0600));
        QVERIFY(File(log + "/log_20250105.log", "another user's", other, other, 0644));
        QVERIFY(File(log + "/" + DayLogName(), "another user's day\n", other, other, 0666));
        const QStringList before = Snapshot(log);

        Environment env;
        env.Set(dataHome, base + "/run", base + "/cache");
        Run run;
        {
            seconduser::ActingAs user(me);
            const auto end = qScopeGuard([] { ReleaseSettings(); });
            StartProgram(run);
            LOG(WARNING) << "probe line";
            PruneLogFiles();
        }

        QVERIFY2(run.logProblem.contains(DayLogName() + " belongs to another user"), qPrintable(run.logProblem));
        QCOMPARE(testenv::ReadFile(log + "/" + DayLogName()), QByteArray("another user's day\n"));
        // The ten newest of the user's own logs stay, and all that is not one.
        QStringList expected;
        for (const QString& line : before) {
            const QString name = line.section(' ', 0, 0);
            if (!days.mid(0, 5).contains(name))
                expected << line;
        }
        QCOMPARE(Snapshot(log), expected);
    }
};

QTEST_GUILESS_MAIN(TestOwnFolders)
#include "tst_own_folders.moc"
