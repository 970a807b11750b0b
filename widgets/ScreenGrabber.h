#pragma once
#include <QImage>
#include <QPoint>
#include <QRect>

class QScreen;

// The eyedropper's reach into the desktop: the pixels of a screen region and the system pointer.
// The real one grabs the whole-screen window (X11 allows it; a Wayland session usually does not);
// tests install a fake over a fixed image. User-interface thread only.
class ScreenGrabber {
public:
    virtual ~ScreenGrabber() = default;
    // The region in the screen's own coordinates; a null image when the session may not read it.
    virtual QImage Grab(QScreen* screen, const QRect& region) = 0;
    // Whether this session lets the program read the screen at all.
    virtual bool CanGrab() = 0;
    virtual QPoint CursorPos() = 0;
    virtual void SetCursorPos(const QPoint& global) = 0;
};

// The grabber in use (the system's unless a test installed its own).
ScreenGrabber* CurrentScreenGrabber();
// Installs a grabber (not owned; null restores the system's) and returns the one it replaces.
ScreenGrabber* SetScreenGrabber(ScreenGrabber* grabber);

// A grabber over a fixed desktop image, its top-left at the virtual desktop's origin; the pointer
// is a plain position. Without an image it behaves as a session without grab rights.
class FakeScreenGrabber : public ScreenGrabber {
public:
    explicit FakeScreenGrabber(const QImage& desktop) : desktop(desktop) {}
    QImage Grab(QScreen* screen, const QRect& region) override;
    bool CanGrab() override { return !desktop.isNull(); }
    QPoint CursorPos() override { return cursor; }
    void SetCursorPos(const QPoint& global) override { cursor = global; }

    QImage desktop;
    QPoint cursor;
    int grabs = 0;
};
