// Firmware packages of the upgrade page against the maker-server stand-in over HTTPS and the real
// 7-Zip: the server check and its validation, files.json, the download, its MD5, the unpacking.
#include "FirmwareUpgrade/DeviceFirmwareInfo.h"
#include "FirmwareUpgrade/FirmwareReply.h"
#include "FirmwareUpgrade/UpgradeCenter.h"
#include "FirmwareUpgrade/UpgradeTables.h"
#include "support/FullDisk.h"
#include "support/LogCapture.h"
#include "support/NetworkThreads.h"
#include "support/OnOpenBox.h"
#include "support/TestFiles.h"
#include "support/ZipWriter.h"
#include "widgets/BoxQueue.h"
#include "widgets/ModalAnswerHook.h"

#include "MakerServer.h"
#include "UpgradeFixture.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkReply>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using makerserver::Behaviour;
using makerserver::MakerServer;
using namespace upgradetest;

using testenv::Md5;
using testenv::ReadFile;
using testenv::WriteFile;

namespace {

QJsonObject FileEntry(const QString& version, const QByteArray& content, const QString& name)
{
    return {{"version", version}, {"md5", Md5(content)}, {"filename", name}};
}

const QByteArray kDongleImage = QByteArray("receiver firmware ") + QByteArray(4000, 'r');
const QByteArray kDeltaImage = QByteArray("delta firmware ") + QByteArray(3000, 'd');

// Boxes as a person meets them: each waits in a loop of its own, in which the program goes on, and
// a box opened meanwhile covers it, so the last one opened is the first one read. Answers OK.
class WaitingBoxes {
public:
    WaitingBoxes()
    {
        previous = SetModalAnswerHook([this](const ModalQuestion& q) -> std::optional<ModalAnswer> {
            asked << q.text;
            ++open;
            deepest = std::max(deepest, open);
            QTest::qWait(150);
            --open;
            read << q.text;
            return ModalAnswer{2, QString()};
        });
    }
    ~WaitingBoxes() { SetModalAnswerHook(previous); }
    QStringList asked;
    QStringList read; // in the order the person reads (answers) them
    int open = 0;
    int deepest = 0;

private:
    ModalAnswerHook previous;
};

} // namespace

Q_DECLARE_METATYPE(ziptest::Entry)

class TestFirmwarePackages : public QObject {
    Q_OBJECT
    std::unique_ptr<MakerServer> m_server;
    Registry m_registry;
    QString m_root;
    std::unique_ptr<ScriptedModalAnswers> m_unexpectedBoxes;

    QString Folder(int device) const
    {
        return g_appDataDir + "/firmwareupgrade/" + DeviceMgr::Instance()->GetDeviceId(device);
    }

    // Puts a package and the check answer for it on the server; returns the package bytes.
    QByteArray Publish(int device, const QList<ziptest::Entry>& files, QJsonObject entry, bool upperMd5 = false)
    {
        const QString id = DeviceMgr::Instance()->GetDeviceId(device);
        const QByteArray zip = ziptest::Zip(files);
        WriteFile(m_root + "/files/" + id + ".zip", zip);
        entry.insert("md5", upperMd5 ? Md5(zip).toUpper() : Md5(zip));
        entry.insert("url", "${BASE}files/" + id + ".zip");
        WriteFile(m_root + "/device_firmware/" + id + ".json", QJsonDocument(QJsonObject{{id, entry}}).toJson());
        return zip;
    }
    void PublishAnswer(int device, const QByteArray& answer)
    {
        WriteFile(m_root + "/device_firmware/" + DeviceMgr::Instance()->GetDeviceId(device) + ".json", answer);
    }

