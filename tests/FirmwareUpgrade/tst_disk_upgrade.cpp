// The disk-mode upgrade row against the JL library's stand-in: simulated drives, per-attempt
// results, the written bytes in a file, and a module that comes back after the write with the
// version of the test's choice (or not at all).
#include "FirmwareUpgrade/DeviceFirmwareInfo.h"
#include "FirmwareUpgrade/UpgradeCenter.h"
#include "FirmwareUpgrade/UpgradeItem_JL_disk.h"
#include "FirmwareUpgrade/UpgradeTables.h"
#include "standins/jlsdk/SimJlControl.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"
#include "widgets/ModalAnswerHook.h"
#include "widgets/OpenInBrowser.h"

#include "UpgradeFixture.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibrary>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <atomic>

using namespace upgradetest;

using testenv::Md5;
using testenv::ReadFile;

namespace {

quint32 Crc32(const QByteArray& data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char ch : data) {
        crc ^= static_cast<quint8>(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

// An image in the stand-in's format for the given ids.
QByteArray Ufw(const char* pid, const char* vid, const QByteArray& payload, bool goodCrc = true)
{
    QByteArray image = QByteArray("UFW1") + pid + vid;
    const quint32 crc = Crc32(payload) ^ (goodCrc ? 0 : 1);
    for (int i = 0; i < 4; ++i)
        image.append(static_cast<char>((crc >> (8 * i)) & 0xFF));
    return image + payload;
}

// The stand-in's control interface, in the library the program loaded.
struct JlSim {
    QLibrary library;
    JlSimReset reset = nullptr;
    JlSimAddDrive addDrive = nullptr;
    JlSimRemoveDrive removeDrive = nullptr;
    JlSimSetChipName setChipName = nullptr;
    JlSimSetResults setResults = nullptr;
    JlSimSetFlashFile setFlashFile = nullptr;
    JlSimQueryCount queryCount = nullptr;
    JlSimUpgradeCount upgradeCount = nullptr;
    JlSimSetWriteObserver setWriteObserver = nullptr;
    JlSimSetProgressDelayMs setProgressDelay = nullptr;

    bool Load()
    {
        library.setFileName(DeviceMgr::ProgramFolder() + "/JLSDK/jl_firmware_upgrade_x64.dll");
        if (!library.load())
            return false;
        reset = reinterpret_cast<JlSimReset>(library.resolve("jlsim_reset"));
        addDrive = reinterpret_cast<JlSimAddDrive>(library.resolve("jlsim_add_drive"));
        removeDrive = reinterpret_cast<JlSimRemoveDrive>(library.resolve("jlsim_remove_drive"));
        setChipName = reinterpret_cast<JlSimSetChipName>(library.resolve("jlsim_set_chip_name"));
        setResults = reinterpret_cast<JlSimSetResults>(library.resolve("jlsim_set_results"));
        setFlashFile = reinterpret_cast<JlSimSetFlashFile>(library.resolve("jlsim_set_flash_file"));
        queryCount = reinterpret_cast<JlSimQueryCount>(library.resolve("jlsim_query_count"));
        upgradeCount = reinterpret_cast<JlSimUpgradeCount>(library.resolve("jlsim_upgrade_count"));
        setWriteObserver = reinterpret_cast<JlSimSetWriteObserver>(library.resolve("jlsim_set_write_observer"));
        setProgressDelay = reinterpret_cast<JlSimSetProgressDelayMs>(library.resolve("jlsim_set_progress_delay_ms"));
        return reset && addDrive && removeDrive && setChipName && setResults && setFlashFile && queryCount
               && upgradeCount && setWriteObserver && setProgressDelay;
    }
};

} // namespace

class TestDiskUpgrade : public QObject {
    Q_OBJECT
    Registry m_registry;
    JlSim m_jl;
    std::unique_ptr<ScriptedModalAnswers> m_unexpectedBoxes;
    const QByteArray m_deviceImage = Ufw("0F00", "35DE", QByteArray(5000, 'd')); // combo's cable ids
    const QByteArray m_dongleImage = Ufw("0F05", "35DE", QByteArray(3000, 'r')); // dongledisk's receiver ids
    QString m_flash;
    // What the written module reports when it restarts after a write; 0: it does not come back.
    int m_comesBackWith = Ver(2, 0, 0);

    // The module behind the drive restarts: off USB and back, then its versions.
    static void OnWrite(void* user, char, const std::uint8_t* image, int size)
    {
        auto* self = static_cast<TestDiskUpgrade*>(user);
        const QByteArray pid = QByteArray(reinterpret_cast<const char*>(image), size).mid(4, 4);
        QMetaObject::invokeMethod(
            self, [self, pid] { self->ComeBack(pid); }, Qt::QueuedConnection);
    }
    void ComeBack(const QByteArray& pid)
    {
        if (m_comesBackWith == 0)
            return;
        const bool dongle = pid == "0F05";
        FirmwareConnecter* c = Registry::Connecter(dongle ? kDongleDisk : kCombo);
        c->SetOnline(false, false);
        c->SetOnline(!dongle, dongle);
        if (dongle)
            c->SetVersions(m_comesBackWith, 0);
        else
            c->SetVersions(0, m_comesBackWith);
    }

    QString Folder(const char* id) const { return g_appDataDir + "/firmwareupgrade/" + id; }

    void WritePackage(const char* id, const char* key, const QByteArray& image, const QByteArray& onDisk)
    {
        QDir().mkpath(Folder(id));
        const QJsonObject entry{{"md5", Md5("zip")},
                                {"url", "https://localhost/p.zip"},
                                {key, QJsonObject{{"version", "2.0.0"}, {"md5", Md5(image)}, {"filename", "fw.ufw"}}}};
        QFile json(Folder(id) + "/files.json");
        QVERIFY(json.open(QIODevice::WriteOnly));
        json.write(QJsonDocument(QJsonObject{{id, entry}}).toJson());
        QFile fw(Folder(id) + "/fw.ufw");
        QVERIFY(fw.open(QIODevice::WriteOnly));
        fw.write(onDisk);
    }

    static UpgradeItem_JL_disk* Row(UpgradeCenter& centre, int device, int module)
    {
        for (const auto& item : centre.UpgradeModel()->Items()) {
            if (item->GetDeviceIndex() == device && item->GetModule() == module)
                return static_cast<UpgradeItem_JL_disk*>(item.get());
        }
        return nullptr;
    }

    static bool Start(UpgradeCenter& centre, UpgradeItem* row)
    {
        if (centre.CheckBusy(true) != 0 || !row->StartUpgrade())
            return false;
        return centre.SetBusyState(1);
    }

    // The combo headset's device row, by cable, one version behind the package.
    UpgradeItem_JL_disk* DeviceRow(UpgradeCenter& centre)
    {
        Registry::Connecter(kCombo)->SetOnline(true, false);
        Registry::Connecter(kCombo)->SetVersions(0, Ver(1, 0, 0));
        return Row(centre, kCombo, 1);
    }

    static bool Marker(const char* id, const char* module)
    {
        return g_settings->value(QString("upgrade_failed_%1_%2").arg(id, module), false).toBool();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_registry.Init());
        LogCapture::Install();
        QVERIFY(UpgradeItem_JL_disk::LoadSdk());
        UpgradeItem_JL_disk::UnloadSdk();
        UpgradeItem_JL_disk::SetDriveSearchPauseMs(1);
        UpgradeItem_JL_disk::SetConfirmWaitMs(200);
        m_flash = testenv::SandboxDir() + "/flashed.bin";
        m_unexpectedBoxes = std::make_unique<ScriptedModalAnswers>();
    }
    void init()
    {
        Registry::ResetAll();
        QDir(g_appDataDir + "/firmwareupgrade").removeRecursively();
        m_registry.RemoveProgramFile("skip_verify_upgrade_items.json");
        WritePackage("combo", "device", m_deviceImage, m_deviceImage);
        WritePackage("dongledisk", "dongle", m_dongleImage, m_dongleImage);
        // Each page unloads the library when it goes: the test holds it (and its state) per test.
        QVERIFY(m_jl.Load());
        m_jl.reset();
        m_jl.setFlashFile(m_flash.toUtf8().constData());
        m_jl.addDrive('E', "AC707N UDisk", "0F00", "35DE");
        m_jl.setWriteObserver(&TestDiskUpgrade::OnWrite, this);
        m_comesBackWith = Ver(2, 0, 0);
        QFile::remove(m_flash);
        LogCapture::Clear();
    }
    void cleanup() { m_jl.library.unload(); }
    void cleanupTestCase()
    {
        QCOMPARE(m_unexpectedBoxes->Unexpected(), 0);
        m_unexpectedBoxes.reset();
        Updater::Release();
    }

    void deviceFlashed()
    {
        UpgradeCenter centre(nullptr);
        UpgradeItem_JL_disk* row = DeviceRow(centre);
        QSignalSpy progress(row, &UpgradeItem::upgradeProgress_thread);
        ScriptedModalAnswers answers;
        answers.Answer(2).Answer(2);
        QVERIFY(Start(centre, row));
        QCOMPARE(row->GetState(), 2);
        QVERIFY(Marker("combo", "device"));
        QVERIFY(!Marker("combo", "dongle"));
        QTRY_COMPARE_WITH_TIMEOUT(row->GetState(), 4, 30000);
        QTRY_COMPARE(centre.CheckBusy(false), 0);
        QCOMPARE(ReadFile(m_flash), m_deviceImage);
        QCOMPARE(answers.Asked().size(), 2);
        QCOMPARE(answers.Asked()[1].text, QString("Upgrade successful,Please turn on the headphones."));
        QVERIFY(!Marker("combo", "device"));
        QVERIFY(progress.count() >= 11);
        QCOMPARE(progress.last()[0].toInt(), 100);
        // The search starts at C and ends at the drive it finds.
        for (char letter : {'A', 'B', 'F'})
            QCOMPARE(m_jl.queryCount(letter), 0);
        QCOMPARE(m_jl.queryCount('C'), 1);
        QCOMPARE(m_jl.queryCount('E'), 1);
    }

    void receiverFlashed()
    {
        UpgradeCenter centre(nullptr);
        Registry::Connecter(kDongleDisk)->SetOnline(false, true);
        Registry::Connecter(kDongleDisk)->SetVersions(Ver(1, 0, 0), 0);
        m_jl.reset();
        m_jl.setFlashFile(m_flash.toUtf8().constData());
        m_jl.setWriteObserver(&TestDiskUpgrade::OnWrite, this);
        m_jl.addDrive('F', "AC707N UDisk", "0F05", "35DE");
        UpgradeItem_JL_disk* row = Row(centre, kDongleDisk, 0);
        ScriptedModalAnswers answers;
        answers.Answer(2).Answer(2);
        QVERIFY(Start(centre, row));
        QTRY_COMPARE_WITH_TIMEOUT(row->GetState(), 4, 30000);
        QCOMPARE(ReadFile(m_flash), m_dongleImage);
        QTRY_COMPARE(answers.Asked().size(), 2);
        QVERIFY(answers.Asked()[1].text.startsWith("Upgrade successful,Please disconnect the dongle"));
        QVERIFY(!Marker("dongledisk", "dongle"));
    }

    // A drive of the chip with other ids is used only where the skip list allows it.
    void mismatchedDrive_data()
    {
        QTest::addColumn<QByteArray>("skipFile");
        QTest::addColumn<int>("knownVersion");
        QTest::addColumn<bool>("flashed");
        const QByteArray skip = R"({"skip_verify_items":[{"device_id":"combo","module":"device","version":"1.0.5"}]})";
        QTest::newRow("no skip entry") << QByteArray() << Ver(1, 0, 0) << false;
        QTest::newRow("skip entry") << skip << Ver(1, 0, 0) << true;
        QTest::newRow("skip entry, newer device") << skip << Ver(1, 0, 6) << false;
    }
    void mismatchedDrive()
    {
        QFETCH(QByteArray, skipFile);
        QFETCH(int, knownVersion);
        QFETCH(bool, flashed);
        if (!skipFile.isEmpty())
            QVERIFY(m_registry.WriteProgramFile("skip_verify_upgrade_items.json", skipFile));
        m_jl.reset();
        m_jl.setFlashFile(m_flash.toUtf8().constData());
        m_jl.setWriteObserver(&TestDiskUpgrade::OnWrite, this);
        m_jl.addDrive('G', "AC707N UDisk", "0F99", "35DE");
        UpgradeCenter centre(nullptr);
        UpgradeItem_JL_disk* row = DeviceRow(centre);
        Registry::Connecter(kCombo)->SetVersions(0, knownVersion);
        ScriptedModalAnswers answers;
        answers.Answer(2).Answer(2);
        QVERIFY(Start(centre, row));
        QTRY_COMPARE_WITH_TIMEOUT(answers.Asked().size(), 2, 30000);
        QCOMPARE(row->GetState(), flashed ? 4 : 3);
        QCOMPARE(QFileInfo::exists(m_flash), flashed);
        if (!flashed) {
            const QString mismatch = "GetDriveLetter: Drive PID[0f99]&VID[35de] not match Device PID[0f00]&VID[35de]";
            QVERIFY(LogCapture::Contains(mismatch));
            QCOMPARE(answers.Asked()[1].text,
                     QString("Upgrade failed[-101]: Please plug the receiver into the computer's motherboard USB port, "
                             "or try using a different data cable and attempt the upgrade again."));
            QVERIFY(answers.Asked()[1].cancelText.isEmpty());
            QCOMPARE(m_jl.upgradeCount(), 0);
            QVERIFY(Marker("combo", "device"));
            // Every try went through C to Y, and never past them.
            for (char letter : {'A', 'B', 'Z'})
                QCOMPARE(m_jl.queryCount(letter), 0);
            QCOMPARE(m_jl.queryCount('C'), 10);
            QCOMPARE(m_jl.queryCount('Y'), 10);
        }
    }

    // Without a chip name no drive is chosen, whatever the skip list says.
    void noChipName()
    {
        QVERIFY(m_registry.WriteProgramFile(
            "skip_verify_upgrade_items.json",
            R"({"skip_verify_items":[{"device_id":"combo","module":"device","version":"9.9.9"}]})"));
        m_jl.setChipName("");
        UpgradeCenter centre(nullptr);
        UpgradeItem_JL_disk* row = DeviceRow(centre);
        ScriptedModalAnswers answers;
        answers.Answer(2).Answer(2);
        QVERIFY(Start(centre, row));
        QTRY_COMPARE_WITH_TIMEOUT(row->GetState(), 3, 30000);
        QCOMPARE(m_jl.upgradeCount(), 0);
        QCOMPARE(m_jl.queryCount('E'), 0);
        QVERIFY(LogCapture::Contains("GetDriveLetter: Can not get chip name"));
    }

    // A write the library calls good is a success only once the module is back with the new
    // version; otherwise it fails when the wait is over, and a module that turns up with it later
    // still clears the row.
    void successNeedsTheNewVersion_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("comesBackWith");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("back with the new version") << Ver(1, 0, 0) << Ver(2, 0, 0) << true;
        QTest::newRow("back with the old version") << Ver(1, 0, 0) << Ver(1, 0, 0) << false;
        QTest::newRow("never back") << Ver(1, 0, 0) << 0 << false;
        // A forced overwrite: the version it brings was there before; only a report after the restart counts.
        QTest::newRow("overwrite, back") << Ver(2, 0, 0) << Ver(2, 0, 0) << true;
        QTest::newRow("overwrite, never back") << Ver(2, 0, 0) << 0 << false;
    }
    void successNeedsTheNewVersion()
    {
        QFETCH(int, before);
        QFETCH(int, comesBackWith);
        QFETCH(bool, confirmed);
        m_comesBackWith = comesBackWith;
        UpgradeCenter centre(nullptr);
        UpgradeItem_JL_disk* row = DeviceRow(centre);
        Registry::Connecter(kCombo)->SetVersions(0, before);
        ScriptedModalAnswers answers;
        if (before == Ver(2, 0, 0))
            answers.Answer(2); // "force a firmware overwrite?"
        answers.Answer(2).Answer(2);
        QVERIFY(Start(centre, row));
        QTRY_COMPARE_WITH_TIMEOUT(answers.Pending(), 0, 30000);
        QCOMPARE(ReadFile(m_flash), m_deviceImage);
        QTRY_COMPARE(centre.CheckBusy(false), 0);
        QVERIFY(!row->IsAwaitingVersion());
        const QString last = answers.Asked().last().text;
        if (confirmed) {
            QCOMPARE(row->GetState(), 4);
            QCOMPARE(last, QString("Upgrade successful,Please turn on the headphones."));
            QVERIFY(!Marker("combo", "device"));
            return;
        }
        QCOMPARE(row->GetState(), 3);
        QCOMPARE(last, QString("Upgrade failed[-102]: The device did not come back with the new firmware version."));
        QCOMPARE(answers.Asked().last().cancelText, QString("Help"));
        QVERIFY(Marker("combo", "device"));
        QVERIFY(LogCapture::Contains("did not come back with version 2.0.0"));
        if (before == Ver(1, 0, 0)) {
            Registry::Connecter(kCombo)->SetVersions(0, Ver(2, 0, 0));
            QCOMPARE(row->GetState(), 1);
            QVERIFY(!Marker("combo", "device"));
        }
    }

