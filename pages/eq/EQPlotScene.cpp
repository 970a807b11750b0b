#include "pages/eq/EQPlotScene.h"

#include "pages/eq/BandItem.h"
#include "pages/eq/BiquadFilter.h"

#include <QApplication>
#include <QBrush>
#include <QFont>
#include <QGraphicsLineItem>
#include <QGraphicsPathItem>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPen>
#include <QWidget>

#include <algorithm>
#include <cmath>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {
constexpr double kPlotWidth = EQPlotScene::kPoints; // plot units across
constexpr double kPlotHeight = 1000.0;              // plot units down
constexpr double kLeft = 55.0, kRight = 35.0, kTop = 35.0, kBottom = 65.0;
constexpr double kLowest = 10.0, kHighest = 20000.0;
constexpr double kHandleHalf = 5.0;
constexpr qreal kDimmed = 0.35;

const double kLogLowest = std::log10(kLowest);
const double kLogSpan = std::log10(kHighest) - std::log10(kLowest);

double GainToY(double gain) { return 500.0 - gain / 24.0 * 1000.0; }
double YToGain(double y) { return (500.0 - y) * 24.0 / 1000.0; }

// sin² term of every sampled frequency, shared by all bands and all plots.
const std::array<double, EQPlotScene::kPoints>& PointPhis()
{
    static const std::array<double, EQPlotScene::kPoints> phis = [] {
        std::array<double, EQPlotScene::kPoints> p{};
        for (int j = 0; j < EQPlotScene::kPoints; ++j)
            p[j] = BiquadPhi(EQPlotScene::UnitToFrequency(double(j) / EQPlotScene::kPoints), EQPlotScene::kSampleRate);
        return p;
    }();
    return phis;
}

// Some library code running in a GUI process leaves the upper halves of the AVX registers dirty;
// until they are cleared, every SSE instruction of the curve loops waits on them (measured: about
// fifteen times slower). Clearing them before a batch of evaluations costs nothing.
#if defined(__x86_64__)
__attribute__((target("avx"))) void ClearUpperVectorState() { _mm256_zeroupper(); }
const bool kHasAvx = __builtin_cpu_supports("avx");
#endif
void PrepareForCurveLoop()
{
#if defined(__x86_64__)
    if (kHasAvx)
        ClearUpperVectorState();
#endif
}

// Non-finite band values (missing service values) must not reach the curves or the mapping.
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

// The response curve. Qt would stroke all 4096 segments to find the bounding rectangle of a path
// with a pen, on every drag step; the control points plus half the pen bound it as well.
class CurvePathItem : public QGraphicsPathItem {
public:
    using QGraphicsPathItem::QGraphicsPathItem;
    QRectF boundingRect() const override
    {
        const qreal margin = pen().widthF() / 2 + 1;
        return path().controlPointRect().adjusted(-margin, -margin, margin, margin);
    }
};

QGraphicsSimpleTextItem* MakeLabel(QGraphicsScene* scene, const QString& text, int pixelSize, const QColor& colour)
{
    auto* label = new QGraphicsSimpleTextItem(text);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    label->setBrush(colour);
    scene->addItem(label);
    return label;
}
} // namespace

double EQPlotScene::FrequencyToUnit(double frequency)
{
    // A frequency of 0 (or NaN) has no place on a log axis: it sits at the axis's start.
    if (!(frequency > 0.0) || !std::isfinite(frequency))
        frequency = kLowest;
    return (std::log10(frequency) - kLogLowest) / kLogSpan;
}

double EQPlotScene::UnitToFrequency(double unit) { return std::pow(10.0, unit * kLogSpan + kLogLowest); }

