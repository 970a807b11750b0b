#include "widgets/NoframeDialog.h"

#include "widgets/WindowHelpers.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QWindow>

#include <cmath>

namespace {
constexpr int kDragBandHeight = 35;
}

NoframeDialog::NoframeDialog(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

int NoframeDialog::DragBandHeight(double devicePixelRatio)
{
    return static_cast<int>(std::trunc(kDragBandHeight * devicePixelRatio));
}

bool NoframeDialog::IsInDragBand(const QPoint& cursor, const QRect& window, double devicePixelRatio)
{
    const int left = window.left();
    const int right = window.left() + window.width();
    const int top = window.top();
    return left - 1 <= cursor.x() && cursor.x() <= right + 1 && top <= cursor.y()
           && cursor.y() <= top + DragBandHeight(devicePixelRatio);
}

bool NoframeDialog::event(QEvent* e)
{
    if (e->type() == QEvent::Show || e->type() == QEvent::WinIdChange)
        WatchWindow();
    return QDialog::event(e);
}

void NoframeDialog::WatchWindow()
{
    if (QWindow* window = windowHandle()) {
        // Installing twice is harmless: Qt keeps one entry per filter object.
        window->installEventFilter(this);
    }
}

bool NoframeDialog::StartsMove(const QPointF& windowPos)
{
    const double ratio = GetCursorScreenDevicePixelRatio();
    const QPoint cursor(static_cast<int>(windowPos.x() * ratio), static_cast<int>(windowPos.y() * ratio));
    const QRect window(QPoint(0, 0), QSize(static_cast<int>(width() * ratio), static_cast<int>(height() * ratio)));
    if (!IsInDragBand(cursor, window, ratio))
        return false;
    QWidget* child = childAt(windowPos.toPoint());
    if (child
        && (qobject_cast<QPushButton*>(child) || qobject_cast<QComboBox*>(child) || qobject_cast<QLineEdit*>(child)))
        return false;
    return true;
}

bool NoframeDialog::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == windowHandle() && e->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(e);
        if (mouse->button() == Qt::LeftButton && StartsMove(mouse->position())) {
            windowHandle()->startSystemMove();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}