    // Pulled out while it is written, the module takes its drive with it and keeps its old
    // firmware: the run ends in the failure box of the write's own failure (the retry that finds
    // no drive is not the cause), never in the success box; the drive search logs what it sees
    // when that changes, not on every poll.
    void unplugMidWrite_data()
    {
        QTest::addColumn<int>("at");
        QTest::newRow("at the start") << 0;
        QTest::newRow("half-way") << 50;
        QTest::newRow("nearly done") << 90;
    }
    void unplugMidWrite()
    {
        QFETCH(int, at);
        std::atomic<bool> pulled{false};
        UpgradeCenter centre(nullptr);
        UpgradeItem_JL_disk* row = DeviceRow(centre);
        // On the worker, as the library reports it: the drive is gone before the write's next step.
        connect(
            row, &UpgradeItem::upgradeProgress_thread, row,
            [this, at, &pulled](int progress) {
                if (progress >= at && !pulled.exchange(true)) {
                    m_jl.removeDrive('E');
                    QMetaObject::invokeMethod(
                        this, [] { Registry::Connecter(kCombo)->SetOnline(false, false); }, Qt::QueuedConnection);
                }
            },
            Qt::DirectConnection);
        ScriptedModalAnswers answers;
        answers.Answer(2).Answer(2);
        LogCapture::Clear();
        QVERIFY(Start(centre, row));
        QTRY_COMPARE_WITH_TIMEOUT(answers.Asked().size(), 2, 30000);
        QVERIFY(pulled);
        QCOMPARE(row->GetState(), 3);
        QCOMPARE(answers.Asked()[1].text, QString("Upgrade failed[-21]: Device communication failed."));
        // Found, then gone for the ten polls of the retry: two scans told, the chip name once.
        QCOMPARE(LogCapture::Count("Drive scan: "), 2);
        QCOMPARE(LogCapture::Count("strChipName"), 1);
        QCOMPARE(LogCapture::Count("szDesc \"0000"), 0);
        QVERIFY(LogCapture::Contains("E: i32Ret 0 szDesc \""));
        QVERIFY(!QFileInfo::exists(m_flash));
        QCOMPARE(m_jl.upgradeCount(), 1);
        QVERIFY(Marker("combo", "device"));
        QTRY_COMPARE(centre.CheckBusy(false), 0);
    }

