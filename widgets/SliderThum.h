#pragma once
#include <QColor>
#include <QWidget>

// A marker of the multi-thumb slider: a dot, or a diamond while selected. Its owner fixes its size.
class SliderThum : public QWidget {
    Q_OBJECT
public:
    SliderThum(QColor color, QWidget* parent);

    void SetSelected(bool selected);
    bool IsSelected() const { return selected; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color;
    bool selected = false;
};