EQPlotScene::EQPlotScene(bool standardBands, QObject* parent)
    : QGraphicsScene(parent)
    , sumCurve(kPoints)
    , maxFrequency(standardBands ? 20000 : 16000)
    , minFrequency(standardBands ? 20 : 32)
{
    qApp->installEventFilter(this);
    setBackgroundBrush(Qt::transparent);

    for (int i = 0; i <= 12; ++i) {
        const int y = i * 1000 / 12;
        gainGrid.append({QLineF(0, y, kPlotWidth, y), QStringLiteral("%1 dB").arg(12 - 2 * i)});
    }
    for (int f : {30, 50, 100, 200, 500, 1000, 2000, 5000, 10000}) {
        if (f < kLowest || f > kHighest)
            continue;
        const double x = kPlotWidth * FrequencyToUnit(f);
        const QString label = f < 1000 ? QStringLiteral("%1Hz").arg(f) : QStringLiteral("%1KHz").arg(f / 1000);
        frequencyGrid.append({QLineF(x, 0, x, kPlotHeight), label});
    }

    QColor ring;
    if (auto* widget = qobject_cast<QWidget*>(parent))
        ring = widget->palette().color(QPalette::Window);
    for (int i = 0; i < EqConfig::kBandCount; ++i) {
        auto* handle = new BandItem(nullptr, QColor(0, 255, 255, 255), ring);
        handle->setZValue(2);
        handle->hide();
        addItem(handle);
        handles[i] = handle;
        connect(handle->proxy, &GraphicsItemProxy::positionChanged, this, &EQPlotScene::OnHandleMoved);
        connect(handle->proxy, &GraphicsItemProxy::itemSelectChanged, this, &EQPlotScene::OnHandleSelected);
        connect(handle->proxy, &GraphicsItemProxy::itemPositionHasChanged, this, &EQPlotScene::OnHandleReleased);
    }

    // A flat equaliser: every band at 0 dB and the sum on the 0 dB line.
    for (int j = 0; j < kPoints; ++j)
        sumCurve[j] = QPointF(j, GainToY(0.0));
    for (auto& curve : bandCurves) {
        curve.resize(kPoints);
        for (int j = 0; j < kPoints; ++j)
            curve[j] = QPointF(j, 0.0);
    }

    toolTip = MakeLabel(this, QString(), 11, QColor(220, 220, 220));
    toolTip->setZValue(3);
    toolTip->hide();
}

bool EQPlotScene::HasPlotArea() const
{
    return plotRect.width() > kLeft + kRight && plotRect.height() > kTop + kBottom;
}

QPointF EQPlotScene::ToScene(const QPointF& plot) const
{
    return QPointF(plot.x() / kPlotWidth * (plotRect.width() - (kLeft + kRight)) + kLeft,
                   plot.y() / kPlotHeight * (plotRect.height() - (kTop + kBottom)) + kTop);
}

QPointF EQPlotScene::ToPlot(const QPointF& scene) const
{
    return QPointF((scene.x() - kLeft) * kPlotWidth / (plotRect.width() - (kLeft + kRight)),
                   (scene.y() - kTop) * kPlotHeight / (plotRect.height() - (kTop + kBottom)));
}

