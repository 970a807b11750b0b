#pragma once
// The pictures that show an endpoint's LED images are widgets of the user interface; the
// endpoint knows them through this interface and makes them through the factory the user
// interface sets.
#include <QList>
#include <QRectF>
#include <QString>

#include <functional>

class DevImageView;
class QObject;
class QPixmap;
class QWidget;

class LedPreview {
public:
    // The picture as the user interface knows it, and as a widget.
    virtual DevImageView* View() = 0;
    virtual QObject* Object() = 0;
    // Repaints the LEDs whose images changed since they were painted.
    virtual void UpdateLeds() = 0;
    // The endpoint goes first (shutdown): its images are no longer shown.
    virtual void DetachLeds() = 0;
    // Shown, in a window that is not minimised, and not scrolled or clipped out of sight.
    virtual bool IsShownOnScreen() const = 0;
    // The window the picture is shown in, when that is not the picture itself (else null).
    virtual QObject* OwnWindow() const = 0;

protected:
    ~LedPreview() = default;
};

// Makes a picture of `imagePath` with the LED images laid over it at `rects` (fractions of the
// picture); the caller owns it.
using LedPreviewFactory
    = std::function<LedPreview*(QWidget* parent, const QString& imagePath, const QList<QPixmap*>& pixmaps,
                                const QList<QRectF>& rects, int deviceIndex)>;
void SetLedPreviewFactory(LedPreviewFactory factory);
