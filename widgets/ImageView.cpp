#include "widgets/ImageView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QResizeEvent>

ImageView::ImageView(QWidget* parent, const QString& imagePath) : QWidget(parent)
{
    sourcePixmap.load(imagePath);
    setFixedSize(sourcePixmap.width() / 2, sourcePixmap.height() / 2);
    UpdateFitRect();
}

void ImageView::SetImage(const QString& imagePath)
{
    QPixmap loaded(imagePath);
    // Keeping the old source is what leaves the previous picture on screen.
    if (!loaded.isNull())
        sourcePixmap = loaded;
    UpdateFitRect();
    update();
}

void ImageView::UpdateFitRect()
{
    if (sourcePixmap.isNull())
        return;
    const int W = width();
    const int H = height();
    const int w = sourcePixmap.width();
    const int h = sourcePixmap.height();
    if (w * H < W * h) {
        const int fitWidth = H * w / h;
        fitRect = QRect((W - fitWidth) / 2, 0, fitWidth, H);
    } else {
        const int fitHeight = W * h / w;
        fitRect = QRect(0, (H - fitHeight) / 2, W, fitHeight);
    }
    // Scaled when needed: many pictures are made long before they are shown, or never are.
    paintPixmap = QPixmap();
    displayPixmap = QPixmap();
}

const QPixmap& ImageView::DisplayPixmap() const
{
    if (displayPixmap.isNull() && !sourcePixmap.isNull() && fitRect.width() > 0 && fitRect.height() > 0)
        displayPixmap = sourcePixmap.scaled(2 * fitRect.width(), 2 * fitRect.height(), Qt::KeepAspectRatio,
                                            Qt::SmoothTransformation);
    return displayPixmap;
}

void ImageView::paintEvent(QPaintEvent*)
{
    if (width() <= 0 || height() <= 0 || sourcePixmap.isNull())
        return;
    const qreal ratio = devicePixelRatioF();
    const QSize target(qRound(fitRect.width() * ratio), qRound(fitRect.height() * ratio));
    if (target.isEmpty())
        return;
    if (paintPixmap.size() != target || !qFuzzyCompare(paintPixmap.devicePixelRatio(), ratio)) {
        if (sourcePixmap.size() == target) {
            paintPixmap = sourcePixmap;
            paintPixmap.setDevicePixelRatio(ratio);
        } else {
            // Every device card shows the same background at the same size: one scaled copy
            // serves them all (the loaded source is already shared through the pixmap cache).
            const QString key = QStringLiteral("ImageView:%1:%2x%3@%4")
                                    .arg(sourcePixmap.cacheKey())
                                    .arg(target.width())
                                    .arg(target.height())
                                    .arg(ratio);
            if (!QPixmapCache::find(key, &paintPixmap)) {
                paintPixmap = sourcePixmap.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                paintPixmap.setDevicePixelRatio(ratio);
                QPixmapCache::insert(key, paintPixmap);
            }
        }
    }
    QPainter painter(this);
    painter.drawPixmap(fitRect.topLeft(), paintPixmap);
}

void ImageView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    UpdateFitRect();
    update();
}
