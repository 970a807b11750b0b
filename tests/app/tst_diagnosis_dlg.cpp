// The diagnostics dialog: its form by device and check state, validation, image slots, the
// collector run with its abandon rule, the state report, 7-Zip and the upload to the stand-in server.
#include "DiagnosticsFixture.h"

#include "app/DiagnosisDlg.h"
#include "common/DownloadHelper.h"
#include "common/ProcessPaths.h"
#include "platform/MachineId.h"
#include "platform/PrivateFolder.h"
#include "platform/ProcessRunner.h"
#include "shell/FeedbackForms.h"
#include "support/PickedFiles.h"
#include "widgets/ComboBoxWheelEventFilter.h"
#include "widgets/ModalAnswerHook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>

using namespace diagtest;
using feedbackforms::LastFormTip;

namespace {
enum { kThx, kCMedia, kOffline };

// A machine id as the system's file holds it, and what the uploads carry in its place.
constexpr const char* kFixtureMachineId = "0123456789abcdef0123456789abcdef";
constexpr const char* kFixtureSentId = "e251252261f64fe7a6ebd1394759d675";

struct Form {
    QPointer<DiagnosisDlg> dlg;
    QComboBox* device = nullptr;
    QComboBox* category = nullptr;
    QPlainTextEdit* description = nullptr;
    QLineEdit* contact = nullptr;
    QPushButton* screenshot = nullptr;
    QPushButton* action = nullptr;
    QPushButton* close = nullptr;
    QCheckBox* logs = nullptr;
    QCheckBox* diagnostic = nullptr;
    QLabel* status = nullptr;
    QLabel* note = nullptr;
    QLabel* message = nullptr;
    QProgressBar* progress = nullptr;

    explicit Form(DiagnosisDlg* d) : dlg(d)
    {
        const auto boxes = d->findChildren<QComboBox*>("cb_common");
        device = boxes.value(0);
        category = boxes.value(1);
        description = d->findChild<QPlainTextEdit*>("description");
        contact = d->findChild<QLineEdit*>("contact");
        screenshot = d->findChild<QPushButton*>("screenshotButton");
        action = d->findChild<QPushButton*>("actionButton");
        close = d->findChild<QPushButton*>("closeButton");
        logs = d->findChild<QCheckBox*>("logCheck");
        diagnostic = d->findChild<QCheckBox*>("diagnosticCheck");
        status = d->findChild<QLabel*>("statusLabel");
        note = d->findChild<QLabel*>("noteLabel");
        message = d->findChild<QLabel*>("messageLabel");
        progress = d->findChild<QProgressBar*>("progressBar");
    }
    ~Form() { delete dlg.data(); }

    void SelectDevice(int deviceIndex) { device->setCurrentIndex(device->findData(deviceIndex)); }
    void Fill(int deviceIndex, int categoryIndex)
    {
        SelectDevice(deviceIndex);
        category->setCurrentIndex(categoryIndex);
        description->setPlainText("Crackling on the left side");
        contact->setText("user@example.org");
    }
};

QStringList ArchiveListing(const QString& zip)
{
    QProcess p;
    p.start("7z", {"l", "-slt", zip});
    p.waitForFinished(20000);
    QStringList paths;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        if (line.startsWith("Path = ") && !line.endsWith(".zip"))
            paths << line.mid(7).trimmed();
    paths.sort();
    return paths;
}
} // namespace

class TestDiagnosisDlg : public QObject {
    Q_OBJECT

    Environment m_env;
    platform::RecordingProcessRunner m_runner;
    QString m_images;

    static void ClearFolder(const QString& folder)
    {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
    }

    // The collector run through the real stand-in, unelevated (the request still says elevated).
    void RunCollectorStandIn()
    {
        m_runner.SetResponder([](const platform::ProcessRequest& request) {
            platform::ProcessRequest plain = request;
            plain.elevated = false;
            return platform::SystemProcessRunner().Run(plain);
        });
    }

private slots:
    void initTestCase()
    {
        qputenv("TMPDIR", (testenv::SandboxDir() + "/tmp").toUtf8());
        QDir().mkpath(testenv::SandboxDir() + "/tmp");
        QVERIFY(m_env.Init({{"zentho_thx", "Zentho THX", "thx"},
                            {"ravosk_pro", "Ravosk Pro", "c_media"},
                            {"nebrill", "Nebrill", "c_media", false}}));
        platform::ProcessRunner::SetInstanceForTests(&m_runner);
        platform::SetMachineIdSourceForTests([](int, int& elapsed) {
            elapsed = 1;
            return QString(kFixtureMachineId);
        });
        m_images = testenv::SandboxDir() + "/images";
        g_logDir = g_appDataDir + "/log";
        QDir().mkpath(g_logDir);
        QVERIFY(WriteFile(g_logDir + "/log_20260101.log", "a log line\n"));
    }

    void init()
    {
        m_runner.Clear();
        m_runner.SetResponder({});
        m_env.Server().ClearRecords();
        m_env.Server().ClearBehaviours();
        feedbackforms::ClearLastFormTip();
    }

    void cleanupTestCase()
    {
        QTRY_COMPARE(DiagnosisDlg::CollectorRunsGoing(), 0);
        platform::ProcessRunner::SetInstanceForTests(nullptr);
        platform::SetMachineIdSourceForTests({});
        m_env.Shutdown();
    }

