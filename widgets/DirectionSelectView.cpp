#include "widgets/DirectionSelectView.h"

#include "widgets/FramedButtonStyle.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QPushButton* MakeDirectionButton(bool enabled)
{
    auto* button = new QPushButton;
    button->setFixedSize(93, 40);
    button->setCheckable(true);
    button->setStyleSheet(FramedButtonStyle());
    button->setEnabled(enabled);
    return button;
}

QHBoxLayout* Row(const QList<QPushButton*>& buttons)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < buttons.size(); ++i) {
        if (i > 0)
            row->addSpacing(15);
        row->addWidget(buttons[i]);
    }
    row->addStretch();
    return row;
}
} // namespace

DirectionSelectView::DirectionSelectView(QWidget* parent, bool horizontalEnabled, bool verticalEnabled)
    : QWidget(parent)
    , title(new QLabel)
    , leftButton(MakeDirectionButton(horizontalEnabled))
    , rightButton(MakeDirectionButton(horizontalEnabled))
    , topButton(MakeDirectionButton(verticalEnabled))
    , bottomButton(MakeDirectionButton(verticalEnabled))
{
    title->setStyleSheet(QStringLiteral("QLabel{font-size:14px;color:white;}"));
    auto* horizontal = new QButtonGroup(this);
    horizontal->addButton(leftButton);
    horizontal->addButton(rightButton);
    auto* vertical = new QButtonGroup(this);
    vertical->addButton(topButton);
    vertical->addButton(bottomButton);
    connect(leftButton, &QPushButton::clicked, this, [this] { emit directionChanged(true, true); });
    connect(rightButton, &QPushButton::clicked, this, [this] { emit directionChanged(true, false); });
    connect(topButton, &QPushButton::clicked, this, [this] { emit directionChanged(false, true); });
    connect(bottomButton, &QPushButton::clicked, this, [this] { emit directionChanged(false, false); });
    Relayout();
}

void DirectionSelectView::SetLeftChecked(bool left)
{
    leftButton->setChecked(left);
    rightButton->setChecked(!left);
}

void DirectionSelectView::RetranslateUI()
{
    title->setText(tr("Direction"));
    leftButton->setText(tr("Left"));
    rightButton->setText(tr("Right"));
    topButton->setText(tr("Top"));
    bottomButton->setText(tr("Bottom"));
}

void DirectionSelectView::Relayout()
{
    delete layout();
    auto* column = new QVBoxLayout(this);
    // The one-row layout must not hold the widget at its own width, or it could never fall back to two.
    column->setSizeConstraint(QLayout::SetNoConstraint);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(title);
    column->addSpacing(20);
    if (width() < 4 * topButton->width() + 45) {
        column->addLayout(Row({leftButton, rightButton}));
        column->addSpacing(15);
        column->addLayout(Row({topButton, bottomButton}));
    } else {
        column->addLayout(Row({leftButton, rightButton, topButton, bottomButton}));
    }
    column->addStretch();
}

QSize DirectionSelectView::minimumSizeHint() const
{
    const QSize current = QWidget::minimumSizeHint();
    return {2 * topButton->width() + 15, current.height()};
}

void DirectionSelectView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Relayout();
}
