#include "widgets/ColorBtnSet.h"

#include "widgets/ColorBtn.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

#include <algorithm>

ColorBtnSet::ColorBtnSet(QWidget* parent, const QList<QRgb>& colors, bool editable, int maxCount, bool singleRow)
    : QWidget(parent)
    , title(new QLabel(this))
    , group(new QButtonGroup(this))
    , editable(editable)
    , maxCount(maxCount)
    , singleRow(singleRow)
{
    setMinimumWidth(kMinimumWidth);
    group->setExclusive(true);
    title->move(10, 0);
    title->setStyleSheet(QStringLiteral("QLabel{font-size:14px;color:white;}"));
    if (editable) {
        addButton = new QPushButton(this);
        addButton->setFixedSize(25, 25);
        addButton->setStyleSheet(QStringLiteral("QPushButton{border-image:url(:/ARVELOConnect/add_color);}"
                                                "QPushButton:hover{border-image:url(:/ARVELOConnect/add_color);}"
                                                "QPushButton:pressed{border-image:url(:/ARVELOConnect/add_color);}"));
        connect(addButton, &QPushButton::clicked, this, &ColorBtnSet::OnAddClicked);
    }
    AddColors(colors);
}

ColorBtn* ColorBtnSet::AppendSwatch(QRgb color, bool deletable)
{
    auto* swatch = new ColorBtn(this, deletable, color);
    swatch->setFixedSize(swatchWidth, swatchHeight);
    swatch->show();
    group->addButton(swatch);
    connect(swatch, &ColorBtn::deleted, this, &ColorBtnSet::RemoveSwatch);
    connect(swatch, &ColorBtn::selected, this, &ColorBtnSet::selected);
    swatches.append(swatch);
    return swatch;
}

void ColorBtnSet::AddColors(const QList<QRgb>& colors)
{
    for (QRgb color : colors)
        AppendSwatch(color, editable);
    Relayout();
}

void ColorBtnSet::DropAllSwatches()
{
    for (ColorBtn* swatch : std::as_const(swatches)) {
        group->removeButton(swatch);
        swatch->hide();
        swatch->deleteLater();
    }
    swatches.clear();
}

void ColorBtnSet::SetColors(const QList<QRgb>& colors)
{
    DropAllSwatches();
    AddColors(colors);
}

void ColorBtnSet::ClearColors()
{
    DropAllSwatches();
    Relayout();
}

void ColorBtnSet::RemoveSwatch(ColorBtn* swatch)
{
    // The swatch announces this from inside its own event handler, so it is only deleted later;
    // a second announcement (Delete pressed twice before that) finds it gone.
    if (!swatches.removeOne(swatch))
        return;
    const QRgb color = swatch->GetColor();
    group->removeButton(swatch);
    swatch->hide();
    swatch->deleteLater();
    Relayout();
    emit colorAddOrRemove(false, color);
}

void ColorBtnSet::OnAddClicked()
{
    AppendSwatch(currentColor, true);
    Relayout();
    emit colorAddOrRemove(true, currentColor);
}

void ColorBtnSet::SetCurrentColor(QRgb color)
{
    if (color == currentColor)
        return;
    currentColor = color;
    group->setExclusive(false);
    for (ColorBtn* swatch : std::as_const(swatches))
        swatch->setChecked((swatch->GetColor() & RGB_MASK) == (color & RGB_MASK));
    group->setExclusive(true);
}

void ColorBtnSet::SetTitle(const QString& text)
{
    title->setText(text);
    title->adjustSize();
}

void ColorBtnSet::Relayout()
{
    const int n = static_cast<int>(swatches.size());
    const int w = swatchWidth;
    const int h = swatchHeight;
    if (editable)
        addButton->setVisible(n < maxCount);
    const int cells = editable ? n + 1 : n;
    int columns = cells;
    if (cells >= width() / (w + 5))
        columns = width() / (w + 5);
    if (singleRow)
        columns = cells;
    if (columns < 2)
        columns = 1;
    const int gap = std::clamp(singleRow ? 10 : width() / columns - w, 5, 22);
    const int rows = std::max((cells + columns - 1) / columns, 1);
    for (int i = 0; i < n; ++i)
        swatches[i]->move((i % columns) * (w + gap) + 10, (i / columns) * (h + 10) + 40);
    if (editable) {
        const int cell = cells - 1;
        addButton->move((cell % columns) * (w + gap) + 12, (cell / columns) * (h + 10) + 42);
    }
    if (singleRow)
        setFixedWidth(std::max(kMinimumWidth, cells * (w + gap) - gap + 20));
    else
        setFixedHeight((h + 10) * rows + 30);
}

void ColorBtnSet::resizeEvent(QResizeEvent* event)
{
    Relayout();
    QWidget::resizeEvent(event);
}
