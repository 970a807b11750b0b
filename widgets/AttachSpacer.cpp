#include "widgets/AttachSpacer.h"

#include <QBoxLayout>
#include <QEvent>
#include <QWidget>

AttachSpacer::AttachSpacer(QWidget* attachedWidget, QBoxLayout* boxLayout, int w, int h,
                           QSizePolicy::Policy horizontalPolicy, QSizePolicy::Policy verticalPolicy)
    : QObject(attachedWidget)
    , width(w)
    , height(h)
    , currentWidth(w)
    , currentHeight(h)
    , sizePolicy(horizontalPolicy, verticalPolicy)
    , attached(attachedWidget)
    , layout(boxLayout)
{
    if (attachedWidget)
        attachedWidget->installEventFilter(this);
}

AttachSpacer::~AttachSpacer()
{
    if (attached)
        attached->removeEventFilter(this);
    // Deleted with the attached widget while still in the layout: leave it. When the layout
    // deletes us it has already taken us out, so this finds nothing.
    if (layout && layout->indexOf(this) >= 0) {
        layout->removeItem(this);
        layout->invalidate();
    }
}

AttachSpacer* AttachSpacer::CreateVertical(QWidget* attachedWidget, QBoxLayout* boxLayout, int h)
{
    return new AttachSpacer(attachedWidget, boxLayout, 1, h, QSizePolicy::Fixed, QSizePolicy::Fixed);
}

AttachSpacer* AttachSpacer::CreateHorizontal(QWidget* attachedWidget, QBoxLayout* boxLayout, int w)
{
    return new AttachSpacer(attachedWidget, boxLayout, w, 1, QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize AttachSpacer::sizeHint() const { return QSize(currentWidth, currentHeight); }

QSize AttachSpacer::minimumSize() const
{
    return QSize(sizePolicy.horizontalPolicy() & QSizePolicy::ShrinkFlag ? 0 : currentWidth,
                 sizePolicy.verticalPolicy() & QSizePolicy::ShrinkFlag ? 0 : currentHeight);
}

QSize AttachSpacer::maximumSize() const
{
    return QSize(sizePolicy.horizontalPolicy() & QSizePolicy::GrowFlag ? QLAYOUTSIZE_MAX : currentWidth,
                 sizePolicy.verticalPolicy() & QSizePolicy::GrowFlag ? QLAYOUTSIZE_MAX : currentHeight);
}

Qt::Orientations AttachSpacer::expandingDirections() const { return sizePolicy.expandingDirections(); }

void AttachSpacer::setGeometry(const QRect& r) { rect = r; }

QRect AttachSpacer::geometry() const { return rect; }

bool AttachSpacer::isEmpty() const { return true; }

bool AttachSpacer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == attached && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        const bool shown = event->type() == QEvent::Show;
        currentWidth = shown ? width : 0;
        currentHeight = shown ? height : 0;
        if (layout)
            layout->invalidate();
    }
    return false;
}
