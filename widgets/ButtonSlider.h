#pragma once
#include <QList>
#include <QWidget>

class SliderThum;
class TunmText;

// A horizontal slider for markers on one track, each with a value tag above it. The scale is not
// linear: four stretches of the track carry the sensitivity marks 50, 8000, 16000, 24000 and 32000.
class ButtonSlider : public QWidget {
    Q_OBJECT
public:
    explicit ButtonSlider(QWidget* parent = nullptr);

    // Puts a thumb's left edge where the value stands on the scale, on the track line.
    void MoveThumbToValue(int value, QWidget* thumb);
    // The value for a thumb centre at x.
    int PositionToValue(float x) const;
    // The left edge of the current thumb for a value.
    int ValueToPosition(int value) const;

    const QList<SliderThum*>& Thumbs() const { return thumbs; }
    const QList<TunmText*>& Tags() const { return tags; }
    const QList<int>& Values() const { return values; }
    int SelectedIndex() const { return selectedIndex; }
    int TrackLine() const { return height() / 4 * 3; }

signals:
    void valueChanged(int value, int index);
    void valueChangeEnd();
    void selectionChanged(int index);
    void setthumInfo(int currentValue);
    void deleteThum(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int ThumbWidth() const;
    int ThumbHeight() const;
    int ClampedX(int x) const;
    void PlaceTag(TunmText* tag, int x, int y) const;
    void StackCurrentTag();
    void RemoveCurrentThumb();

    SliderThum* currentThumb = nullptr;
    TunmText* currentTag = nullptr;
    QList<SliderThum*> thumbs;
    QList<TunmText*> tags;
    QList<int> values;
    int maxThumbCount = 0;
    int minimum = 0;
    int committedValue = 0;
    int selectedIndex = 0;
    bool dragging = false;
    bool selectionChangedFlag = false;
    bool offTrack = false;
};
