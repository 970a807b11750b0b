#include "widgets/ScreenGrabber.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

namespace {
class SystemScreenGrabber : public ScreenGrabber {
public:
    QImage Grab(QScreen* screen, const QRect& region) override
    {
        if (!screen)
            return {};
        return screen->grabWindow(0, region.x(), region.y(), region.width(), region.height()).toImage();
    }
    bool CanGrab() override
    {
        // A session that refuses the grab hands back a null picture rather than failing loudly.
        QScreen* screen = QGuiApplication::primaryScreen();
        return screen && !screen->grabWindow(0, 0, 0, 1, 1).isNull();
    }
    QPoint CursorPos() override { return QCursor::pos(); }
    void SetCursorPos(const QPoint& global) override { QCursor::setPos(global); }
};

SystemScreenGrabber g_system;
ScreenGrabber* g_current = nullptr;
} // namespace

ScreenGrabber* CurrentScreenGrabber() { return g_current ? g_current : &g_system; }

ScreenGrabber* SetScreenGrabber(ScreenGrabber* grabber)
{
    ScreenGrabber* previous = g_current;
    g_current = grabber;
    return previous;
}

QImage FakeScreenGrabber::Grab(QScreen* screen, const QRect& region)
{
    ++grabs;
    if (desktop.isNull())
        return {};
    // The fake desktop is laid out in virtual-desktop coordinates.
    const QPoint origin = screen ? screen->geometry().topLeft() - screen->virtualGeometry().topLeft() : QPoint();
    QImage out(region.size(), QImage::Format_ARGB32);
    out.fill(Qt::black);
    QPainter p(&out);
    p.drawImage(QPoint(0, 0), desktop, QRect(origin + region.topLeft(), region.size()));
    p.end();
    return out;
}