    // Runs a check to its box and answers it.
    void Check(UpgradeCenter& centre, int device, ScriptedModalAnswers& answers, int boxes)
    {
        centre.CheckNewFirmwares(device);
        QCOMPARE(centre.CheckBusy(false), 2);
        QCOMPARE(centre.GetFirmwareInfo(device)->GetDownloadState(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(answers.Asked().size() >= boxes, 20000);
    }

private slots:
    void initTestCase()
    {
        m_root = testenv::SandboxDir() + "/server";
        QVERIFY(QDir().mkpath(m_root));
        MakerServer::TrustTestCertificate();
        m_server = std::make_unique<MakerServer>(m_root);
        QVERIFY(m_server->Listen(true));
        QVERIFY(m_registry.Init(m_server->BaseUrl()));
        LogCapture::Install();
        m_unexpectedBoxes = std::make_unique<ScriptedModalAnswers>();
    }
    void init()
    {
        Registry::ResetAll();
        m_server->ClearBehaviours();
        m_server->ClearRecords();
        QDir(m_root).removeRecursively();
        QDir(g_appDataDir + "/firmwareupgrade").removeRecursively();
        LogCapture::Clear();
    }
    void cleanupTestCase()
    {
        QCOMPARE(m_unexpectedBoxes->Unexpected(), 0);
        m_unexpectedBoxes.reset();
        m_server.reset();
        Updater::Release();
        // The updater's manager spoke TLS: its thread ends before the process does.
        QVERIFY(testenv::WaitForNetworkThreadsToEnd());
    }

    void replyValidation_data()
    {
        QTest::addColumn<QByteArray>("entry"); // the device's entry besides "md5" and "url"
        QTest::addColumn<bool>("accepted");
        const QByteArray file = R"({"version":"1.0.0","md5":"0123456789abcdef0123456789abcdef","filename":"a.bin"})";
        QTest::newRow("only device_delta") << QByteArray("\"device_delta\":" + file) << false;
        QTest::newRow("only device_db") << QByteArray("\"device_db\":" + file) << true;
        QTest::newRow("upper-case file md5")
            << QByteArray(R"("dongle":{"version":"1.0.0","md5":"0123456789ABCDEF0123456789ABCDEF","filename":"a.bin"})")
            << true;
        QTest::newRow("two-part version")
            << QByteArray(R"("dongle":{"version":"1.0","md5":"0123456789abcdef0123456789abcdef","filename":"a.bin"})")
            << false;
        QTest::newRow("short md5") << QByteArray(
            R"("device":{"version":"1.0.0","md5":"0123456789abcdef0123456789abcde","filename":"a.bin"})")
                                   << false;
        QTest::newRow("parent path") << QByteArray(
            R"("dongle":{"version":"1.0.0","md5":"0123456789abcdef0123456789abcdef","filename":"../a.bin"})")
                                     << false;
        QTest::newRow("sub folder") << QByteArray(
            R"("dongle":{"version":"1.0.0","md5":"0123456789abcdef0123456789abcdef","filename":"x/a.bin"})")
                                    << false;
        QTest::newRow("absolute path") << QByteArray(
            R"("dongle":{"version":"1.0.0","md5":"0123456789abcdef0123456789abcdef","filename":"/etc/a"})")
                                       << false;
        QTest::newRow("empty name") << QByteArray(
            R"("dongle":{"version":"1.0.0","md5":"0123456789abcdef0123456789abcdef","filename":""})")
                                    << false;
    }
    void replyValidation()
    {
        QFETCH(QByteArray, entry);
        QFETCH(bool, accepted);
        QVERIFY(WriteFile(Folder(kBackupOnly) + "/files.json", "old"));
        PublishAnswer(kBackupOnly, "{\"backuponly\":{\"md5\":\"" + Md5("x").toUpper().toLatin1()
                                       + "\",\"url\":\"${BASE}files/backuponly.zip\"," + entry + "}}");
        UpgradeCenter centre(nullptr);
        ScriptedModalAnswers answers;
        answers.Answer(2);
        Check(centre, kBackupOnly, answers, 1);
        QCOMPARE(centre.CheckBusy(false), 0);
        QCOMPARE(centre.GetFirmwareInfo(kBackupOnly)->GetDownloadState(), 0);
        QCOMPARE(answers.Asked()[0].title, QString("Upgrade"));
        const makerserver::Request query = m_server->Requests().first();
        QCOMPARE(query.path, QString("device_firmware"));
        QCOMPARE(query.query.queryItemValue("device_id"), QString("backuponly"));
        if (accepted) {
            QCOMPARE(answers.Asked()[0].text, QString("Check finished"));
            QVERIFY(ReadFile(Folder(kBackupOnly) + "/files.json").contains("backuponly"));
        } else {
            QCOMPARE(answers.Asked()[0].text, QString("Failed to parse firmware information: backuponly"));
            QCOMPARE(ReadFile(Folder(kBackupOnly) + "/files.json"), QByteArray("old"));
        }
    }

    void unusableAnswers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("not json") << QByteArray("<html>busy</html>");
        QTest::newRow("no entry") << QByteArray(R"({"other":{}})");
        QTest::newRow("empty entry") << QByteArray(R"({"backuponly":{}})");
        QTest::newRow("file url") << QByteArray(
            R"({"backuponly":{"md5":"0123456789abcdef0123456789abcdef","url":"file:///etc/passwd",)"
            R"("device_db":{"version":"1.0.0","md5":"0123456789abcdef0123456789abcdef","filename":"a"}}})");
    }
    void unusableAnswers()
    {
        QFETCH(QByteArray, answer);
        PublishAnswer(kBackupOnly, answer);
        UpgradeCenter centre(nullptr);
        ScriptedModalAnswers answers;
        answers.Answer(2);
        Check(centre, kBackupOnly, answers, 1);
        QCOMPARE(answers.Asked()[0].text, QString("Failed to parse firmware information: backuponly"));
        QVERIFY(!QFile::exists(Folder(kBackupOnly) + "/files.json"));
    }

    // With only "device_db" the package is complete at once where no file is needed.
    void packageStatePerFlags_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("packageState");
        QTest::newRow("needs no file") << int(kBackupOnly) << 2;
        QTest::newRow("needs the receiver file") << int(kDongleDisk) << 1;
        QTest::newRow("needs the delta file") << int(kDouble) << 1;
        QTest::newRow("needs all") << int(kCombo) << 1;
    }
    void packageStatePerFlags()
    {
        QFETCH(int, device);
        QFETCH(int, packageState);
        Publish(device, {{"db.bin", "db"}}, {{"device_db", FileEntry("1.0.0", "db", "db.bin")}});
        UpgradeCenter centre(nullptr);
        ScriptedModalAnswers answers;
        answers.Answer(1); // "Later" when offered
        Check(centre, device, answers, 1);
        QCOMPARE(centre.GetFirmwareInfo(device)->GetPackageState(), packageState);
        QCOMPARE(answers.Asked()[0].text, QString("Check finished"));
        QCOMPARE(answers.Asked()[0].okText, packageState == 1 ? QString("Download now") : QString("OK"));
        QCOMPARE(answers.Asked()[0].cancelText, packageState == 1 ? QString("Later") : QString());
        QCoreApplication::processEvents();
        QCOMPARE(m_server->Requests().size(), 1); // nothing downloaded
    }

