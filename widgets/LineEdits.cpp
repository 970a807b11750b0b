#include "widgets/AutoFinishLineEdit.h"
#include "widgets/ReQLineEdit.h"
#include "widgets/UnitQLineEdit.h"

#include <QKeyEvent>
#include <QLabel>
#include <QSignalBlocker>

UnitQLineEdit::UnitQLineEdit(QWidget* parent) : QLineEdit(parent), unitLabel(new QLabel(this))
{
    unitLabel->setStyleSheet(QStringLiteral("color:#FFFFFF;font:14px;"));
    setTextMargins(0, 0, 50, 0);
}

void UnitQLineEdit::SetUnitText(const QString& unit)
{
    unitLabel->setText(unit);
    unitLabel->move(width() / 2 - unitLabel->width() - 160, 0);
}

ReQLineEdit::ReQLineEdit(QWidget* parent) : QLineEdit(parent) {}

void ReQLineEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Shift)
        savedText = text();
}

void ReQLineEdit::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Shift)
        setText(savedText);
}

AutoFinishLineEdit::AutoFinishLineEdit(QWidget* parent) : QLineEdit(parent)
{
    // Connected before any owner's slot: an owner that hides the edit on Enter takes the focus
    // away from it, and that is the same edit ending, not a second one (a second failure box).
    connect(this, &QLineEdit::editingFinished, this, [this] { reported = true; });
    connect(this, &QLineEdit::textEdited, this, [this] { reported = false; });
}

void AutoFinishLineEdit::focusInEvent(QFocusEvent* event)
{
    // The window coming back (a box closed) continues the edit it left.
    if (event->reason() != Qt::ActiveWindowFocusReason)
        reported = false;
    QLineEdit::focusInEvent(event);
}

void AutoFinishLineEdit::focusOutEvent(QFocusEvent* event)
{
    // Another window taking the focus (a message box shown meanwhile) ends nothing: the focus comes
    // back here with the window.
    if (event->reason() != Qt::ActiveWindowFocusReason && !reported)
        emit editingFinished();
    // The base handler still stops the cursor and drops the selection, but it would report a
    // second time (or stay silent while a validator refuses the text): its signals are held.
    const QSignalBlocker blocker(this);
    QLineEdit::focusOutEvent(event);
}
