#pragma once
#include <QColor>
#include <QStringList>
#include <QWidget>

#include <functional>

class CommonSlider;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;

// Shared by the titled and the volume slider rows.
namespace slider_rows {
// The tick text for value, when the list holds an entry for every value of the range.
bool TickText(const QStringList& ticks, int value, int minimum, int maximum, QString* text);
// The value text of formats 0 to 3; false where the label is to keep its text.
bool FormatValue(int format, int value, const QStringList& ticks, int minimum, int maximum, QString* text);
// Appends one label per tick to the row, a stretch between neighbours.
void AppendTickLabels(QHBoxLayout* row, const QStringList& ticks);
QLabel* NewValueLabel();
// The grid of a row: slider and value label above, the tick-text row (handed back) under the slider.
QGridLayout* NewSliderGrid(QWidget* slider, QLabel* valueLabel, QHBoxLayout** tickRow);
} // namespace slider_rows

// A titled slider row: title, optional description, the slider with its value and an optional
// restore button, and optional tick texts under the slider.
class LabeledSlider : public QWidget {
    Q_OBJECT
public:
    // valueFormat: 0 plain, 1 "%", 2 "ms", 3 tick text, 4 the formatter.
    LabeledSlider(QWidget* parent, int valueFormat, bool withRestoreButton, int defaultValue, QColor segmentColor,
                  bool withDescription);

    std::function<QString(int)> formatter;

    CommonSlider* GetSlider() const { return slider; }
    void SetTitle(const QString& text);
    void SetDescription(const QString& text);
    void SetTickLabels(const QStringList& ticks);
    void UpdateValueText(int value);

    QLabel* TitleLabel() const { return titleLabel; }
    QLabel* DescriptionLabel() const { return descriptionLabel; }
    QLabel* ValueLabel() const { return valueLabel; }
    QPushButton* RestoreButton() const { return restoreButton; }

signals:
    void ValueChangeEnd(int value);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    CommonSlider* slider = nullptr;
    QLabel* titleLabel = nullptr;
    QLabel* descriptionLabel = nullptr;
    QLabel* valueLabel = nullptr;
    QStringList ticks;
    int valueFormat;
    QHBoxLayout* tickRow = nullptr;
    int defaultValue;
    QPushButton* restoreButton = nullptr;
};
