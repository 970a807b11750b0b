#pragma once
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

// A compiled-in picture shown at half its pixel size, scaled to fit with its aspect ratio kept.
class ImageView : public QWidget {
    Q_OBJECT
public:
    ImageView(QWidget* parent, const QString& imagePath);

    // Shows another picture; the widget keeps its size. A picture that does not load leaves the
    // previous one on screen.
    void SetImage(const QString& imagePath);
    void UpdateFitRect();

    QRect FitRect() const { return fitRect; }
    const QPixmap& SourcePixmap() const { return sourcePixmap; }
    const QPixmap& DisplayPixmap() const { return displayPixmap; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect fitRect;
    QPixmap sourcePixmap;
    QPixmap displayPixmap;
};
