// The user's own stored files (a profile, a new profile, a custom equaliser list) saved through
// their own code on a disk that takes no more, with 4 KB left, through the user's symbolic link
// into a dotfiles folder (with room, and with the target's disk full), and killed in the middle of
// the write: the file holds its old bytes or its new ones, never a part, a link stays a link, and
// the user hears of each failed save, with the reason. Root runs each save as a user without an
// account (root follows no link) and makes the small full file systems; without root the
// rows that need one are skipped.
#include "DeviceConnecter/HIDMgr.h"
#include "common/Logging.h"
#include "common/ProcessPaths.h"
#include "pages/eq/EqUserFile.h"
#include "pages/macro/MacroFile.h"
#include "profiles/ConfigMgr.h"
#include "registry/DeviceMgr.h"
#include "support/FullDisk.h"
#include "support/LogCapture.h"
#include "support/NoDevicesBackend.h"
#include "support/ScriptedNotifier.h"
#include "support/SecondUser.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>
#include <functional>
#include <memory>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
const char* const kFullDisk = "full disk";
const char* const kFourKbFree = "4 KB free";
const char* const kOwnLink = "own link";
const char* const kOwnLinkFullDisk = "own link, target's disk full";
const char* const kKilled = "killed during the write";
const char* const kNoHardLinks = "no hard links (FAT)";

// A profile too large for 4 KB.
QJsonObject LargeProfile() { return {{"Volume", 11}, {"Note", QString(16 * 1024, u'n')}}; }

EqUserFileScope EqScope()
{
    EqUserFileScope scope;
    scope.kind = EqPageKind::Graphic;
    scope.deviceId = QStringLiteral("ravosk");
    scope.profileKey = QStringLiteral("0123456789abcdef0123456789abcdef");
    return scope;
}

QList<EqEntry> EqList(int count)
{
    QList<EqEntry> list;
    for (int i = 0; i < count; ++i) {
        EqEntry entry;
        entry.name = entry.nameEn = entry.nameZh = QStringLiteral("equaliser %1").arg(i);
        entry.gainSets = {{1.5f, -2.25f, 3.0f, 0.5f, 4.0f, -6.0f, 2.0f, 1.0f, 0.0f, 7.5f}};
        list << entry;
    }
    return list;
}

// A macro too large for 4 KB when `actions` is large.
MacroKey Macro(const QByteArray& name, int actions)
{
    MacroKey key{};
    key.nameLength = static_cast<uint8_t>(name.size());
    std::memcpy(key.name, name.constData(), static_cast<size_t>(name.size()));
    key.contextCount = static_cast<uint8_t>(actions);
    for (int i = 0; i < actions; ++i)
        key.context[i] = {static_cast<uint8_t>(i % 2), 1, static_cast<uint8_t>(4 + i % 26), 0, 10000u + i};
    return key;
}

// The first write of the stored-file writer puts half its bytes down, then the process dies.
ssize_t HalfThenKilled(int fd, const void* data, size_t size)
{
    if (size > 1 && ::write(fd, data, size / 2) > 0)
        ::raise(SIGKILL);
    return -1;
}

QStringList Entries(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.removeAll(QStringLiteral("zz-filler"));
    return names;
}
} // namespace

class TestUserStoreSaves : public QObject {
    Q_OBJECT

    // One stored file: where it stands, its old and new bytes, and its save through the program's
    // own code (false when it failed). `told` starts the message of a failed save; without one the
    // save's own reason (the macro page shows it) is checked.
    struct Store {
        QString folder;
        QString name;
        QByteArray oldBytes;
        std::function<void()> open; // acting as the user, before the old file is in place
        std::function<bool()> save;
        std::function<QByteArray()> newBytes;
        QString told;
        // The next start, which clears what a killed write left (none: nothing clears it).
        std::function<void()> restart;
    };

