#pragma once
#include <QPushButton>
#include <QString>

// A push button whose icon follows its state: iconBase plus "_disable", "_selected" or "_hover",
// or iconBase itself when that variant does not exist.
class IconButton : public QPushButton {
    Q_OBJECT
public:
    IconButton(QWidget* parent, QString iconBase);

    void UpdateIcon();
    QString IconBase() const { return iconBase; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString iconBase;
    bool hovered = false;
};
