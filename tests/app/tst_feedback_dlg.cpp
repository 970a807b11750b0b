// The short feedback form: its length rule, the content text, the parts the stand-in server
// receives and the result boxes.
#include "DiagnosticsFixture.h"

#include "app/FeedBackDlg.h"
#include "common/DownloadHelper.h"
#include "common/ProcessPaths.h"
#include "support/PickedFiles.h"
#include "tests/support/SecondUser.h"
#include "widgets/ImageView.h"
#include "widgets/ModalAnswerHook.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QTranslator>

using namespace diagtest;

namespace {
struct Form {
    QPointer<FeedBackDlg> dlg;
    QPlainTextEdit* text = nullptr;
    QLineEdit* contact = nullptr;
    QCheckBox* logs = nullptr;
    QPushButton* screenshot = nullptr;
    QPushButton* ok = nullptr;

    Form() : dlg(new FeedBackDlg(nullptr))
    {
        text = dlg->findChild<QPlainTextEdit*>("feedbackText");
        contact = dlg->findChild<QLineEdit*>("contact");
        logs = dlg->findChild<QCheckBox*>("logCheck");
        screenshot = dlg->findChild<QPushButton*>("screenshotButton");
        ok = dlg->findChild<QPushButton*>("okButton");
        dlg->show();
    }
    ~Form() { delete dlg.data(); }
};

QStringList PartNames(const makerserver::Upload& up)
{
    QStringList names;
    for (const auto& part : up.parts)
        names << QString::fromUtf8(part.name);
    return names;
}
} // namespace

class TestFeedBackDlg : public QObject {
    Q_OBJECT

    Environment m_env;
    QString m_todayLog;

