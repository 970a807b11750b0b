#include "pages/PageSpacer.h"

#include <QBoxLayout>
#include <QEvent>

PageSpacer* PageSpacer::Vertical(QWidget* attached, QBoxLayout* layout, int height)
{
    return new PageSpacer(attached, layout, 1, height);
}

PageSpacer* PageSpacer::Horizontal(QWidget* attached, QBoxLayout* layout, int width)
{
    return new PageSpacer(attached, layout, width, 1);
}

PageSpacer::PageSpacer(QWidget* attached, QBoxLayout* layout, int width, int height)
    : AttachSpacer(attached, layout, width, height, QSizePolicy::Fixed, QSizePolicy::Fixed)
    , widget(attached)
    , box(layout)
    , width(width)
    , height(height)
{
}

QSize PageSpacer::sizeHint() const { return widget && !widget->isHidden() ? QSize(width, height) : QSize(0, 0); }

bool PageSpacer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget && box && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        box->invalidate();
    return AttachSpacer::eventFilter(watched, event);
}
