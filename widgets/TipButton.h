#pragma once
#include <QPushButton>
#include <QString>
#include <QStyle>

class QEnterEvent;
class QEvent;
class QPaintEvent;
class QWidget;

// A button of the Qt class Button whose caption is cut at the right when it does not fit; hovering
// shows the whole text. The caption may use the button's width less `margin` pixels; `element` is
// how the style draws the button. Built for QPushButton and QRadioButton only.
template <class Button>
class TipButtonBase : public Button {
public:
    TipButtonBase(QWidget* parent, QStyle::ControlElement element, int margin);

    void SetText(const QString& text);
    QString FullText() const { return fullText; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    const QStyle::ControlElement element;
    const int margin;
    QString fullText;
};

extern template class TipButtonBase<QPushButton>;

// A push button whose caption is cut at the right when it does not fit; hovering shows the whole text.
class TipButton : public TipButtonBase<QPushButton> {
    Q_OBJECT
public:
    explicit TipButton(QWidget* parent);
};
