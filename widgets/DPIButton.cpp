#include "widgets/DPIButton.h"

#include "widgets/FramedButtonStyle.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

DPIColorButton::DPIColorButton(QWidget* parent) : QPushButton(parent) {}

void DPIColorButton::SetColor(const QColor& color)
{
    barColor = color;
    update();
}

void DPIColorButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.fillRect(QRect(0, height() / 2 - 5, width(), height() / 2 + 5), barColor);
}

DPIValueButton::DPIValueButton(QWidget* parent) : QPushButton(parent) {}

void DPIValueButton::mousePressEvent(QMouseEvent* event)
{
    if (isChecked())
        emit onButtonDoubleClicked();
    QPushButton::mousePressEvent(event);
}

void DPIValueButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    emit onButtonDoubleClicked();
    QPushButton::mousePressEvent(event);
}

EditableButton::EditableButton(QWidget* parent)
    : QWidget(parent)
    , valueButton(new DPIValueButton)
    , editor(new QLineEdit(this))
    , colorBar(new DPIColorButton)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    valueButton->setStyleSheet(FramedButtonStyle());
    valueButton->setMinimumSize(65, 25);
    valueButton->setMaximumSize(150, 50);
    valueButton->setCheckable(true);

    editor->resize(valueButton->size());
    editor->move(valueButton->pos());
    editor->setMinimumWidth(65);
    editor->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    editor->hide();

    colorBar->setMinimumWidth(65);
    colorBar->setFixedHeight(10);

    layout->addWidget(valueButton);
    layout->addWidget(editor);
    layout->addWidget(colorBar);

    connect(valueButton, &DPIValueButton::onButtonDoubleClicked, this, &EditableButton::onButtonDoubleClicked);
    connect(editor, &QLineEdit::editingFinished, this, &EditableButton::onEditingFinished);
}

void EditableButton::SetText(const QString& text) { valueButton->setText(text); }

void EditableButton::onButtonClicked()
{
    editor->hide();
    valueButton->setChecked(true);
}

void EditableButton::onButtonDoubleClicked()
{
    valueButton->hide();
    editor->setFixedWidth(valueButton->width());
    editor->setText(valueButton->text());
    editor->show();
    editor->setFocus();
}

void EditableButton::onEditingFinished()
{
    // Hiding the focused editor loses its focus, which reports the end of editing a second time.
    if (editor->isHidden())
        return;
    valueButton->setText(editor->text());
    editor->hide();
    valueButton->show();
}

void EditableButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        onButtonDoubleClicked();
}

void EditableButton::resizeEvent(QResizeEvent* event) { QWidget::resizeEvent(event); }

void EditableButton::mousePressEvent(QMouseEvent* event) { QWidget::mousePressEvent(event); }

DPIButton::DPIButton(QWidget* parent) : QWidget(parent), caption(new QLabel), valueTile(new EditableButton)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    caption->setStyleSheet(QStringLiteral("QLabel{font-size:14px;color:#FFFFFF;}"));
    caption->setAlignment(Qt::AlignCenter);
    valueTile->SetText(QStringLiteral("1600"));
    layout->addWidget(caption);
    layout->addWidget(valueTile);
}

void DPIButton::SetCurrent(bool current) { caption->setText(current ? tr("Current DPI") : QString()); }
