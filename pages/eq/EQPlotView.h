#pragma once
#include "device/EqConfig.h"

#include <QGraphicsView>

class EQPlotScene;

// The view of the equaliser response plot; owns its scene (EQPlotScene).
class EQPlotView : public QGraphicsView {
    Q_OBJECT
public:
    EQPlotView(bool standardBands, QWidget* parent);

    // Shows new band values without the scene announcing anything.
    void SetConfig(const EqConfig& config);
    int SelectedBand() const;
    // Stored values of band index; nothing is written for an index outside 0..9.
    void GetBand(int index, float* frequency, float* gain, float* q) const;
    float PeakLevel() const;
    EQPlotScene* PlotScene() const { return plotScene; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    EQPlotScene* plotScene;
};
