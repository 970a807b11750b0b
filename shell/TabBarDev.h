#pragma once
#include <QList>
#include <QString>
#include <QWidget>

class QPushButton;
class QStackedLayout;
class QVBoxLayout;

// The icon column of a device's settings view: 50 x 50 checkable buttons beside the pages.
class TabBarDev : public QWidget {
    Q_OBJECT
public:
    explicit TabBarDev(QWidget* parent);
    ~TabBarDev() override;

    // iconBase names the picture; its "_hover" and "_selected" variants follow the button state.
    void AddTab(const QString& iconBase, QWidget* page);
    void SetCurrentIndex(int index);

    QList<QPushButton*> GetButtons() const { return buttons; }
    QWidget* CurrentWidget() const;
    int Count() const;
    QWidget* Widget(int index) const;

signals:
    void currentChanged(int index);

private:
    void OnButtonClicked();

    QWidget* column = nullptr;
    QVBoxLayout* columnLayout = nullptr;
    QStackedLayout* pages = nullptr;
    QList<QPushButton*> buttons;
};
