#pragma once
#include <QDialog>
#include <QPoint>
#include <QRect>

// Base of the program's self-drawn dialogs: no system frame, deleted on close, dragged by a band
// along its top edge (except over push buttons, combo boxes and line edits), not resizable.
class NoframeDialog : public QDialog {
    Q_OBJECT
public:
    explicit NoframeDialog(QWidget* parent);

    // Height in device pixels of the drag band at a device pixel ratio.
    static int DragBandHeight(double devicePixelRatio);
    // Whether a cursor point lies in the band of a window rectangle, all in device pixels; the
    // rectangle's right edge is its left plus its width, as the window system reports it.
    static bool IsInDragBand(const QPoint& cursor, const QRect& window, double devicePixelRatio);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The press has to be seen before any child gets it, as a window-system hit test would.
    void WatchWindow();
    bool StartsMove(const QPointF& windowPos);
};
