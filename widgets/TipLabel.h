#pragma once
#include <QLabel>
#include <QString>

// A picture label (in practice the info icon) that shows its tip text while hovered.
class TipLabel : public QLabel {
    Q_OBJECT
public:
    explicit TipLabel(QWidget* parent);

    void SetTipText(const QString& tip);
    QString TipText() const { return tipText; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString tipText;
};
