#pragma once
#include <QColor>
#include <QDialog>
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

    static constexpr int kWidth = 90;
    static constexpr int kHeight = 100;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor sampled;
};

// The nearly transparent window over the whole desktop that the eyedropper runs in: a left click
// chooses the colour under the pointer; any other click or Escape ends without a choice.
class CaptureView : public QDialog {
    Q_OBJECT
public:
    explicit CaptureView(QWidget* parent);
    MouseDropper* Dropper() const { return dropper; }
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

    MouseDropper* dropper;
};