    void viewByDeviceAndCheckState_data()
    {
        QTest::addColumn<int>("device"); // -2: none selected
        QTest::addColumn<bool>("check");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("checkShown");
        QTest::addColumn<bool>("statusShown");
        QTest::newRow("nothing selected") << -2 << false << 520 << "Submit" << false << false;
        QTest::newRow("others") << -1 << true << 520 << "Submit" << false << false;
        QTest::newRow("c-media device, checked") << int(kCMedia) << true << 520 << "Submit" << false << false;
        QTest::newRow("thx device") << int(kThx) << false << 565 << "Submit" << true << false;
        QTest::newRow("thx device, checked") << int(kThx) << true << 675 << "Start" << true << true;
    }
    void viewByDeviceAndCheckState()
    {
        QFETCH(int, device);
        QFETCH(bool, check);
        Form f(new DiagnosisDlg(nullptr));
        // Two devices online: nothing preselected; the offline model is not offered.
        QCOMPARE(f.device->count(), 3);
        QCOMPARE(f.device->itemText(2), QString("Others"));
        QCOMPARE(f.device->itemData(2).toInt(), -1);
        QCOMPARE(f.device->findData(int(kOffline)), -1);
        QCOMPARE(f.device->currentIndex(), -1);
        if (device != -2)
            f.SelectDevice(device);
        f.diagnostic->setChecked(check);
        // The given height, or more where the type needs it: every row inside, none squeezed.
        QFETCH(int, height);
        QVERIFY2(f.dlg->height() >= height, QByteArray::number(f.dlg->height()));
        f.dlg->layout()->activate();
        QVERIFY(f.action->geometry().bottom() < f.dlg->height());
        QVERIFY(f.note->isHidden() || f.note->geometry().bottom() < f.dlg->height());
        QCOMPARE(f.action->height(), 40);
        QTEST(f.action->text(), "button");
        QTEST(!f.diagnostic->isHidden(), "checkShown");
        QTEST(!f.status->isHidden(), "statusShown");
        QTEST(!f.note->isHidden(), "statusShown");
        QVERIFY(!f.progress->isHidden());
        QCOMPARE(f.dlg->width(), 500);
    }

