// Every kind of stored file, written through its own code on a disk that takes no more: the write
// reports failure, the old bytes (and a profile's backup) stay as they were and nothing is left
// beside them. Each kind twice: every write failing through the writer's test hook, and a real
// full file system (root only).
#include "DeviceConnecter/HIDMgr.h"
#include "audio/AudioOutputSwitcher.h"
#include "common/Logging.h"
#include "common/ProcessPaths.h"
#include "common/SystemHelpers.h"
#include "device/PackageDigests.h"
#include "pages/eq/EqUserFile.h"
#include "pages/macro/MacroFile.h"
#include "platform/AutoStart.h"
#include "platform/SafeFile.h"
#include "profiles/ConfigMgr.h"
#include "registry/DeviceMgr.h"
#include "registry/ResourceDownloadMgr.h"
#include "support/FullDisk.h"
#include "support/LogCapture.h"
#include "support/NoDevicesBackend.h"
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
#include <QTranslator>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

namespace {
const QString kProfileName = QStringLiteral("0123456789abcdef0123456789abcdef.json");

QByteArray Json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Indented); }

EqUserFileScope EqScope()
{
    EqUserFileScope scope;
    scope.kind = EqPageKind::Graphic;
    scope.deviceId = QStringLiteral("ravosk");
    scope.profileKey = QStringLiteral("0123456789abcdef0123456789abcdef");
    return scope;
}

EqEntry EqNamed(const QString& name)
{
    EqEntry entry;
    entry.name = entry.nameEn = entry.nameZh = name;
    entry.gainSets = {{1.0f, 2.0f, 3.0f}};
    return entry;
}

MacroKey MacroNamed(const QByteArray& name)
{
    MacroKey key{};
    key.nameLength = static_cast<uint8_t>(name.size());
    std::memcpy(key.name, name.constData(), static_cast<size_t>(name.size()));
    key.contextCount = 1;
    key.context[0].delay = 10;
    return key;
}
} // namespace

class TestStoredFileWriters : public QObject {
    Q_OBJECT

    // What one row writes: the folder its files are in, the old files it puts there (name and
    // bytes, relative to the folder) and the write itself, which answers whether it succeeded.
    struct Writer {
        QString folder;
        QList<std::pair<QString, QByteArray>> oldFiles;
        std::function<void()> prepare; // before the old files are put in place
        std::function<bool()> write;
    };

