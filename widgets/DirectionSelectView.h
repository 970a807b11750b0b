#pragma once
#include <QWidget>

class QButtonGroup;
class QLabel;
class QPushButton;

// The lighting views' direction picker: Left/Right and Top/Bottom toggles, one row when wide enough.
class DirectionSelectView : public QWidget {
    Q_OBJECT
public:
    DirectionSelectView(QWidget* parent, bool horizontalEnabled, bool verticalEnabled);

    void SetLeftChecked(bool left);
    void RetranslateUI();
    void Relayout();
    // Two rows' width: a parent layout may narrow the widget below the one-row width.
    QSize minimumSizeHint() const override;

    QPushButton* LeftButton() const { return leftButton; }
    QPushButton* RightButton() const { return rightButton; }
    QPushButton* TopButton() const { return topButton; }
    QPushButton* BottomButton() const { return bottomButton; }
    QLabel* Title() const { return title; }

signals:
    void directionChanged(bool bIsHorizal, bool bLeftOrTop);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* title;
    QPushButton* leftButton;
    QPushButton* rightButton;
    QPushButton* topButton;
    QPushButton* bottomButton;
};