    // The question before the start closes when the module goes away under it; nothing starts.
    void questionClosesWhenTheDeviceGoes()
    {
        UpgradeCenter centre(nullptr);
        UpgradeItem_JL_disk* row = DeviceRow(centre);
        ScriptedModalAnswers answers;
        answers.PassThrough();
        QVERIFY(StartGivesUpWhenTheDeviceGoes(row, this, [] { Registry::Connecter(kCombo)->SetOnline(false, false); }));
        QCOMPARE(answers.Asked().size(), 1);
        QVERIFY(answers.Asked()[0].text.startsWith("Please plug the headphones"));
        QCOMPARE(row->GetState(), 1);
        QVERIFY(!row->IsWorkerRunning());
        QVERIFY(!Marker("combo", "device"));
        QCOMPARE(m_jl.upgradeCount(), 0);
    }

    void attempts_data()
    {
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<int>("upgrades");
        QTest::addColumn<QString>("box"); // empty: success
        QTest::newRow("-21 then 0") << QList<int>{-21, 0} << 2 << QString();
        QTest::newRow("three failures") << QList<int>{
            -21, -5, -27} << 3 << "Upgrade failed[-27]: The ufw firmware and the prototype firmware are incompatible.";
        QTest::newRow("unknown code") << QList<int>{-7, -7, -7} << 3 << "Upgrade failed[-7]: ERROR";
    }
    void attempts()
    {
        QFETCH(QList<int>, codes);
        QFETCH(int, upgrades);
        QFETCH(QString, box);
        m_jl.setResults(codes.constData(), static_cast<int>(codes.size()));
        UpgradeCenter centre(nullptr);
        UpgradeItem_JL_disk* row = DeviceRow(centre);
        QSignalSpy results(row, &UpgradeItem::upgradeResult_thread);
        ScriptedModalAnswers answers;
        answers.Answer(2).Answer(2);
        QVERIFY(Start(centre, row));
        QTRY_COMPARE_WITH_TIMEOUT(answers.Asked().size(), 2, 30000);
        QCOMPARE(results.count(), 1); // one result per run
        QCOMPARE(m_jl.upgradeCount(), upgrades);
        if (box.isEmpty()) {
            QCOMPARE(row->GetState(), 4);
            QCOMPARE(ReadFile(m_flash), m_deviceImage);
        } else {
            QCOMPARE(row->GetState(), 3);
            QCOMPARE(answers.Asked()[1].text, box);
            QCOMPARE(answers.Asked()[1].cancelText, QString("Help"));
            QCOMPARE(answers.Asked()[1].type, 4);
            QVERIFY(Marker("combo", "device"));
        }
    }

