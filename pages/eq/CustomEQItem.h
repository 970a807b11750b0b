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

signals:
    void deleteSelf(CustomEQItem* item);
    void sigCopyEq(CustomEQItem* item);

public slots:
    void onCopyEqClicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString fullName; // only while the shown text is shortened
};