    void categoryChecksDiagnostics_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<bool>("checked");
        QTest::newRow("connection") << 0 << true;
        QTest::newRow("sound") << 1 << true;
        QTest::newRow("firmware") << 2 << false;
        QTest::newRow("others") << 5 << false;
    }
    void categoryChecksDiagnostics()
    {
        QFETCH(int, category);
        Form f(new DiagnosisDlg(nullptr));
        f.SelectDevice(kThx);
        f.diagnostic->setChecked(!QTest::currentDataTag());
        f.category->setCurrentIndex(category);
        QTEST(f.diagnostic->isChecked(), "checked");
        const int thxHeight = f.dlg->height();
        QVERIFY(thxHeight >= (f.diagnostic->isChecked() ? 675 : 565));
        // For a device without THX the check box stays hidden whatever the category.
        f.SelectDevice(kCMedia);
        QVERIFY(f.diagnostic->isHidden());
        QVERIFY(f.dlg->height() >= 520 && f.dlg->height() < thxHeight);
        QCOMPARE(f.action->text(), QString("Submit"));
    }

    void preselectionByOnlineDevices()
    {
        QVERIFY(m_env.SetPlugged(kCMedia, false));
        {
            Form f(new DiagnosisDlg(nullptr));
            QCOMPARE(f.device->count(), 2);
            QCOMPARE(f.device->currentIndex(), 0);
            QCOMPARE(f.device->currentData().toInt(), int(kThx));
            QCOMPARE(f.dlg->height(), 565);
        }
        QVERIFY(m_env.SetPlugged(kThx, false));
        {
            Form f(new DiagnosisDlg(nullptr));
            QCOMPARE(f.device->count(), 1);
            QCOMPARE(f.device->currentIndex(), -1);
        }
        QVERIFY(m_env.SetPlugged(kThx, true));
        QVERIFY(m_env.SetPlugged(kCMedia, true));
    }

    void wheelDoesNotChangeBoxes()
    {
        Form f(new DiagnosisDlg(nullptr));
        f.category->setCurrentIndex(2);
        QWheelEvent wheel(QPointF(10, 10), f.category->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(f.category, &wheel);
        QCOMPARE(f.category->currentIndex(), 2);
        ComboBoxWheelEventFilter filter(nullptr);
        QVERIFY(filter.eventFilter(f.category, &wheel));
        QEvent other(QEvent::MouseButtonPress);
        QVERIFY(!filter.eventFilter(f.category, &other));
    }

    void validationOrderAndTips_data()
    {
        QTest::addColumn<int>("filled"); // fields filled in form order
        QTest::addColumn<QString>("tip");
        QTest::addColumn<int>("anchor"); // 0 device, 1 category, 2 description, 3 contact
        QTest::newRow("nothing") << 0 << "Please select a device" << 0;
        QTest::newRow("device") << 1 << "Please select a question category" << 1;
        QTest::newRow("device, category") << 2 << "Please briefly describe the problem you encountered" << 2;
        QTest::newRow("no contact") << 3 << "Please provide your contact information" << 3;
    }
    void validationOrderAndTips()
    {
        QFETCH(int, filled);
        QFETCH(int, anchor);
        Form f(new DiagnosisDlg(nullptr));
        f.dlg->show();
        // Later fields filled too, so that only the order decides which tip comes.
        f.description->setPlainText(filled >= 3 ? "text" : "");
        f.contact->setText(filled == 0 ? "x" : "");
        if (filled >= 1)
            f.SelectDevice(kCMedia);
        if (filled >= 2)
            f.category->setCurrentIndex(2);
        if (filled < 2)
            f.description->setPlainText("text");
        QTest::mouseClick(f.action, Qt::LeftButton);
        QTEST(LastFormTip().text, "tip");
        QWidget* anchors[] = {f.device, f.category, f.description, f.contact};
        const QPoint local = anchor < 2 ? QPoint(5, anchors[anchor]->height()) : QPoint(5, 30);
        QCOMPARE(LastFormTip().globalPos, anchors[anchor]->mapToGlobal(local));
        QCOMPARE(LastFormTip().autoHideMs, 3000);
        QVERIFY(!LastFormTip().centerOnPos);
        // Nothing else changed: the form stays editable and nothing was packed.
        QVERIFY(f.action->isEnabled());
        QVERIFY(f.description->isEnabled());
        QVERIFY(f.dlg->findChild<QProcess*>() == nullptr);
    }

    void descriptionLimit()
    {
        Form f(new DiagnosisDlg(nullptr));
        f.dlg->show();
        f.description->setPlainText(QString(200, 'a'));
        QTextCursor c = f.description->textCursor();
        c.setPosition(50);
        f.description->setTextCursor(c);
        QTest::keyClick(f.description, Qt::Key_X);
        QCOMPARE(f.description->toPlainText(), QString(200, 'a'));
        QCOMPARE(f.description->textCursor().position(), 50);
        // A paste into a full text removes the pasted text.
        f.description->insertPlainText("pasted");
        QCOMPARE(f.description->toPlainText(), QString(200, 'a'));
        QCOMPARE(f.description->textCursor().position(), 50);
    }

    void imageSlots()
    {
        ScriptedModalAnswers answers;
        const QString atLimit = m_images + "/limit.png";
        const QString overLimit = m_images + "/over.png";
        QVERIFY(WriteFile(atLimit, PictureBytes(DiagnosisDlg::kMaxImageBytes)));
        QVERIFY(WriteFile(overLimit, PictureBytes(DiagnosisDlg::kMaxImageBytes + 1)));
        QVERIFY(WriteFile(m_images + "/b.png", PictureBytes(0, Qt::red)));
        QVERIFY(WriteFile(m_images + "/c.bmp", PictureBytes(0, Qt::blue)));
        Form f(new DiagnosisDlg(nullptr));
        f.dlg->show();
        QWidget* frames[3];
        for (int i = 0; i < 3; ++i)
            frames[i] = f.dlg->findChild<QWidget*>(QString("imageFrame%1").arg(i));

        // Said on the form's own line, which stays as the file dialog's closing activates the window.
        QVERIFY(f.message->isHidden());
        answers.AnswerText(overLimit);
        QTest::mouseClick(f.screenshot, Qt::LeftButton);
        QCOMPARE(f.message->text(), QString("Please select a file smaller than 3MB."));
        QVERIFY(f.message->isVisible());
        QVERIFY(f.dlg->height() >= f.message->geometry().bottom());
        f.dlg->activateWindow();
        QVERIFY(f.message->isVisible());
        QVERIFY(frames[0]->isHidden());

        answers.AnswerText(atLimit).AnswerText(atLimit).Answer(0).AnswerText(m_images + "/missing.png");
        for (int i = 0; i < 4; ++i)
            QTest::mouseClick(f.screenshot, Qt::LeftButton);
        QVERIFY(LastFormTip().text.isEmpty());
        QVERIFY(f.message->isHidden()); // a picture taken: nothing more to say
        QVERIFY(!frames[0]->isHidden());
        QVERIFY(frames[1]->isHidden()); // the same path is stored once
        QVERIFY(!f.screenshot->isHidden());

        answers.AnswerText(m_images + "/b.png").AnswerText(m_images + "/c.bmp");
        QTest::mouseClick(f.screenshot, Qt::LeftButton);
        QVERIFY(!f.screenshot->isHidden());
        QTest::mouseClick(f.screenshot, Qt::LeftButton);
        QVERIFY(!frames[2]->isHidden());
        QVERIFY(f.screenshot->isHidden()); // the third image takes the last slot
        QCOMPARE(answers.Pending(), 0);
        QCOMPARE(answers.Asked().first().box, ModalQuestion::Box::OpenFile);
        QCOMPARE(answers.Asked().first().title, QString("Select an image"));
        QCOMPARE(answers.Asked().first().text, QString("images(*.png *.jpg *.jpeg *bmp)"));
    }

    // A chosen image that is no regular file, or no picture, is refused at once and said so in a
    // box (one too large on the form's message line); no slot takes it.
    void refusedImage_data()
    {
        pickedfiles::AddRefusedRows(QString());
        pickedfiles::AddNoPictureRows();
    }
    void refusedImage()
    {
        QFETCH(int, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath("shot.png");
        QVERIFY(pickedfiles::Make(pickedfiles::Kind(kind), path, DiagnosisDlg::kMaxImageBytes));
        ScriptedModalAnswers answers;
        answers.AnswerText(path).Answer(2);
        Form f(new DiagnosisDlg(nullptr));
        f.dlg->show();
        feedbackforms::ClearLastFormTip();
        QTest::mouseClick(f.screenshot, Qt::LeftButton);
        QVERIFY(LastFormTip().text.isEmpty());
        if (pickedfiles::Kind(kind) == pickedfiles::Kind::Oversized) {
            QCOMPARE(f.message->text(), QString("Please select a file smaller than 3MB."));
            QVERIFY(f.message->isVisible());
            QCOMPARE(answers.Asked().size(), 1);
        } else {
            QVERIFY(f.message->isHidden());
            QCOMPARE(answers.Asked().size(), 2);
            QCOMPARE(answers.Asked()[1].title, QString("Select an image"));
            QCOMPARE(answers.Asked()[1].text, "Cannot open shot.png: " + reason);
        }
        QVERIFY(f.dlg->findChild<QWidget*>("imageFrame0")->isHidden());
        QVERIFY(!f.screenshot->isHidden());
    }

    // An image that became a FIFO after it was chosen does not hold up the package: the archiver
    // is given what was read, and that one is left out.
    void imageReplacedBeforePacking()
    {
        QTemporaryDir dir;
        const QString kept = dir.filePath("kept.png");
        const QString replaced = dir.filePath("replaced.png");
        QVERIFY(WriteFile(kept, PictureBytes()));
        QVERIFY(WriteFile(replaced, PictureBytes(0, Qt::red)));
        ScriptedModalAnswers answers;
        answers.AnswerText(kept).AnswerText(replaced).Answer(2);
        Form f(new DiagnosisDlg(nullptr));
        QSignalSpy uploads(&m_env.Server(), &makerserver::MakerServer::uploadReceived);
        f.dlg->show();
        f.Fill(kCMedia, 2);
        f.logs->setChecked(false);
        QTest::mouseClick(f.screenshot, Qt::LeftButton);
        QTest::mouseClick(f.screenshot, Qt::LeftButton);
        QVERIFY(QFile::remove(replaced));
        QVERIFY(pickedfiles::Make(pickedfiles::Kind::Fifo, replaced, 0));
        QTest::mouseClick(f.action, Qt::LeftButton);
        const QString pkg = f.dlg->PackageFolder();
        QProcess* archiver = f.dlg->findChild<QProcess*>();
        QVERIFY(archiver);
        QCOMPARE(archiver->arguments(), (QStringList{"a", pkg + "feedback.zip", pkg + "state_log.txt",
                                                     pkg + "image1/kept.png", "-ssw", "-y"}));
        QVERIFY(uploads.wait(30000));
        const QString zip = testenv::SandboxDir() + "/received.zip";
        QVERIFY(WriteFile(zip, m_env.Server().Uploads().value(0).Part("logs")->body));
        QCOMPARE(ArchiveListing(zip), (QStringList{"kept.png", "state_log.txt"}));
    }

    void collectorFileBoundaries_data()
    {
        QTest::addColumn<qint64>("ageMs");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("included");
        const qint64 age = DiagnosisDlg::kMaxCollectorAgeMs;
        const qint64 big = DiagnosisDlg::kMaxCollectorBytes;
        QTest::newRow("30 minutes, 70 MiB") << age << big << "THX Log Included\n" << true;
        QTest::newRow("one ms older")
            << age + 1 << qint64(10)
            << "THX Log Error: Can not generate any diagnostic log, because log file is too old\n"
            << false;
        QTest::newRow("one byte larger") << qint64(0) << big + 1 << "THX Log Error: Log file is larger than 70MB\n"
                                         << false;
        QTest::newRow("too old and too large")
            << age + 1 << big + 1 << "THX Log Error: Can not generate any diagnostic log, because log file is too old\n"
            << false;
    }
    void collectorFileBoundaries()
    {
        QFETCH(qint64, ageMs);
        QFETCH(qint64, size);
        const QString path = testenv::SandboxDir() + "/collector/out.zip";
        const QDateTime modified = QDateTime::currentDateTime().addSecs(-3600);
        QVERIFY(MakeSparseFile(path, size, modified));
        const QFileInfo info(path);
        bool included = !QTest::currentDataTag();
        QTEST(DiagnosisDlg::CollectorFileVerdict(info, info.lastModified().addMSecs(ageMs), included), "line");
        QTEST(included, "included");
    }

    // Another user who makes the old fixed names under the shared temporary folder first, as
    // links into the victim's files, changes nothing: the dialog works in a folder of its own.
    void foldersArePrivateAndIgnorePremadeLinks()
    {
        const QString shared = QDir::tempPath() + "/ARVELOConnect";
        const QString victim = testenv::SandboxDir() + "/victim-docs";
        ClearFolder(victim);
        const QDateTime base = QDateTime::currentDateTime().addDays(-1);
        for (int i = 0; i < 8; ++i)
            QVERIFY(MakeSparseFile(victim + QString("/f%1").arg(i), 10, base.addSecs(60 * i)));
        ClearFolder(shared);
        QVERIFY(QFile::link(victim, shared + "/Diagnostics"));
        QVERIFY(QFile::link(victim, shared + "/FeedbackZip"));

        ScriptedModalAnswers answers;
        answers.Answer(2);
        Form f(new DiagnosisDlg(nullptr));
        QCOMPARE(QDir(victim).entryList(QDir::Files).size(), 8);
        for (const QString& folder : {f.dlg->DiagnosticsFolder(), f.dlg->PackageFolder()}) {
            QVERIFY2(!folder.startsWith(QDir::tempPath()), qPrintable(folder));
            QVERIFY2(platform::IsPrivateFolder(folder), qPrintable(folder));
            QVERIFY2(platform::IsPrivateFolder(QFileInfo(folder.chopped(1)).absolutePath()), qPrintable(folder));
        }
        // A second dialog does not share the first one's folders.
        DiagnosisDlg second(nullptr);
        QVERIFY(second.PackageFolder() != f.dlg->PackageFolder());

        QSignalSpy uploads(&m_env.Server(), &makerserver::MakerServer::uploadReceived);
        f.Fill(kCMedia, 2);
        QTest::mouseClick(f.action, Qt::LeftButton);
        QVERIFY(uploads.wait(30000));
        QVERIFY(QFileInfo::exists(f.dlg->PackageFolder() + "feedback.zip"));
        QCOMPARE(QDir(victim).entryList(QDir::Files).size(), 8);
        QVERIFY(!QFileInfo::exists(victim + "/feedback.zip"));
        QVERIFY(!QFileInfo::exists(victim + "/state_log.txt"));
        QFile::remove(shared + "/Diagnostics");
        QFile::remove(shared + "/FeedbackZip");
    }

    void speedText_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "0Byte/s";
        QTest::newRow("1024") << qint64(1024) << "1024Byte/s";
        QTest::newRow("1025") << qint64(1025) << "1KB/s";
        QTest::newRow("512 KiB") << qint64(512 * 1024) << "512KB/s";
        QTest::newRow("1025 KiB") << qint64(1025 * 1024) << "1MB/s";
        QTest::newRow("3 GiB") << qint64(3) * 1024 * 1024 * 1024 << "3GB/s";
        QTest::newRow("2000 GiB") << qint64(2000) * 1024 * 1024 * 1024 << "2000GB/s";
    }
    void speedText()
    {
        QFETCH(qint64, bytes);
        QTEST(DiagnosisDlg::SpeedText(bytes), "text");
    }

    // Submit without the collector: the report, 7-Zip's arguments and the eight parts as the
    // stand-in server got them, then the success box and result 1.
    void submitPacksAndUploads()
    {
        ScriptedModalAnswers answers;
        const QString image = m_images + "/shot one.png";
        QVERIFY(WriteFile(image, PictureBytes()));
        answers.AnswerText(image).Answer(2);
        Form f(new DiagnosisDlg(nullptr));
        QSignalSpy finished(f.dlg.data(), &QDialog::finished);
        QSignalSpy uploads(&m_env.Server(), &makerserver::MakerServer::uploadReceived);
        f.dlg->show();
        f.Fill(kCMedia, 2);
        f.contact->setText("  user@example.org ");
        QTest::mouseClick(f.screenshot, Qt::LeftButton);
        QTest::mouseClick(f.action, Qt::LeftButton);
        QVERIFY(!f.action->isEnabled());
        QVERIFY(!f.contact->isEnabled());

        const QString pkg = f.dlg->PackageFolder();
        QProcess* archiver = f.dlg->findChild<QProcess*>();
        QVERIFY(archiver);
        // The image as read when packed, under its own name.
        QCOMPARE(archiver->arguments(),
                 (QStringList{"a", pkg + "feedback.zip", pkg + "state_log.txt", pkg + "image1/shot one.png",
                              QFileInfo(g_logDir).absoluteFilePath(), "-ssw", "-y"}));

        QVERIFY(uploads.wait(30000));
        const makerserver::Upload up = m_env.Server().Uploads().value(0);
        QCOMPARE(up.path, QString("pc/feedback"));
        QVERIFY(up.multipartOk);
        QStringList names;
        for (const auto& part : up.parts)
            names << QString::fromUtf8(part.name);
        QCOMPARE(names, (QStringList{"logs", "userid", "content", "contact", "device", "category", "firmware_version",
                                     "software_version"}));
        QCOMPARE(up.parts[0].disposition, QByteArray("form-data; name=\"logs\";filename=\"logs.zip\""));
        QCOMPARE(up.parts[0].contentType, QByteArray("application/octet-stream"));
        QCOMPARE(up.parts[1].body, QByteArray(kFixtureSentId));
        QCOMPARE(up.parts[2].body, QByteArray("Crackling on the left side"));
        QCOMPARE(up.parts[3].body, QByteArray("user@example.org"));
        QCOMPARE(up.parts[4].body, QByteArray("Ravosk Pro"));
        QCOMPARE(up.parts[5].body, QByteArray("Firmware update failed"));
        QCOMPARE(up.parts[6].body, QByteArray("1.2.3/0.4.1"));
        QCOMPARE(up.parts[7].body, QByteArray("1.2.3"));
        QVERIFY(up.parts[1].contentType.isEmpty());

        const QString zip = testenv::SandboxDir() + "/received.zip";
        QVERIFY(WriteFile(zip, up.parts[0].body));
        const QString logDirName = QFileInfo(g_logDir).fileName();
        QCOMPARE(ArchiveListing(zip),
                 (QStringList{logDirName, logDirName + "/log_20260101.log", "shot one.png", "state_log.txt"}));

        QFile report(pkg + "state_log.txt");
        QVERIFY(report.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(report.readAll());
        const QString head = text.section('\n', 0, 0);
        QVERIFY2(
            QRegularExpression("^Report time: \\w{3} \\w{3} +\\d+ \\d\\d:\\d\\d:\\d\\d \\d{4}$").match(head).hasMatch(),
            qPrintable(head));
        const QString expected = "ARVELO version: 1.2.3\n"
                                 "Computer uuid: e251252261f64fe7a6ebd1394759d675\n"
                                 "Problem category: Firmware update failed\n"
                                 "User description:\nCrackling on the left side\n"
                                 "User contact information:\n  user@example.org \n"
                                 "All online devices: Zentho THX Ravosk Pro\n"
                                 "\nUser-selected device information\nRavosk Pro\n"
                                 "Wired online\n"
                                 "Connection state: Connected\n"
                                 "Driver install state: Installed\n"
                                 "Device firmware version: 1.2.3\n"
                                 "Dongle firmware version: 0.4.1\n"
                                 "\nAll device list on computer:\n"
                                 + HIDMgr::Instance().ListHidDevicePaths();
        QCOMPARE(text.section('\n', 1), expected);

        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toInt(), 1);
        QCOMPARE(answers.Asked().last().title, QString("Success"));
        QCOMPARE(answers.Asked().last().text, QString("Thank you for your feedback"));
        QCOMPARE(answers.Asked().last().type, 0);
        QTRY_VERIFY(f.dlg.isNull()); // deleted on close
    }

    void collectorRunPacksItsNewestFile()
    {
        ScriptedModalAnswers answers;
        answers.Answer(2);
        RunCollectorStandIn();
        Form f(new DiagnosisDlg(nullptr));
        QSignalSpy uploads(&m_env.Server(), &makerserver::MakerServer::uploadReceived);
        // An older leftover is not the one packed.
        QVERIFY(MakeSparseFile(f.dlg->DiagnosticsFolder() + "old.txt", 5, QDateTime::currentDateTime().addSecs(-60)));
        f.Fill(kThx, 0);
        f.logs->setChecked(false);
        QVERIFY(f.diagnostic->isChecked());
        QCOMPARE(f.action->text(), QString("Start"));
        QTest::mouseClick(f.action, Qt::LeftButton);
        QCOMPARE(f.action->text(), QString("Diagnosing..."));
        QCOMPARE(f.status->text(), QString("Diagnosing, please wait patiently"));
        QCOMPARE(f.progress->maximum(), 0);

        QVERIFY(uploads.wait(30000));
        const QList<platform::ProcessRequest> runs = m_runner.Requests();
        QCOMPARE(runs.size(), 1);
        const QString folder = f.dlg->DiagnosticsFolder();
        QCOMPARE(runs[0].program, m_env.ProgramFolder() + "/THXDiagnostics/collectDiagnostics-thxsigned");
        QCOMPARE(runs[0].arguments, (QStringList{"-OutPath", folder.chopped(1)}));
        QCOMPARE(runs[0].workingDirectory, m_env.ProgramFolder() + "/THXDiagnostics/");
        QVERIFY(runs[0].elevated);

        const QString zip = testenv::SandboxDir() + "/received.zip";
        QVERIFY(WriteFile(zip, m_env.Server().Uploads().value(0).Part("logs")->body));
        const QStringList listing = ArchiveListing(zip);
        QCOMPARE(listing.size(), 2);
        QVERIFY2(listing[0].startsWith("THXDiagnostics_"), qPrintable(listing.join(',')));
        QCOMPARE(listing[1], QString("state_log.txt"));
        QFile report(f.dlg->PackageFolder() + "state_log.txt");
        QVERIFY(report.open(QIODevice::ReadOnly));
        QVERIFY(report.readAll().endsWith("\nTHX Log Included\n"));
    }

    // Sent again after a failed upload, the form packs what the collector gathered for it: the
    // collector (elevated, slow) does not run a second time.
    void resentFormRunsNoSecondCollector()
    {
        makerserver::Behaviour failing;
        failing.status = 500;
        m_env.Server().SetBehaviour("pc/feedback", failing);
        ScriptedModalAnswers answers;
        answers.Answer(2).Answer(2);
        RunCollectorStandIn();
        Form f(new DiagnosisDlg(nullptr));
        QSignalSpy finished(f.dlg.data(), &QDialog::finished);
        f.Fill(kThx, 0);
        f.logs->setChecked(false);
        QTest::mouseClick(f.action, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(answers.Asked().size(), 1, 30000);
        QCOMPARE(answers.Asked()[0].title, QString("Network Error, please try later"));
        QCOMPARE(f.action->text(), QString("Start"));
        m_env.Server().ClearBehaviours();
        m_env.Server().ClearRecords();
        QSignalSpy uploads(&m_env.Server(), &makerserver::MakerServer::uploadReceived);
        QTest::mouseClick(f.action, Qt::LeftButton);
        QVERIFY(uploads.wait(30000));
        QCOMPARE(m_runner.Requests().size(), 1);
        const QString zip = testenv::SandboxDir() + "/resent.zip";
        QVERIFY(WriteFile(zip, m_env.Server().Uploads().value(0).Part("logs")->body));
        const QStringList listing = ArchiveListing(zip);
        QCOMPARE(listing.size(), 2);
        QVERIFY2(listing[0].startsWith("THXDiagnostics_"), qPrintable(listing.join(',')));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    }

    void failedCollectorStillUploads()
    {
        ScriptedModalAnswers answers;
        answers.Answer(2);
        m_runner.QueueResult(platform::ProcessResult::NotStarted(2, "No such file or directory"));
        Form f(new DiagnosisDlg(nullptr));
        QSignalSpy uploads(&m_env.Server(), &makerserver::MakerServer::uploadReceived);
        f.Fill(kThx, 1);
        QTest::mouseClick(f.action, Qt::LeftButton);
        QVERIFY(uploads.wait(30000));
        QFile report(f.dlg->PackageFolder() + "state_log.txt");
        QVERIFY(report.open(QIODevice::ReadOnly));
        const QByteArray text = report.readAll();
        QVERIFY2(text.endsWith("\nTHX Log Error: No diagnostic log file found\n"), text.constData());
    }

    // A run whose dialog was closed must never report into a newer dialog.
    void abandonedRunNeverReportsToNewerDialog()
    {
        QSemaphore release;
        m_runner.SetResponder([&release](const platform::ProcessRequest&) {
            release.acquire();
            return platform::ProcessResult::Exited(0);
        });
        ScriptedModalAnswers answers;
        answers.Answer(1).Answer(2); // first the stop is declined, then confirmed
        auto* first = new DiagnosisDlg(nullptr);
        Form a(first);
        QSignalSpy firstFinished(first, &QDialog::finished);
        a.Fill(kThx, 0);
        QTest::mouseClick(a.action, Qt::LeftButton);
        QTRY_COMPARE(m_runner.Requests().size(), 1);
        QCOMPARE(DiagnosisDlg::CollectorRunsGoing(), 1);
        QTest::mouseClick(a.close, Qt::LeftButton);
        QCOMPARE(firstFinished.size(), 0);
        QTest::mouseClick(a.close, Qt::LeftButton);
        QCOMPARE(firstFinished.size(), 1);
        QCOMPARE(firstFinished.first().first().toInt(), 1);
        QCOMPARE(answers.Asked().first().title, QString("The work is not finished yet"));
        QCOMPARE(answers.Asked().first().cancelText, QString("Cancel"));
        QCOMPARE(answers.Asked().first().focus, 2);
        QTRY_VERIFY(a.dlg.isNull());

        Form b(new DiagnosisDlg(nullptr));
        QSignalSpy notices(b.dlg.data(), &DiagnosisDlg::diagnosticFinished);
        b.Fill(kCMedia, 2);
        release.release();
        QTRY_COMPARE(DiagnosisDlg::CollectorRunsGoing(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(notices.size(), 0);
        QVERIFY(b.action->isEnabled());
        QCOMPARE(b.action->text(), QString("Submit"));
        QVERIFY(b.dlg->findChild<QProcess*>() == nullptr);

        // Destroying a dialog while its run goes on is as safe.
        m_runner.Clear();
        Form c(new DiagnosisDlg(nullptr));
        c.Fill(kThx, 0);
        QTest::mouseClick(c.action, Qt::LeftButton);
        QTRY_COMPARE(m_runner.Requests().size(), 1);
        delete c.dlg.data();
        release.release();
        QTRY_COMPARE(DiagnosisDlg::CollectorRunsGoing(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(notices.size(), 0);
    }

    void stopDuringUploadShowsErrorThenCloses()
    {
        makerserver::Behaviour slow;
        slow.delayMs = 20000;
        m_env.Server().SetBehaviour("pc/feedback", slow);
        ScriptedModalAnswers answers;
        answers.Answer(2).Answer(2);
        Form f(new DiagnosisDlg(nullptr));
        QSignalSpy finished(f.dlg.data(), &QDialog::finished);
        QSignalSpy requests(&m_env.Server(), &makerserver::MakerServer::requestReceived);
        f.Fill(kCMedia, 3);
        QTest::mouseClick(f.action, Qt::LeftButton);
        // The devices' resource checks of the start may still be asking: the upload's own request.
        const auto uploadAsked = [&requests] {
            return std::any_of(requests.cbegin(), requests.cend(),
                               [](const QList<QVariant>& r) { return r.value(1).toString() == "pc/feedback"; });
        };
        QTRY_VERIFY_WITH_TIMEOUT(uploadAsked(), 30000);
        QCOMPARE(f.action->text(), QString("Uploading"));
        QVERIFY(!f.action->isEnabled());
        QTest::mouseClick(f.close, Qt::LeftButton);
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toInt(), 1);
        QCOMPARE(answers.Asked().size(), 2);
        QCOMPARE(answers.Asked()[0].title, QString("The work is not finished yet"));
        QCOMPARE(answers.Asked()[1].title, QString("Network Error, please try later"));
        QCOMPARE(answers.Asked()[1].text, QString("Operation canceled"));
        QCOMPARE(answers.Asked()[1].type, 1);
        QVERIFY(answers.Asked()[1].cancelText.isEmpty());
    }

    // A failed upload, or one whose server sends nothing within the transfer bound, says why, and
    // the form is the user's again as he filled it in, picture included: Submit sends it again.
    void networkErrorKeepsTheFormForAnotherSend_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::newRow("server error") << false;
        QTest::newRow("server silent") << true;
    }
    void networkErrorKeepsTheFormForAnotherSend()
    {
        QFETCH(bool, silent);
        const int shipped = DownloadHelper::StallTimeoutMs();
        DownloadHelper::SetStallTimeoutMs(silent ? 400 : shipped);
        const auto restore = qScopeGuard([shipped] { DownloadHelper::SetStallTimeoutMs(shipped); });
        makerserver::Behaviour failing;
        if (silent)
            failing.delayMs = 60000;
        else
            failing.status = 500;
        m_env.Server().SetBehaviour("pc/feedback", failing);
        const QString image = m_images + "/kept through.png";
        QVERIFY(WriteFile(image, PictureBytes()));
        ScriptedModalAnswers answers;
        answers.AnswerText(image).Answer(2);
        Form f(new DiagnosisDlg(nullptr));
        QSignalSpy finished(f.dlg.data(), &QDialog::finished);
        QSignalSpy uploads(&m_env.Server(), &makerserver::MakerServer::uploadReceived);
        f.dlg->show();
        f.Fill(kCMedia, 4);
        f.logs->setChecked(false);
        QTest::mouseClick(f.screenshot, Qt::LeftButton);
        QTest::mouseClick(f.action, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(answers.Asked().size(), 2, 30000);
        QCOMPARE(answers.Asked()[1].title, QString("Network Error, please try later"));
        QVERIFY(f.status->text().startsWith("Network Error, please try later\n"));
        if (silent)
            QCOMPARE(f.status->text(), QString("Network Error, please try later\nThe server sent nothing for 0.4 s"));
        // Said on the form too: the status line shows only while the collector is asked for.
        QCOMPARE(f.message->text(), f.status->text());
        QVERIFY(f.message->isVisible());
        QCOMPARE(finished.size(), 0);
        QCOMPARE(f.action->text(), QString("Submit"));
        for (QWidget* w : std::initializer_list<QWidget*>{f.action, f.device, f.category, f.description, f.contact,
                                                          f.screenshot, f.logs})
            QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
        QCOMPARE(f.description->toPlainText(), QString("Crackling on the left side"));
        QCOMPARE(f.contact->text(), QString("user@example.org"));
        QCOMPARE(f.device->currentData().toInt(), int(kCMedia));
        QCOMPARE(f.category->currentIndex(), 4);
        QVERIFY(!f.dlg->findChild<QWidget*>("imageFrame0")->isHidden());

        // The server answers again: the same form goes, picture and all, and the dialog closes.
        m_env.Server().ClearBehaviours();
        const int before = uploads.size();
        answers.Answer(2);
        QTest::mouseClick(f.action, Qt::LeftButton);
        QVERIFY(!f.contact->isEnabled());
        QVERIFY(f.message->isHidden());
        QTRY_COMPARE_WITH_TIMEOUT(uploads.size(), before + 1, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QCOMPARE(finished.first().first().toInt(), 1);
        QCOMPARE(answers.Asked().last().title, QString("Success"));
        const makerserver::Upload up = m_env.Server().Uploads().last();
        QCOMPARE(up.Part("content")->body, QByteArray("Crackling on the left side"));
        const QString zip = testenv::SandboxDir() + "/resent.zip";
        QVERIFY(WriteFile(zip, up.Part("logs")->body));
        QCOMPARE(ArchiveListing(zip), (QStringList{"kept through.png", "state_log.txt"}));
    }

    void missingArchiverEndsInError()
    {
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", testenv::SandboxDir().toUtf8()); // no 7z there, nor beside the program
        Form f(new DiagnosisDlg(nullptr));
        QSignalSpy finished(f.dlg.data(), &QDialog::finished);
        f.Fill(kCMedia, 2);
        QTest::mouseClick(f.action, Qt::LeftButton);
        qputenv("PATH", path);
        QCOMPARE(f.action->text(), QString("Error"));
        QVERIFY(f.action->isEnabled());
        QCOMPARE(f.progress->maximum(), 100);
        QTest::qWait(0);
        QCOMPARE(m_env.Server().Uploads().size(), 0);
        QTest::mouseClick(f.action, Qt::LeftButton);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toInt(), 0);
    }

    void missingPackageSendsNothing()
    {
        Form f(new DiagnosisDlg(nullptr));
        f.dlg->StartUpLoad();
        QCOMPARE(f.status->text(), QString("Unable to diagnose the problem"));
        QCOMPARE(f.action->text(), QString("Close"));
        QVERIFY(f.action->isEnabled());
        QTest::qWait(0);
        QCOMPARE(m_env.Server().Uploads().size(), 0);
    }

    // Vectors from systemd-id128 machine-id --app-specific (the machine id as key).
    void appSpecificMachineId_data()
    {
        QTest::addColumn<QString>("machineId");
        QTest::addColumn<QByteArray>("appId");
        QTest::addColumn<QString>("expected");
        const QByteArray app = platform::ProgramAppId();
        QTest::newRow("program app id") << kFixtureMachineId << app << kFixtureSentId;
        QTest::newRow("upper case, UUID form")
            << "3D1219C7-C4C5-404A-AA1F-6D2A48ADFDA4" << app << "54b071ac27d6469c8457fa4ac54809b2";
        QTest::newRow("other app id") << "3d1219c7c4c5404aaa1f6d2a48adfda4"
                                      << QByteArray::fromHex("00000000000000000000000000000001")
                                      << "c92b12aba31e4236a2296560761415ec";
        QTest::newRow("too short") << "3d1219c7c4c5404aaa1f6d2a48adfda" << app << QString();
        QTest::newRow("not hex") << "3d1219c7c4c5404aaa1f6d2a48adfdag" << app << QString();
        QTest::newRow("free text") << "fixture-machine" << app << QString();
        QTest::newRow("empty") << QString() << app << QString();
    }

    void appSpecificMachineId()
    {
        QFETCH(QString, machineId);
        QFETCH(QByteArray, appId);
        QFETCH(QString, expected);
        QCOMPARE(platform::AppSpecificMachineId(machineId, appId), expected);
    }

    void machineIdLimit()
    {
        platform::SetMachineIdSourceForTests([](int limit, int& elapsed) {
            elapsed = limit + 1;
            return QString(kFixtureMachineId);
        });
        QVERIFY(platform::QueryMachineId(DiagnosisDlg::kMachineIdTimeoutMs).isEmpty());
        platform::SetMachineIdSourceForTests([](int limit, int& elapsed) {
            elapsed = limit;
            return " " + QString(kFixtureMachineId) + "\n";
        });
        QCOMPARE(platform::QueryMachineId(DiagnosisDlg::kMachineIdTimeoutMs), QString(kFixtureSentId));
        platform::SetMachineIdSourceForTests({});
        const QString sent = platform::QueryMachineId(1000);
        QFile systemId("/etc/machine-id");
        if (systemId.open(QIODevice::ReadOnly)) {
            const QString raw = QString::fromUtf8(systemId.readAll()).trimmed();
            QVERIFY(!sent.isEmpty());
            QVERIFY(sent != raw);
            QCOMPARE(sent, platform::AppSpecificMachineId(raw, platform::ProgramAppId()));
            // systemd's own tool, where the machine has it, gives the same identifier.
            QProcess tool;
            tool.start("systemd-id128", {"machine-id", "--app-specific=" + platform::ProgramAppId().toHex()});
            if (tool.waitForFinished(5000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0)
                QCOMPARE(QString::fromLatin1(tool.readAllStandardOutput()).trimmed(), sent);
        }
        platform::SetMachineIdSourceForTests([](int, int& elapsed) {
            elapsed = 0;
            return QString();
        });
        ScriptedModalAnswers answers;
        answers.Answer(2);
        Form f(new DiagnosisDlg(nullptr));
        QSignalSpy uploads(&m_env.Server(), &makerserver::MakerServer::uploadReceived);
        f.Fill(-1, 5);
        QTest::mouseClick(f.action, Qt::LeftButton);
        QVERIFY(uploads.wait(30000));
        const makerserver::Upload up = m_env.Server().Uploads().value(0);
        QCOMPARE(up.Part("userid")->body, QByteArray("UnknownUUID"));
        QCOMPARE(up.Part("firmware_version")->body, QByteArray("Unknown"));
        QCOMPARE(up.Part("device")->body, QByteArray("Others"));
        QFile report(f.dlg->PackageFolder() + "state_log.txt");
        QVERIFY(report.open(QIODevice::ReadOnly));
        QVERIFY(
            report.readAll().contains("\nUser-selected device information\nOthers\nOther device\n\nAll device list"));
        platform::SetMachineIdSourceForTests([](int, int& elapsed) {
            elapsed = 1;
            return QString(kFixtureMachineId);
        });
    }
};

QTEST_MAIN(TestDiagnosisDlg)
#include "tst_diagnosis_dlg.moc"
