#pragma once
#include <QPushButton>
#include <QString>

class QEnterEvent;

// One entry of a page's user-equaliser list: a checkable button with the equaliser's name and
// its copy and delete buttons inside.
class CustomEQItem : public QPushButton {
    Q_OBJECT
public:
    explicit CustomEQItem(QWidget* parent);

    // Shown shortened to 170 px when longer; the full name then appears on hover.
    void SetText(const QString& name);
    // An entry whose last change is not in the file: " (not saved)" after its name, the reason as
    // its tooltip; an empty reason takes the mark away.
    void SetNotSaved(const QString& why);
    bool IsMarkedNotSaved() const { return !notSavedWhy.isEmpty(); }

signals:
    void deleteSelf(CustomEQItem* item);
    void sigCopyEq(CustomEQItem* item);

public slots:
    void onCopyEqClicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void ShowName();
    QString name;
    QString notSavedWhy;
    QString fullName; // only while the shown text is shortened
};
