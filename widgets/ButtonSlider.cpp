#include "widgets/ButtonSlider.h"

#include "widgets/SliderThum.h"
#include "widgets/TunmText.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {
const QColor kMarker(255, 0, 0);
const QColor kTrack(0x333333);
const QColor kTicks(0x707070);
} // namespace

ButtonSlider::ButtonSlider(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    auto* tag = new TunmText(kMarker, this);
    tag->setFixedSize(60, 26);
    tag->SetText(QStringLiteral("32000"));
    auto* thumb = new SliderThum(kMarker, this);
    thumb->setFixedSize(20, 20);
    currentThumb = thumb;
    currentTag = tag;
    thumbs.append(thumb);
    tags.append(tag);
    values.append(0);
}

int ButtonSlider::ThumbWidth() const { return currentThumb ? currentThumb->width() : 0; }

int ButtonSlider::ThumbHeight() const { return currentThumb ? currentThumb->height() : 0; }

int ButtonSlider::ClampedX(int x) const
{
    const int half = ThumbWidth() / 2;
    return std::max(half, std::min(x, width() - half));
}

int ButtonSlider::ValueToPosition(int v) const
{
    const int span = width() - ThumbWidth();
    const double u = span / 12.0;
    if (v <= 159)
        return int(qint64(v) * span / 12 * 6 / 159);
    if (v <= 319)
        return int(6 * u + (v - 159) * (3 * u / 160));
    if (v <= 479)
        return int(9 * u + (v - 319) * (2 * u / 160));
    return int(11 * u + (v - 479) * (u / 100));
}

void ButtonSlider::MoveThumbToValue(int v, QWidget* thumb)
{
    if (!thumb)
        return;
    thumb->move(ValueToPosition(v), TrackLine() - thumb->height() / 2);
}

int ButtonSlider::PositionToValue(float x) const
{
    const double u = (width() - ThumbWidth()) / 12.0;
    // A track no wider than the thumb has no scale to read.
    if (u <= 0)
        return minimum;
    const double p = x - ThumbWidth() / 2;
    if (p <= 6 * u)
        return int(minimum + p * 159 / (6 * u));
    if (p <= 9 * u)
        return int(159 + (p - 6 * u) * 160 / (3 * u));
    if (p <= 11 * u)
        return int(319 + (p - 9 * u) * 160 / (2 * u));
    return int(479 + (p - 11 * u) / (u / 100));
}

void ButtonSlider::paintEvent(QPaintEvent*)
{
    const int w = width();
    const int tw = ThumbWidth();
    const int L = TrackLine();
    const float u = float(w - tw) / 12.0f;
    QPainter painter(this);
    painter.setPen(kTrack);
    painter.setBrush(kTrack);
    painter.drawRect(tw / 2, L - 2, w - tw, 4);
    painter.setPen(kTicks);
    painter.setBrush(kTicks);
    painter.drawRect(tw / 2, L - 5, 2, 10);
    painter.drawRect(w - tw / 2, L - 5, 2, 10);
    const float x6 = 6 * u;
    const float x9 = x6 + 3 * u;
    const float x11 = x9 + 2 * u;
    const std::pair<float, const char*> marks[] = {{x6, "8000"}, {x9, "16000"}, {x11, "24000"}};
    for (const auto& [x, text] : marks) {
        painter.drawRect(QRectF(x + tw / 2, L - 5, 2, 10));
        painter.drawText(QPointF(x + tw / 2 - 15, L + 20), QString::fromLatin1(text));
    }
    painter.drawText(QPointF(tw / 2, L + 20), QStringLiteral("50"));
    painter.drawText(QPointF(w - tw / 2 - 30, L + 20), QStringLiteral("32000"));
}

void ButtonSlider::PlaceTag(TunmText* tag, int x, int y) const
{
    x = std::max(0, std::min(x, width() - tag->width()));
    tag->move(x, y);
}

