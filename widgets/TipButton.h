#pragma once
#include <QPushButton>
#include <QString>

// A push button whose caption is cut at the right when it does not fit; hovering shows the whole text.
class TipButton : public QPushButton {
    Q_OBJECT
public:
    explicit TipButton(QWidget* parent);

    void SetText(const QString& text);
    QString FullText() const { return fullText; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString fullText;
};
