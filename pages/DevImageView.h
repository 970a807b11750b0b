#pragma once
// The device picture with its LEDs laid over it in the colours the LED endpoint paints.
#include "lighting/LedPreview.h"
#include "widgets/ImageView.h"

#include <QList>
#include <QPixmap>
#include <QRectF>
#include <QWidget>

class DevLedView : public QWidget {
    Q_OBJECT
public:
    DevLedView(QWidget* parent, QPixmap* pixmap, const QRectF& coverRect);

    QPixmap* Pixmap() const { return pixmap; }
    QRectF CoverRect() const { return coverRect; }
    void Detach() { pixmap = nullptr; }
    // Repaints when the image differs from the one painted last.
    void UpdateIfChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap* pixmap = nullptr; // the endpoint's image; not owned
    QRectF coverRect;          // in fractions of the picture
    QPixmap reduced;           // a large image drawn down to twice our size
    qint64 reducedKey = 0;     // the image's cache key when it was drawn down
    qint64 paintedKey = -2;    // the image's cache key at the last paint (-1 none)
};

class DevImageView : public ImageView, public LedPreview {
    Q_OBJECT
public:
    DevImageView(QWidget* parent, const QString& imagePath, const QList<QPixmap*>& pixmaps, const QList<QRectF>& rects,
                 int deviceIndex);

    DevImageView* View() override { return this; }
    QObject* Object() override { return this; }
    bool IsShownOnScreen() const override { return IsOnScreen(this); }
    QObject* OwnWindow() const override;
    // Repaints the LEDs whose images changed since they were painted.
    void UpdateLeds() override;
    const QList<DevLedView*>& LedViews() const { return ledViews; }
    // Shown, in a window that is not minimised, and not scrolled or clipped out of sight.
    static bool IsOnScreen(const QWidget* widget);
    int DeviceIndex() const { return m_deviceIndex; }
    // The endpoint goes first (shutdown): its images are no longer shown.
    void DetachLeds() override;

    // Where a cover lies on the fitted picture rectangle.
    static QRect PlaceCover(const QRect& fit, const QRectF& cover);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<DevLedView*> ledViews;
    int m_deviceIndex = -1;
};

// Makes the LED endpoints' pictures DevImageViews. Done when this library loads; a program that
// links it only for types (the linker then drops it) calls it itself.
void InstallDevImageViews();