    // The program's end during a write: the write under way runs to its end (written whole, or
    // its own failure), the attempts that would follow it are skipped, each one logged, and the
    // end is told once the worker has ended.
    void endForQuitLetsTheWriteEnd_data()
    {
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<int>("skipped");
        QTest::newRow("written whole") << QList<int>{0} << 0;
        QTest::newRow("the write fails") << QList<int>{-21, 0} << 2;
    }
    void endForQuitLetsTheWriteEnd()
    {
        QFETCH(QList<int>, codes);
        QFETCH(int, skipped);
        m_jl.setResults(codes.constData(), static_cast<int>(codes.size()));
        m_jl.setProgressDelay(40);
        m_comesBackWith = 0; // the row's result stays unconfirmed
        UpgradeCenter centre(nullptr);
        UpgradeItem_JL_disk* row = DeviceRow(centre);
        QVERIFY(!centre.EndUpgradesForQuit([] {})); // nothing written yet: nothing to wait for
        int lastProgress = -1;
        int progressAtEnd = -1;
        bool ended = false;
        bool asked = false;
        connect(row, &UpgradeItem::upgradeProgress_thread, this, [&](int progress) {
            lastProgress = progress;
            if (progress < 20 || std::exchange(asked, true))
                return;
            QVERIFY(centre.EndUpgradesForQuit([&] {
                ended = true;
                progressAtEnd = lastProgress;
            }));
            QVERIFY(row->IsWorkerRunning());
        });
        ScriptedModalAnswers answers;
        answers.Answer(2).Answer(2);
        QVERIFY(Start(centre, row));
        QTRY_VERIFY_WITH_TIMEOUT(ended, 30000);
        QVERIFY(asked);
        QVERIFY(!row->IsWorkerRunning());
        QCOMPARE(m_jl.upgradeCount(), 1);
        QCOMPARE(progressAtEnd, codes.first() == 0 ? 100 : 50);
        QVERIFY2(LogCapture::Contains(QString("Upgrade: the write under way when the upgrade was stopped ended with %1")
                                          .arg(codes.first())),
                 qPrintable(LogCapture::Lines(el::Level::Warning).join('\n')));
        QCOMPARE(LogCapture::Count(" of 3 skipped: the upgrade was stopped"), skipped);
        if (skipped)
            QVERIFY(LogCapture::Contains("Upgrade: attempt 3 of 3 skipped"));
        else
            QCOMPARE(ReadFile(m_flash), m_deviceImage);
        QVERIFY(LogCapture::Contains("Upgrade: every firmware write has ended"));
        QTRY_COMPARE(centre.CheckBusy(false), 0);
        QVERIFY(Marker("combo", "device")); // not confirmed: the next start still says so
        m_jl.setProgressDelay(0);
    }

