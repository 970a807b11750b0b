#include "widgets/ColorBtn.h"

#include "widgets/ImageView.h"

#include <QColor>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
// "%1" of the style sheet: lower-case hex, at least six digits (a set alpha byte leads).
QString HexDigits(QRgb value) { return QString::number(value, 16).rightJustified(6, QLatin1Char('0')); }

QRgb DisabledColor(QRgb color)
{
    const QColor source = QColor::fromRgb(color);
    int h = 0, s = 0, v = 0;
    source.getHsv(&h, &s, &v);
    return QColor::fromHsv(h, s, v / 2).rgba();
}
} // namespace

bool ColorBtn::IsLight(QRgb color)
{
    // In thousandths, exactly: in floating point a mid grey (128,128,128) comes out at 127.99999...
    const int luma1000 = 299 * qRed(color) + 587 * qGreen(color) + 114 * qBlue(color);
    return luma1000 >= 128 * 1000;
}

ColorBtn::ColorBtn(QWidget* parent, bool deletable, QRgb color)
    : QPushButton(parent)
    , color(color)
    , deletable(deletable)
    , dragCursor(20, 20)
    , checkMark(new ImageView(this, IsLight(color) ? QStringLiteral(":/ARVELOConnect/color_choosed_black")
                                                   : QStringLiteral(":/ARVELOConnect/color_choosed_white")))
{
    setCheckable(true);
    setStyleSheet(QStringLiteral("QPushButton{border-radius:15px 15px 15px 15px;background-color:#%1;"
                                 "border:2px solid #FFFFFF;}QPushButton:disabled{background-color:#%2;}")
                      .arg(HexDigits(color), HexDigits(DisabledColor(color))));
    connect(this, &QPushButton::clicked, this, [this] { emit selected(this->color); });

    checkMark->move(0, 0);
    checkMark->hide();
    connect(this, &QPushButton::toggled, checkMark, &QWidget::setVisible);

    dragCursor.fill(Qt::transparent);
    QPainter painter(&dragCursor);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgb(color));
    painter.drawEllipse(QRectF(0, 0, 20, 20));
    painter.end();
    deleteCursor = QPixmap(QStringLiteral(":/ARVELOConnect/cursor_delete"))
                       .scaled(20, 20, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void ColorBtn::mousePressEvent(QMouseEvent* event)
{
    if (deletable && event->button() == Qt::LeftButton)
        pressPos = event->position().toPoint();
    QPushButton::mousePressEvent(event);
}

void ColorBtn::mouseMoveEvent(QMouseEvent* event)
{
    if (deletable && (event->buttons() & Qt::LeftButton)) {
        const int distance = (event->position().toPoint() - pressPos).manhattanLength();
        if (distance >= kDeleteDistance)
            setCursor(QCursor(deleteCursor));
        else if (distance < kDragStart)
            setCursor(Qt::ArrowCursor);
        else
            setCursor(QCursor(dragCursor));
    }
    QPushButton::mouseMoveEvent(event);
}

void ColorBtn::mouseReleaseEvent(QMouseEvent* event)
{
    if (deletable) {
        setCursor(Qt::ArrowCursor);
        if ((event->position().toPoint() - pressPos).manhattanLength() >= kDeleteDistance)
            emit deleted(this);
    }
    QPushButton::mouseReleaseEvent(event);
}

void ColorBtn::keyPressEvent(QKeyEvent* event)
{
    if (deletable && event->key() == Qt::Key_Delete)
        emit deleted(this);
    QPushButton::keyPressEvent(event);
}