    Store Make(const QString& kind)
    {
        Store s;
        if (kind == "profile") {
            s.folder = m_data + "/Configurations";
            s.oldBytes = QJsonDocument(QJsonObject{{"Volume", 10}}).toJson(QJsonDocument::Indented);
            s.newBytes = [] { return QJsonDocument(LargeProfile()).toJson(QJsonDocument::Indented); };
            s.name = QStringLiteral("0123456789abcdef0123456789abcdef.json");
            s.open = [this, folder = s.folder] {
                m_store = std::make_unique<ConfigMgr>(folder + "/", QString("saves%1").arg(++m_connections));
                // A row that names the file, so the store keeps it.
                m_profile = {};
                m_profile.deviceIndex = -1;
                m_profile.name = "Mine";
                m_profile.filename = "0123456789abcdef0123456789abcdef";
                QList<ConfigFileInfo> list;
                m_store->GetConfigFiles(-1, list);
                QVERIFY(m_store->AddConfigFile(m_profile));
            };
            s.save = [this] { return m_store->SaveConfigFile(m_profile, LargeProfile()); };
            s.restart = [this, folder = s.folder] {
                m_store.reset();
                m_store = std::make_unique<ConfigMgr>(folder + "/", QString("saves%1").arg(++m_connections));
            };
            s.told = "The configuration could not be saved: ";
        } else if (kind == "new profile") {
            s.folder = m_data + "/Configurations";
            s.open = [this, folder = s.folder] {
                m_store = std::make_unique<ConfigMgr>(folder + "/", QString("saves%1").arg(++m_connections));
                QList<ConfigFileInfo> list;
                m_store->GetConfigFiles(-1, list);
            };
            s.save = [this] {
                ConfigFileInfo info;
                info.deviceIndex = -1;
                info.name = "New";
                QJsonObject body = LargeProfile();
                return m_store->CopyConfigFile(info, body);
            };
            s.told = "The configuration could not be made: ";
        } else if (kind == "macro") {
            s.folder = m_data + "/Configurations/ravosk";
            s.name = QStringLiteral("first.mac");
            s.oldBytes = MacroFile::Serialize(Macro("first", 1), 1);
            s.newBytes = [] { return MacroFile::Serialize(Macro("first", MacroFile::kMaxActions), 2); };
            s.save = [this, folder = s.folder] {
                MacroFile file;
                file.SetFolder(folder + "/");
                file.SetName("first");
                const MacroKey key = Macro("first", MacroFile::kMaxActions);
                m_reason.clear();
                return file.Write(&key, 2, &m_reason);
            };
            s.restart = [folder = s.folder] {
                MacroFile file;
                file.SetFolder(folder + "/");
            };
        } else if (kind == "equaliser list") {
            s.folder = EqUserFolder().chopped(1);
            s.name = QFileInfo(EqUserFilePath(EqScope())).fileName();
            s.oldBytes = EqUserFileText(EqPageKind::Graphic, EqList(1));
            s.newBytes = [] { return EqUserFileText(EqPageKind::Graphic, EqList(200)); };
            s.save = [] { return WriteEqUserFile(EqScope(), EqList(200)); };
            s.told = "Your custom EQs could not be saved: ";
        }
        return s;
    }

    // How many messages of the run start so.
    int ToldOf(const QString& start) const
    {
        int n = 0;
        for (const UserMessage& m : m_notifier->Told())
            n += m.text.startsWith(start) ? 1 : 0;
        return n;
    }

private slots:
    void initTestCase()
    {
        testenv::InitPathsInSandbox();
        LogCapture::Install();
        RouteQtMessagesToLog();
        QVERIFY(HIDMgr::SetBackendForTesting(std::make_shared<NoDevicesBackend>()));
        m_registry = std::make_unique<DeviceMgr>(m_descriptors.path() + "/");
        m_notifier = std::make_unique<ScriptedNotifier>();
        if (::geteuid() == 0) {
            m_user = seconduser::FreeId();
            QVERIFY(m_user != 0);
        }
        m_savedDataDir = g_appDataDir;
    }
    void init()
    {
        m_root = std::make_unique<QTemporaryDir>();
        // The user reaches the data and dotfiles folders, which are theirs alone.
        QVERIFY(QFile::setPermissions(m_root->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                          | QFileDevice::ExeOwner | QFileDevice::ExeGroup
                                                          | QFileDevice::ExeOther));
        m_data = m_root->filePath("data");
        m_dotfiles = m_root->filePath("dotfiles");
        g_appDataDir = m_data;
    }
    void cleanup()
    {
        platform::SetWriteFunctionForTests(nullptr);
        m_store.reset();
        m_disk.reset();
        m_root.reset();
        g_appDataDir = m_savedDataDir;
    }
    void cleanupTestCase()
    {
        m_notifier.reset();
        m_registry->Shutdown();
        m_registry.reset();
    }

