#include "pages/eq/SubEQItem.h"

#include "pages/eq/EqItemText.h"
#include "widgets/AutoFinishLineEdit.h"

#include <QEnterEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {
constexpr int kMaxTextWidth = 350;

const QString kCentredPadded = QStringLiteral("text-align:center;padding-left:15px;");
const QString kLeftPadded = QStringLiteral("text-align:left;padding-left:15px;");
const QString kCentred = QStringLiteral("text-align:center;padding-left:0px;");
} // namespace

SubEQItem::SubEQItem(QWidget* parent)
    : QPushButton(parent)
    , editButton(new QPushButton(this))
    , editor(new AutoFinishLineEdit(this))
{
    setCheckable(true);
    setFixedHeight(30);
    ApplyStyle(kCentredPadded);

    editButton->setObjectName(QStringLiteral("editButton"));
    editButton->setFixedSize(25, 25);
    editButton->setStyleSheet(
        QStringLiteral("QPushButton{border-image:url(:/ARVELOConnect/icon_edit);}"
                       "QPushButton:hover,QPushButton:pressed{border-image:url(:/ARVELOConnect/icon_edit_hover);}"
                       "QPushButton:disabled{border-image:url(:/ARVELOConnect/icon_edit_disable);}"));
    editButton->hide();
    connect(editButton, &QPushButton::clicked, this, [this] { SetEditing(true); });

    editor->setFixedSize(280, 26);
    editor->setStyleSheet(
        QStringLiteral("QLineEdit{color:#FFFFFF;font-size:14px;background:#111111;padding-left:0px;border:none;}"));
    // Names become file-system-like labels elsewhere: none of / : * ? < > |, and never empty.
    editor->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[^/:*?<>|]+$")), this));
    editor->setPlaceholderText(tr("Configuration name"));
    connect(editor, &QLineEdit::editingFinished, this, &SubEQItem::OnFinished);
    editor->hide();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(18, 0, 10, 0);
    layout->addWidget(editor);
    layout->addStretch();
    layout->addWidget(editButton);
}

void SubEQItem::ApplyStyle(const QString& textPlacement)
{
    setStyleSheet(
        QStringLiteral(
            "SubEQItem{border-image:url(:/ARVELOConnect/sub_eq_border) 5 5 5 5 stretch stretch;border-width:5px;"
            "color:#FFFFFF;font-size:14px;%1}"
            "SubEQItem:hover,SubEQItem:pressed{"
            "border-image:url(:/ARVELOConnect/sub_eq_border_hover) 5 5 5 5 stretch stretch;}"
            "SubEQItem:checked{border-image:url(:/ARVELOConnect/sub_eq_border_hover) 5 5 5 5 stretch stretch;"
            "color:#01FFFF;}"
            "SubEQItem:disabled:checked{"
            "border-image:url(:/ARVELOConnect/sub_eq_border_hover) 5 5 5 5 stretch stretch;color:#FFFFFF;}"
            "SubEQItem:disabled:!checked{"
            "border-image:url(:/ARVELOConnect/sub_eq_border) 5 5 5 5 stretch stretch;color:#FFFFFF;}")
            .arg(textPlacement));
}

void SubEQItem::SetText(const QString& text)
{
    fullText = eqitem::SetElidedText(this, text, kMaxTextWidth);
    UpdateWidth();
}

void SubEQItem::SetEditable(bool value)
{
    editable = value;
    ApplyStyle(value ? kLeftPadded : kCentred);
    editButton->setVisible(value);
    if (!value && !editor->isHidden()) {
        // A plain item has no editor; closing it here is no rename.
        const bool wasBlocked = editor->blockSignals(true);
        editor->hide();
        editor->blockSignals(wasBlocked);
    }
    UpdateWidth();
}

bool SubEQItem::IsEditing() const { return !editor->isHidden(); }

void SubEQItem::SetEditing(bool editing)
{
    if (!editable)
        return;
    if (editing) {
        editButton->hide();
        editor->setText(fullText.isEmpty() ? text() : fullText);
        editor->show();
        editor->setFocus();
    } else {
        editButton->show();
        editor->hide();
    }
    UpdateWidth();
}

void SubEQItem::UpdateWidth()
{
    ensurePolished();
    const int w = fontMetrics().boundingRect(text()).width();
    if (!editable)
        setFixedWidth(w + 20);
    else if (!editor->isHidden())
        setFixedWidth(editor->width() + 36);
    else
        setFixedWidth(w + 70);
}

void SubEQItem::OnFinished()
{
    SetEditing(false);
    const QString name = editor->text();
    if (name.isEmpty())
        return; // an emptied editor keeps the old name
    SetText(name);
    emit rename(name);
}

void SubEQItem::enterEvent(QEnterEvent* event)
{
    eqitem::ShowFullName(this, fullText);
    QPushButton::enterEvent(event);
}

void SubEQItem::leaveEvent(QEvent* event)
{
    eqitem::HideFullName();
    QPushButton::leaveEvent(event);
}
