#pragma once
#include <QColor>
#include <QPixmap>
#include <QProgressBar>
#include <QRect>

// The program's progress bar: a row of thin cells, the filled ones in the cyan gradient.
class ACProgressBar : public QProgressBar {
    Q_OBJECT
public:
    ACProgressBar(QWidget* parent, QColor trackColor);

    // Where the busy segment (range 0 to 0) stands on a bar of the given width at phase t (0 to 99).
    static QRect BusyRect(int width, int height, int t);

    const QPixmap& BackPixmap() const { return backPixmap; }
    const QPixmap& FrontPixmap() const { return frontPixmap; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor trackColor;
    QPixmap backPixmap;
    QPixmap frontPixmap;
    bool cachedEnabled = true;
};