    Writer Make(const QString& kind)
    {
        Writer w;
        if (kind == "profile and its backup") {
            w.folder = m_dir->filePath("Configurations");
            w.oldFiles = {{kProfileName, Json({{"Volume", 10}})}, {kProfileName + ".bak", Json({{"Volume", 9}})}};
            w.prepare = [this, folder = w.folder] {
                m_store = std::make_unique<ConfigMgr>(folder + "/", QString("writers%1").arg(++m_connections));
            };
            w.write = [this, folder = w.folder] {
                return m_store->WriteJsonFile(folder + "/" + kProfileName, {{"Volume", 11}}, true);
            };
        } else if (kind == "macro") {
            w.folder = m_dir->filePath("Macro");
            w.oldFiles = {{"first.mac", MacroFile::Serialize(MacroNamed("first"), 1)}};
            w.write = [folder = w.folder] {
                MacroFile file;
                file.SetFolder(folder + "/");
                file.SetName("first");
                const MacroKey key = MacroNamed("first, changed");
                return file.Write(&key, 2);
            };
        } else if (kind == "equaliser list") {
            w.folder = EqUserFolder();
            const QString name = QFileInfo(EqUserFilePath(EqScope())).fileName();
            w.oldFiles = {{name, EqUserFileText(EqPageKind::Graphic, {EqNamed("old")})}};
            w.write = [] { return WriteEqUserFile(EqScope(), {EqNamed("old"), EqNamed("new")}); };
        } else if (kind == "package digests") {
            w.folder = g_appDataDir;
            w.oldFiles = {{"resourcedigests.json", Json({{"ravosk", "0123456789abcdef0123456789abcdef"}})}};
            w.write = [] { return RecordListMd5("ravoskdock", "fedcba9876543210fedcba9876543210"); };
        } else if (kind == "resource download state") {
            w.folder = g_appDataDir;
            w.oldFiles = {{"lastresourcedownload.json", Json({{"ravosk", QJsonObject{{"download_state", 6}}}})}};
            w.prepare = [this] { m_downloads = std::make_unique<ResourceDownloadMgr>(m_registry.get()); };
            w.write = [this] { return m_downloads->SaveLastDownloadState(); };
        } else if (kind == "output switcher list") {
            w.folder = m_dir->filePath("switcher");
            w.oldFiles = {{"audiooutputswitcherconfig.dat", AudioOutputSwitcher::WriteList({3})}};
            w.prepare = [this, folder = w.folder] {
                m_switcher = std::make_unique<AudioOutputSwitcher>(m_registry.get(),
                                                                   folder + "/audiooutputswitcherconfig.dat");
            };
            w.write = [this] { return m_switcher->SetAutoSwitchEnabled(5, true); };
        } else if (kind == "auto-start entry") {
            w.folder = platform::AutoStartDir();
            w.oldFiles = {{"ARVELO.desktop", "[Desktop Entry]\nType=Application\nName=ARVELO\nExec=/old/ARVELO\n"}};
            w.write = [] { return SetAutoRun(true, "ARVELO", "/new/ARVELO -startup"); };
        }
        return w;
    }

private slots:
    void initTestCase()
    {
        testenv::InitPathsInSandbox();
        LogCapture::Install();
        RouteQtMessagesToLog();
        QVERIFY(HIDMgr::SetBackendForTesting(std::make_shared<NoDevicesBackend>()));
        m_registry = std::make_unique<DeviceMgr>(m_descriptors.path() + "/");
    }
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }
    void cleanup()
    {
        m_switcher.reset();
        m_downloads.reset();
        m_store.reset();
        platform::SetWriteFunctionForTests(nullptr);
    }
    void cleanupTestCase()
    {
        m_registry->Shutdown();
        m_registry.reset();
    }

    void failedWriteKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("way");
        for (const char* kind : {"profile and its backup", "macro", "equaliser list", "package digests",
                                 "resource download state", "output switcher list", "auto-start entry"}) {
            for (const char* way : {fulldisk::FailingWrites::kWriteError, fulldisk::FailingWrites::kFullFileSystem})
                QTest::addRow("%s, %s", kind, way) << QString(kind) << QString(way);
        }
    }
    void failedWriteKeepsTheOldFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, way);
        const Writer writer = Make(kind);
        QVERIFY(!writer.folder.isEmpty());
        fulldisk::FailingWrites failing(way, writer.folder);
        if (!failing.Skip().isEmpty())
            QSKIP(qPrintable(failing.Skip()));
        QVERIFY2(failing.Error().isEmpty(), qPrintable(failing.Error()));
        // A new profile store would take profile files no row names for leftovers: it opens first.
        if (writer.prepare)
            writer.prepare();
        for (const auto& [name, bytes] : writer.oldFiles) {
            QFile::remove(writer.folder + "/" + name);
            QVERIFY(testenv::WriteFile(writer.folder + "/" + name, bytes));
        }
        LogCapture::Clear();
        QVERIFY(failing.Arm());
        const bool written = writer.write();
        const QStringList left = failing.NewEntries();
        failing.Disarm();

        QVERIFY(!written);
        for (const auto& [name, bytes] : writer.oldFiles)
            QCOMPARE(testenv::ReadFile(writer.folder + "/" + name), bytes);
        QCOMPARE(left, QStringList());
        // The reason is in the log.
        QVERIFY2(LogCapture::Lines(el::Level::Warning).join('\n').contains("No space left on device"),
                 qPrintable(LogCapture::Lines(el::Level::Warning).join('\n')));
    }

    // The program's own sentence of a failed save is in the user's language, in the box that
    // shows it; the system's reason stays as the system gives it.
    void failureSentencesFollowTheLanguage_data()
    {
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<int>("code");
        const QString english = ":/Translation/en-US";
        const QString chinese = ":/Translation/zh-CN";
        QTest::newRow("English, macro on a full disk") << english << "macro"
                                                       << "Cannot write " << ENOSPC;
        QTest::newRow("Chinese, macro on a full disk") << chinese << "macro"
                                                       << "无法写入 " << ENOSPC;
        QTest::newRow("English, macro folder that cannot be made") << english << "macro folder"
                                                                   << "The folder " << ENOTDIR;
        QTest::newRow("Chinese, macro folder that cannot be made") << chinese << "macro folder"
                                                                   << "无法创建文件夹 " << ENOTDIR;
        QTest::newRow("English, equaliser list on a full disk") << english << "equaliser list"
                                                                << "Cannot write " << ENOSPC;
        QTest::newRow("Chinese, equaliser list on a full disk") << chinese << "equaliser list"
                                                                << "无法写入 " << ENOSPC;
    }
    void failureSentencesFollowTheLanguage()
    {
        QFETCH(QString, catalogue);
        QFETCH(QString, kind);
        QFETCH(QString, sentence);
        QFETCH(int, code);
        QTranslator translator;
        QVERIFY(translator.load(catalogue));
        QCoreApplication::installTranslator(&translator);
        const auto restore = qScopeGuard([&translator] { QCoreApplication::removeTranslator(&translator); });
        platform::SetWriteFunctionForTests([](int, const void*, size_t) -> ssize_t {
            errno = ENOSPC;
            return -1;
        });
        QString why;
        if (kind == "equaliser list") {
            QVERIFY(!WriteEqUserFile(EqScope(), {EqNamed("new")}, {}, EqSave::Retry, &why));
        } else {
            const QString folder = m_dir->filePath("Macro");
            if (kind == "macro folder")
                QVERIFY(testenv::WriteFile(folder, "a file where the folder would be"));
            else
                QVERIFY(QDir().mkpath(folder));
            MacroFile file;
            file.SetFolder(folder + "/");
            file.SetName("first");
            const MacroKey key = MacroNamed("first");
            QVERIFY(!file.Write(&key, 1, &why));
        }
        QVERIFY2(why.startsWith(sentence), qPrintable(why));
        QVERIFY2(why.endsWith(QString::fromLocal8Bit(std::strerror(code))), qPrintable(why));
    }

    // A profile's backup is replaced only by a whole copy of the file as it was before the save.
    void backupIsTheWholePreviousFile()
    {
        const QString folder = m_dir->filePath("Configurations");
        QVERIFY(QDir().mkpath(folder));
        ConfigMgr store(folder + "/", QString("writers%1").arg(++m_connections));
        const QString path = folder + "/" + kProfileName;
        QVERIFY(testenv::WriteFile(path, Json({{"Volume", 10}})));
        QVERIFY(testenv::WriteFile(path + ".bak", Json({{"Volume", 9}})));
        QVERIFY(store.WriteJsonFile(path, {{"Volume", 11}}, true));
        QCOMPARE(testenv::ReadFile(path), Json({{"Volume", 11}}));
        QCOMPARE(testenv::ReadFile(path + ".bak"), Json({{"Volume", 10}}));
        QCOMPARE(QDir(folder).entryList({"*.json*", ".*.json*"}, QDir::Files | QDir::Hidden),
                 QStringList({kProfileName, kProfileName + ".bak"}));
    }

private:
    QTemporaryDir m_descriptors;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DeviceMgr> m_registry;
    std::unique_ptr<ConfigMgr> m_store;
    std::unique_ptr<ResourceDownloadMgr> m_downloads;
    std::unique_ptr<AudioOutputSwitcher> m_switcher;
    int m_connections = 0;
};

QTEST_MAIN(TestStoredFileWriters)
#include "tst_stored_file_writers.moc"
