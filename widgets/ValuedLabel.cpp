#include "widgets/ValuedLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

ValuedLabel::ValuedLabel(QWidget* parent, const QString& unit, bool isEditable) : QWidget(parent), editable(isEditable)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);

    if (editable) {
        valueEdit = new QLineEdit;
        valueEdit->setStyleSheet(QStringLiteral("QLineEdit{background-color:transparent; color:#ffffff;font:64px;}"));
        valueEdit->setAlignment(Qt::AlignCenter);
        valueEdit->setMaximumSize(200, 100);
        row->addWidget(valueEdit);
    } else {
        valueLabel = new QLabel;
        valueLabel->setStyleSheet(QStringLiteral("color:#ffffff;font:64px;font-weight:medium;"));
        row->addWidget(valueLabel);
    }

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    row->addLayout(column);
    row->addStretch();

    titleLabel = new QLabel;
    titleLabel->setStyleSheet(QStringLiteral("color:#ffffff;font:16px;"));
    unitLabel = new QLabel;
    unitLabel->setStyleSheet(QStringLiteral("color:#aaaaaa;font:20px;"));
    unitLabel->setText(unit);
    column->addStretch();
    column->addWidget(titleLabel, 0, Qt::AlignTop);
    column->addSpacing(20);
    column->addWidget(unitLabel, 0, Qt::AlignBottom);
    column->addStretch();
}

void ValuedLabel::SetTitle(const QString& title) { titleLabel->setText(title); }

void ValuedLabel::SetValue(const QString& value)
{
    if (editable)
        valueEdit->setText(value);
    else
        valueLabel->setText(value);
}
