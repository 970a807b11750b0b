#pragma once
#include <QColor>
#include <QDialog>

class ColorBtnSet;
class ColorPicker;
class IconButton;

// The modal, frameless lighting-colour dialog: six quick colours and a full picker. It dims the
// main window while it is open; "Sure" accepts (1), "Cancel" rejects (0); keys never close it.
class ColorSetQDialog : public QDialog {
    Q_OBJECT
public:
    ColorSetQDialog(QWidget* parent, const QColor& color);
    ~ColorSetQDialog() override;

    QColor GetColor() const;
    void done(int result) override;

    ColorPicker* Picker() const { return picker; }
    ColorBtnSet* QuickColors() const { return quickColors; }
    IconButton* SureButton() const { return sureButton; }
    IconButton* CancelButton() const { return cancelButton; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void HideMask();

    QColor initialColor;
    ColorPicker* picker;
    ColorBtnSet* quickColors;
    IconButton* sureButton;
    IconButton* cancelButton;
    bool maskShown = false;
};
