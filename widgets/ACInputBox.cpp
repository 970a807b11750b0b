#include "widgets/ACInputBox.h"

#include "common/Log.h"
#include "widgets/BoxQueue.h"
#include "widgets/IconButton.h"
#include "widgets/ImageView.h"
#include "widgets/ModalAnswerHook.h"
#include "widgets/MsgBoxFrame.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The field's fixed width, and the widest it may grow on the card for a long placeholder.
constexpr int kFieldWidth = 400;
constexpr int kWidestField = 494;
// What the field needs beside its text: its left padding and as much room on the right, its
// border, and the line edit's own margins on both sides.
constexpr int kFieldChrome = 2 * 10 + 2 * 3 + 2 * 2 + 2;

// A placeholder wider than the field widens it up to the card's margins; one that does not fit
// even then is elided by the field and shown whole as its tooltip.
void FitPlaceholder(QLineEdit* field)
{
    const QString text = field->placeholderText();
    if (text.isEmpty())
        return;
    field->ensurePolished();
    const int needed = field->fontMetrics().horizontalAdvance(text) + kFieldChrome;
    if (needed <= kFieldWidth)
        return;
    field->setFixedWidth(std::min(needed, kWidestField));
    if (needed > kWidestField)
        field->setToolTip(text);
}
} // namespace

ACInputBox::ACInputBox(const QString& title, const QString& placeholder, const QStringList& names,
                       const QString& initialText, int maxLength)
    : QDialog(nullptr, Qt::FramelessWindowHint)
    , existingNames(names)
{
    msgbox::SetupWindow(this);
    QVBoxLayout* inner = nullptr;
    ImageView* card = msgbox::CreateCard(QStringLiteral(":/ARVELOConnect/msg_bg"), &inner);
    QLabel* headline = msgbox::CreateHeadline(title, false);

    lineEdit = new QLineEdit(this);
    lineEdit->setObjectName(QStringLiteral("lineEdit"));
    lineEdit->setMaxLength(maxLength);
    lineEdit->setFixedSize(400, 50);
    lineEdit->setPlaceholderText(placeholder);
    lineEdit->setStyleSheet(QStringLiteral(
        "QLineEdit{background-color:rgba(255,255,255,0.1);border-width: 3px 3px 3px 3px;"
        "border-image:url(:/ARVELOConnect/input_box) 3 3 3 3 stretch stretch;font-size:18px;color:#FFFFFF;"
        "padding-left:10px;}"
        "QLineEdit:hover{border-width: 3px 3px 3px 3px;"
        "border-image:url(:/ARVELOConnect/input_box_hover) 3 3 3 3 stretch stretch;}"
        "QLineEdit:focus{border-width: 3px 3px 3px 3px;"
        "border-image:url(:/ARVELOConnect/input_box_hover) 3 3 3 3 stretch stretch;}"));
    FitPlaceholder(lineEdit);
    if (!initialText.isEmpty())
        lineEdit->setText(initialText);
    QTimer::singleShot(0, this, [this] { lineEdit->setFocus(); });

    IconButton* save = msgbox::CreateButton(this, QStringLiteral(":/ARVELOConnect/msg_save"), tr("Save"),
                                            msgbox::Look::Focus);
    save->setObjectName(QStringLiteral("saveButton"));
    IconButton* cancel = msgbox::CreateButton(this, QStringLiteral(":/ARVELOConnect/msg_cancel"), tr("Cancel"),
                                              msgbox::Look::Normal);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(save, &QPushButton::clicked, this, &ACInputBox::OnSave);
    connect(cancel, &QPushButton::clicked, this, [this] { done(0); });

    inner->addSpacing(30);
    inner->addWidget(headline);
    inner->addStretch(49);
    inner->addWidget(lineEdit, 0, Qt::AlignHCenter);
    inner->addStretch(86);

    // Cancel on the left, the other way round from the message box.
    msgbox::LayOut(this, card, msgbox::ButtonRow(cancel, save));
}

QString ACInputBox::RefusalOf(const QString& text) const
{
    if (text.isEmpty())
        return tr("Input can not be empty!");
    if (existingNames.contains(text))
        return tr("The name already exists!");
    return QString();
}

void ACInputBox::OnSave()
{
    const QString refusal = RefusalOf(lineEdit->text());
    if (refusal.isEmpty()) {
        done(1);
        return;
    }
    QToolTip::showText(lineEdit->mapToGlobal(QPoint(0, lineEdit->height())), refusal, lineEdit, QRect());
}

QString ACInputBox::GetText(const QString& title, const QString& placeholder, const QStringList& existingNames,
                            const QString& initialText, int maxLength)
{
    ModalQuestion question;
    question.box = ModalQuestion::Box::Input;
    question.title = title;
    question.text = placeholder;
    question.existingNames = existingNames;
    question.initialText = initialText;
    question.maxLength = maxLength;
    // Asked for by the user's click only, which another box's wait does not let through.
    if (boxqueue::AnyOpen()) {
        LOG(ERROR) << "Another box is open; name not asked: " << title;
        return QString();
    }
    const boxqueue::OpenBox turn;
    if (const std::optional<ModalAnswer> answer = AskModalAnswerHook(question)) {
        if (answer->result != 1)
            return QString();
        // Through a real box, so that the scripted name meets the same length limit and checks.
        ACInputBox box(title, placeholder, existingNames, initialText, maxLength);
        box.lineEdit->setText(answer->text);
        const QString refusal = box.RefusalOf(box.lineEdit->text());
        if (!refusal.isEmpty()) {
            LOG(WARNING) << "Scripted name refused by the input box: " << refusal;
            return QString();
        }
        return box.lineEdit->text();
    }

    ACInputBox box(title, placeholder, existingNames, initialText, maxLength);
    msgbox::Place(&box);
    const msgbox::RunningBox running;
    const int result = box.exec();
    return result == 1 ? box.lineEdit->text() : QString();
}
