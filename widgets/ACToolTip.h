#pragma once
#include <QPoint>
#include <QString>
#include <QWidget>

// The program's own tooltip window; at most one is registered process-wide at a time.
// ShowText and HideText belong to the user-interface thread.
class ACToolTip : public QWidget {
    Q_OBJECT
public:
    // autoHideMs > 0 closes the tip after that long; maxWidth -1 asks for the natural width (up to
    // 200 pixels of text), anything else is the total width, at least 30.
    ACToolTip(const QString& text, int autoHideMs, int maxWidth, QWidget* parent);

    static void ShowText(const QPoint& globalPos, const QString& text, int autoHideMs, int maxWidth, bool centerOnPos);
    static void HideText();
    // The registered tip, or null.
    static ACToolTip* Current();

    QString Text() const;
};
