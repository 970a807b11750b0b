#pragma once
#include <QColor>
#include <QString>
#include <QWidget>

// A small white text box; while selected it wears a rounded frame in its frame colour.
class TunmText : public QWidget {
    Q_OBJECT
public:
    TunmText(QColor frameColor, QWidget* parent);

    void SetText(QString text);
    QString GetText() const { return text; }
    void SetSelected(bool selected);
    bool IsSelected() const { return selected; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor frameColor;
    QString text;
    bool selected = false;
};
