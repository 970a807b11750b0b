#include "widgets/CaptureView.h"

#include "widgets/ScreenGrabber.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>

MouseDropper::MouseDropper(QWidget* parent) : QWidget(parent)
{
    setFixedSize(kWidth, kHeight);
    setMouseTracking(true);
}

int MouseDropper::CorrectComponent(int c) { return std::clamp((c - 1) * 255 / 254, 0, 255); }

void MouseDropper::SetDesktop(const QImage* picture, const QPoint& origin)
{
    desktop = picture;
    desktopOrigin = origin;
}

void MouseDropper::paintEvent(QPaintEvent*)
{
    ScreenGrabber* grabber = CurrentScreenGrabber();
    const QPoint cursor = grabber->CursorPos();
    QScreen* screen = QGuiApplication::screenAt(cursor);
    if (!screen)
        screen = this->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();

    constexpr int kZoomHeight = static_cast<int>(kHeight * 0.7);      // 70
    constexpr int kGrabWidth = kWidth / 10;                           // 9
    constexpr int kGrabHeight = static_cast<int>(kHeight * 0.7 / 10); // 7
    constexpr int kLeft = kWidth / 20;                                // 4
    constexpr int kUp = static_cast<int>(kHeight * 0.7 / 10 / 2);     // 3
    // From the picture taken at the start, as shown under us: nothing lies over it, so the value
    // is the screen's own. Without one the live screen is read through the faint capture window.
    const bool frozen = desktop && !desktop->isNull();
    QImage grab;
    if (frozen) {
        const QPoint at = cursor - desktopOrigin;
        grab = QImage(kGrabWidth, kGrabHeight, QImage::Format_ARGB32);
        grab.fill(Qt::black);
        QPainter copy(&grab);
        copy.drawImage(QPoint(0, 0), *desktop, QRect(at.x() - kLeft, at.y() - kUp, kGrabWidth, kGrabHeight));
    } else {
        const QPoint local = screen ? cursor - screen->geometry().topLeft() : cursor;
        grab = grabber->Grab(screen, QRect(local.x() - kLeft, local.y() - kUp, kGrabWidth, kGrabHeight));
    }

    QPainter p(this);
    if (!grab.isNull() && grab.width() > kLeft && grab.height() > kUp) {
        p.drawImage(QRect(0, 0, kWidth, kZoomHeight), grab);
        const QColor raw = QColor::fromRgb(grab.pixel(kLeft, kUp));
        sampled = frozen ? raw
                         : QColor(CorrectComponent(raw.red()), CorrectComponent(raw.green()),
                                  CorrectComponent(raw.blue()));
    } else {
        sampled = QColor();
        p.fillRect(QRect(0, 0, kWidth, kZoomHeight), Qt::black);
    }
    const bool light = sampled.isValid() && sampled.red() > 100 && sampled.green() > 100 && sampled.blue() > 100;
    const QPen pen(light ? Qt::black : Qt::white);
    p.fillRect(QRect(0, kZoomHeight, kWidth - 1, 30), QColor(100, 100, 100));
    p.setPen(pen);
    p.drawRect(QRect(0, 0, kWidth - 1, kHeight - 1));
    p.fillRect(QRect(4, 74, 22, 22), sampled.isValid() ? sampled : QColor(Qt::black));
    const int cx = kWidth / 2 - 1;
    const int cy = static_cast<int>(kHeight * 0.7 / 2 - 1);
    p.drawLine(cx, cy - 5, cx, cy + 5);
    p.drawLine(cx - 5, cy, cx + 5, cy);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(12);
    p.setFont(f);
    p.drawText(32, 82, QStringLiteral("RGB"));
    f.setPixelSize(10);
    p.setFont(f);
    p.drawText(32, 95,
               sampled.isValid()
                   ? QStringLiteral("%1,%2,%3").arg(sampled.red()).arg(sampled.green()).arg(sampled.blue())
                   : QStringLiteral("-,-,-"));
}

CaptureView::CaptureView(QWidget* parent) : QDialog(parent), dropper(new MouseDropper(this))
{
    QRect virtualArea;
    if (QScreen* primary = QGuiApplication::primaryScreen())
        virtualArea = primary->virtualGeometry();
    setGeometry(virtualArea);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog);
    // Every screen once, before this window covers them.
    origin = virtualArea.topLeft();
    if (!virtualArea.isEmpty()) {
        QImage picture(virtualArea.size(), QImage::Format_ARGB32);
        picture.fill(Qt::black);
        QPainter p(&picture);
        bool any = false;
        for (QScreen* screen : QGuiApplication::screens()) {
            const QImage shot = CurrentScreenGrabber()->Grab(screen, QRect(QPoint(0, 0), screen->geometry().size()));
            if (shot.isNull())
                continue;
            p.drawImage(screen->geometry().topLeft() - origin, shot);
            any = true;
        }
        p.end();
        if (any)
            desktop = picture;
    }
    if (desktop.isNull())
        setAttribute(Qt::WA_TranslucentBackground); // no picture: the live screen shows through
    dropper->SetDesktop(&desktop, origin);
    setMouseTracking(true);
    PlaceDropper();
}

void CaptureView::PlaceDropper()
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QPoint origin = primary ? primary->virtualGeometry().topLeft() : QPoint();
    QPoint p = CurrentScreenGrabber()->CursorPos() - origin + QPoint(20, -(MouseDropper::kHeight + 20));
    if (p.y() < 0)
        p.ry() += MouseDropper::kHeight + 20;
    if (p.x() + MouseDropper::kWidth > width())
        p.rx() -= MouseDropper::kHeight + 20;
    dropper->move(p);
    dropper->update();
}

void CaptureView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!desktop.isNull()) {
        p.drawImage(QPoint(0, 0), desktop);
        return;
    }
    // Not fully transparent, or the clicks would fall through to the windows below.
    p.fillRect(rect(), QColor(255, 255, 255, 1));
}

void CaptureView::mouseMoveEvent(QMouseEvent* event)
{
    PlaceDropper();
    QDialog::mouseMoveEvent(event);
}

void CaptureView::Finish()
{
    close();
    deleteLater();
}

void CaptureView::mouseReleaseEvent(QMouseEvent* event)
{
    // Nothing to choose while the screen cannot be read.
    if (event->button() == Qt::LeftButton && dropper->SampledColor().isValid())
        emit colorSelect(dropper->SampledColor());
    Finish();
    event->ignore();
}

void CaptureView::keyPressEvent(QKeyEvent* event)
{
    ScreenGrabber* grabber = CurrentScreenGrabber();
    QPoint step;
    switch (event->key()) {
    case Qt::Key_Up: step = {0, -1}; break;
    case Qt::Key_Down: step = {0, 1}; break;
    case Qt::Key_Left: step = {-1, 0}; break;
    case Qt::Key_Right: step = {1, 0}; break;
    case Qt::Key_Escape: Finish(); return;
    default: return;
    }
    grabber->SetCursorPos(grabber->CursorPos() + step);
    PlaceDropper();
}
