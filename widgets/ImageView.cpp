#include "widgets/ImageView.h"

#include <QPaintEvent>
#include <QPainter>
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
    if (fitRect.width() > 0 && fitRect.height() > 0)
        displayPixmap = sourcePixmap.scaled(2 * fitRect.width(), 2 * fitRect.height(), Qt::KeepAspectRatio,
                                            Qt::SmoothTransformation);
    else
        displayPixmap = QPixmap();
}

void ImageView::paintEvent(QPaintEvent*)
{
    if (width() <= 0 || height() <= 0 || displayPixmap.isNull() || displayPixmap.width() <= 0 ||
        displayPixmap.height() <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing |
                           QPainter::LosslessImageRendering);
    painter.drawPixmap(fitRect, displayPixmap);
}

void ImageView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    UpdateFitRect();
    update();
}
