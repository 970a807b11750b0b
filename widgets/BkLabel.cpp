#include "widgets/BkLabel.h"

#include "widgets/ImageView.h"

#include <QPainter>

namespace {
constexpr QMargins kBorders(50, 50, 50, 50);
} // namespace

BkLabel::BkLabel(QWidget* parent, const QString& picture) : QWidget(parent), background(DecodePicture(picture)) {}

QList<BkLabel::Piece> BkLabel::NineSlice(const QSize& picture, const QRect& target, const QMargins& m)
{
    if (picture.isEmpty() || target.isEmpty())
        return {};
    const int pw = picture.width(), ph = picture.height();
    const int x = target.x(), y = target.y(), w = target.width(), h = target.height();
    const int L = m.left(), T = m.top(), R = m.right(), B = m.bottom();
    return {
        {{0, 0, L, T}, {x, y, L, T}},
        {{pw - R, 0, R, T}, {x + w - R, y, R, T}},
        {{0, ph - B, L, B}, {x, y + h - B, L, B}},
        {{pw - R, ph - B, R, B}, {x + w - R, y + h - B, R, B}},
        {{L, 0, pw - L - R, T}, {x + L, y, w - L - R, T}},
        {{L, ph - B, pw - L - R, B}, {x + L, y + h - B, w - L - R, B}},
        {{0, T, L, ph - T - B}, {x, y + T, L, h - T - B}},
        {{pw - R, T, R, ph - T - B}, {x + w - R, y + T, R, h - T - B}},
        {{L, T, pw - L - R, ph - T - B}, {x + L, y + T, w - L - R, h - T - B}},
    };
}

void BkLabel::paintEvent(QPaintEvent* event)
{
    if (background.isNull()) {
        QWidget::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const Piece& piece : NineSlice(background.size(), rect(), kBorders)) {
        // A widget smaller than the corners leaves some pieces without room; skip them rather
        // than draw them mirrored.
        if (piece.target.width() > 0 && piece.target.height() > 0 && piece.source.width() > 0
            && piece.source.height() > 0)
            painter.drawPixmap(piece.target, background, piece.source);
    }
}
