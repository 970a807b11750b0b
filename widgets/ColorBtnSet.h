#pragma once
#include <QList>
#include <QRgb>
#include <QWidget>

class ColorBtn;
class QButtonGroup;
class QLabel;
class QPushButton;

// A titled row (or wrapping rows) of colour swatches in one exclusive group; an editable set also
// has an add button that appends the current colour, and lets the user remove swatches.
class ColorBtnSet : public QWidget {
    Q_OBJECT
public:
    ColorBtnSet(QWidget* parent, const QList<QRgb>& colors, bool editable, int maxCount, bool singleRow);

    void AddColors(const QList<QRgb>& colors);
    void SetColors(const QList<QRgb>& colors);
    void ClearColors();
    void SetCurrentColor(QRgb color);
    void SetTitle(const QString& text);
    void Relayout();

    const QList<ColorBtn*>& Swatches() const { return swatches; }
    QPushButton* AddButton() const { return addButton; }

signals:
    void selected(QRgb color);
    void colorAddOrRemove(bool bAdd, QRgb color);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ColorBtn* AppendSwatch(QRgb color, bool deletable);
    void RemoveSwatch(ColorBtn* swatch);
    void DropAllSwatches();
    void OnAddClicked();

    static constexpr int kMinimumWidth = 200;
    int swatchWidth = 30;
    int swatchHeight = 30;
    QList<ColorBtn*> swatches;
    QRgb currentColor = 0;
    QLabel* title;
    QPushButton* addButton = nullptr;
    QButtonGroup* group;
    bool editable;
    int maxCount;
    bool singleRow;
};
