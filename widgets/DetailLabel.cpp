#include "widgets/DetailLabel.h"

#include <QHBoxLayout>
#include <QLabel>

DetailLabel::DetailLabel(QWidget* parent, const QString& title, const QString& detail) : QWidget(parent)
{
    const QString style = QStringLiteral("color:#ffffff;font:14px;");
    titleLabel = new QLabel;
    titleLabel->setStyleSheet(style);
    titleLabel->setText(title);
    detailLabel = new QLabel;
    detailLabel->setTextFormat(Qt::PlainText); // what the device reports
    detailLabel->setStyleSheet(style);
    detailLabel->setText(detail);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(titleLabel);
    layout->addStretch();
    layout->addWidget(detailLabel);
}

void DetailLabel::SetDetailText(const QString& text)
{
    detailLabel->setText(text);
    update();
}
