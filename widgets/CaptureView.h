#pragma once
#include <QColor>
#include <QDialog>
#include <QImage>
#include <QWidget>

// The magnifier of the eyedropper: the pixels around the pointer, the colour under it and its RGB.
class MouseDropper : public QWidget {
    Q_OBJECT
public:
    explicit MouseDropper(QWidget* parent);
    // Invalid until the first paint (and while the screen cannot be read).
    QColor SampledColor() const { return sampled; }
    // The grabbed screen value v comes back as about v * 254 / 255 + 1 under the capture window's
    // faint white: this takes it back.
    static int CorrectComponent(int c);
    // Samples this picture of the desktop (its top-left at `origin` in global coordinates) in
    // place of the live screen: the picture the capture window shows. Not owned.
    void SetDesktop(const QImage* picture, const QPoint& origin);

    static constexpr int kWidth = 90;
    static constexpr int kHeight = 100;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor sampled;
    const QImage* desktop = nullptr;
    QPoint desktopOrigin;
};

// The window over the whole desktop that the eyedropper runs in: it shows the screens as they were
// grabbed when it opened, opaque (a translucent window renders black where no compositor runs). A
// left click chooses the colour under the pointer; any other click or Escape ends without a choice.
class CaptureView : public QDialog {
    Q_OBJECT
public:
    explicit CaptureView(QWidget* parent);
    MouseDropper* Dropper() const { return dropper; }
    // The screens as grabbed at the start; null when none could be read.
    const QImage& Desktop() const { return desktop; }
    // Puts the magnifier beside the pointer, flipped at the desktop's top and right edges.
    void PlaceDropper();

signals:
    void colorSelect(QColor c);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Finish();

    QImage desktop;
    QPoint origin;
    MouseDropper* dropper;
};
