#pragma once
#include "device/EqConfig.h"

#include <QGraphicsScene>
#include <QLineF>
#include <QList>
#include <QPair>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <array>

class BandItem;
class QGraphicsLineItem;
class QGraphicsPathItem;
class QGraphicsRectItem;
class QGraphicsSimpleTextItem;

// The response of a ten-band parametric equaliser on a log frequency axis (10 Hz to 20 kHz) and a
// gain axis of +12 dB (top) to −12 dB (bottom), with one draggable handle per band.
//
// Plot units: x 0..4096 across the frequency axis, y 0..1000 down the gain axis (500 is 0 dB).
// The plot area keeps margins of 55 / 35 px left / right and 35 / 65 px top / bottom.
class EQPlotScene : public QGraphicsScene {
    Q_OBJECT
public:
    static constexpr int kPoints = 4096;
    static constexpr double kSampleRate = 192000.0;

    EQPlotScene(bool standardBands, QObject* parent);

    void SetPlotRect(const QRectF& rect);
    // Recomputes only the bands whose values differ from the stored ones; nothing is redrawn
    // when none does.
    void ApplyBands(const EqConfig& config);
    // Stored values of band index; nothing is written for an index outside 0..9.
    void GetBand(int index, float* frequency, float* gain, float* q) const;
    // Highest level of the summed (clamped) response in dB.
    float PeakLevel() const;
    int SelectedBand() const { return selectedBand; }
    BandItem* Handle(int index) const { return handles.at(index); }

    // Frequency fraction u of the axis and back.
    static double FrequencyToUnit(double frequency);
    static double UnitToFrequency(double unit);

signals:
    void valueChangedend(float centerFreq, float gain, float Qvalue);
    void bandSelectionChanged(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnHandleMoved(BandItem* item);
    void OnHandleSelected(BandItem* item);
    void OnHandleReleased(BandItem* item);

    bool HasPlotArea() const;
    QPointF ToScene(const QPointF& plot) const;
    QPointF ToPlot(const QPointF& scene) const;
    void RedrawCurveAndHandles();
    void UpdateValueBox();
    void ApplyEnabledLook(bool enabled);
    void HandlePress(const QPoint& globalPos);
    int IndexOf(const BandItem* item) const;

    QRectF plotRect{0, 0, 1, 1};
    QList<QPointF> sumCurve;
    std::array<QList<QPointF>, EqConfig::kBandCount> bandCurves;
    EqConfig bands;
    QList<QPair<QLineF, QString>> gainGrid;
    QList<QPair<QLineF, QString>> frequencyGrid;
    QList<QGraphicsLineItem*> gainLines, frequencyLines;
    QList<QGraphicsSimpleTextItem*> gainLabels, frequencyLabels; // null where a line has no label
    QGraphicsPathItem* curveItem = nullptr;
    QGraphicsPathItem* fillItem = nullptr;
    std::array<BandItem*, EqConfig::kBandCount> handles{};
    QGraphicsSimpleTextItem* toolTip = nullptr;
    QGraphicsRectItem* frameItem = nullptr;
    int selectedBand = 0;
    bool enabledLook = true;
    int maxFrequency;
    int minFrequency;

    // True while the plot places its own handles: their clamped placements are not edits.
    bool placingHandles = false;
    // One press reaches the application filter once per object it is delivered to.
    quint64 lastPressTime = 0;
    QPoint lastPressPos;
};