void EQPlotScene::SetPlotRect(const QRectF& rect)
{
    setSceneRect(rect);
    plotRect = rect;
    // Too small to hold the margins (the view before its first real resize): nothing to lay out.
    if (!HasPlotArea())
        return;

    for (int i = 0; i < gainGrid.size(); ++i) {
        if (gainLines.size() <= i) {
            const QColor colour = i == 6 ? QColor(QStringLiteral("#00FFFF")) : QColor(99, 99, 99, 100);
            gainLines.append(addLine(QLineF(), QPen(colour, 1, Qt::DotLine)));
            const bool labelled = i % 3 == 0; // +12, +6, 0, −6, −12 dB
            gainLabels.append(labelled ? MakeLabel(this, gainGrid[i].second, 12, QColor(99, 99, 99)) : nullptr);
        }
        const QLineF& line = gainGrid[i].first;
        gainLines[i]->setLine(QLineF(ToScene(line.p1()), ToScene(line.p2())));
        if (QGraphicsSimpleTextItem* label = gainLabels[i]) {
            const QRectF box = label->boundingRect();
            const QPointF start = ToScene({0, line.y1()});
            label->setPos(start.x() - box.width() - 5, start.y() - box.height() / 2);
            label->show();
        }
    }
    for (int i = 0; i < frequencyGrid.size(); ++i) {
        if (frequencyLines.size() <= i) {
            frequencyLines.append(addLine(QLineF(), QPen(QColor(99, 99, 99, 100), 1, Qt::DotLine)));
            frequencyLabels.append(MakeLabel(this, frequencyGrid[i].second, 12, QColor(99, 99, 99)));
        }
        const QLineF& line = frequencyGrid[i].first;
        frequencyLines[i]->setLine(QLineF(ToScene(line.p1()), ToScene(line.p2())));
        QGraphicsSimpleTextItem* label = frequencyLabels[i];
        label->setPos(ToScene({line.x1(), 0}).x() - label->boundingRect().width() / 2,
                      ToScene({0, kPlotHeight}).y() + 5);
        label->show();
    }
    if (!frameItem)
        frameItem = addRect(QRectF(), QPen(QColor(100, 100, 100), 1, Qt::DashLine), Qt::NoBrush);
    frameItem->setRect(QRectF(ToScene({0, 0}), ToScene({kPlotWidth, kPlotHeight})));

    RedrawCurveAndHandles();
    ApplyEnabledLook(enabledLook);
}

void EQPlotScene::ApplyBands(const EqConfig& config)
{
    const auto& phis = PointPhis();
    bool changed = false;
    for (int i = 0; i < EqConfig::kBandCount; ++i) {
        const float frequency = config.frequencies[i];
        const float gain = Finite(config.gains[i]);
        const float q = Finite(config.qs[i]);
        if (frequency == float(bands.frequencies[i]) && gain == bands.gains[i] && q == bands.qs[i])
            continue;
        bands.frequencies[i] = config.frequencies[i];
        bands.gains[i] = gain;
        bands.qs[i] = q;
        const BiquadCoefficients c(BiquadPeaking, gain, frequency, kSampleRate, q, false);
        QPointF* points = bandCurves[i].data();
        PrepareForCurveLoop();
        if (c.IsFlat()) {
            for (int j = 0; j < kPoints; ++j)
                points[j].setY(0.0);
        } else {
            for (int j = 0; j < kPoints; ++j)
                points[j].setY(BiquadMagnitudeDbAtPhi(c, phis[j]));
        }
        changed = true;
    }
    if (!changed)
        return;

    PrepareForCurveLoop();
    for (int j = 0; j < kPoints; ++j) {
        double s = 0.0;
        for (const auto& curve : bandCurves)
            s += curve[j].y();
        s = std::isnan(s) ? 0.0 : std::clamp(s, -12.0, 12.0);
        sumCurve[j].setY(GainToY(s));
    }
    RedrawCurveAndHandles();
}