    // "Help" on the failure box opens the help page; where no browser starts, a message gives its address.
    // The result clears the busy state while its worker is still returning: until it has, the
    // upgrade still counts as writing the device, so neither another upgrade nor the quit runs
    // under it.
    void writeHoldsTheExitUntilItsWorkerEnds()
    {
        UpgradeCenter centre(nullptr);
        UpgradeItem_JL_disk* row = DeviceRow(centre);
        QSemaphore looked;
        // Connected after the row's own handler, which is queued to the window: the result is on
        // its way there when the worker waits here, before returning, until the test has looked.
        connect(
            row, &UpgradeItem::upgradeResult_thread, row, [&](int, const QString&) { looked.acquire(); },
            Qt::DirectConnection);
        auto release = qScopeGuard([&] { looked.release(); }); // a failed check leaves no worker waiting
        ScriptedModalAnswers answers;
        answers.Answer(2).Answer(2);
        QVERIFY(Start(centre, row));
        // The success box comes from the result handler, which then clears the busy state.
        QTRY_COMPARE_WITH_TIMEOUT(answers.Asked().size(), 2, 30000);
        QCoreApplication::processEvents();
        QVERIFY(row->IsWorkerRunning());
        QVERIFY(centre.IsWritingDevice());
        QCOMPARE(centre.CheckBusy(false), 1);
        release.dismiss();
        looked.release();
        QTRY_VERIFY(!row->IsWorkerRunning());
        QVERIFY(!centre.IsWritingDevice());
        QCOMPARE(centre.CheckBusy(false), 0);
    }

