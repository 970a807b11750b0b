#pragma once
#include <QColor>
#include <QPushButton>

// A text-only push button that underlines its text while checked.
class UnderlineButton : public QPushButton {
    Q_OBJECT
public:
    explicit UnderlineButton(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor textColor{255, 255, 255, 255};
};
