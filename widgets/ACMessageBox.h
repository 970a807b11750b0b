#pragma once
#include <QDialog>
#include <QString>

// The program's message box: a picture card with a headline and a message, one or two buttons.
class ACMessageBox : public QDialog {
    Q_OBJECT
public:
    // type: 0 notice, 1 warning, 2 delete, 3 diagnosis, 4 help (anything else as 0).
    // focus: 1 emphasises OK, 2 Cancel. An empty cancelText leaves only OK.
    ACMessageBox(const QString& title, const QString& text, const QString& okText, const QString& cancelText, int type,
                 int focus);

    // 2 OK, 1 Cancel, 0 closed by the cross or Escape.
    static int ShowModal(const QString& title, const QString& text, const QString& okText, const QString& cancelText,
                         int type, int focus);
};