void ButtonSlider::mousePressEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint pos = event->position().toPoint();
    bool taken = false;
    for (int i = 0; i < thumbs.size(); ++i) {
        SliderThum* thumb = thumbs[i];
        TunmText* tag = i < tags.size() ? tags[i] : nullptr;
        if (!taken && thumb->geometry().contains(pos)) {
            taken = true;
            if (i != selectedIndex) {
                thumb->SetSelected(true);
                if (tag)
                    tag->SetSelected(true);
                currentThumb = thumb;
                currentTag = tag;
                selectedIndex = i;
                emit selectionChanged(i);
                selectionChangedFlag = true;
            }
            dragging = true;
            continue;
        }
        thumb->SetSelected(false);
        if (tag)
            tag->SetSelected(false);
    }
    if (!selectionChangedFlag) {
        currentThumb->SetSelected(true);
        if (currentTag)
            currentTag->SetSelected(true);
    }
    if (taken)
        return;
    // Adding a marker by a press beside the track; closed while the maximum count stays 0.
    const int quarter = height() / 4;
    if (pos.y() > quarter * 2 && pos.y() < quarter * 4 && values.size() < maxThumbCount) {
        for (int i = 0; i < thumbs.size(); ++i) {
            thumbs[i]->SetSelected(false);
            if (i < tags.size())
                tags[i]->SetSelected(false);
        }
        const int v = PositionToValue(float(ClampedX(pos.x())));
        values.append(v);
        selectedIndex = int(values.size()) - 1;
        selectionChangedFlag = true;
        dragging = true;
        emit setthumInfo(v);
        emit selectionChanged(selectedIndex);
    }
}

void ButtonSlider::StackCurrentTag()
{
    if (!currentTag)
        return;
    bool sharedColumn = false;
    for (TunmText* other : std::as_const(tags)) {
        if (other == currentTag)
            continue;
        const QRect them = other->geometry();
        const QRect mine = currentTag->geometry();
        if (them.intersects(mine))
            currentTag->move(currentThumb->x() - 20, them.y() - 30);
        if (them.x() <= mine.x() + mine.width() && mine.x() <= them.x() + them.width())
            sharedColumn = true;
    }
    if (!sharedColumn)
        currentTag->move(currentThumb->x() - 20, currentThumb->y() - 30);
    PlaceTag(currentTag, currentTag->x(), currentTag->y());
}

void ButtonSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging || selectedIndex >= values.size())
        return;
    const QPoint pos = event->position().toPoint();
    const int L = TrackLine();
    const int tw = ThumbWidth();
    const int th = ThumbHeight();
    const int cx = ClampedX(pos.x());
    const int quarter = height() / 4;
    if (pos.y() > L + 30 || pos.y() < L - 30) {
        currentThumb->move(pos.x() - tw / 2, pos.y() - th / 2);
        if (currentTag)
            currentTag->move(currentThumb->x() - 10, currentThumb->y() - 30);
        offTrack = pos.y() > quarter * 4 || pos.y() < quarter * 2;
    } else {
        currentThumb->move(cx - tw / 2, L - th / 2);
        if (currentTag) {
            const int above = currentThumb->y() - 30;
            currentTag->move(currentThumb->x() - 20, currentTag->y() < above ? currentTag->y() : above);
        }
        offTrack = false;
    }
    values[selectedIndex] = PositionToValue(float(cx));
    selectionChangedFlag = false;
    emit valueChanged(values[selectedIndex], selectedIndex);
    StackCurrentTag();
}

void ButtonSlider::RemoveCurrentThumb()
{
    const int removed = selectedIndex;
    currentThumb->hide();
    if (currentTag)
        currentTag->hide();
    thumbs.removeAt(removed);
    if (removed < tags.size())
        tags.removeAt(removed);
    if (removed < values.size())
        values.removeAt(removed);
    selectedIndex = std::max(removed - 1, 0);
    currentThumb = thumbs[selectedIndex];
    currentTag = selectedIndex < tags.size() ? tags[selectedIndex] : nullptr;
    currentThumb->SetSelected(true);
    emit deleteThum(removed);
}

void ButtonSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (selectionChangedFlag) {
        selectionChangedFlag = false;
    } else {
        const int cx = ClampedX(event->position().toPoint().x());
        if (offTrack && thumbs.size() > 1 && selectedIndex < thumbs.size()) {
            RemoveCurrentThumb();
        } else if (offTrack || dragging) {
            const bool tagAbove = currentTag && currentTag->y() == currentThumb->y() - 30;
            currentThumb->move(cx - ThumbWidth() / 2, TrackLine() - ThumbHeight() / 2);
            if (tagAbove)
                PlaceTag(currentTag, currentThumb->x() - 20, currentThumb->y() - 30);
        }
        offTrack = false;
    }
    if (selectedIndex < values.size() && values[selectedIndex] != committedValue) {
        committedValue = values[selectedIndex];
        emit valueChangeEnd();
    }
    dragging = false;
}

void ButtonSlider::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (int i = 0; i < thumbs.size() && i < values.size(); ++i) {
        MoveThumbToValue(values[i], thumbs[i]);
        if (i < tags.size())
            PlaceTag(tags[i], thumbs[i]->x() - 20, thumbs[i]->y() - 30);
    }
    for (TunmText* a : std::as_const(tags))
        for (TunmText* b : std::as_const(tags))
            if (a != b && a->geometry().intersects(b->geometry()))
                b->move(b->x(), a->y() - 30);
}