void EQPlotScene::RedrawCurveAndHandles()
{
    if (!HasPlotArea())
        return;

    if (!curveItem) {
        curveItem = new CurvePathItem;
        curveItem->setPen(QPen(QColor(QStringLiteral("#E5FFFF")), 2));
        curveItem->setZValue(1);
        addItem(curveItem);
    }
    // A smooth curve through every point: each cubic's control points follow the neighbours'
    // direction (a Catmull-Rom-like tangent scaled by 0.2).
    const int n = sumCurve.size();
    QList<QPointF> p(n);
    for (int i = 0; i < n; ++i)
        p[i] = ToScene(sumCurve[i]);
    QPainterPath path;
    if (n > 1) {
        path.reserve(n);
        path.moveTo(p[0]);
        for (int i = 0; i + 1 < n; ++i) {
            const QPointF& before = p[i == 0 ? 0 : i - 1];
            const QPointF& after = p[i + 2 < n ? i + 2 : i + 1];
            path.cubicTo(p[i] + (p[i + 1] - before) * 0.2, p[i + 1] - (after - p[i]) * 0.2, p[i + 1]);
        }
    }
    curveItem->setPath(path);

    if (!fillItem) {
        fillItem = addPath(QPainterPath(), Qt::NoPen);
        fillItem->setZValue(0);
    }
    if (n > 0) {
        QPainterPath area = path;
        const double bottom = ToScene({0, kPlotHeight}).y();
        area.lineTo(p[n - 1].x(), bottom);
        area.lineTo(p[0].x(), bottom);
        area.closeSubpath();
        fillItem->setPath(area);
        QLinearGradient gradient(0, ToScene({0, 0}).y(), 0, bottom);
        gradient.setColorAt(0, QColor(1, 255, 255, 10));
        gradient.setColorAt(1, QColor(0, 255, 255, 0));
        fillItem->setBrush(gradient);
    }

    const QRectF bounds(QPointF(ToScene({kPlotWidth * FrequencyToUnit(minFrequency), 0}).x() - kHandleHalf,
                                ToScene({0, 0}).y() - kHandleHalf),
                        QPointF(ToScene({kPlotWidth * FrequencyToUnit(maxFrequency), 0}).x() - kHandleHalf,
                                ToScene({0, kPlotHeight}).y() - kHandleHalf));
    placingHandles = true;
    for (int i = 0; i < EqConfig::kBandCount; ++i) {
        BandItem* handle = handles[i];
        handle->SetMoveBounds(bounds);
        handle->SetSilentMove(true);
        const QPointF centre = ToScene({kPlotWidth * FrequencyToUnit(bands.frequencies[i]), GainToY(bands.gains[i])});
        handle->setPos(centre - QPointF(kHandleHalf, kHandleHalf));
        handle->SetSilentMove(false);
        handle->show();
    }
    placingHandles = false;

    for (int i = EqConfig::kBandCount - 1; i >= 0; --i) {
        if (handles[i]->isSelected()) {
            selectedBand = i;
            break;
        }
    }
    UpdateValueBox();
    update();
}

void EQPlotScene::GetBand(int index, float* frequency, float* gain, float* q) const
{
    if (index < 0 || index >= EqConfig::kBandCount)
        return;
    if (frequency)
        *frequency = bands.frequencies[index];
    if (gain)
        *gain = bands.gains[index];
    if (q)
        *q = bands.qs[index];
}

float EQPlotScene::PeakLevel() const
{
    double top = kPlotHeight;
    for (const QPointF& point : sumCurve)
        top = std::min(top, point.y());
    return float(YToGain(top));
}

int EQPlotScene::IndexOf(const BandItem* item) const
{
    const auto it = std::find(handles.begin(), handles.end(), item);
    return it == handles.end() ? -1 : int(it - handles.begin());
}

void EQPlotScene::OnHandleMoved(BandItem* item)
{
    // The plot's own placement of a handle on an edge (a band beyond ±12 dB, say) is no edit;
    // taking it as one would also re-enter the redraw that is placing the handles.
    const int index = IndexOf(item);
    if (placingHandles || index < 0 || !HasPlotArea())
        return;
    EqConfig edited = bands;
    const QPointF m = ToPlot(item->pos() + QPointF(kHandleHalf, kHandleHalf));
    double gain = YToGain(m.y());
    double frequency = UnitToFrequency(m.x() / kPlotWidth);
    selectedBand = index;
    frequency = std::clamp(frequency, double(minFrequency), double(maxFrequency));
    gain = std::clamp(gain, -12.0, 12.0);
    // Rounded, not truncated: the way back from pixels lands a hair below the stored frequency
    // about half the time, and a purely vertical drag must keep it.
    edited.frequencies[index] = quint16(std::lround(frequency));
    edited.gains[index] = float(gain);
    ApplyBands(edited);
}