    // The package's MD5 in upper case still matches the downloaded file.
    void downloadAndUnpack_data()
    {
        QTest::addColumn<bool>("upperMd5");
        QTest::newRow("lower-case md5") << false;
        QTest::newRow("upper-case md5") << true;
    }
    void downloadAndUnpack()
    {
        QFETCH(bool, upperMd5);
        const QByteArray zip = Publish(kDouble, {{"delta.bin", kDeltaImage}},
                                       {{"device_delta", FileEntry("2.1.0", kDeltaImage, "delta.bin")},
                                        {"device_db", FileEntry("2.1.0", "db", "db.bin")}},
                                       upperMd5);
        UpgradeCenter centre(nullptr);
        auto info = centre.GetFirmwareInfo(kDouble);
        QList<int> downloadStates;
        connect(info.get(), &DeviceFirmwareInfo::dataChanged, this, [&] {
            if (downloadStates.isEmpty() || downloadStates.last() != info->GetDownloadState())
                downloadStates << info->GetDownloadState();
        });
        ScriptedModalAnswers answers;
        answers.Answer(2); // "Download now"
        Check(centre, kDouble, answers, 1);
        QTRY_COMPARE_WITH_TIMEOUT(info->GetPackageState(), 2, 30000);
        QCOMPARE(info->GetDownloadState(), 0);
        QCOMPARE(downloadStates, (QList<int>{1, 0, 2, 0}));
        QCOMPARE(info->device_delta.GetState(), 2);
        QCOMPARE(info->GetProgress(), 100);
        QCOMPARE(centre.CheckBusy(false), 0);
        QCOMPARE(answers.Asked().size(), 1);
        QCOMPARE(ReadFile(Folder(kDouble) + "/delta.bin"), kDeltaImage);
        QCOMPARE(ReadFile(Folder(kDouble) + "/double.zip"), zip);
        QCOMPARE(m_server->RequestCount("files/double.zip"), 1);
        // Complete: asking again downloads nothing, even while the page is busy.
        QVERIFY(centre.SetBusyState(2));
        QVERIFY(centre.DownLoadFirmware(kDouble));
        QCOMPARE(answers.Asked().size(), 1);
        QCOMPARE(m_server->RequestCount("files/double.zip"), 1);
    }

    // A description the disk does not take leaves the old one as it was; the reason is logged.
    void unstoredDescriptionKeepsTheOldOne()
    {
        Publish(kDouble, {{"delta.bin", kDeltaImage}},
                {{"device_delta", FileEntry("2.1.0", kDeltaImage, "delta.bin")},
                 {"device_db", FileEntry("2.1.0", "db", "db.bin")}});
        const QString path = Folder(kDouble) + "/files.json";
        const QByteArray old = "{\"double\": {}}";
        QVERIFY(QDir().mkpath(Folder(kDouble)));
        QVERIFY(WriteFile(path, old));
        UpgradeCenter centre(nullptr);
        ScriptedModalAnswers answers;
        fulldisk::FailWritesOf("files.json");
        auto stop = qScopeGuard([] { fulldisk::FailWritesOf(QString()); });
        centre.CheckNewFirmwares(kDouble);
        QTRY_COMPARE_WITH_TIMEOUT(centre.CheckBusy(false), 0, 20000);
        QCOMPARE(ReadFile(path), old);
        QCOMPARE(QDir(Folder(kDouble)).entryList(QDir::Files | QDir::Hidden), QStringList{"files.json"});
        QVERIFY(LogCapture::Contains("Failed to write firmware description file: Cannot write " + path
                                     + ": No space left on device"));
        QCOMPARE(answers.Asked().size(), 0);
    }

    void checkFails()
    {
        Behaviour b;
        b.status = 500;
        m_server->SetBehaviour("device_firmware", b);
        UpgradeCenter centre(nullptr);
        ScriptedModalAnswers answers;
        answers.Answer(2);
        Check(centre, kDongleDisk, answers, 1);
        QVERIFY2(answers.Asked()[0].text.startsWith("Failed to check for firmware updates: "),
                 qPrintable(answers.Asked()[0].text));
        QVERIFY(answers.Asked()[0].text.size() > QString("Failed to check for firmware updates: ").size());
        QCOMPARE(centre.CheckBusy(false), 0);
        QCOMPARE(centre.GetFirmwareInfo(kDongleDisk)->GetDownloadState(), 0);
    }

