#include "BoxDriver.h"

#include "app/ARVELOConnect.h"
#include "app/BoxNotifier.h"
#include "app/LatestVersionBox.h"
#include "common/ProcessPaths.h"
#include "shell/Updater.h"
#include "support/TestEnv.h"
#include "widgets/ACInputBox.h"
#include "widgets/ACMessageBox.h"
#include "widgets/BoxQueue.h"
#include "widgets/DirectoryDialog.h"
#include "widgets/FileDialogs.h"
#include "widgets/IconButton.h"
#include "widgets/ImageView.h"
#include "widgets/MaskLabel.h"
#include "widgets/ModalAnswerHook.h"

#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <memory>

#include <sys/stat.h>

using boxdriver::Button;
using boxdriver::WhenUp;

namespace {
const QString kNormal = "QPushButton{border-image:url(:/ARVELOConnect/msg_btn_normal);font-size:18px;color:#E5FFFF;}"
                        "QPushButton:hover{border-image:url(:/ARVELOConnect/msg_btn_normal_hover);}"
                        "QPushButton:pressed{border-image:url(:/ARVELOConnect/msg_btn_normal_hover);}";
const QString kFocus = "QPushButton{border-image:url(:/ARVELOConnect/msg_btn_focus);font-size:18px;color:#E5FFFF;}"
                       "QPushButton:hover{border-image:url(:/ARVELOConnect/msg_btn_focus_hover);}"
                       "QPushButton:pressed{border-image:url(:/ARVELOConnect/msg_btn_focus_hover);}";
const QString kWarn = "QPushButton{border-image:url(:/ARVELOConnect/msg_btn_warn);font-size:18px;color:#E5FFFF;}"
                      "QPushButton:hover{border-image:url(:/ARVELOConnect/msg_btn_warn_hover);color:#FF1E3F;}"
                      "QPushButton:pressed{border-image:url(:/ARVELOConnect/msg_btn_warn_hover);color:#FF1E3F;}";

bool SamePicture(const QPixmap& shown, const QString& path)
{
    return !shown.isNull() && shown.toImage() == QPixmap(path).toImage();
}
} // namespace

class TestMessageBoxes : public QObject {
    Q_OBJECT

    ARVELOConnect* main = nullptr;

    MaskLabel* Mask() const { return main->findChild<MaskLabel*>("mask"); }
    bool Dimmed() const { return !Mask()->isHidden(); }

private slots:
    void initTestCase() { Updater::SetProgramFolder(testenv::ProgramDir()); }
    void cleanupTestCase() { Updater::Release(); }
    void init()
    {
        main = ARVELOConnect::CreateShell();
        main->setGeometry(50, 50, 600, 400);
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        g_mainWindow = main;
    }
    void cleanup()
    {
        g_mainWindow = nullptr;
        delete main;
        main = nullptr;
    }

