#include "pages/eq/EQPlotView.h"

#include "pages/eq/EQPlotScene.h"

#include <QPainter>
#include <QResizeEvent>

EQPlotView::EQPlotView(bool standardBands, QWidget* parent) : QGraphicsView(parent)
{
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("background: transparent;"));
    setAttribute(Qt::WA_TranslucentBackground);
    setViewportMargins(0, 0, 0, 0);
    setFrameShape(QFrame::NoFrame);
    setFrameShadow(QFrame::Plain);
    setRenderHint(QPainter::Antialiasing);
    plotScene = new EQPlotScene(standardBands, this);
    setScene(plotScene);
}

void EQPlotView::SetConfig(const EqConfig& config)
{
    const bool wasBlocked = plotScene->blockSignals(true);
    plotScene->ApplyBands(config);
    plotScene->blockSignals(wasBlocked);
    viewport()->update();
}

int EQPlotView::SelectedBand() const { return plotScene->SelectedBand(); }

void EQPlotView::GetBand(int index, float* frequency, float* gain, float* q) const
{
    plotScene->GetBand(index, frequency, gain, q);
}

float EQPlotView::PeakLevel() const { return plotScene->PeakLevel(); }

void EQPlotView::resizeEvent(QResizeEvent* event)
{
    plotScene->SetPlotRect(QRectF(0, 0, width() - 5, height() - 5));
    QGraphicsView::resizeEvent(event);
}
