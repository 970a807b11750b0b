#pragma once
#include <QColor>
#include <QList>
#include <QPixmap>
#include <QRgb>
#include <QString>
#include <QWidget>

class ColorBtnSet;
class QLineEdit;
class QPushButton;

// The hue strip: hue 0 at the right end, rising to 360 at the left end.
class HColorArea : public QWidget {
    Q_OBJECT
public:
    explicit HColorArea(QWidget* parent);
    void SetHue(int hue);
    int Hue() const { return hue; }
    double Position() const { return position; }
    // The marker's left edge as painted.
    int MarkerX() const;

signals:
    void hueChangedSignal(int hue);
    void mouseReleased();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Relayout();
    void TakePosition(int x);

    QPixmap strip;
    double position = 0;
    int hue = 0;
    int leftMargin = 10;
    int rightMargin = 10;
    int topMargin = 5;
    int bottomMargin = 5;
    int stripWidth = 1;
    int stripHeight = 1;
};

// The saturation (left to right) / value (bottom to top) square over the current hue.
class SVColorArea : public QWidget {
    Q_OBJECT
public:
    explicit SVColorArea(QWidget* parent);
    void SetColor(const QColor& color);
    int Hue() const { return hue; }
    int Saturation() const { return saturation; }
    int Value() const { return value; }
    const QPixmap& HueLayer() const { return hueLayer; }

signals:
    void svChangedSignal(int hue, int saturation, int value);
    void mouseReleased();

public slots:
    void hueChangedSlot(int hue);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Relayout();
    void DrawHueLayer();
    void TakePoint(const QPoint& p);

    int hue = 0;
    int saturation = 0;
    int value = 0;
    int margin = 10;
    int squareWidth = 1;
    int squareHeight = 1;
    QPixmap hueLayer;
    QPixmap shadeLayer;
};

// The colour chooser of the lighting pages: the shared custom colours, the square and strip, the
// R / G / B and hex fields and the eyedropper. The custom colours are common to every picker of the
// process and kept in the settings file.
class ColorPicker : public QWidget {
    Q_OBJECT
public:
    explicit ColorPicker(QWidget* parent);
    ~ColorPicker() override;

    void SetColor(const QColor& color);
    QColor GetColor() const { return color; }
    void SetTitle(const QString& text);
    ColorBtnSet* GetCustomColorSet() const { return customRow; }

    static void LoadCustomColors();
    static const QList<QRgb>& CustomColors();
    static const QList<ColorPicker*>& LivePickers();
    static constexpr const char* kSettingKey = "Color_picker_self_color";

    HColorArea* HueStrip() const { return hueStrip; }
    SVColorArea* Square() const { return square; }
    QLineEdit* RedField() const { return redField; }
    QLineEdit* GreenField() const { return greenField; }
    QLineEdit* BlueField() const { return blueField; }
    QLineEdit* HexField() const { return hexField; }
    QPushButton* DropperButton() const { return dropperButton; }

signals:
    void colorChanged(QColor color);

public slots:
    void OnCustomColorAddOrRemove(bool bAdd, QRgb color);

private:
    void OpenEyedropper();
    void OnComponentEdited(QLineEdit* field, int component);
    void OnHexEdited();

    ColorBtnSet* customRow;
    HColorArea* hueStrip;
    SVColorArea* square;
    QLineEdit* redField;
    QLineEdit* greenField;
    QLineEdit* blueField;
    QLineEdit* hexField;
    QPushButton* dropperButton;
    QColor color;
};
