// Preset buttons: shortened names with the full one on hover, the small buttons inside a user
// equaliser's item, and the sub-preset button's inline rename.
#include "pages/eq/CustomEQItem.h"
#include "pages/eq/SubEQItem.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include <memory>

namespace {
void Enter(QWidget* widget)
{
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(widget, &enter);
}

void Leave(QWidget* widget)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
}

// A text exactly `width` px wide in the button's font, built from wide and narrow letters.
QString TextOfWidth(const QWidget& button, int width)
{
    const QFontMetrics fm = button.fontMetrics();
    for (int wide = 0; wide < 12; ++wide)
        for (int narrow = 0; narrow < 30; ++narrow) {
            const QString text = QString(wide, 'W') + QString(narrow, 'i');
            if (!text.isEmpty() && fm.boundingRect(text).width() == width)
                return text;
        }
    return {};
}

// A sub-preset button in a window with a second focus target, shown and active.
struct SubItemWindow {
    std::unique_ptr<QWidget> widget{new QWidget};
    SubEQItem* item = new SubEQItem(nullptr);
    QLineEdit* other;
    SubItemWindow()
    {
        auto* layout = new QVBoxLayout(widget.get());
        layout->addWidget(item);
        other = new QLineEdit(widget.get());
        layout->addWidget(other);
    }
    bool Show()
    {
        widget->show();
        widget->activateWindow();
        return QTest::qWaitForWindowActive(widget.get());
    }
    // Shown as a user equaliser's sub-preset named Bass.
    bool ShowEditable()
    {
        if (!Show())
            return false;
        item->SetText("Bass");
        item->SetEditable(true);
        return true;
    }
    QLineEdit* Editor() const { return item->findChild<QLineEdit*>(); }
};
} // namespace

class TestEqButtons : public QObject {
    Q_OBJECT
private slots:
    // The pointer away from every window: a real enter event would show the tip again.
    void initTestCase() { QCursor::setPos(1900, 1900); }
    void cleanup() { QToolTip::hideText(); }

