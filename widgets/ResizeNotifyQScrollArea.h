#pragma once
#include <QScrollArea>
#include <QWidget>

class QWheelEvent;

// The wheel rule of the kit's scroll areas: sideways when the horizontal bar is the only one (or
// with Shift), else vertically. Returns false when no bar applies and the base handling should run.
bool ScrollAreaWheel(QAbstractScrollArea* area, QWheelEvent* event);

// Scroll area of the settings pages: tells the page about every resize.
class ResizeNotifyQScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit ResizeNotifyQScrollArea(QWidget* parent);

signals:
    void sizeChanged();

protected:
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

class ResizeNotifyWidget : public QWidget {
    Q_OBJECT
public:
    explicit ResizeNotifyWidget(QWidget* parent);

signals:
    void sizeChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
};
