#pragma once
#include <QLabel>
#include <QString>

// A caption that is cut at the right when it does not fit and shows the whole text while hovered.
class ToolTipLabel : public QLabel {
    Q_OBJECT
public:
    ToolTipLabel(const QString& text, QWidget* parent);

    void SetText(const QString& text);
    bool IsElided() const;
    QString FullText() const { return fullText; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString fullText;
};
