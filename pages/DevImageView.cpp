#include "pages/DevImageView.h"

#include "lighting/LedSynMgr.h"
#include "widgets/OnScreen.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

namespace {
// An animated picture rests while its window is out of sight. Its endpoint hears of the window
// coming back from here, once the first picture exists, rather than from a paint of the picture,
// which need not come.
void EndpointsFollowWindowSight()
{
    [[maybe_unused]] static const bool connected = [] {
        LedSynMgr* owner = LedSynMgr::Instance();
        QObject::connect(WindowSight::Instance(), &WindowSight::sightChanged, owner, &LedSynMgr::WindowSightChanged);
        return true;
    }();
}
} // namespace

void InstallDevImageViews()
{
    SetLedPreviewFactory([](QWidget* parent, const QString& imagePath, const QList<QPixmap*>& pixmaps,
                            const QList<QRectF>& rects, int deviceIndex) -> LedPreview* {
        EndpointsFollowWindowSight();
        return new DevImageView(parent, imagePath, pixmaps, rects, deviceIndex);
    });
}

namespace {
// The LED endpoints make their pictures through the factory; set when the user interface loads.
[[maybe_unused]] const bool g_factorySet = [] {
    InstallDevImageViews();
    return true;
}();
} // namespace

DevLedView::DevLedView(QWidget* parent, QPixmap* image, const QRectF& cover)
    : QWidget(parent)
    , pixmap(image)
    , coverRect(cover)
{
}

void DevLedView::UpdateIfChanged()
{
    if ((pixmap ? pixmap->cacheKey() : -1) != paintedKey)
        update();
}

void DevLedView::paintEvent(QPaintEvent* event)
{
    paintedKey = pixmap ? pixmap->cacheKey() : -1;
    if (pixmap && !pixmap->isNull() && width() > 0 && height() > 0) {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform
                               | QPainter::LosslessImageRendering);
        // The image changes on every animation tick. One larger than twice our size is first
        // drawn down into a kept picture of twice our size (QPixmap::scaled would allocate and
        // hand the work to the thread pool on every tick), then drawn like a smaller one.
        const QPixmap* shown = pixmap;
        if (pixmap->width() > 2 * width() || pixmap->height() > 2 * height()) {
            const QSize reducedSize = pixmap->size().scaled(2 * size(), Qt::KeepAspectRatio);
            if (reduced.size() != reducedSize) {
                reduced = reducedSize.isEmpty() ? QPixmap() : QPixmap(reducedSize);
                reducedKey = 0;
            }
            if (!reduced.isNull() && reducedKey != pixmap->cacheKey()) {
                reduced.fill(Qt::transparent);
                QPainter down(&reduced);
                down.setRenderHint(QPainter::SmoothPixmapTransform);
                down.drawPixmap(reduced.rect(), *pixmap);
                reducedKey = pixmap->cacheKey();
            }
            shown = &reduced;
        }
        painter.drawPixmap(rect(), *shown);
    }
    QWidget::paintEvent(event);
}

DevImageView::DevImageView(QWidget* parent, const QString& imagePath, const QList<QPixmap*>& pixmaps,
                           const QList<QRectF>& rects, int deviceIndex)
    : ImageView(parent, imagePath)
    , m_deviceIndex(deviceIndex)
{
    // A descriptor with fewer rectangles than covers gets one LED view per pair that exists.
    const qsizetype n = std::min(pixmaps.size(), rects.size());
    for (qsizetype i = 0; i < n; ++i) {
        auto* led = new DevLedView(this, pixmaps[i], rects[i]);
        led->setGeometry(0, 0, 0, 0);
        ledViews.append(led);
    }
}

void DevImageView::UpdateLeds()
{
    for (DevLedView* led : std::as_const(ledViews))
        led->UpdateIfChanged();
}

bool DevImageView::IsOnScreen(const QWidget* widget) { return ::IsShownOnScreen(widget); }

QObject* DevImageView::OwnWindow() const
{
    QWidget* own = window();
    return own != this ? own : nullptr;
}

void DevImageView::DetachLeds()
{
    for (DevLedView* led : std::as_const(ledViews))
        led->Detach();
    UpdateLeds();
}

QRect DevImageView::PlaceCover(const QRect& fit, const QRectF& c)
{
    const double left = fit.left(), top = fit.top(), w = fit.width(), h = fit.height();
    return QRect(static_cast<int>(left + w * c.x()), static_cast<int>(top + h * c.y()), static_cast<int>(w * c.width()),
                 static_cast<int>(h * c.height()));
}

void DevImageView::resizeEvent(QResizeEvent* event)
{
    ImageView::resizeEvent(event);
    for (DevLedView* led : std::as_const(ledViews))
        led->setGeometry(PlaceCover(FitRect(), led->CoverRect()));
}
