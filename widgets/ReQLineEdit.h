#pragma once
#include <QLineEdit>
#include <QString>

// A key-capture field: typing never edits it, only setText does. The text it had when Shift went
// down comes back when Shift is released.
class ReQLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit ReQLineEdit(QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    QString savedText;
};
