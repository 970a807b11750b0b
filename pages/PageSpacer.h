#pragma once
// A gap that follows whether its widget is set hidden, also when that was decided before
// the page was first shown (no hide event comes then): the pages hide rows while binding, before
// the view is on screen.
#include "widgets/AttachSpacer.h"

#include <QPointer>
#include <QWidget>

class PageSpacer : public AttachSpacer {
public:
    // A vertical gap of that height, or a horizontal one of that width.
    static PageSpacer* Vertical(QWidget* attached, QBoxLayout* layout, int height);
    static PageSpacer* Horizontal(QWidget* attached, QBoxLayout* layout, int width);
    PageSpacer(QWidget* attached, QBoxLayout* layout, int width, int height);
    QSize sizeHint() const override;
    QSize minimumSize() const override { return sizeHint(); }
    QSize maximumSize() const override { return sizeHint(); }
    bool isEmpty() const override { return true; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> widget;
    QPointer<QBoxLayout> box;
    int width;
    int height;
};