    void tooltipOnlyWhenShortened_data()
    {
        QTest::addColumn<bool>("sub");
        QTest::newRow("user equaliser item, 170 px") << false;
        QTest::newRow("sub-preset button, 350 px") << true;
    }
    void tooltipOnlyWhenShortened()
    {
        QFETCH(bool, sub);
        std::unique_ptr<QPushButton> button(sub ? static_cast<QPushButton*>(new SubEQItem(nullptr))
                                                : new CustomEQItem(nullptr));
        const auto setText = [&](const QString& text) {
            if (sub)
                static_cast<SubEQItem*>(button.get())->SetText(text);
            else
                static_cast<CustomEQItem*>(button.get())->SetText(text);
        };
        const int limit = sub ? 350 : 170;
        button->resize(300, 40);
        button->move(200, 200);
        button->show();
        QVERIFY(QTest::qWaitForWindowExposed(button.get()));

        const QString longName = QString("Concert hall with a very long name ").repeated(4);
        setText(longName);
        QVERIFY(button->text().endsWith(QChar(0x2026)));
        QVERIFY(button->fontMetrics().horizontalAdvance(button->text()) <= limit);
        Enter(button.get());
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), longName);
        Leave(button.get());
        QTRY_VERIFY(!QToolTip::isVisible());

        setText("Bass");
        QCOMPARE(button->text(), QString("Bass"));
        Enter(button.get());
        QCoreApplication::processEvents();
        QVERIFY(!QToolTip::isVisible());
    }

    void smallButtonsDoNotToggleTheItem()
    {
        CustomEQItem item(nullptr);
        item.SetText("Bass");
        item.resize(312, 40);
        item.show();
        QVERIFY(QTest::qWaitForWindowExposed(&item));
        QSignalSpy copied(&item, &CustomEQItem::sigCopyEq);
        QSignalSpy deleted(&item, &CustomEQItem::deleteSelf);
        auto* copy = item.findChild<QPushButton*>("copyButton");
        auto* remove = item.findChild<QPushButton*>("deleteButton");
        QVERIFY(copy && remove);
        QCOMPARE(copy->size(), QSize(25, 25));
        QCOMPARE(remove->size(), QSize(40, 40));

        QTest::mouseClick(copy, Qt::LeftButton);
        QCOMPARE(copied.count(), 1);
        QCOMPARE(copied.first().first().value<CustomEQItem*>(), &item);
        QVERIFY(!item.isChecked());
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(deleted.count(), 1);
        QCOMPARE(deleted.first().first().value<CustomEQItem*>(), &item);
        QVERIFY(!item.isChecked());

        QTest::mouseClick(&item, Qt::LeftButton, {}, QPoint(30, 20));
        QVERIFY(item.isChecked());
    }

    void widthFollowsTextAndState()
    {
        SubItemWindow window;
        SubEQItem* item = window.item;
        QVERIFY(window.Show());
        item->SetText("x");
        const QString text = TextOfWidth(*item, 50);
        QVERIFY2(!text.isEmpty(), "no text of 50 px in this font");
        item->SetText(text);
        QCOMPARE(item->width(), 70);
        item->SetEditable(true);
        QCOMPARE(item->width(), 120);
        item->SetEditing(true);
        QCOMPARE(item->width(), 316);
        item->SetEditing(false);
        QCOMPARE(item->width(), 120);
        item->SetEditable(false);
        QCOMPARE(item->width(), 70);
        item->SetEditing(true); // a plain item does not edit
        QVERIFY(!item->IsEditing());
    }

    void rename()
    {
        SubItemWindow window;
        SubEQItem* item = window.item;
        QVERIFY(window.ShowEditable());
        QSignalSpy renamed(item, &SubEQItem::rename);
        auto* edit = item->findChild<QPushButton*>("editButton");
        QVERIFY(edit && edit->isVisible());
        QTest::mouseClick(edit, Qt::LeftButton);
        QVERIFY(item->IsEditing());
        QLineEdit* editor = window.Editor();
        QVERIFY(editor);
        QCOMPARE(editor->text(), QString("Bass"));
        QTRY_VERIFY(editor->hasFocus());
        QCOMPARE(editor->placeholderText(), QString("Configuration name"));

        // Forbidden characters are refused as they are typed.
        editor->clear();
        QTest::keyClicks(editor, "Deep/ :bass*?<>|");
        QCOMPARE(editor->text(), QString("Deep bass"));

        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(!item->IsEditing());
        QVERIFY(!renamed.isEmpty());
        for (const QList<QVariant>& call : renamed)
            QCOMPARE(call.first().toString(), QString("Deep bass")); // once more at the focus loss
        QCOMPARE(item->text(), QString("Deep bass"));
        QVERIFY(edit->isVisible());
    }

    void emptyEditorKeepsTheName()
    {
        SubItemWindow window;
        SubEQItem* item = window.item;
        QVERIFY(window.ShowEditable());
        QSignalSpy renamed(item, &SubEQItem::rename);
        item->SetEditing(true);
        QLineEdit* editor = window.Editor();
        QTRY_VERIFY(editor->hasFocus());
        editor->clear();
        QTest::keyClick(editor, Qt::Key_Return); // refused: the editor stays open
        QVERIFY(item->IsEditing());
        window.other->setFocus(); // leaving closes it
        QTRY_VERIFY(!item->IsEditing());
        QCOMPARE(renamed.count(), 0);
        QCOMPARE(item->text(), QString("Bass"));
    }

    // Back to a preset while the editor is open: closed without renaming the preset.
    void plainItemClosesItsEditorSilently()
    {
        SubItemWindow window;
        SubEQItem* item = window.item;
        QVERIFY(window.ShowEditable());
        item->SetEditing(true);
        QSignalSpy renamed(item, &SubEQItem::rename);
        item->SetEditable(false);
        QVERIFY(!item->IsEditing());
        QCoreApplication::processEvents();
        QCOMPARE(renamed.count(), 0);
    }
};

QTEST_MAIN(TestEqButtons)
#include "tst_eq_buttons.moc"
