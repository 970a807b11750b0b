#pragma once
#include <QComboBox>
#include <QRect>
#include <QString>

// A combo box that cuts a text too long for its edit field and shows it whole while hovered.
class TipComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TipComboBox(QWidget* parent);

    void SetPlaceholderText(const QString& text);
    // The text a hover would show; empty when everything fits.
    QString HoverTipText() const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect EditFieldRect() const;

    QString placeholder;
};
