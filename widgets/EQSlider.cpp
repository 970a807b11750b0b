#include "widgets/EQSlider.h"

#include "widgets/SegmentPainting.h"

#include <QEnterEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {
constexpr int kGroove = 6;
const QColor kBackground(0x222222);
} // namespace

EQSlider::EQSlider(QWidget* parent, int prec) : QSlider(parent), precision(prec)
{
    setPageStep(1);
    setStyleSheet(
        QStringLiteral("QSlider::groove:vertical{width: 6px;left: 0px;right: 0px;border:none;border-radius:0px;"
                       "background-color:transparent;}"
                       "QSlider::handle:vertical{width: 14px;height: 14px;margin-top: 0px;margin-left: -4px;"
                       "margin-bottom: 0px;margin-right: -4px;border-image:url(:/ARVELOConnect/sld_handle_v);}"
                       "QSlider::handle:vertical:disabled{border-image:url(:/ARVELOConnect/sld_handle_v_disable);}"
                       "QSlider::sub-page:vertical{background-color:transparent;}"));
    setOrientation(Qt::Vertical);
    setMinimumWidth(14);

    popup = new QLabel(this);
    popup->setFixedSize(48, 33);
    popup->setAlignment(Qt::AlignCenter);
    popup->setAttribute(Qt::WA_TransparentForMouseEvents);
    popup->setStyleSheet(QStringLiteral("QLabel{border-image:url(:/ARVELOConnect/eq_pop_bg) 0 0 0 0 stretch "
                                        "stretch;color:#ffffff;font:12px;padding-top:5px;}"));
    popup->hide();
    connect(this, &QSlider::valueChanged, this, &EQSlider::UpdatePopupText);
}

QString EQSlider::GainText(int v) const
{
    // Precision 0 or above 10 would make the step count per dB 0.
    const int stepsPerDb = precision > 0 ? std::max(10 / precision, 1) : 1;
    // In double: a single-precision tenth would print as 0.100000001.
    return QStringLiteral("%1dB").arg(double(v) / stepsPerDb, 0, 'g', -1, QLatin1Char(' '));
}

void EQSlider::UpdatePopupText(int v) { popup->setText(GainText(v)); }

void EQSlider::enterEvent(QEnterEvent* event)
{
    if (QWidget* host = parentWidget()) {
        UpdatePopupText(value());
        // Standing in the parent lets the pop-up reach beyond the slider's own narrow rectangle.
        if (popup->parentWidget() != host)
            popup->setParent(host);
        popup->show();
        popup->raise();
    }
    QSlider::enterEvent(event);
}

void EQSlider::leaveEvent(QEvent* event)
{
    popup->hide();
    QSlider::leaveEvent(event);
}

void EQSlider::paintEvent(QPaintEvent* event)
{
    const int w = width();
    const int h = height();
    const int span = maximum() - minimum();
    if (span != 0) {
        const QPoint at(-13, int(qint64(maximum() - value()) * (h - 14) / span) + 17);
        QWidget* host = popup->parentWidget();
        popup->move(host == this ? at : mapTo(host, at));
    }

    if (trackPixmap.height() != 2 * h || cachedEnabled != isEnabled()) {
        cachedEnabled = isEnabled();
        const int H = 2 * h;
        const int d = H / 2;
        trackPixmap = QPixmap(2 * kGroove, H);
        fillPixmap = QPixmap(2 * kGroove, H);
        trackPixmap.fill(kBackground);
        fillPixmap.fill(kBackground);
        const QVector<int> starts = segments::Starts(d, 6, 4);
        if (!starts.isEmpty()) {
            QPainter track(&trackPixmap);
            QPainter fill(&fillPixmap);
            track.setPen(Qt::NoPen);
            fill.setPen(Qt::NoPen);
            fill.setBrush(segments::Gradient(QPointF(0, 0), QPointF(0, d), cachedEnabled));
            track.setBrush(segments::Gradient(QPointF(0, d), QPointF(0, H), cachedEnabled, true));
            for (int offset : starts) {
                const int y = d + offset;
                track.drawRect(0, y, 2 * kGroove, 6);
                fill.drawRect(0, 2 * d - y - 6, 2 * kGroove, 6);
            }
        }
    }
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRect groove((w - kGroove) / 2, 0, kGroove, h);
        segments::DrawFromCache(painter, event->region(), groove, groove.topLeft(), trackPixmap);
        if (span > 0) {
            const int f = int(qint64(h) * (value() - minimum()) / span);
            const QRect fill(groove.left(), h - f, kGroove, f);
            // Sampled at the groove's own height, so the lit part always starts at the middle.
            segments::DrawFromCache(painter, event->region(), fill, groove.topLeft(), fillPixmap);
        }
    }
    QSlider::paintEvent(event);
}
