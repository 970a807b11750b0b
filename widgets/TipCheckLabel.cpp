#include "widgets/TipCheckLabel.h"

#include "widgets/TipLabel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>

TipCheckLabel::TipCheckLabel(QWidget* parent, bool withTip, bool withCheckBox, bool alignRight) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (alignRight)
        row->addStretch();
    textLabel = new QLabel;
    textLabel->setStyleSheet(QStringLiteral("color:#ffffff;font:16px;"));
    // A text longer than its row wraps instead of being cut off at the row's end.
    textLabel->setWordWrap(true);
    if (alignRight)
        textLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(textLabel);
    if (withTip) {
        row->addSpacing(10);
        tipLabel = new TipLabel(nullptr);
        tipLabel->setFixedSize(18, 18);
        tipLabel->setPixmap(QPixmap(QStringLiteral(":/ARVELOConnect/info")));
        tipLabel->setScaledContents(true);
        row->addWidget(tipLabel);
    }
    if (withCheckBox) {
        row->addStretch();
        checkBox = new QCheckBox;
        row->addWidget(checkBox);
    } else if (!alignRight) {
        row->addStretch();
    }
}

void TipCheckLabel::SetText(QString text, QString tip)
{
    if (textLabel)
        textLabel->setText(text);
    if (tipLabel)
        tipLabel->SetTipText(tip);
}
