#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>

class QLineEdit;

// Asks for a name; refuses an empty one and one that is already taken.
class ACInputBox : public QDialog {
    Q_OBJECT
public:
    // maxLength -1 sets no limit.
    ACInputBox(const QString& title, const QString& placeholder, const QStringList& existingNames,
               const QString& initialText, int maxLength);

    // The text when the user saved it, otherwise an empty string.
    static QString GetText(const QString& title, const QString& placeholder, const QStringList& existingNames,
                           const QString& initialText, int maxLength);

    // Why a text cannot be saved, translated; empty when it can.
    QString RefusalOf(const QString& text) const;

private:
    void OnSave();

    QStringList existingNames;
    QLineEdit* lineEdit = nullptr;
};
