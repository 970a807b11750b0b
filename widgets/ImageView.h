#pragma once
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

// A compiled-in picture, or a package's picture file read through the careful reader, shown at
// half its pixel size, scaled to fit with its aspect ratio kept.
class ImageView : public QWidget {
    Q_OBJECT
public:
    ImageView(QWidget* parent, const QString& imagePath);
    ~ImageView() override;

    // Shows another picture; the widget keeps its size. A picture that does not load leaves the
    // previous one on screen.
    void SetImage(const QString& imagePath);
    void UpdateFitRect();

    QRect FitRect() const { return fitRect; }
    // Decoded again when asked for after a paint let it go.
    const QPixmap& SourcePixmap() const;
    // The picture at twice the fitted size, made when first asked for.
    const QPixmap& DisplayPixmap() const;
    // What the pictures on show hold together, in bytes (a picture no view holds is not kept).
    static qint64 ShownBytes();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect fitRect;
    QString sourcePath;
    QString sourceStamp; // the file's time and length: a replaced file is not taken for the old one
    QSize sourceSize;
    // The full-size picture is kept only until the paint copy is made: most are drawn at half
    // their pixel size, so it would hold four times what the screen shows.
    mutable QPixmap sourcePixmap;
    mutable QPixmap displayPixmap;
    // The source scaled once to the fitted rectangle's device pixels, at the first paint after a
    // change of picture or size: a paint only copies it.
    QPixmap paintPixmap;
};

// A picture (compiled in, or a file read through the careful reader) decoded at `scale` of its
// own size, past Qt's pixmap cache; null when it cannot be read.
QPixmap DecodePicture(const QString& path, qreal scale = 1.0);
