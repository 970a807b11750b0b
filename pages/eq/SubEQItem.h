#pragma once
#include <QPushButton>
#include <QString>

class QEnterEvent;
class QLineEdit;

// One sub-preset button above the band controls. A user equaliser's sub-preset is editable: an
// edit button opens an inline editor to rename it.
//
// States: plain (centred text), editable and idle (edit button shown), editable and editing
// (editor shown with the focus).
class SubEQItem : public QPushButton {
    Q_OBJECT
public:
    explicit SubEQItem(QWidget* parent);

    // Shown shortened to 350 px when longer; the full text then appears on hover.
    void SetText(const QString& text);
    void SetEditable(bool editable);
    // Only an editable item edits.
    void SetEditing(bool editing);
    // The width follows the shown text and the state.
    void UpdateWidth();

    bool IsEditable() const { return editable; }
    bool IsEditing() const;

signals:
    void rename(const QString& name);

public slots:
    // The editor finished (Return with an acceptable name, or any loss of focus).
    void OnFinished();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void ApplyStyle(const QString& textPlacement);

    QPushButton* editButton;
    QLineEdit* editor;
    bool editable = false;
    QString fullText; // only while the shown text is shortened
};