    void helpAfterFailure_data()
    {
        QTest::addColumn<bool>("browser");
        QTest::newRow("browser starts") << true;
        QTest::newRow("no browser") << false;
    }
    void helpAfterFailure()
    {
        QFETCH(bool, browser);
        const QList<int> codes{-7, -7, -7};
        m_jl.setResults(codes.constData(), static_cast<int>(codes.size()));
        QList<QUrl> opened;
        SetBrowserOpenerForTests([&](const QUrl& url) {
            opened << url;
            return browser;
        });
        const auto restore = qScopeGuard([] { SetBrowserOpenerForTests({}); });
        UpgradeCenter centre(nullptr);
        UpgradeItem_JL_disk* row = DeviceRow(centre);
        ScriptedModalAnswers answers;
        answers.Answer(2).Answer(1).Answer(2);
        QVERIFY(Start(centre, row));
        QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, 30000);
        const QString address = Updater::Instance()->GetServerUrl() + "arvelo/upradehelp";
        QCOMPARE(opened[0].toString(), address);
        QTRY_COMPARE(answers.Asked().size(), browser ? 2 : 3);
        if (!browser) {
            QCOMPARE(answers.Asked()[2].title, QString("Cannot open a web browser"));
            QVERIFY2(answers.Asked()[2].text.endsWith("\n" + address), qPrintable(answers.Asked()[2].text));
        }
        QCOMPARE(answers.Unexpected(), 0);
    }

    // The file is checked before anything is written: a refused file starts nothing.
    void fileRefused_data()
    {
        QTest::addColumn<QByteArray>("onDisk");
        QTest::addColumn<QByteArray>("listed"); // what files.json describes
        QTest::addColumn<QString>("log");
        const QByteArray other = Ufw("0F01", "35DE", QByteArray(100, 'x'));
        const QByteArray badCrc = Ufw("0F00", "35DE", QByteArray(100, 'x'), false);
        QTest::newRow("changed since the check")
            << QByteArray("UFW1tampered") << m_deviceImage << "changed since it was verified";
        QTest::newRow("not an image") << QByteArray("plain text file") << QByteArray("plain text file")
                                      << "m_jlSdkFunc.loadUfwData invalid file: ";
        QTest::newRow("bad checksum") << badCrc << badCrc << "m_jlSdkFunc.getUfwOrigCrc invalid file: ";
        QTest::newRow("other product") << other << other << "m_jlSdkFunc.getUfwOrigCrc vid pid not match";
    }
    void fileRefused()
    {
        QFETCH(QByteArray, onDisk);
        QFETCH(QByteArray, listed);
        QFETCH(QString, log);
        WritePackage("combo", "device", listed, onDisk);
        UpgradeCenter centre(nullptr);
        UpgradeItem_JL_disk* row = DeviceRow(centre);
        ScriptedModalAnswers answers;
        answers.Answer(2).Answer(2);
        QVERIFY(!row->StartUpgrade());
        QCOMPARE(answers.Asked().size(), 2);
        QCOMPARE(answers.Asked()[1].text, QString("Cannot load upgrade file."));
        QVERIFY2(LogCapture::Contains(log), qPrintable(LogCapture::Lines().join("\n")));
        QVERIFY(!Marker("combo", "device"));
        QVERIFY(!row->IsWorkerRunning());
    }

    void libraryMissing()
    {
        QTemporaryDir empty;
        const QString program = DeviceMgr::ProgramFolder();
        DeviceMgr::SetProgramFolder(empty.path());
        {
            UpgradeCenter centre(nullptr);
            QVERIFY(!UpgradeItem_JL_disk::IsSdkComplete());
            UpgradeItem_JL_disk* row = DeviceRow(centre);
            ScriptedModalAnswers answers;
            answers.Answer(2);
            QVERIFY(!row->StartUpgrade());
            QCOMPARE(answers.Asked().size(), 1);
            QCOMPARE(answers.Asked()[0].text, QString("Can not load the DLL file."));
        }
        DeviceMgr::SetProgramFolder(program);
        QCOMPARE(m_jl.upgradeCount(), 0);
    }

    void preChecks_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("module");
        QTest::addColumn<bool>("wired");
        QTest::addColumn<bool>("wireless");
        QTest::addColumn<QString>("text");
        QTest::newRow("receiver row, cable in")
            << int(kDongleDisk) << 0 << true << true
            << "Please disconnect the device's USB connection when upgrading the dongle.";
        QTest::newRow("device row, receiver in")
            << int(kCombo) << 1 << true << true
            << "The current receiver is detected to be online. Please disconnect the receiver from the computer's USB, "
               "then power on the headphones and connect them to the computer.";
    }
    void preChecks()
    {
        QFETCH(int, device);
        QFETCH(int, module);
        QFETCH(bool, wired);
        QFETCH(bool, wireless);
        QFETCH(QString, text);
        UpgradeCenter centre(nullptr);
        Registry::Connecter(device)->SetOnline(wired, wireless);
        Registry::Connecter(device)->SetVersions(Ver(1, 0, 0), Ver(1, 0, 0));
        UpgradeItem_JL_disk* row = Row(centre, device, module);
        ScriptedModalAnswers answers;
        answers.Answer(2);
        QVERIFY(!row->StartUpgrade());
        QCOMPARE(answers.Asked().size(), 1);
        QCOMPARE(answers.Asked()[0].text, text);
    }
};

QTEST_MAIN(TestDiskUpgrade)
#include "tst_disk_upgrade.moc"