    void savedWholeOrNotAtAll_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("way");
        for (const char* way : {kFullDisk, kFourKbFree, kOwnLink, kOwnLinkFullDisk, kKilled, kNoHardLinks}) {
            for (const char* kind : {"profile", "equaliser list", "macro"})
                QTest::addRow("%s, %s", kind, way) << kind << way;
        }
        // A new profile has no old bytes nor a link of its own.
        QTest::addRow("new profile, %s", kFullDisk) << "new profile" << kFullDisk;
    }
    void savedWholeOrNotAtAll()
    {
        QFETCH(QString, kind);
        QFETCH(QString, way);
        const Store store = Make(kind);
        const bool link = way == kOwnLink || way == kOwnLinkFullDisk;
        const bool full = way == kFullDisk || way == kFourKbFree || way == kOwnLinkFullDisk;
        const bool fat = way == kNoHardLinks;
        // FAT keeps no owners: root saves there itself.
        const uid_t saver = fat ? 0 : m_user;
        if (full || fat) {
            if (const QString why = fulldisk::Unavailable(); !why.isEmpty())
                QSKIP(qPrintable(why));
        }
        // The folders are the user's, 0700; a small file system where the bytes go.
        const QString target = link ? m_dotfiles : store.folder;
        for (const QString& folder : {m_data, store.folder, m_dotfiles})
            QVERIFY(QDir().mkpath(folder));
        if (full || fat) {
            m_disk = std::make_unique<fulldisk::Disk>(target, fat ? 4 << 20 : 512 * 1024,
                                                      fat ? fulldisk::Disk::Kind::Fat : fulldisk::Disk::Kind::Tmpfs);
            if (!m_disk->Skip().isEmpty())
                QSKIP(qPrintable(m_disk->Skip()));
            QVERIFY2(m_disk->Error().isEmpty(), qPrintable(m_disk->Error()));
        }
        for (const QString& folder : {m_data, store.folder, m_dotfiles}) {
            if (fat && folder == target)
                continue;
            QVERIFY(::chown(QFile::encodeName(folder).constData(), saver, saver) == 0 || saver == 0);
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0700) == 0);
        }
        const QString path = store.folder + "/" + store.name;
        const QString targetPath = link ? m_dotfiles + "/" + store.name : path;
        {
            seconduser::ActingAs user(saver);
            if (store.open)
                store.open();
            if (!store.oldBytes.isNull()) {
                QFile::remove(path);
                QVERIFY(testenv::WriteFile(targetPath, store.oldBytes));
                if (link)
                    QVERIFY(QFile::link(targetPath, path));
            }
        }
        const QStringList before = Entries(store.folder) + Entries(m_dotfiles);
        if (full) {
            QVERIFY(m_disk->Fill());
            if (way == kFourKbFree)
                QVERIFY(m_disk->LeaveFree(4096));
        }
        const int toldBefore = ToldOf(store.told);
        LogCapture::Clear();
        bool saved = false;
        if (way == kKilled) {
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                seconduser::ActingAs user(m_user);
                platform::SetWriteFunctionForTests(HalfThenKilled);
                store.save();
                ::_exit(0);
            }
            int status = 0;
            QCOMPARE(::waitpid(child, &status, 0), child);
            QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, "the save was not killed in its write");
            // The next start clears the killed write's temporary and keeps the old file.
            if (store.restart) {
                QVERIFY(Entries(store.folder) != before);
                seconduser::ActingAs user(saver);
                store.restart();
                QCOMPARE(Entries(store.folder), before);
            }
        } else {
            seconduser::ActingAs user(saver);
            saved = store.save();
            // A second save the user makes that fails is told too.
            if (!saved)
                QVERIFY(!store.save());
        }
        if (m_disk)
            m_disk->Free();

        if (link) {
            QVERIFY(QFileInfo(path).isSymLink());
            QCOMPARE(QFileInfo(path).symLinkTarget(), targetPath);
        }
        const bool room = way == kOwnLink || fat;
        QCOMPARE(saved, room);
        if (room) {
            QCOMPARE(testenv::ReadFile(targetPath), store.newBytes());
            // No temporary is left: beside the old entries only the file and a profile's backup.
            QStringList now = Entries(store.folder) + Entries(m_dotfiles);
            for (const QString& name : before)
                now.removeOne(name);
            now.removeAll(store.name + ".bak");
            QVERIFY2(now.isEmpty() || now == QStringList{store.name}, qPrintable(now.join(", ")));
        } else if (!store.oldBytes.isNull())
            QCOMPARE(testenv::ReadFile(targetPath), store.oldBytes);
        if (way != kKilled && !room) {
            // Nothing beside the old file: no temporary, no new profile.
            QStringList now = Entries(store.folder) + Entries(m_dotfiles);
            for (const QString& name : before)
                now.removeOne(name);
            // With 4 KB left a profile's small backup fits: it is then the old file whole.
            if (now.removeAll(store.name + ".bak") > 0)
                QCOMPARE(testenv::ReadFile(store.folder + "/" + store.name + ".bak"), store.oldBytes);
            QCOMPARE(now, QStringList());
            // Told at each failed save, with the reason.
            QVERIFY2(LogCapture::Lines(el::Level::Warning).join('\n').contains("No space left on device"),
                     qPrintable(LogCapture::Lines(el::Level::Warning).join('\n')));
            if (store.told.isEmpty()) {
                QVERIFY2(m_reason.contains("No space left on device"), qPrintable(m_reason));
            } else {
                QCOMPARE(ToldOf(store.told), toldBefore + 2);
                bool withReason = false;
                for (const UserMessage& m : m_notifier->Told())
                    withReason |= m.text.startsWith(store.told) && m.text.contains("No space left on device");
                QVERIFY(withReason);
            }
        } else if (!store.told.isEmpty()) {
            QCOMPARE(ToldOf(store.told), toldBefore);
        }
    }

    // A stored file that is the user's own link is read through it: what the target holds is used,
    // nothing is kept aside, no backup stands in and nothing is told. A link in a folder others
    // may write is not the user's word: it is refused and kept aside, never followed.
    void linkIsReadThrough_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("othersMayWrite");
        for (const char* kind : {"profile", "equaliser list", "macro"}) {
            QTest::addRow("%s, own link", kind) << kind << false;
            QTest::addRow("%s, link in a folder others may write", kind) << kind << true;
        }
    }
    void linkIsReadThrough()
    {
        QFETCH(QString, kind);
        QFETCH(bool, othersMayWrite);
        Store store = Make(kind);
        for (const QString& folder : {m_data, store.folder, m_dotfiles}) {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(::chown(QFile::encodeName(folder).constData(), m_user, m_user) == 0 || m_user == 0);
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0700) == 0);
        }
        const QString path = store.folder + "/" + store.name;
        const QString target = m_dotfiles + "/" + store.name;
        seconduser::ActingAs user(m_user);
        if (store.open)
            store.open();
        // After the store made its folder private at open: widened later by someone.
        if (othersMayWrite)
            QVERIFY(::chmod(QFile::encodeName(store.folder).constData(), 0770) == 0);
        QFile::remove(path);
        QVERIFY(testenv::WriteFile(target, store.oldBytes));
        QVERIFY(QFile::link(target, path));
        // A backup that would stand in for a file not read.
        if (kind == "profile")
            QVERIFY(testenv::WriteFile(path + ".bak", QJsonDocument(QJsonObject{{"Volume", 3}}).toJson()));
        const int toldBefore = m_notifier->Told().size();

        bool used = false;
        QStringList keptAside; // the macro page tells of these
        if (kind == "profile") {
            QJsonObject out;
            m_store->LoadConfigFile(m_profile, out);
            used = out.value("Volume").toInt() == 10;
        } else if (kind == "equaliser list") {
            EqUserFileContent content;
            ReadEqUserFile(EqScope(), content);
            used = content.entries.size() == 1 && content.entries[0].name == "equaliser 0";
        } else {
            MacroFile file;
            file.SetFolder(store.folder + "/");
            QList<MacroKey> keys;
            QList<int> playTypes;
            file.ReadAll(keys, playTypes, nullptr, &keptAside);
            used = keys.size() == 1 && QByteArray(keys[0].name, keys[0].nameLength) == "first";
        }
        QCOMPARE(testenv::ReadFile(target), store.oldBytes);
        const QStringList aside
            = QDir(store.folder).entryList({store.name + ".damaged*"}, QDir::AllEntries | QDir::System);
        if (!othersMayWrite) {
            QVERIFY(used);
            QVERIFY(QFileInfo(path).isSymLink());
            QCOMPARE(aside, QStringList());
            QCOMPARE(m_notifier->Told().size(), toldBefore);
            QCOMPARE(keptAside, QStringList());
        } else {
            QVERIFY(!used);
            // The link itself is kept aside, still naming its target, and the user is told.
            QCOMPARE(aside.size(), 1);
            QVERIFY(QFileInfo(store.folder + "/" + aside[0]).isSymLink());
            if (kind == "macro")
                QCOMPARE(keptAside, QStringList{store.folder + "/" + aside[0]});
            else
                QCOMPARE(m_notifier->Told().size(), toldBefore + 1);
        }
    }

    // A folder a save makes is the user's alone whatever the umask, so that a link the user puts
    // into it later is followed.
    void folderMadeBySaveIsPrivate_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("equaliser list") << "equaliser list";
        QTest::newRow("macro") << "macro";
    }
    void folderMadeBySaveIsPrivate()
    {
        QFETCH(QString, kind);
        const Store store = Make(kind);
        QVERIFY(QDir().mkpath(m_data));
        const mode_t umask = ::umask(002);
        auto restore = qScopeGuard([umask] { ::umask(umask); });
        QVERIFY(!QFileInfo::exists(store.folder));
        QVERIFY(store.save());
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(store.folder).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0700));
    }

private:
    QTemporaryDir m_descriptors;
    std::unique_ptr<DeviceMgr> m_registry;
    std::unique_ptr<ScriptedNotifier> m_notifier;
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<fulldisk::Disk> m_disk;
    std::unique_ptr<ConfigMgr> m_store;
    ConfigFileInfo m_profile;
    QString m_data;
    QString m_dotfiles;
    QString m_savedDataDir;
    QString m_reason;
    uid_t m_user = 0;
    int m_connections = 0;
};

QTEST_MAIN(TestUserStoreSaves)
#include "tst_user_store_saves.moc"