void EQPlotScene::OnHandleSelected(BandItem* item)
{
    const int index = IndexOf(item);
    if (index < 0)
        return;
    selectedBand = index;
    emit bandSelectionChanged(index);
    update();
    UpdateValueBox();
}

void EQPlotScene::OnHandleReleased(BandItem*)
{
    if (selectedBand < 0 || selectedBand >= EqConfig::kBandCount)
        return;
    emit valueChangedend(float(bands.frequencies[selectedBand]), bands.gains[selectedBand], bands.qs[selectedBand]);
}

void EQPlotScene::UpdateValueBox()
{
    int index = -1;
    for (int i = 0; i < EqConfig::kBandCount; ++i) {
        if (handles[i]->isSelected()) {
            index = i;
            break;
        }
    }
    if (index < 0) {
        toolTip->hide();
        return;
    }
    selectedBand = index;
    toolTip->setText(QStringLiteral("%1Hz\n%2 dB\nQ:%3")
                         .arg(bands.frequencies[index])
                         .arg(QString::number(bands.gains[index], 'f', 1))
                         .arg(QString::number(bands.qs[index], 'f', 2)));
    toolTip->show();
    const QPointF c = handles[index]->pos() + QPointF(kHandleHalf, kHandleHalf);
    const QRectF box = toolTip->boundingRect();
    if (c.y() < plotRect.height() / 2)
        toolTip->setPos(c.x() - box.width() / 2, c.y() + 13);
    else
        toolTip->setPos(c.x() - box.width() / 2, c.y() - box.height() - 8);
}

void EQPlotScene::ApplyEnabledLook(bool enabled)
{
    enabledLook = enabled;
    const qreal opacity = enabled ? 1.0 : kDimmed;
    QList<QGraphicsItem*> items{curveItem, fillItem, frameItem, toolTip};
    for (auto* line : gainLines)
        items << line;
    for (auto* line : frequencyLines)
        items << line;
    for (auto* label : gainLabels)
        items << label;
    for (auto* label : frequencyLabels)
        items << label;
    for (auto* handle : handles)
        items << handle;
    for (QGraphicsItem* item : items)
        if (item)
            item->setOpacity(opacity);
}

bool EQPlotScene::eventFilter(QObject* watched, QEvent* event)
{
    // Every event of the application passes here: only two kinds are of interest.
    const QEvent::Type type = event->type();
    if (type == QEvent::EnabledChange) {
        if (watched == parent())
            ApplyEnabledLook(static_cast<QWidget*>(watched)->isEnabled());
    } else if (type == QEvent::MouseButtonPress && watched->isWidgetType()) {
        const auto* press = static_cast<QMouseEvent*>(event);
        const QPoint global(int(press->globalPosition().x()), int(press->globalPosition().y()));
        // An unaccepted press travels on to the parent widgets: react to its first delivery only.
        if (press->timestamp() != lastPressTime || global != lastPressPos) {
            lastPressTime = press->timestamp();
            lastPressPos = global;
            HandlePress(global);
        }
    }
    return false;
}

void EQPlotScene::HandlePress(const QPoint& globalPos)
{
    bool inside = false;
    bool hitSelected = false;
    for (QGraphicsView* view : views()) {
        QWidget* viewport = view->viewport();
        if (!QRect(viewport->mapToGlobal(QPoint(0, 0)), viewport->size()).contains(globalPos))
            continue;
        inside = true;
        if (selectedBand < 0 || selectedBand >= EqConfig::kBandCount)
            continue;
        const QPointF scenePos = view->mapToScene(viewport->mapFromGlobal(globalPos));
        for (QGraphicsItem* item = itemAt(scenePos, view->transform()); item; item = item->parentItem())
            if (item == handles[selectedBand])
                hitSelected = true;
    }
    if (!inside || hitSelected)
        return;
    clearSelection();
    selectedBand = -1;
    update();
    UpdateValueBox();
    emit bandSelectionChanged(-1);
}