    // A failed check tells why in a few words; the network layer's text stays in the log.
    void checkFailureSaysWhy_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reason");
        QTest::newRow("server error") << 500
                                      << "The update server cannot answer at the moment. Please try again later.";
        QTest::newRow("unavailable") << 503 << "The update server cannot answer at the moment. Please try again later.";
        QTest::newRow("nothing for the device") << 404 << "No firmware information is available for this device.";
        QTest::newRow("refused") << 403 << "The update server refused the request.";
    }
    void checkFailureSaysWhy()
    {
        QFETCH(int, status);
        QFETCH(QString, reason);
        Behaviour b;
        b.status = status;
        m_server->SetBehaviour("device_firmware", b);
        UpgradeCenter centre(nullptr);
        ScriptedModalAnswers answers;
        answers.Answer(2);
        Check(centre, kDongleDisk, answers, 1);
        QCOMPARE(answers.Asked()[0].text, "Failed to check for firmware updates: " + reason);
        QVERIFY(LogCapture::Contains("Firmware check for dongledisk failed: "));
    }

    void checkFailureReasonOfNetworkErrors_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("reason");
        const QString unreachable = "The update server cannot be reached. Please check the network connection.";
        QTest::newRow("refused connection") << int(QNetworkReply::ConnectionRefusedError) << unreachable;
        QTest::newRow("unknown host") << int(QNetworkReply::HostNotFoundError) << unreachable;
        QTest::newRow("time-out") << int(QNetworkReply::TimeoutError) << unreachable;
        QTest::newRow("closed") << int(QNetworkReply::RemoteHostClosedError) << unreachable;
        QTest::newRow("proxy") << int(QNetworkReply::ProxyConnectionRefusedError) << unreachable;
        QTest::newRow("tls") << int(QNetworkReply::SslHandshakeFailedError)
                             << "The identity of the update server could not be verified.";
        QTest::newRow("cancelled") << int(QNetworkReply::OperationCanceledError) << "The check was interrupted.";
        QTest::newRow("gone") << int(QNetworkReply::ContentGoneError)
                              << "No firmware information is available for this device.";
        QTest::newRow("protocol") << int(QNetworkReply::ProtocolFailure) << "The update server refused the request.";
    }
    void checkFailureReasonOfNetworkErrors()
    {
        QFETCH(int, error);
        QTEST(UpgradeCenter::CheckFailureReason(error), "reason");
    }

    void downloadFails_data()
    {
        QTest::addColumn<bool>("serverError");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("server error")
            << true
            << QStringList{"An error occurred while downloading firmware for device Dongle Headset: "
                           "Network Error: ",
                           "Firmware file broken for device Dongle Headset"};
        QTest::newRow("md5 differs") << false << QStringList{"Firmware file broken for device Dongle Headset"};
    }
    void downloadFails()
    {
        QFETCH(bool, serverError);
        QFETCH(QStringList, boxes);
        Publish(kDongleDisk, {{"dongle.bin", kDongleImage}},
                {{"dongle", FileEntry("2.0.0", kDongleImage, "dongle.bin")}});
        if (serverError) {
            Behaviour b;
            b.status = 500;
            m_server->SetBehaviour("files/dongledisk.zip", b);
        } else {
            WriteFile(m_root + "/files/dongledisk.zip", "not the package");
        }
        UpgradeCenter centre(nullptr);
        ScriptedModalAnswers answers;
        answers.Answer(2).Answer(2).Answer(2);
        Check(centre, kDongleDisk, answers, 1);
        QTRY_COMPARE_WITH_TIMEOUT(answers.Asked().size(), 1 + boxes.size(), 20000);
        for (int i = 0; i < boxes.size(); ++i) {
            const ModalQuestion& box = answers.Asked()[1 + i];
            QVERIFY2(box.text.startsWith(boxes[i]), qPrintable(box.text));
            QCOMPARE(box.title, QString("Download Error"));
            QCOMPARE(box.type, 1);
        }
        auto info = centre.GetFirmwareInfo(kDongleDisk);
        QCOMPARE(info->GetDownloadState(), 3);
        QCOMPARE(info->GetPackageState(), 1);
        QCOMPARE(centre.CheckBusy(false), 0);
    }

    // A dropped download is told by its network reason first, and only then as a broken package:
    // one box at a time, the next opened once the one before is answered.
    void droppedDownloadTellsTheNetworkReasonFirst()
    {
        Publish(kDongleDisk, {{"dongle.bin", kDongleImage}},
                {{"dongle", FileEntry("2.0.0", kDongleImage, "dongle.bin")}});
        Behaviour cut;
        cut.dropAfterBytes = 100;
        m_server->SetBehaviour("files/dongledisk.zip", cut);
        UpgradeCenter centre(nullptr);
        auto info = centre.GetFirmwareInfo(kDongleDisk);
        WaitingBoxes boxes;
        centre.CheckNewFirmwares(kDongleDisk); // "Check finished": "Download now"
        QTRY_COMPARE_WITH_TIMEOUT(boxes.read.size(), 3, 30000);
        QCOMPARE(boxes.deepest, 1);
        QCOMPARE(boxes.read[0], QString("Check finished"));
        QVERIFY2(boxes.read[1].startsWith("An error occurred while downloading firmware for device Dongle Headset: "
                                          "Network Error: "),
                 qPrintable(boxes.read[1]));
        QCOMPARE(boxes.read[2], QString("Firmware file broken for device Dongle Headset"));
        QCOMPARE(info->GetDownloadState(), 3);
        QCOMPARE(centre.CheckBusy(false), 0);
    }

    // A package server that stops answering ends the download within the bound, with the network
    // reason; the download can then be started again.
    void stalledDownloadEndsAndCanBeRetried()
    {
        // Long enough for a TLS handshake on a loaded machine: nothing stirs the watch during it.
        const int shipped = DownloadHelper::StallTimeoutMs();
        DownloadHelper::SetStallTimeoutMs(2000);
        const auto restore = qScopeGuard([shipped] { DownloadHelper::SetStallTimeoutMs(shipped); });
        const QByteArray zip = Publish(kDongleDisk, {{"dongle.bin", kDongleImage}},
                                       {{"dongle", FileEntry("2.0.0", kDongleImage, "dongle.bin")}});
        Behaviour hold;
        hold.pauseAfterBytes = 100;
        m_server->SetBehaviour("files/dongledisk.zip", hold);
        UpgradeCenter centre(nullptr);
        auto info = centre.GetFirmwareInfo(kDongleDisk);
        ScriptedModalAnswers answers;
        answers.Answer(2).Answer(2).Answer(2);
        Check(centre, kDongleDisk, answers, 1);
        QTRY_COMPARE_WITH_TIMEOUT(answers.Asked().size(), 3, 20000);
        QCOMPARE(answers.Asked()[1].text, QString("An error occurred while downloading firmware for device Dongle "
                                                  "Headset: Network Error: The server sent nothing for 2 s"));
        QCOMPARE(info->GetDownloadState(), 3);
        QCOMPARE(centre.CheckBusy(false), 0);

        DownloadHelper::SetStallTimeoutMs(shipped);
        m_server->ClearBehaviours();
        m_server->Resume();
        QVERIFY(centre.DownLoadFirmware(kDongleDisk));
        QTRY_COMPARE_WITH_TIMEOUT(info->GetPackageState(), 2, 30000);
        QCOMPARE(info->GetDownloadState(), 0);
        QCOMPARE(ReadFile(Folder(kDongleDisk) + "/dongledisk.zip"), zip);
        QCOMPARE(answers.Asked().size(), 3);
    }

    // A firmware check against a server that holds the connection: the row says it waits, then
    // the box says the server cannot be reached, within the bound.
    void stalledCheckSaysItWaitsThenFails()
    {
        const int shipped = DownloadHelper::StallTimeoutMs();
        DownloadHelper::SetStallTimeoutMs(2000);
        const auto restore = qScopeGuard([shipped] { DownloadHelper::SetStallTimeoutMs(shipped); });
        Behaviour hold;
        hold.delayMs = 60000;
        m_server->SetBehaviour("device_firmware", hold);
        UpgradeCenter centre(nullptr);
        int rowIndex = -1;
        const auto& items = centre.UpgradeModel()->Items();
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i]->GetDeviceIndex() == kDongleDisk)
                rowIndex = static_cast<int>(i);
        }
        QWidget* cell = centre.UpgradeTable()->indexWidget(centre.UpgradeModel()->index(rowIndex, 4));
        QVERIFY(cell);
        auto* status = cell->findChild<QLabel*>("statusLabel");
        QVERIFY(status);
        ScriptedModalAnswers answers;
        answers.Answer(2);
        QElapsedTimer clock;
        clock.start();
        centre.CheckNewFirmwares(kDongleDisk);
        QCOMPARE(status->text(), QString("Checking…"));
        QTRY_COMPARE_WITH_TIMEOUT(answers.Asked().size(), 1, 20000);
        QVERIFY(clock.elapsed() < 20000);
        QCOMPARE(answers.Asked()[0].text,
                 QString("Failed to check for firmware updates: The update server cannot be reached. Please check the "
                         "network connection."));
        QCOMPARE(status->text(), QString());
        QCOMPARE(centre.CheckBusy(false), 0);
    }

    // Only a device being written holds the program's end back. A download is asked about, and
    // stopped cleanly when the user chooses to exit: no box, nothing left behind.
    void exitDuringDownload_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("mayQuit");
        QTest::newRow("stop and exit") << 2 << true;
        QTest::newRow("keep downloading") << 1 << false;
        QTest::newRow("box closed") << 0 << false;
    }
    void exitDuringDownload()
    {
        QFETCH(int, answer);
        QFETCH(bool, mayQuit);
        const QByteArray zip = Publish(kDongleDisk, {{"dongle.bin", kDongleImage}},
                                       {{"dongle", FileEntry("2.0.0", kDongleImage, "dongle.bin")}});
        Behaviour hold;
        hold.pauseAfterBytes = 100;
        m_server->SetBehaviour("files/dongledisk.zip", hold);
        QSignalSpy paused(m_server.get(), &MakerServer::answerPaused);
        UpgradeCenter centre(nullptr);
        auto info = centre.GetFirmwareInfo(kDongleDisk);
        QVERIFY(centre.MayQuitDuringDownload()); // nothing runs: nothing asked
        ScriptedModalAnswers answers;
        answers.Answer(2);
        Check(centre, kDongleDisk, answers, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!paused.isEmpty(), 20000);
        QCOMPARE(centre.CheckBusy(false), 3);
        QVERIFY(!centre.IsWritingDevice());

        answers.Answer(answer);
        QCOMPARE(centre.MayQuitDuringDownload(), mayQuit);
        QCOMPARE(answers.Asked().size(), 2);
        QCOMPARE(answers.Asked()[1].text, QString("The firmware for Dongle Headset is still being downloaded. Stop "
                                                  "the download and exit ARVELO?"));
        QCOMPARE(answers.Asked()[1].okText, QString("Exit"));
        QCOMPARE(answers.Asked()[1].cancelText, QString("Cancel"));
        if (mayQuit) {
            QVERIFY(!centre.Downloader()->IsDownloading());
            QCOMPARE(info->GetDownloadState(), 0);
            QCOMPARE(centre.CheckBusy(false), 0);
            QCOMPARE(QDir(Folder(kDongleDisk)).entryList(QDir::Files | QDir::Hidden), QStringList{"files.json"});
            QTest::qWait(100);
            QCOMPARE(answers.Asked().size(), 2); // no error or broken-package box follows
            return;
        }
        QVERIFY(centre.Downloader()->IsDownloading());
        m_server->Resume();
        QTRY_COMPARE_WITH_TIMEOUT(info->GetPackageState(), 2, 30000);
        QCOMPARE(ReadFile(Folder(kDongleDisk) + "/dongledisk.zip"), zip);
        QCOMPARE(answers.Asked().size(), 2);
    }

    // Boxes that come while the exit question is open wait until it is answered, then come one by
    // one; the answer is taken as given. A download that ends while the question is open leaves
    // nothing to stop: the question is withdrawn and the exit goes on.
    void boxesDuringTheExitQuestion_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("mayQuit");
        QTest::addColumn<int>("queued");
        QTest::newRow("keep downloading") << "cancelButton" << false << 2;
        QTest::newRow("stop and exit") << "okButton" << true << 2;
        QTest::newRow("the download stalls meanwhile") << "" << true << 4;
    }
    void boxesDuringTheExitQuestion()
    {
        QFETCH(QString, action);
        QFETCH(bool, mayQuit);
        QFETCH(int, queued);
        const int shipped = DownloadHelper::StallTimeoutMs();
        DownloadHelper::SetStallTimeoutMs(action.isEmpty() ? 2000 : 60000);
        const auto restore = qScopeGuard([shipped] { DownloadHelper::SetStallTimeoutMs(shipped); });
        Publish(kDongleDisk, {{"dongle.bin", kDongleImage}},
                {{"dongle", FileEntry("2.0.0", kDongleImage, "dongle.bin")}});
        Behaviour hold;
        hold.pauseAfterBytes = 100;
        m_server->SetBehaviour("files/dongledisk.zip", hold);
        QSignalSpy paused(m_server.get(), &MakerServer::answerPaused);
        UpgradeCenter centre(nullptr);
        ScriptedModalAnswers answers;
        answers.Answer(2);
        Check(centre, kDongleDisk, answers, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!paused.isEmpty(), 20000);
        answers.PassThrough();
        for (int i = 0; i < queued; ++i)
            answers.Answer(2);

        int askedWhileOpen = -1;
        int waitingWhileOpen = -1;
        QSize sizeUp, sizeAfter;
        const auto act = [&](QWidget* box) {
            sizeUp = box->size();
            // Two upgrade boxes asked for while the question is open: the page is busy downloading.
            centre.CheckNewFirmwares(kDouble);
            centre.CheckNewFirmwares(kCombo);
            if (action.isEmpty()) {
                // The stalled download ends with its own two boxes and withdraws the question.
                QPointer<QWidget> question(box);
                QTRY_VERIFY_WITH_TIMEOUT(!centre.Downloader()->IsDownloading(), 20000);
                QTRY_VERIFY(!question || !question->isVisible());
                waitingWhileOpen = boxqueue::Waiting();
                askedWhileOpen = static_cast<int>(answers.Asked().size());
                return;
            }
            QTest::qWait(100);
            waitingWhileOpen = boxqueue::Waiting();
            askedWhileOpen = static_cast<int>(answers.Asked().size());
            sizeAfter = box->size();
            QTest::mouseClick(box->findChild<QPushButton*>(action), Qt::LeftButton);
        };
        OnOpenBox driver(act);
        QCOMPARE(centre.MayQuitDuringDownload(), mayQuit);
        QVERIFY(driver.Acted());
        QCOMPARE(askedWhileOpen, 2); // the check's box and the question only
        QCOMPARE(waitingWhileOpen, queued);
        if (!action.isEmpty())
            QCOMPARE(sizeAfter, sizeUp);
        QTRY_COMPARE_WITH_TIMEOUT(answers.Asked().size(), 2 + queued, 10000);
        QCOMPARE(answers.Pending(), 0);
        QCOMPARE(answers.Asked()[1].okText, QString("Exit"));
        for (int i = 2; i < 2 + queued; ++i)
            QCOMPARE(answers.Asked()[i].cancelText, QString()); // notices, each in its turn
        QCOMPARE(answers.Asked()[2].text, QString("Please wait for the firmware download to finish"));
        if (action.isEmpty())
            QVERIFY2(answers.Asked()[4].text.contains("The server sent nothing for 2 s"),
                     qPrintable(answers.Asked()[4].text));
        QCOMPARE(centre.Downloader()->IsDownloading(), action == "cancelButton");
        if (centre.Downloader()->IsDownloading())
            centre.CancelDownload();
        m_server->Resume();
        QCOMPARE(boxqueue::Waiting(), 0);
    }

    // An archive that would write outside the device's folder is refused whole.
    void hostileArchive_data()
    {
        QTest::addColumn<ziptest::Entry>("evil");
        QTest::newRow("parent path") << ziptest::Entry{"../escaped.bin", "x"};
        QTest::newRow("absolute path") << ziptest::Entry{"/tmp/escaped.bin", "x"};
        QTest::newRow("symbolic link") << ziptest::Entry{"link", "/etc", 0120777};
    }
    void hostileArchive()
    {
        QFETCH(ziptest::Entry, evil);
        Publish(kDongleDisk, {{"dongle.bin", kDongleImage}, evil},
                {{"dongle", FileEntry("2.0.0", kDongleImage, "dongle.bin")}});
        QVERIFY(WriteFile(Folder(kDongleDisk) + "/dongle.bin", "old image"));
        UpgradeCenter centre(nullptr);
        auto info = centre.GetFirmwareInfo(kDongleDisk);
        ScriptedModalAnswers answers;
        answers.Answer(2);
        Check(centre, kDongleDisk, answers, 1);
        QTRY_COMPARE_WITH_TIMEOUT(info->GetDownloadState(), 3, 30000);
        QVERIFY(LogCapture::Contains("refused, entries outside the device folder"));
        QCOMPARE(ReadFile(Folder(kDongleDisk) + "/dongle.bin"), QByteArray("old image"));
        QVERIFY(!QFileInfo::exists(Folder(kDongleDisk) + "/../escaped.bin"));
        QVERIFY(!QFileInfo::exists(Folder(kDongleDisk) + "/link"));
        QCOMPARE(info->GetPackageState(), 1);
        QCOMPARE(answers.Asked().size(), 1);
    }

    // An answer larger than the limit for server answers is cut off and refused, files.json kept.
    void oversizedCheckAnswerRefused()
    {
        const QByteArray stored = "{\"kept\":1}";
        QVERIFY(WriteFile(Folder(kDongleDisk) + "/files.json", stored));
        PublishAnswer(kDongleDisk, "{\"dongledisk\":{\"pad\":\"" + QByteArray(64 * 1024, 'x') + "\"}}");
        const qint64 limit = DownloadHelper::MemoryLimitBytes();
        DownloadHelper::SetMemoryLimitBytes(16 * 1024);
        UpgradeCenter centre(nullptr);
        ScriptedModalAnswers answers;
        answers.Answer(2);
        centre.CheckNewFirmwares(kDongleDisk);
        QTRY_VERIFY_WITH_TIMEOUT(answers.Asked().size() >= 1, 20000);
        DownloadHelper::SetMemoryLimitBytes(limit);
        QCOMPARE(answers.Asked()[0].text, QString("Failed to check for firmware updates: The check was interrupted."));
        QVERIFY(LogCapture::Contains("Firmware check for dongledisk refused: answer announces 65"));
        QCOMPARE(ReadFile(Folder(kDongleDisk) + "/files.json"), stored);
        QCOMPARE(centre.CheckBusy(false), 0);
    }

    // Images and the digests they are checked with live in the user's own folder: what another
    // user left in the shared data root is never read.
    void firmwareKeptInTheUsersOwnFolder()
    {
        const QString shared = g_dataRootDir + "/firmwareupgrade/combo";
        QVERIFY(WriteFile(shared + "/dongle.bin", kDongleImage));
        const QJsonObject entry{{"md5", Md5("zip")},
                                {"url", "https://localhost/p.zip"},
                                {"dongle", FileEntry("2.0.0", kDongleImage, "dongle.bin")}};
        QVERIFY(WriteFile(shared + "/files.json", QJsonDocument(QJsonObject{{"combo", entry}}).toJson()));
        UpgradeCenter centre(nullptr);
        QCOMPARE(centre.GetFirmwareFolder(), g_appDataDir + "/firmwareupgrade");
        QCOMPARE(QFile::permissions(centre.GetFirmwareFolder()), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                     | QFileDevice::ExeOwner | QFileDevice::ReadUser
                                                                     | QFileDevice::WriteUser | QFileDevice::ExeUser);
        QCOMPARE(centre.GetFirmwareInfo(kCombo)->GetPackageState(), 0);
        QDir(g_dataRootDir + "/firmwareupgrade").removeRecursively();
    }

    void progressWithoutTotalIgnored()
    {
        UpgradeCenter centre(nullptr);
        auto info = centre.GetFirmwareInfo(kCombo);
        centre.Downloader()->setProperty("device_index", int(kCombo));
        emit centre.Downloader()->downloadProgress(30, 60);
        QCOMPARE(info->GetProgress(), 50);
        emit centre.Downloader()->downloadProgress(59, 0);
        emit centre.Downloader()->downloadProgress(59, -1);
        QCOMPARE(info->GetProgress(), 50);
        emit centre.Downloader()->downloadProgress(3000000000LL, 6000000000LL);
        QCOMPARE(info->GetProgress(), 50);
    }

    // files.json read back at the next start: a dropped receiver entry resets its state only.
    void descriptionReadAtStart()
    {
        const QString folder = Folder(kCombo);
        QVERIFY(WriteFile(folder + "/dongle.bin", kDongleImage));
        const QJsonObject entry{{"md5", Md5("zip")},
                                {"url", "https://localhost/p.zip"},
                                {"dongle", FileEntry("2.0.0", kDongleImage, "dongle.bin")}};
        QVERIFY(WriteFile(folder + "/files.json", QJsonDocument(QJsonObject{{"combo", entry}}).toJson()));
        UpgradeCenter centre(nullptr);
        auto info = centre.GetFirmwareInfo(kCombo);
        QCOMPARE(info->dongle.GetState(), 2);
        QCOMPARE(info->GetPackageState(), 1); // device and delta files missing
        QJsonObject dropped = entry;
        dropped.remove("dongle");
        QVERIFY(WriteFile(folder + "/files.json", QJsonDocument(QJsonObject{{"combo", dropped}}).toJson()));
        centre.ReloadFirmwareInfo(kCombo);
        QCOMPARE(info->dongle.GetState(), 0);
        QCOMPARE(info->dongle.version, QString("2.0.0"));
        // A tampered name never leaves the folder.
        QJsonObject tampered = entry;
        tampered.insert("dongle", FileEntry("2.0.0", kDongleImage, "../combo/dongle.bin"));
        QVERIFY(WriteFile(folder + "/files.json", QJsonDocument(QJsonObject{{"combo", tampered}}).toJson()));
        centre.ReloadFirmwareInfo(kCombo);
        QCOMPARE(info->dongle.filename, QString("dongle.bin"));
        QCOMPARE(info->dongle.GetState(), 0);
    }

    // Firmware comes over https; plain http only from a development server on this machine.
    void packageAddress_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("package");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("https") << "https://server.example/"
                               << "https://cdn.example/p.zip" << true;
        QTest::newRow("plain http") << "https://server.example/"
                                    << "http://cdn.example/p.zip" << false;
        QTest::newRow("ftp") << "https://server.example/"
                             << "ftp://cdn.example/p.zip" << false;
        QTest::newRow("local development server") << "http://127.0.0.1:8000/"
                                                  << "http://127.0.0.1:8000/p.zip" << true;
        QTest::newRow("relative") << "https://server.example/"
                                  << "p.zip" << false;
        // An answer over plain http from elsewhere may have been changed on the way, digests included.
        QTest::newRow("https named by a plain-http LAN server") << "http://192.168.1.20/"
                                                                << "https://cdn.example/p.zip" << false;
        QTest::newRow("plain http on the LAN") << "http://192.168.1.20/"
                                               << "http://192.168.1.20/p.zip" << false;
        QTest::newRow("local server naming a LAN host") << "http://127.0.0.1:8000/"
                                                        << "http://192.168.1.20/p.zip" << false;
    }
    void packageAddress()
    {
        QFETCH(QString, server);
        QFETCH(QString, package);
        QFETCH(bool, accepted);
        const QJsonObject entry{{"md5", Md5("zip")},
                                {"url", package},
                                {"device_db", FileEntry("1.0.0", "db", "db.bin")}};
        const QByteArray body = QJsonDocument(QJsonObject{{"combo", entry}}).toJson();
        QCOMPARE(FirmwareReplyRejection(body, "combo", server).isEmpty(), accepted);
    }

    void md5Strings_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("valid");
        QTest::newRow("lower") << QJsonValue("0123456789abcdef0123456789abcdef") << true;
        QTest::newRow("upper") << QJsonValue("0123456789ABCDEF0123456789ABCDEF") << true;
        QTest::newRow("33 digits") << QJsonValue("0123456789abcdef0123456789abcdef0") << false;
        QTest::newRow("letter g") << QJsonValue("0123456789abcdef0123456789abcdeg") << false;
        QTest::newRow("a number") << QJsonValue(12345) << false;
    }
    void md5Strings()
    {
        QFETCH(QJsonValue, value);
        QFETCH(bool, valid);
        QCOMPARE(IsMd5String(value), valid);
    }
};

QTEST_MAIN(TestFirmwarePackages)
#include "tst_firmware_packages.moc"
