#pragma once
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

// A square picture button with a caption under it.
class ImageTextButton : public QWidget {
    Q_OBJECT
public:
    // sizeUnits of 30 pixels; spacing -1 puts a stretch between picture and caption.
    ImageTextButton(QWidget* parent, const QString& imageName, const QString& text, int sizeUnits, int spacing,
                    bool checkable);

    void SetText(const QString& text);
    QPushButton* GetButton() const { return button; }
    QLabel* GetLabel() const { return label; }
    void UpdateTextStyle();

protected:
    void changeEvent(QEvent* event) override;

private:
    QPushButton* button = nullptr;
    QLabel* label = nullptr;
};
