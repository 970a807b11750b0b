#pragma once
#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;
class TipLabel;

// The head row of an option group: a text, an optional info icon with a tip, an optional check box.
class TipCheckLabel : public QWidget {
    Q_OBJECT
public:
    TipCheckLabel(QWidget* parent, bool withTip, bool withCheckBox, bool alignRight);

    void SetText(const QString& text, const QString& tip);

    QLabel* GetTextLabel() const { return textLabel; }
    // Null on a row made without them.
    TipLabel* GetTipLabel() const { return tipLabel; }
    QCheckBox* GetCheckBox() const { return checkBox; }

private:
    QLabel* textLabel = nullptr;
    TipLabel* tipLabel = nullptr;
    QCheckBox* checkBox = nullptr;
};
