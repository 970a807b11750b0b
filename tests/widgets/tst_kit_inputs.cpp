#include "widgets/AutoFinishLineEdit.h"
#include "widgets/LengthValidator.h"
#include "widgets/MacroDelegates.h"
#include "widgets/ReQLineEdit.h"
#include "widgets/UnitQLineEdit.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

namespace {
const QString kIdeo = QString(QChar(0x4E2D));           // one ideograph, weight 2
const QString kPair = QString::fromUcs4(U"\U0001F600"); // outside the basic plane: two code units

QString Times(const QString& part, int n) { return part.repeated(n); }

bool ValidUtf16(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate()) {
            if (i + 1 >= text.size() || !text[i + 1].isLowSurrogate())
                return false;
            ++i;
        } else if (text[i].isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

QStandardItemModel* ActionModel(QObject* parent)
{
    auto* model = new QStandardItemModel(2, 3, parent);
    const QStringList rows[] = {{"Left Key-mouse", "Down", "50"}, {"A-keyboard", "Up", "120"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            model->setItem(r, c, new QStandardItem(rows[r][c]));
    return model;
}
} // namespace

class TestKitInputs : public QObject {
    Q_OBJECT
private slots:
    void weightedLength_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("weight");
        QTest::newRow("ascii") << "abc" << 3;
        QTest::newRow("U+3400") << QString(QChar(0x3400)) << 2;
        QTest::newRow("U+4DBF") << QString(QChar(0x4DBF)) << 2;
        QTest::newRow("U+4DC0") << QString(QChar(0x4DC0)) << 1;
        QTest::newRow("U+33FF") << QString(QChar(0x33FF)) << 1;
        QTest::newRow("U+4E00") << QString(QChar(0x4E00)) << 2;
        QTest::newRow("U+9FFF") << QString(QChar(0x9FFF)) << 2;
        QTest::newRow("U+A000") << QString(QChar(0xA000)) << 1;
        QTest::newRow("pair") << kPair << 2;
        QTest::newRow("mixed") << "ab" + Times(kIdeo, 2) + "c" << 7;
    }
    void weightedLength()
    {
        QFETCH(QString, text);
        QFETCH(int, weight);
        QCOMPARE(LengthValidator::GetWeightedLength(text), weight);
    }

    void validateCuts_data()
    {
        QTest::addColumn<int>("maximum");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("validated");
        QTest::addColumn<QString>("fixedUp");
        QTest::newRow("fits") << 20 << "abc"
                              << "abc"
                              << "abc";
        QTest::newRow("eleven ideographs") << 20 << Times(kIdeo, 11) << Times(kIdeo, 10) << Times(kIdeo, 10);
        QTest::newRow("ab + ten ideographs")
            << 20 << "ab" + Times(kIdeo, 10) << "ab" + Times(kIdeo, 9) << "ab" + Times(kIdeo, 9);
        QTest::newRow("19 letters + ideograph") << 20 << Times("x", 19) + kIdeo << Times("x", 19) << Times("x", 19);
        QTest::newRow("narrower after") << 5 << "ab" + Times(kIdeo, 2) + "c"
                                        << "ab" + kIdeo << "ab" + kIdeo + "c";
        // A surrogate pair at the cut goes whole: half of it would be an invalid name.
        QTest::newRow("pair at the cut") << 20 << Times("x", 19) + kPair << Times("x", 19) << Times("x", 19);
        QTest::newRow("pair just fits") << 20 << Times("x", 18) + kPair << Times("x", 18) + kPair
                                        << Times("x", 18) + kPair;
        QTest::newRow("pair skipped by fixup") << 3 << "ab" + kPair + "c"
                                               << "ab"
                                               << "abc";
    }
    void validateCuts()
    {
        QFETCH(int, maximum);
        QFETCH(QString, input);
        QFETCH(QString, validated);
        QFETCH(QString, fixedUp);
        const LengthValidator validator(maximum, nullptr);
        QString text = input;
        int pos = 0;
        QCOMPARE(validator.validate(text, pos), QValidator::Acceptable);
        QCOMPARE(text, validated);
        QCOMPARE(pos, LengthValidator::GetWeightedLength(input) <= maximum ? 0 : int(validated.size()));
        QVERIFY(ValidUtf16(text));
        QString fixed = input;
        validator.fixup(fixed);
        QCOMPARE(fixed, fixedUp);
        QVERIFY(ValidUtf16(fixed));
    }

    void unitLabelPlacedOnce()
    {
        UnitQLineEdit edit(nullptr); // a new top-level: 640 wide, its label 100
        edit.SetUnitText("ms");
        QCOMPARE(edit.UnitLabel()->text(), QString("ms"));
        QCOMPARE(edit.UnitLabel()->pos(), QPoint(640 / 2 - 100 - 160, 0));
        edit.setFixedWidth(100);
        edit.show();
        QCOMPARE(edit.UnitLabel()->pos(), QPoint(60, 0));
        QCOMPARE(edit.textMargins(), QMargins(0, 0, 50, 0));
    }

    void keyCaptureField()
    {
        ReQLineEdit field(nullptr);
        field.setText("A");
        QTest::keyClicks(&field, "bc");
        QTest::keyClick(&field, Qt::Key_Backspace);
        QCOMPARE(field.text(), QString("A"));
        QTest::keyPress(&field, Qt::Key_Shift);
        field.setText("Shift"); // the capture writes the held key
        QTest::keyRelease(&field, Qt::Key_Shift);
        QCOMPARE(field.text(), QString("A"));
    }

    void autoFinishOnFocusOut_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("unchanged") << "";
        QTest::newRow("changed") << "x";
    }
    void autoFinishOnFocusOut()
    {
        QFETCH(QString, typed);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* edit = new AutoFinishLineEdit(nullptr);
        auto* other = new QLineEdit;
        layout->addWidget(edit);
        layout->addWidget(other);
        edit->setText("Preset 1");
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        QSignalSpy finished(edit, &QLineEdit::editingFinished);
        if (!typed.isEmpty())
            QTest::keyClicks(edit, typed);
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        QCOMPARE(finished.size(), 1);
        QVERIFY(!edit->hasSelectedText());
    }

    // Enter ends the edit; an owner that then hides the edit (its focus going elsewhere) has the
    // end reported once. Typing after Enter starts another edit, which the focus-out ends.
    void autoFinishOncePerEdit_data()
    {
        QTest::addColumn<QString>("typedAfterEnter");
        QTest::addColumn<bool>("ownerHides");
        QTest::addColumn<int>("reports");
        QTest::newRow("owner hides it on Enter") << "" << true << 1;
        QTest::newRow("focus moved after Enter") << "" << false << 1;
        QTest::newRow("typed after Enter") << "x" << false << 2;
    }
    void autoFinishOncePerEdit()
    {
        QFETCH(QString, typedAfterEnter);
        QFETCH(bool, ownerHides);
        QFETCH(int, reports);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* edit = new AutoFinishLineEdit(nullptr);
        auto* other = new QLineEdit;
        layout->addWidget(edit);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        int finished = 0;
        connect(edit, &QLineEdit::editingFinished, edit, [&] {
            ++finished;
            if (ownerHides)
                edit->hide();
        });
        QTest::keyClicks(edit, "Name");
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(finished, 1);
        if (!typedAfterEnter.isEmpty())
            QTest::keyClicks(edit, typedAfterEnter);
        if (!ownerHides) {
            other->setFocus();
            QTRY_VERIFY(other->hasFocus());
        }
        QVERIFY(!edit->hasFocus());
        QCOMPARE(finished, reports);
        // Back in the edit, leaving it unchanged still ends it.
        edit->show();
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        ownerHides = false;
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        QCOMPARE(finished, reports + 1);
    }

    void keyName_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::newRow("keyboard") << "A-keyboard"
                                  << "A";
        QTest::newRow("mouse") << "Left Key-mouse"
                               << "Left Key";
        QTest::newRow("minus key") << "--keyboard"
                                   << "-";
    }
    void keyName()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QCOMPARE(KeyDelegate::KeyName(text), name);
    }

    void keyIconSquare()
    {
        const QRect cell(0, 0, 300, 40);
        const QRect icon = KeyDelegate::IconRect(cell);
        QCOMPARE(icon.size(), QSize(36, 36));
        QCOMPARE(icon.topLeft(), QPoint(cell.center().x() - 38, cell.center().y() - 18));
    }

    // The delay delegate serves the whole table here: only its own column gets an editor, and the
    // direction column none at all.
    void onlyTheirColumnEdits()
    {
        QTableView table;
        QStandardItemModel* model = ActionModel(&table);
        table.setModel(model);
        table.setItemDelegate(new ColumnEditDelegate(2, ":/ARVELOConnect/right", &table));
        table.setItemDelegateForColumn(1, new ImageDelegate(&table));
        table.resize(600, 200);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));

        for (int column : {0, 1}) {
            table.edit(model->index(0, column));
            QVERIFY(table.viewport()->findChildren<QLineEdit*>().isEmpty());
        }
        table.edit(model->index(0, 2));
        const auto editors = table.viewport()->findChildren<QLineEdit*>();
        QCOMPARE(editors.size(), 1);
        QLineEdit* editor = editors.first();
        QCOMPARE(editor->text(), QString("50"));
        QCOMPARE(editor->styleSheet(), QString("QLineEdit{border-image:url(:/ARVELOConnect/right) ; }"));
        QCOMPARE(editor->alignment(), Qt::AlignCenter);
    }

    void nameListDelegate()
    {
        QStandardItemModel model(3, 2);
        model.setItem(0, 0, new QStandardItem("Macro Name"));
        model.setItem(1, 0, new QStandardItem("Burst"));
        CustomEditDelegate delegate(0, ":/ARVELOConnect/listitem_selected", nullptr);
        QStyleOptionViewItem option;
        QCOMPARE(delegate.sizeHint(option, model.index(0, 0)).height(), 60);
        QCOMPARE(delegate.sizeHint(option, model.index(1, 0)).height(), 30);
        QWidget parent;
        QVERIFY(!delegate.createEditor(&parent, option, model.index(1, 1)));
        QWidget* editor = delegate.createEditor(&parent, option, model.index(1, 0));
        auto* line = qobject_cast<QLineEdit*>(editor);
        QVERIFY(line);
        auto* validator = qobject_cast<const LengthValidator*>(line->validator());
        QVERIFY(validator);
        QCOMPARE(validator->parent(), line);
        QString name = Times(kIdeo, 11);
        int pos = 0;
        validator->validate(name, pos);
        QCOMPARE(name, Times(kIdeo, 10));
        QVERIFY(!line->placeholderText().isEmpty());
        QCOMPARE(line->alignment(), Qt::AlignCenter);
    }

    // Three table delegates painting one selected row: the bar runs through, the painter's state
    // is back where it was after each cell.
    void selectedRowPaint()
    {
        QStandardItemModel* model = ActionModel(this);
        KeyDelegate key(nullptr);
        ImageDelegate direction(nullptr);
        ColumnEditDelegate delay(2, ":/ARVELOConnect/right", nullptr);
        QImage image(600, 40, QImage::Format_ARGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        const QStyledItemDelegate* delegates[] = {&key, &direction, &delay};
        for (int column = 0; column < 3; ++column) {
            QStyleOptionViewItem option;
            option.rect = QRect(column * 200, 0, 200, 40);
            option.state = QStyle::State_Selected | QStyle::State_Enabled;
            delegates[column]->paint(&painter, option, model->index(0, column));
            QVERIFY(!painter.hasClipping());
        }
        painter.end();
        for (int x : {5, 100, 300, 500, 595})
            QVERIFY2(image.pixelColor(x, 20) != QColor(Qt::black), qPrintable(QString::number(x)));
        delete model;
    }

    void picturesLoad_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name :
             {"cursor_delete", "color_choosed_black", "color_choosed_white", "add_color", "dev_bg", "dev_bg_selected",
              "device_unknown", "leftt", "center", "right", "listitem_selected", "mouse_down", "keyboard_down",
              "resource/macro/mouse.png", "resource/macro/keyboard.png", "tab_bar_bg_sub"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void picturesLoad()
    {
        QFETCH(QString, name);
        const QPixmap picture(":/ARVELOConnect/" + name);
        QVERIFY(!picture.isNull());
        if (name == "tab_bar_bg_sub")
            QCOMPARE(picture.size(), QSize(700, 1868));
    }
};

QTEST_MAIN(TestKitInputs)
#include "tst_kit_inputs.moc"
