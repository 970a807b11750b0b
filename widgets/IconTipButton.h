#pragma once
#include "widgets/IconButton.h"

#include <QString>

// An icon button with a caption; the full text shows as a tip when the caption is empty or cut.
class IconTipButton : public IconButton {
    Q_OBJECT
public:
    IconTipButton(QWidget* parent, const QString& iconBase);
    IconTipButton(const QString& iconBase, QWidget* parent);

    // Only the text of the tip; the caption is the button's own text.
    void SetText(const QString& text);
    QString FullText() const { return fullText; }
    // The caption's room: the style's contents width less the icon.
    int AvailableTextWidth() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString fullText;
};