    void looks_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("focus");
        QTest::addColumn<QString>("cancelText");
        QTest::addColumn<bool>("warning");
        QTest::addColumn<QString>("okIcon");
        QTest::addColumn<QString>("okLook");
        QTest::addColumn<QString>("cancelLook");
        const QString ok = ":/ARVELOConnect/msg_ok";
        QTest::newRow("notice, focus OK") << 0 << 1 << "Cancel" << false << ok << kFocus << kNormal;
        QTest::newRow("notice, focus Cancel") << 0 << 2 << "Cancel" << false << ok << kNormal << kFocus;
        QTest::newRow("notice, no focus") << 0 << 0 << "Cancel" << false << ok << kNormal << kNormal;
        QTest::newRow("notice, one button") << 0 << 2 << "" << false << ok << kFocus << kNormal;
        QTest::newRow("warning, focus OK") << 1 << 1 << "Cancel" << true << ok << kFocus << kNormal;
        QTest::newRow("warning, focus Cancel") << 1 << 2 << "Cancel" << true << ok << kNormal << kFocus;
        QTest::newRow("warning, one button") << 1 << 5 << "" << true << ok << kFocus << kNormal;
        QTest::newRow("delete") << 2 << 2 << "Cancel" << true << ":/ARVELOConnect/msg_delete" << kWarn << kNormal;
        QTest::newRow("diagnosis") << 3 << 1 << "Cancel" << true << ":/ARVELOConnect/msg_diagnosis" << kWarn << kNormal;
        QTest::newRow("help, one button") << 4 << 0 << "" << true << ":/ARVELOConnect/msg_help" << kWarn << kNormal;
        QTest::newRow("type 7 is a notice") << 7 << 2 << "Cancel" << false << ok << kNormal << kFocus;
        QTest::newRow("type -1 is a notice") << -1 << 1 << "Cancel" << false << ok << kFocus << kNormal;
    }
    void looks()
    {
        QFETCH(int, type);
        QFETCH(int, focus);
        QFETCH(QString, cancelText);
        QFETCH(bool, warning);
        QFETCH(QString, okIcon);
        QFETCH(QString, okLook);
        QFETCH(QString, cancelLook);

        ACMessageBox box("Title", "Text", "OK", cancelText, type, focus);
        QCOMPARE(box.size(), QSize(566, 345));
        QVERIFY(box.testAttribute(Qt::WA_TranslucentBackground));
        QVERIFY(box.windowFlags() & Qt::FramelessWindowHint);

        auto* card = box.findChild<ImageView*>("card");
        QVERIFY(card);
        QCOMPARE(card->size(), QSize(534, 243));
        QVERIFY(SamePicture(card->SourcePixmap(), warning ? ":/ARVELOConnect/msg_bg_warn" : ":/ARVELOConnect/msg_bg"));
        QCOMPARE(box.findChild<ImageView*>("warnIcon")->isHidden(), !warning);
        QCOMPARE(box.findChild<QLabel*>("headline")->styleSheet(),
                 QString("QLabel{font-size:18px;font-weight:medium;color:%1;}").arg(warning ? "#FF1E3F" : "#FFFFFF"));

        auto* okButton = box.findChild<IconButton*>("okButton");
        auto* cancelButton = box.findChild<IconButton*>("cancelButton");
        QCOMPARE(okButton->IconBase(), okIcon);
        QCOMPARE(cancelButton->IconBase(), QString(":/ARVELOConnect/msg_cancel"));
        QCOMPARE(okButton->styleSheet(), okLook);
        QCOMPARE(cancelButton->styleSheet(), cancelLook);
        QCOMPARE(cancelButton->isHidden(), cancelText.isEmpty());
        QCOMPARE(okButton->size(), QSize(257, 50));
        QCOMPARE(okButton->iconSize(), QSize(18, 18));

        // Laid out: buttons 20 under the card, centred on it as a row; the cross in the card's
        // top-right corner.
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QCOMPARE(card->pos(), QPoint(16, 16));
        QCOMPARE(okButton->y(), 16 + 243 + 20);
        const int rowRight = cancelText.isEmpty() ? okButton->x() + 257 : cancelButton->x() + 257;
        QVERIFY(qAbs((okButton->x() - 16) - (534 - (rowRight - 16))) <= 1);
        if (!cancelText.isEmpty())
            QCOMPARE(okButton->x() + 257 + 20, cancelButton->x());
        QCOMPARE(Button(&box, "closeButton")->geometry(), QRect(16 + 509, 16 + 15, 11, 11));
        QCOMPARE(box.childAt(16 + 514, 16 + 20), Button(&box, "closeButton"));
    }

    void emptyOkTextKeepsIcon()
    {
        ACMessageBox box("Title", "Text", "", "Cancel", 0, 1);
        auto* okButton = box.findChild<IconButton*>("okButton");
        QVERIFY(!okButton->isHidden());
        QVERIFY(okButton->text().isEmpty());
        QVERIFY(!okButton->icon().isNull());
    }

    // Every box draws its own frame around the card and the buttons: on a desktop without a
    // compositor nothing of the window may be left to show black, no button may sit past its edge.
    void frameHoldsButtons_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("message, two buttons") << "message2";
        QTest::newRow("message, one button") << "message1";
        QTest::newRow("input") << "input";
        QTest::newRow("latest version") << "latest";
    }
    void frameHoldsButtons()
    {
        QFETCH(QString, kind);
        std::unique_ptr<QDialog> box;
        if (kind == "message2")
            box = std::make_unique<ACMessageBox>("Title", "Text", "OK", "Cancel", 1, 1);
        else if (kind == "message1")
            box = std::make_unique<ACMessageBox>("Title", "Text", "OK", "", 0, 1);
        else if (kind == "input")
            box = std::make_unique<ACInputBox>("Title", "Name", QStringList(), "", 16);
        else
            box = std::make_unique<LatestVersionBox>();
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));

        auto* frame = box->findChild<QWidget*>("frame", Qt::FindDirectChildrenOnly);
        QVERIFY(frame);
        QCOMPARE(frame->geometry(), box->rect());
        QCOMPARE(box->children().indexOf(frame), 0);             // drawn first, below everything
        const QRect inside = box->rect().adjusted(1, 1, -1, -1); // within the frame's border
        auto* card = box->findChild<ImageView*>("card");
        QCOMPARE(card->geometry(), QRect(16, 16, 534, 243));
        const QList<IconButton*> buttons = box->findChildren<IconButton*>();
        QVERIFY(!buttons.isEmpty());
        for (IconButton* button : buttons) {
            if (button->isHidden())
                continue;
            QCOMPARE(button->y(), card->geometry().bottom() + 1 + 20);
            QVERIFY2(inside.contains(button->geometry()), qPrintable(button->objectName()));
            QVERIFY(card->geometry().left() <= button->x() && button->geometry().right() <= card->geometry().right());
            QCOMPARE(box->height() - button->geometry().bottom() - 1, 16);
        }
        // Only the rounded corners are cut away; the band around the buttons belongs to the window.
        const QRegion mask = box->mask();
        QVERIFY(!mask.isEmpty());
        QVERIFY(!mask.contains(QPoint(0, 0)));
        QVERIFY(!mask.contains(QPoint(565, 344)));
        QVERIFY(mask.contains(QRect(18, 0, 566 - 36, 345)));
        QVERIFY(mask.contains(QRect(0, 18, 566, 345 - 36)));
        const QImage shot = box->grab().toImage();
        for (const QPoint p : {QPoint(8, 300), QPoint(283, 268), QPoint(283, 338), QPoint(557, 300)})
            QVERIFY2(shot.pixelColor(p).alpha() == 255, qPrintable(QString("(%1, %2)").arg(p.x()).arg(p.y())));
    }

    void messageWraps_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wraps");
        QTest::newRow("short") << "Saved." << false;
        QTest::newRow("long") << QString("The resource files are incomplete, please redownload the resource for the "
                                         "headset before you go on.")
                              << true;
    }
    void messageWraps()
    {
        QFETCH(QString, text);
        QFETCH(bool, wraps);
        ACMessageBox box("Title", text, "OK", "", 0, 1);
        auto* message = box.findChild<QLabel*>("message");
        QCOMPARE(message->height(), 150);
        QCOMPARE(message->wordWrap(), wraps);
        if (wraps)
            QCOMPARE(message->width(), 350);
    }

    // A long text wraps, a path with no break anywhere, and the box grows to the lines so that
    // none is cut; beyond the screen's height the message scrolls inside a box that fits it.
    void longMessageGrows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("scrolls");
        const QString path = "/home/someone/.local/share/ARVELO/Configurations/"
                             "a_profile_name_that_goes_on_and_on_without_any_break_at_all.json";
        QTest::newRow("chinese failed save")
            << QString(
                   "配置文件无法保存：%1（磁盘已满或没有写入权限）。请释放磁盘空间或检查文件夹的权限后再次保存设置。")
                   .arg(path)
            << false;
        QTest::newRow("one unbroken path") << path.repeated(3) << false;
        QTest::newRow("more than the screen holds") << QString("A line of a very long report. ").repeated(120) << true;
    }
    void longMessageGrows()
    {
        QFETCH(QString, text);
        QFETCH(bool, scrolls);
        ACMessageBox box("Title", text, "OK", "Cancel", 1, 1);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        auto* message = box.findChild<QLabel*>("message");
        auto* card = box.findChild<ImageView*>("card");
        QVERIFY(message->wordWrap());
        QCOMPARE(message->text().remove(QChar(0x200B)), text);
        // Every line within the message's width, every line within its height.
        const QRect needed
            = QFontMetrics(message->font()).boundingRect(QRect(0, 0, 350, 1 << 20), Qt::TextWordWrap, message->text());
        QVERIFY2(needed.width() <= 350, qPrintable(QString::number(needed.width())));
        QVERIFY2(needed.height() <= message->height(), qPrintable(QString::number(needed.height())));
        // The card and the window grow together; the buttons stay 20 under the card, inside the frame.
        QVERIFY(card->height() > 243);
        QCOMPARE(box.height(), 345 + card->height() - 243);
        QCOMPARE(box.findChild<QWidget*>("frame")->geometry(), box.rect());
        auto* ok = box.findChild<IconButton*>("okButton");
        QCOMPARE(ok->y(), 16 + card->height() + 20);
        QCOMPARE(box.height() - ok->geometry().bottom() - 1, 16);
        QVERIFY(box.mask().contains(QPoint(283, box.height() - 10)));
        QVERIFY(box.height() <= QGuiApplication::primaryScreen()->availableGeometry().height());
        auto* scroll = box.findChild<QScrollArea*>("messageScroll");
        QCOMPARE(scroll != nullptr, scrolls);
        if (scrolls) {
            QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
            QVERIFY(card->geometry().contains(scroll->geometry().translated(card->pos())));
        } else {
            QVERIFY(card->rect().contains(message->geometry()));
        }
    }

    // A headline wider than the card wraps inside it, and the card grows by its further lines.
    void longHeadlineWraps()
    {
        const QString title = "A headline that says a great deal more than a headline usually does about it";
        ACMessageBox box(title, "Text", "OK", "", 1, 1);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        auto* headline = box.findChild<QLabel*>("headline");
        auto* card = box.findChild<ImageView*>("card");
        QVERIFY(headline->wordWrap());
        QCOMPARE(headline->text().remove(QChar(0x200B)), title);
        QVERIFY(card->rect().contains(headline->geometry()));
        QVERIFY(card->height() > 243);
        QCOMPARE(box.height(), 345 + card->height() - 243);
        auto* message = box.findChild<QLabel*>("message");
        QVERIFY(message->geometry().top() >= headline->geometry().bottom());
        QVERIFY(card->rect().contains(message->geometry()));
    }

    // A box over a grown one hides it, and it comes back at its own size.
    void results_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("result");
        QTest::newRow("OK") << "ok" << 2;
        QTest::newRow("Cancel") << "cancel" << 1;
        QTest::newRow("close cross") << "cross" << 0;
        QTest::newRow("Escape") << "escape" << 0;
        QTest::newRow("Enter confirms") << "enter" << 2;
    }
    void results()
    {
        QFETCH(QString, action);
        QFETCH(int, result);
        bool dimmedWhileUp = false;
        WhenUp([&](QWidget* box) {
            dimmedWhileUp = Dimmed();
            if (action == "ok")
                QTest::mouseClick(Button(box, "okButton"), Qt::LeftButton);
            else if (action == "cancel")
                QTest::mouseClick(Button(box, "cancelButton"), Qt::LeftButton);
            else if (action == "cross")
                QTest::mouseClick(Button(box, "closeButton"), Qt::LeftButton);
            else if (action == "escape")
                QTest::keyClick(box, Qt::Key_Escape);
            else
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key_Return);
        });
        QCOMPARE(ACMessageBox::ShowModal("Title", "Text", "OK", "Cancel", 0, 2), result);
        QVERIFY(dimmedWhileUp);
        QVERIFY(!Dimmed());
    }

    void placedOnMainWindow()
    {
        QPoint pos;
        WhenUp([&](QWidget* box) {
            pos = box->pos();
            box->close();
        });
        ACMessageBox::ShowModal("Title", "Text", "OK", "", 0, 1);
        QCOMPARE(pos, main->mapToGlobal(QPoint((600 - 566) / 2, (400 - 345) / 2)));
    }

    void centredOnScreenWhenItDoesNotFit()
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        main->setGeometry(screen.right() - 300, screen.top() + 10, 600, 400);
        QPoint pos;
        WhenUp([&](QWidget* box) {
            pos = box->pos();
            box->close();
        });
        ACMessageBox::ShowModal("Title", "Text", "OK", "", 0, 1);
        QCOMPARE(pos,
                 QPoint(screen.left() + screen.width() / 2 - 566 / 2, screen.top() + screen.height() / 2 - 345 / 2));
    }

    void withoutMainWindow()
    {
        g_mainWindow = nullptr;
        WhenUp([](QWidget* box) { QTest::mouseClick(Button(box, "cancelButton"), Qt::LeftButton); });
        QCOMPARE(ACMessageBox::ShowModal("Title", "Text", "OK", "Cancel", 1, 1), 1);
        WhenUp([](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); });
        QVERIFY(ACInputBox::GetText("Name", "", {}, "x", 16).isEmpty());
        QVERIFY(!Dimmed());
    }

    // One box at a time: what is asked for while a box waits for its answer comes in its turn, in
    // the order asked, each alone; the open box is left as it is; a question that cannot wait is
    // refused, not nested.
    void boxesAskedDuringAnotherWaitTheirTurn()
    {
        const auto notifier = std::make_shared<BoxNotifier>();
        const std::shared_ptr<UserNotifier> previousNotifier = SetUserNotifier(notifier);
        const auto restore = qScopeGuard([&] { SetUserNotifier(previousNotifier); });
        const QString longText = QString("Many words that need several lines on the card. ").repeated(8);
        QList<QSize> lowerSizes;
        QList<int> refused;
        QString refusedName = "unset";
        int waitingWhileOpen = -1;
        QString modalWhileOpen;
        QList<int> answers;
        WhenUp([&](QWidget* lower) {
            lowerSizes << lower->size();
            ACMessageBox::Ask("Second", "Queued", "OK", "Cancel", 0, 1, nullptr, [&](int a) { answers << a; });
            refused << ACMessageBox::ShowModal("Third", "A notice waits its turn", "OK", "", 1, 1);
            TellUser(UserMessage{"Fourth", "From the core", "OK", "", 0, 1}, nullptr, [&](int a) { answers << a; });
            LatestVersionBox::ShowModal();
            refused << ACMessageBox::ShowModal("Refused", "A question cannot wait", "OK", "Cancel", 0, 1);
            refusedName = ACInputBox::GetText("Refused", "", {}, "", 16);
            QTest::qWait(100); // the event loop of the open box runs: none of them opens in it
            modalWhileOpen = QApplication::activeModalWidget()->findChild<QLabel*>("headline")->text();
            waitingWhileOpen = boxqueue::Waiting();
            lowerSizes << lower->size();
            QTest::mouseClick(Button(lower, "cancelButton"), Qt::LeftButton);
        });
        QStringList shown;
        QList<int> openTogether;
        QList<bool> dimmed;
        QPointer<QWidget> answered; // until it has gone: the next tick may still see it closing
        QTimer answerer;
        answerer.setInterval(5);
        connect(&answerer, &QTimer::timeout, this, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box || !box->isVisible() || box == answered)
                return;
            const QString headline = box->findChild<QLabel*>("headline")->text();
            if (headline == "First")
                return;
            int open = 0;
            for (QWidget* w : QApplication::topLevelWidgets())
                open += qobject_cast<QDialog*>(w) && w->isVisible() ? 1 : 0;
            openTogether << open;
            dimmed << Dimmed();
            shown << headline;
            answered = box;
            QTest::mouseClick(Button(box, "okButton"), Qt::LeftButton);
        });
        answerer.start();
        QCOMPARE(ACMessageBox::ShowModal("First", longText, "OK", "Cancel", 0, 1), 1);
        QCOMPARE(modalWhileOpen, QString("First"));
        QCOMPARE(waitingWhileOpen, 4);
        QCOMPARE(refused, (QList<int>{0, 0}));
        QCOMPARE(refusedName, QString());
        QCOMPARE(lowerSizes.size(), 2);
        QVERIFY(lowerSizes[0].height() > 345);
        QCOMPARE(lowerSizes[1], lowerSizes[0]);
        QTRY_COMPARE(shown.size(), 4);
        // The core's message reaches the queue when the event loop delivers it, after the direct asks.
        QCOMPARE(shown, (QStringList{"Second", "Third", "You have installed the latest version", "Fourth"}));
        QCOMPARE(openTogether, (QList<int>{1, 1, 1, 1}));
        QCOMPARE(dimmed, (QList<bool>{true, true, true, true}));
        QCOMPARE(answers, (QList<int>{2, 2}));
        QCOMPARE(boxqueue::Waiting(), 0);
        QVERIFY(!Dimmed());
    }

    // A box whose subject has gone is withdrawn, and says so; a queued box whose context has gone is
    // never shown.
    void withdrawnAndDroppedBoxes()
    {
        int answer = 0;
        QTimer::singleShot(0, this, [&] {
            answer = ACMessageBox::ShowModal("Question", "Text", "OK", "Cancel", 0, 1, [](ACMessageBox* box) {
                QTimer::singleShot(20, box, &ACMessageBox::Withdraw);
            });
        });
        QTRY_COMPARE(answer, ACMessageBox::kWithdrawn);
        QVERIFY(!Dimmed());

        ScriptedModalAnswers scripted;
        auto context = std::make_unique<QObject>();
        bool answered = false;
        ACMessageBox::Ask("Gone", "Text", "OK", "", 0, 1, context.get(), [&](int) { answered = true; });
        ACMessageBox::Ask("Kept", "Text", "OK", "", 0, 1);
        context.reset();
        QTRY_COMPARE(scripted.Asked().size(), 1);
        QCOMPARE(scripted.Asked()[0].title, QString("Kept"));
        QVERIFY(!answered);
    }

    // Names, paths and reasons from outside are shown as they are: no markup read, no picture
    // opened (a FIFO named by an <img> would block the user-interface thread).
    void outsideTextShownAsText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("bold") << "<b>bold</b>";
        QTest::newRow("font") << "<font color=red size=7>big";
        QTest::newRow("picture") << "<img src=\"FIFO\">";
        QTest::newRow("placeholder") << "folder %1 %2";
    }
    void outsideTextShownAsText()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString fifo = dir.filePath("fifo");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        name.replace("FIFO", fifo);
        const QString text = QString("Cannot open %1: %2").arg(name, "permission denied");
        QVERIFY(text.contains(name));
        ACMessageBox box(name, text, "OK", "", 1, 1);
        auto* message = box.findChild<QLabel*>("message");
        auto* headline = box.findChild<QLabel*>("headline");
        QCOMPARE(message->textFormat(), Qt::PlainText);
        QCOMPARE(headline->textFormat(), Qt::PlainText);
        QCOMPARE(message->text(), text);
        QCOMPARE(headline->text(), name);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QVERIFY(!box.grab().isNull()); // painted without opening the FIFO
        ACInputBox input(name, name, {}, name, -1);
        QCOMPARE(input.findChild<QLabel*>("headline")->textFormat(), Qt::PlainText);
    }

    void latestVersionBox_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Got it") << "okButton";
        QTest::newRow("close cross") << "closeButton";
    }
    void latestVersionBox()
    {
        QFETCH(QString, button);
        QString version, okText;
        bool dimmedWhileUp = false;
        WhenUp([&](QWidget* box) {
            dimmedWhileUp = Dimmed();
            version = box->findChild<QLabel*>("version")->text();
            okText = Button(box, "okButton")->text();
            QTest::mouseClick(Button(box, button.toLatin1().constData()), Qt::LeftButton);
        });
        LatestVersionBox::ShowModal();
        QVERIFY(dimmedWhileUp);
        QVERIFY(!Dimmed());
        QCOMPARE(okText, QString("Got it"));
        QVERIFY(!version.isEmpty());
        QCOMPARE(version, Updater::Instance()->GetCurrentVersion());
    }

    void inputNameChecks_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("empty") << ""
                               << "Input can not be empty!";
        QTest::newRow("taken") << "Alpha"
                               << "The name already exists!";
        QTest::newRow("other letter case") << "alpha"
                                           << "";
        QTest::newRow("blanks only") << "   "
                                     << "";
        QTest::newRow("new name") << "Gamma"
                                  << "";
    }
    void inputNameChecks()
    {
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QString tip;
        bool stayedOpen = false;
        WhenUp([&](QWidget* box) {
            auto* edit = box->findChild<QLineEdit*>("lineEdit");
            QTest::keyClicks(edit, typed);
            QTest::mouseClick(Button(box, "saveButton"), Qt::LeftButton);
            if (refusal.isEmpty())
                return;
            QTRY_VERIFY(QToolTip::isVisible());
            tip = QToolTip::text();
            stayedOpen = box->isVisible();
            QTest::mouseClick(Button(box, "cancelButton"), Qt::LeftButton);
        });
        const QString got = ACInputBox::GetText("New profile", "Name", {"Alpha", "Beta"}, "", 16);
        if (refusal.isEmpty()) {
            QCOMPARE(got, typed);
        } else {
            QCOMPARE(tip, refusal);
            QVERIFY(stayedOpen);
            QVERIFY(got.isEmpty());
        }
        QToolTip::hideText();
    }

    void inputEnterRunsSave()
    {
        WhenUp([](QWidget* box) {
            auto* edit = box->findChild<QLineEdit*>("lineEdit");
            QTRY_VERIFY(edit->hasFocus());
            QTest::keyClicks(edit, "Preset 1");
            QTest::keyClick(edit, Qt::Key_Return);
        });
        QCOMPARE(ACInputBox::GetText("Save preset", "Name", {}, "", -1), QString("Preset 1"));
    }

    void inputNotSaved_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("close cross") << "cross";
        QTest::newRow("Escape") << "escape";
    }
    void inputNotSaved()
    {
        QFETCH(QString, action);
        QStringList buttons;
        WhenUp([&](QWidget* box) {
            QTest::keyClicks(box->findChild<QLineEdit*>("lineEdit"), "Typed");
            // Cancel stands left of Save.
            if (Button(box, "cancelButton")->x() < Button(box, "saveButton")->x())
                buttons << Button(box, "cancelButton")->text() << Button(box, "saveButton")->text();
            if (action == "cancel")
                QTest::mouseClick(Button(box, "cancelButton"), Qt::LeftButton);
            else if (action == "cross")
                QTest::mouseClick(Button(box, "closeButton"), Qt::LeftButton);
            else
                QTest::keyClick(box, Qt::Key_Escape);
        });
        QCOMPARE(ACInputBox::GetText("Name", "", {}, "Start", 16), QString());
        QCOMPARE(buttons, (QStringList{"Cancel", "Save"}));
        QVERIFY(!Dimmed());
    }

    void inputInitialTextAndLimit_data()
    {
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QString>("expected");
        const QString longText = "abcdefghijklmnopqrstuvwxyz0123456789";
        QTest::newRow("cut to 16") << 16 << longText.left(16);
        QTest::newRow("no limit") << -1 << longText;
    }
    void inputInitialTextAndLimit()
    {
        QFETCH(int, maxLength);
        QFETCH(QString, expected);
        QString placeholder;
        WhenUp([&](QWidget* box) {
            placeholder = box->findChild<QLineEdit*>("lineEdit")->placeholderText();
            QTest::mouseClick(Button(box, "saveButton"), Qt::LeftButton);
        });
        QCOMPARE(ACInputBox::GetText("Name", "Enter a name", {}, "abcdefghijklmnopqrstuvwxyz0123456789", maxLength),
                 expected);
        QCOMPARE(placeholder, QString("Enter a name"));
    }

    // A placeholder is read whole: the field grows for it within the card, and one longer than
    // that is given whole as the field's tooltip.
    void inputPlaceholderFits_data()
    {
        QTest::addColumn<QString>("placeholder");
        QTest::addColumn<bool>("fits");
        QTest::newRow("short") << "Configuration name" << true;
        QTest::newRow("new profile") << "Please enter the name of the configuration file" << true;
        QTest::newRow("Chinese") << QString::fromUtf8("请输入配置文件的名称") << true;
        QTest::newRow("longer than the card")
            << "Please enter the name of the configuration file that holds the settings of this device" << false;
    }
    void inputPlaceholderFits()
    {
        QFETCH(QString, placeholder);
        QFETCH(bool, fits);
        ACInputBox box("Title", placeholder, {}, "", 16);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        auto* edit = box.findChild<QLineEdit*>("lineEdit");
        const int textRoom = edit->width() - 10 - 6 - 4; // padding, border, the line edit's margins
        QVERIFY(edit->width() >= 400);
        QVERIFY(edit->width() <= 494);
        const QRect field(edit->mapTo(&box, QPoint(0, 0)), edit->size());
        QVERIFY(box.findChild<ImageView*>("card")->geometry().adjusted(20, 0, -20, 0).contains(field));
        QCOMPARE(edit->fontMetrics().horizontalAdvance(placeholder) <= textRoom, fits);
        QCOMPARE(edit->toolTip(), fits ? QString() : placeholder);
        if (edit->fontMetrics().horizontalAdvance(placeholder) + 22 <= 400)
            QCOMPARE(edit->width(), 400); // a short one keeps the usual field
    }

    void hookAnswersWithoutBox()
    {
        ScriptedModalAnswers answers;
        answers.Answer(2).Answer(0).AnswerText("Gamma").AnswerText("Alpha").AnswerText("abcdefghijklmnopqrst");
        QCOMPARE(ACMessageBox::ShowModal("Delete", "Sure?", "Delete", "Cancel", 2, 2), 2);
        QCOMPARE(ACMessageBox::ShowModal("Notice", "Text", "OK", "", 0, 1), 0);
        QCOMPARE(ACInputBox::GetText("Name", "p", {"Alpha"}, "", 16), QString("Gamma"));
        QCOMPARE(ACInputBox::GetText("Name", "p", {"Alpha"}, "", 16), QString()); // refused as the box would
        QCOMPARE(ACInputBox::GetText("Name", "p", {}, "", 16), QString("abcdefghijklmnop"));
        LatestVersionBox::ShowModal();
        QCOMPARE(answers.Pending(), 0);
        QCOMPARE(answers.Unexpected(), 1); // the latest-version box
        QVERIFY(!Dimmed());

        const QList<ModalQuestion>& asked = answers.Asked();
        QCOMPARE(asked.size(), 6);
        QCOMPARE(asked[0].box, ModalQuestion::Box::Message);
        QCOMPARE(asked[0].title, QString("Delete"));
        QCOMPARE(asked[0].text, QString("Sure?"));
        QCOMPARE(asked[0].okText, QString("Delete"));
        QCOMPARE(asked[0].cancelText, QString("Cancel"));
        QCOMPARE(asked[0].type, 2);
        QCOMPARE(asked[0].focus, 2);
        QCOMPARE(asked[2].box, ModalQuestion::Box::Input);
        QCOMPARE(asked[2].existingNames, QStringList{"Alpha"});
        QCOMPARE(asked[2].text, QString("p"));
        QCOMPARE(asked[2].maxLength, 16);
        QCOMPARE(asked[5].box, ModalQuestion::Box::LatestVersion);
    }

    void fileDialogsStart_data()
    {
        QTest::addColumn<bool>("documentsExists");
        QTest::addColumn<QString>("given"); // "<tmp>" stands for an existing folder
        QTest::addColumn<QString>("start"); // "<documents>", "<home>", "<tmp>", each with what follows
        QTest::newRow("none given") << true << QString() << "<documents>";
        QTest::newRow("none given, no documents folder") << false << QString() << "<home>";
        QTest::newRow("a folder given") << true << "<tmp>"
                                        << "<tmp>";
        QTest::newRow("a name in a folder given") << false << "<tmp>/Bass"
                                                  << "<tmp>/Bass";
        QTest::newRow("a name in a missing folder") << true << "/no/such/folder/Bass"
                                                    << "<documents>/Bass";
        QTest::newRow("a name in a missing documents folder") << false << "<documents>/Bass"
                                                              << "<home>/Bass";
    }
    // A dialog opens in the user's documents, or at home while there is no documents folder: never
    // where the program started, nor at "/" with a folder's name proposed as the file name.
    void fileDialogsStart()
    {
        QFETCH(bool, documentsExists);
        QFETCH(QString, given);
        QFETCH(QString, start);
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QVERIFY(!documents.isEmpty());
        QVERIFY(documents.startsWith(QDir::homePath() + "/")); // the suite's own home
        if (documentsExists)
            QVERIFY(QDir().mkpath(documents));
        else
            QDir(documents).removeRecursively();
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const auto expand = [&](QString text) {
            return text.replace("<documents>", documents)
                .replace("<home>", QDir::homePath())
                .replace("<tmp>", tmp.path());
        };
        QCOMPARE(DocumentsFolder(), documentsExists ? documents : QDir::homePath());
        ScriptedModalAnswers answers;
        answers.Answer(0).Answer(0).Answer(0).Answer(0);
        GetOpenFileNameHooked(nullptr, "Open", expand(given), "*.mac");
        GetOpenFileNamesHooked(nullptr, "Open", expand(given), "*.eq.json");
        GetSaveFileNameHooked(nullptr, "Save", expand(given), "*.eq.json");
        GetExistingDirectoryHooked(nullptr, "Folder", expand(given));
        QCOMPARE(answers.Asked().size(), 4);
        for (const ModalQuestion& q : answers.Asked())
            QCOMPARE(q.initialText, expand(start));
        QDir(documents).removeRecursively();
    }

    // The save dialog leaves the question about replacing a file to the program, which asks it in
    // its own box once it knows the final name; the other dialogs have nothing to replace.
    void onlyTheProgramAsksToReplace_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("dontConfirm");
        QTest::newRow("save") << int(FileDialogKind::SaveFile) << true;
        QTest::newRow("open") << int(FileDialogKind::OpenFile) << false;
        QTest::newRow("open several") << int(FileDialogKind::OpenFiles) << false;
        QTest::newRow("folder") << int(FileDialogKind::Directory) << false;
    }
    void onlyTheProgramAsksToReplace()
    {
        QFETCH(int, kind);
        QFETCH(bool, dontConfirm);
        const std::unique_ptr<QFileDialog> dialog(
            MakeFileDialog(nullptr, "Export", QDir::homePath(), "*.eq.json", static_cast<FileDialogKind>(kind)));
        QCOMPARE(dialog->testOption(QFileDialog::DontConfirmOverwrite), dontConfirm);
        if (kind == int(FileDialogKind::SaveFile))
            QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
    }

    void hookPassThroughAndRestore()
    {
        ScriptedModalAnswers outer;
        outer.Answer(1);
        {
            ScriptedModalAnswers inner;
            inner.PassThrough();
            WhenUp([](QWidget* box) { QTest::mouseClick(Button(box, "okButton"), Qt::LeftButton); });
            QCOMPARE(ACMessageBox::ShowModal("Real", "Text", "OK", "Cancel", 0, 1), 2);
            QCOMPARE(inner.Asked().size(), 1);
        }
        QCOMPARE(ACMessageBox::ShowModal("Scripted", "Text", "OK", "Cancel", 0, 1), 1);
        QCOMPARE(outer.Asked().size(), 1);
        QCOMPARE(outer.Asked()[0].title, QString("Scripted"));
        SetModalAnswerHook({});
        QVERIFY(!HasModalAnswerHook());
    }
};

QTEST_MAIN(TestMessageBoxes)
#include "tst_message_boxes.moc"