    makerserver::Upload SendAndReceive(Form& f)
    {
        QSignalSpy uploads(&m_env.Server(), &makerserver::MakerServer::uploadReceived);
        QTest::mouseClick(f.ok, Qt::LeftButton);
        if (!uploads.wait(30000))
            return {};
        return m_env.Server().Uploads().last();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_env.Init({{"a", "Alpha", "c_media"}, {"c", "Gamma", "thx", false}, {"b", "Beta", "c_media"}}));
        g_logDir = g_appDataDir + "/log";
        m_todayLog = g_logDir + "/" + QDateTime::currentDateTime().toString("log_yyyyMMdd") + ".log";
        QVERIFY(WriteFile(m_todayLog, "today's log\n"));
    }
    void init()
    {
        m_env.Server().ClearRecords();
        m_env.Server().ClearBehaviours();
    }
    void cleanupTestCase() { m_env.Shutdown(); }

    void textLimit()
    {
        Form f;
        f.text->setPlainText(QString(200, 'a'));
        f.text->moveCursor(QTextCursor::End);
        QTest::keyClick(f.text, Qt::Key_B);
        QCOMPARE(f.text->toPlainText(), QString(200, 'a'));
        QCOMPARE(f.text->textCursor().position(), 200);

        const QString pasted = "0123456789abcdefghijklmnopqrst";
        f.text->setPlainText(QString(190, 'x'));
        QTextCursor c = f.text->textCursor();
        c.setPosition(10);
        f.text->setTextCursor(c);
        f.text->insertPlainText(pasted);
        QCOMPARE(f.text->toPlainText(), QString(10, 'x') + pasted.left(10) + QString(180, 'x'));
        QCOMPARE(f.text->textCursor().position(), 20);

        f.contact->setText(QString(60, 'c'));
        QCOMPARE(f.contact->text().size(), 50);
    }

    void emptyTextSendsNothing()
    {
        Form f;
        f.text->setPlainText("");
        QTest::mouseClick(f.ok, Qt::LeftButton);
        QTRY_COMPARE(QToolTip::text(), QString("Please input something"));
        QTest::qWait(0);
        QCOMPARE(m_env.Server().Requests().size(), 0);
        QVERIFY(f.ok->isEnabled());
    }

    // Content with the version and the online model keys in index order; logfile part by the box.
    void contentAndParts()
    {
        ScriptedModalAnswers answers;
        answers.Answer(2);
        Form f;
        QSignalSpy finished(f.dlg.data(), &QDialog::finished);
        f.text->setPlainText("Hi");
        f.contact->setText("me@example.org");
        const makerserver::Upload up = SendAndReceive(f);
        QCOMPARE(up.path, QString("feedback"));
        QCOMPARE(PartNames(up), (QStringList{"content", "contact", "logfile"}));
        QCOMPARE(up.parts[0].body, QByteArray("Hi---v1.2.3 a b"));
        QCOMPARE(up.parts[0].disposition, QByteArray("form-data; name=\"content\""));
        QCOMPARE(up.parts[1].body, QByteArray("me@example.org"));
        QCOMPARE(up.parts[2].disposition, QByteArray("form-data; name=\"logfile\";filename=\"logfile.log\""));
        QCOMPARE(up.parts[2].contentType, QByteArray("application/octet-stream"));
        QCOMPARE(up.parts[2].body, QByteArray("today's log\n"));
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toInt(), 1);
        QCOMPARE(answers.Asked().size(), 1);
        QCOMPARE(answers.Asked()[0].title, QString("Success"));
        QCOMPARE(answers.Asked()[0].text, QString("Thank you for your feedback"));

        // Unchecked: no logfile part although today's log is there; no device online: the version ends it.
        QVERIFY(m_env.SetPlugged(0, false));
        QVERIFY(m_env.SetPlugged(2, false));
        answers.Answer(2);
        Form g;
        g.text->setPlainText("Hi");
        g.logs->setChecked(false);
        const makerserver::Upload second = SendAndReceive(g);
        QCOMPARE(PartNames(second), (QStringList{"content", "contact"}));
        QCOMPARE(second.parts[0].body, QByteArray("Hi---v1.2.3"));
        QCOMPARE(second.parts[1].body, QByteArray());
        QVERIFY(m_env.SetPlugged(0, true));
        QVERIFY(m_env.SetPlugged(2, true));
    }

    void screenshotPart_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("disposition");
        QTest::addColumn<QByteArray>("type");
        QTest::newRow("PNG") << "shot.PNG" << QByteArray("form-data; name=\"screenshot\";filename=\"screenshot.PNG\"")
                             << QByteArray("image/png");
        QTest::newRow("jpg") << "a.jpg" << QByteArray("form-data; name=\"screenshot\";filename=\"screenshot.jpg\"")
                             << QByteArray("image/jpeg");
        QTest::newRow("bmp") << "a.bmp" << QByteArray("form-data; name=\"screenshot\";filename=\"screenshot.bmp\"")
                             << QByteArray("application/octet-stream");
        // A suffix may hold what would end or split the header.
        QTest::newRow("quote") << "b.p\"ng" << QByteArray("form-data; name=\"screenshot\";filename=\"screenshot.png\"")
                               << QByteArray("application/octet-stream");
        QTest::newRow("line break") << "c.png\r\nX-Injected: 1"
                                    << QByteArray(
                                           "form-data; name=\"screenshot\";filename=\"screenshot.pngX-Injected: 1\"")
                                    << QByteArray("application/octet-stream");
    }
    void screenshotPart()
    {
        QFETCH(QString, fileName);
        const QString path = testenv::SandboxDir() + "/shots/" + fileName;
        QVERIFY(WriteFile(path, PictureBytes()));
        ScriptedModalAnswers answers;
        answers.AnswerText(path).Answer(2);
        Form f;
        f.text->setPlainText("With a picture");
        f.logs->setChecked(false);
        QTest::mouseClick(f.screenshot, Qt::LeftButton);
        QVERIFY(f.screenshot->isHidden());
        QVERIFY(!f.dlg->findChild<QWidget*>("screenshotPreview")->isHidden());
        const makerserver::Upload up = SendAndReceive(f);
        QVERIFY(up.multipartOk);
        QCOMPARE(PartNames(up), (QStringList{"content", "contact", "screenshot"}));
        QTEST(up.parts[2].disposition, "disposition");
        QTEST(up.parts[2].contentType, "type");
        QCOMPARE(up.parts[2].body, PictureBytes());
        QTRY_VERIFY(f.dlg.isNull());
    }

    // The picture chooser lists both spellings of a JPEG name, as the upload sends both, and names
    // the pictures in the user's language.
    void pictureFilter_data()
    {
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<QString>("name");
        QTest::newRow("English") << ":/Translation/en-US"
                                 << "images";
        QTest::newRow("Chinese") << ":/Translation/zh-CN"
                                 << "图片";
    }
    void pictureFilter()
    {
        QFETCH(QString, catalogue);
        QFETCH(QString, name);
        QTranslator translator;
        QVERIFY(translator.load(catalogue));
        QCoreApplication::installTranslator(&translator);
        const auto restore = qScopeGuard([&translator] { QCoreApplication::removeTranslator(&translator); });
        ScriptedModalAnswers answers;
        answers.Answer(0); // closed without a choice
        Form f;
        QTest::mouseClick(f.screenshot, Qt::LeftButton);
        QCOMPARE(answers.Asked().size(), 1);
        QCOMPARE(answers.Asked().first().box, ModalQuestion::Box::OpenFile);
        const QString filter = answers.Asked().first().text;
        QVERIFY2(filter.startsWith(name + "(") && filter.endsWith(")"), qPrintable(filter));
        const QStringList patterns = filter.mid(name.size() + 1).chopped(1).split(' ');
        for (const char* picture : {"photo.jpg", "photo.jpeg", "shot.png", "a.bmp"}) {
            bool listed = false;
            for (const QString& pattern : patterns)
                listed = listed
                         || QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern))
                                .match(QLatin1String(picture))
                                .hasMatch();
            QVERIFY2(listed, picture);
        }
        QVERIFY(!f.screenshot->isHidden());
    }

    // A picture the user chose through a link of his own is shown and sent: the preview reads the
    // file it names, as it reads no link.
    void screenshotChosenThroughALink()
    {
        // Root follows no link: the choice is made as a user of his own folder.
        const uid_t me = ::geteuid() == 0 ? seconduser::FreeId() : ::geteuid();
        QVERIFY(me != 0);
        QTemporaryDir shots;
        QVERIFY(::chown(QFile::encodeName(shots.path()).constData(), me, static_cast<gid_t>(me)) == 0);
        const QString target = shots.filePath("real.png");
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::green);
        QVERIFY(image.save(target, "PNG"));
        const QString link = shots.filePath("link.png");
        QVERIFY(QFile::link(target, link));
        ScriptedModalAnswers answers;
        answers.AnswerText(link).Answer(2);
        Form f;
        f.text->setPlainText("With a linked picture");
        f.logs->setChecked(false);
        {
            seconduser::ActingAs user(me);
            QTest::mouseClick(f.screenshot, Qt::LeftButton);
        }
        const auto* preview = f.dlg->findChild<ImageView*>("screenshotPreview");
        QVERIFY(preview);
        QVERIFY(!preview->SourcePixmap().isNull());
        const makerserver::Upload up = SendAndReceive(f);
        QCOMPARE(PartNames(up), (QStringList{"content", "contact", "screenshot"}));
        QCOMPARE(up.parts[2].body.size(), QFileInfo(target).size());
        QTRY_VERIFY(f.dlg.isNull());
    }

    // A chosen picture that is no regular file within the bound is refused at once and said so;
    // the form stays as it was and sends no picture.
    void refusedScreenshot_data()
    {
        pickedfiles::AddRefusedRows(QStringLiteral("larger than 32 MB"));
        pickedfiles::AddNoPictureRows();
    }
    void refusedScreenshot()
    {
        QFETCH(int, kind);
        QFETCH(QString, reason);
        QTemporaryDir shots;
        const QString path = shots.filePath("shot.png");
        QVERIFY(pickedfiles::Make(pickedfiles::Kind(kind), path, FeedBackDlg::kMaxScreenshotBytes));
        ScriptedModalAnswers answers;
        answers.AnswerText(path).Answer(2).Answer(2);
        Form f;
        f.text->setPlainText("No picture");
        f.logs->setChecked(false);
        QTest::mouseClick(f.screenshot, Qt::LeftButton);
        QCOMPARE(answers.Asked().size(), 2);
        QCOMPARE(answers.Asked()[1].title, QString("Select an image"));
        QCOMPARE(answers.Asked()[1].text, "Cannot open shot.png: " + reason);
        QVERIFY(!f.screenshot->isHidden());
        QVERIFY(f.dlg->findChild<QWidget*>("screenshotPreview")->isHidden());
        QCOMPARE(PartNames(SendAndReceive(f)), (QStringList{"content", "contact"}));
    }

    // A picture that became a FIFO after it was chosen is not waited on as it is sent: the user is
    // told, nothing is sent, and he may choose another.
    void screenshotReplacedBeforeSending()
    {
        QTemporaryDir shots;
        const QString path = shots.filePath("shot.png");
        QVERIFY(WriteFile(path, PictureBytes()));
        ScriptedModalAnswers answers;
        answers.AnswerText(path).Answer(2);
        Form f;
        f.text->setPlainText("x");
        f.logs->setChecked(false);
        QTest::mouseClick(f.screenshot, Qt::LeftButton);
        QVERIFY(f.screenshot->isHidden());
        QVERIFY(QFile::remove(path));
        QVERIFY(pickedfiles::Make(pickedfiles::Kind::Fifo, path, 0));
        QTest::mouseClick(f.ok, Qt::LeftButton);
        QCOMPARE(answers.Asked().size(), 2);
        QCOMPARE(answers.Asked()[1].title, QString("Feed back"));
        QCOMPARE(answers.Asked()[1].text,
                 QString("Cannot open shot.png: not a regular file (a pipe, device or socket)"));
        QVERIFY(f.dlg->isEnabled());
        QCOMPARE(f.ok->text(), QString("OK"));
        QVERIFY(!f.screenshot->isHidden());
        QVERIFY(f.dlg->findChild<QWidget*>("screenshotPreview")->isHidden());
        QTest::qWait(0);
        QCOMPARE(m_env.Server().Requests().size(), 0);
    }

    void deletedScreenshotIsLeftOut()
    {
        const QString path = testenv::SandboxDir() + "/shots/gone.png";
        QVERIFY(WriteFile(path, PictureBytes()));
        ScriptedModalAnswers answers;
        answers.AnswerText(path).Answer(2);
        Form f;
        f.text->setPlainText("x");
        f.logs->setChecked(false);
        QTest::mouseClick(f.screenshot, Qt::LeftButton);
        QVERIFY(QFile::remove(path));
        QCOMPARE(PartNames(SendAndReceive(f)), (QStringList{"content", "contact"}));
    }

    // A failed upload, or one whose server sends nothing within the transfer bound, tells why and
    // keeps what was typed.
    void errorKeepsDialogOpen_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::newRow("server error") << false;
        QTest::newRow("server silent") << true;
    }
    void errorKeepsDialogOpen()
    {
        QFETCH(bool, silent);
        const int shipped = DownloadHelper::StallTimeoutMs();
        DownloadHelper::SetStallTimeoutMs(silent ? 400 : shipped);
        const auto restore = qScopeGuard([shipped] { DownloadHelper::SetStallTimeoutMs(shipped); });
        makerserver::Behaviour failing;
        if (silent)
            failing.delayMs = 60000;
        else
            failing.status = 503;
        m_env.Server().SetBehaviour("feedback", failing);
        ScriptedModalAnswers answers;
        answers.Answer(2);
        Form f;
        QSignalSpy finished(f.dlg.data(), &QDialog::finished);
        f.text->setPlainText("Hello");
        f.contact->setText("kept");
        QTest::mouseClick(f.ok, Qt::LeftButton);
        QCOMPARE(f.ok->text(), QString("Uploading"));
        QVERIFY(!f.dlg->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(answers.Asked().size(), 1, 30000);
        QCOMPARE(answers.Asked()[0].title, QString("Network Error, please try later"));
        QVERIFY(!answers.Asked()[0].text.isEmpty());
        if (silent)
            QCOMPARE(answers.Asked()[0].text, QString("The server sent nothing for 0.4 s"));
        QCOMPARE(answers.Asked()[0].type, 1);
        QVERIFY(answers.Asked()[0].cancelText.isEmpty());
        QCOMPARE(finished.size(), 0);
        QVERIFY(f.dlg->isEnabled());
        QCOMPARE(f.ok->text(), QString("OK"));
        QCOMPARE(f.text->toPlainText(), QString("Hello"));
        QCOMPARE(f.contact->text(), QString("kept"));
    }

    void cancelClosesWithZero()
    {
        Form f;
        QSignalSpy finished(f.dlg.data(), &QDialog::finished);
        QTest::mouseClick(f.dlg->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toInt(), 0);
        QTRY_VERIFY(f.dlg.isNull());
    }
};

QTEST_MAIN(TestFeedBackDlg)
#include "tst_feedback_dlg.moc"
