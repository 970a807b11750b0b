#include "widgets/ImageTextButton.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ImageTextButton::ImageTextButton(QWidget* parent, const QString& imageName, const QString& text, int sizeUnits,
                                 int spacing, bool checkable)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    button = new QPushButton;
    button->setStyleSheet(QStringLiteral("QPushButton{border-image:url(:/ARVELOConnect/%1);}"
                                         "QPushButton:hover{border-image:url(:/ARVELOConnect/%1_hover);}"
                                         "QPushButton:pressed{border-image:url(:/ARVELOConnect/%1_hover);}"
                                         "QPushButton:checked{border-image:url(:/ARVELOConnect/%1_selected);}"
                                         "QPushButton:disabled{border-image:url(:/ARVELOConnect/%1_disable);}")
                              .arg(imageName));
    button->setFixedSize(30 * sizeUnits, 30 * sizeUnits);
    button->setCheckable(checkable);
    connect(button, &QPushButton::toggled, this, &ImageTextButton::UpdateTextStyle);

    label = new QLabel;
    label->setText(text);
    label->setStyleSheet(QStringLiteral("color:#ffffff;font:14px;"));

    layout->addWidget(button, 0, Qt::AlignHCenter);
    if (spacing == -1)
        layout->addStretch();
    else
        layout->addSpacing(spacing);
    layout->addWidget(label, 0, Qt::AlignHCenter);
}

void ImageTextButton::SetText(const QString& text) { label->setText(text); }

void ImageTextButton::UpdateTextStyle()
{
    const bool current = button->isChecked() && button->isEnabled();
    label->setStyleSheet(current ? QStringLiteral("color:#00ffff;font:14px;")
                                 : QStringLiteral("color:#ffffff;font:14px;"));
}

void ImageTextButton::changeEvent(QEvent* event)
{
    UpdateTextStyle();
    QWidget::changeEvent(event);
}
