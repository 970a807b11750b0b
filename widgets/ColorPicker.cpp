#include "widgets/ColorPicker.h"

#include "common/Log.h"
#include "common/ProcessPaths.h"
#include "widgets/ACMessageBox.h"
#include "widgets/CaptureView.h"
#include "widgets/ColorBtnSet.h"
#include "widgets/ScreenGrabber.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSettings>
#include <QVBoxLayout>

#include <algorithm>

namespace {
QList<QRgb> g_customColors;
QList<ColorPicker*> g_livePickers;

const char* const kFieldStyle
    = "QLineEdit{border:none;border-radius:0px;padding-left:0px;background-color:transparent;font:16px;color:#ffffff;}"
      "QLineEdit:hover{background-color:transparent;}QLineEdit:disabled{background-color:transparent;}";

void StoreCustomColors()
{
    if (!g_settings)
        return;
    QByteArray bytes;
    bytes.reserve(g_customColors.size() * 3);
    for (QRgb c : std::as_const(g_customColors)) {
        bytes.append(static_cast<char>(qRed(c)));
        bytes.append(static_cast<char>(qGreen(c)));
        bytes.append(static_cast<char>(qBlue(c)));
    }
    g_settings->setValue(QLatin1String(ColorPicker::kSettingKey), bytes);
    FlushSettings();
}

QLineEdit* NewField(QWidget* parent, QValidator* validator, int width)
{
    auto* field = new QLineEdit(parent);
    field->setValidator(validator);
    field->setFixedSize(width, 25);
    field->setStyleSheet(QLatin1String(kFieldStyle));
    return field;
}

QLabel* NewFieldLabel(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("QLabel{font-size:16px;color:#A6C1C1;}"));
    // At least 15 wide, and wide enough for its letter in the font in use ("#" is wider than 15
    // in some faces and ran into the first hex digit), with a gap before the field.
    QFont font = label->font();
    font.setPixelSize(16);
    label->setFixedSize(std::max(15, QFontMetrics(font).horizontalAdvance(text) + 4), 25);
    return label;
}
} // namespace

// ---- hue strip ----

HColorArea::HColorArea(QWidget* parent) : QWidget(parent) { Relayout(); }

void HColorArea::Relayout()
{
    stripWidth = std::max(width() - leftMargin - rightMargin, 1);
    stripHeight = std::max(height() - topMargin - bottomMargin, 1);
    strip = QPixmap(stripWidth, stripHeight);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QLinearGradient g(stripWidth, 0, 0, 0);
    for (int i = 0; i < 16; ++i)
        g.setColorAt(i / 16.0, QColor::fromHsvF(i / 16.0f, 1.0f, 1.0f));
    g.setColorAt(1.0, QColor::fromHsvF(0.0f, 1.0f, 1.0f));
    p.setBrush(g);
    p.drawRect(0, 0, stripWidth, stripHeight);
}

int HColorArea::MarkerX() const { return static_cast<int>(leftMargin + stripWidth * (1 - position)) - 10; }

void HColorArea::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawPixmap(leftMargin, topMargin, strip);
    if (isEnabled()) {
        p.setPen(QPen(Qt::white, 3));
        p.setBrush(Qt::transparent);
        p.drawRect(MarkerX(), topMargin - 3, 20, height() + 6 - 2 * topMargin);
    } else {
        p.fillRect(rect().adjusted(leftMargin, topMargin, -leftMargin, -topMargin), QColor(0, 0, 0, 130));
    }
}

void HColorArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Relayout();
    update();
}

void HColorArea::TakePosition(int x)
{
    position = std::clamp(1.0 - static_cast<double>(x - leftMargin) / stripWidth, 0.0, 1.0);
    update();
    hue = static_cast<int>(position * 360);
    emit hueChangedSignal(hue);
}

void HColorArea::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton)
        TakePosition(event->position().toPoint().x());
}

void HColorArea::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        TakePosition(event->position().toPoint().x());
}

void HColorArea::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton)
        emit mouseReleased();
}

void HColorArea::SetHue(int h)
{
    // 0 and 360 are the same hue at the two ends of the strip: the marker stays where it is.
    if (h == hue || (h == 0 && hue == 360) || (h == 360 && hue == 0))
        return;
    position = h / 360.0;
    hue = h;
    update();
}

// ---- saturation / value square ----

SVColorArea::SVColorArea(QWidget* parent) : QWidget(parent) { Relayout(); }

void SVColorArea::Relayout()
{
    squareWidth = std::max(width() - 2 * margin, 1);
    squareHeight = std::max(height() - 2 * margin, 1);
    shadeLayer = QPixmap(squareWidth, squareHeight);
    shadeLayer.fill(Qt::transparent);
    QPainter p(&shadeLayer);
    p.setRenderHint(QPainter::Antialiasing);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.setPen(Qt::NoPen);
    QLinearGradient g(0, 0, 0, squareHeight);
    g.setColorAt(0, QColor(0, 0, 0, 0));
    g.setColorAt(1, QColor(0, 0, 0, 255));
    p.setBrush(g);
    p.drawRect(0, 0, squareWidth, squareHeight);
    p.end();
    DrawHueLayer();
}

void SVColorArea::DrawHueLayer()
{
    hueLayer = QPixmap(squareWidth, squareHeight);
    hueLayer.fill(Qt::transparent);
    QPainter p(&hueLayer);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QLinearGradient g(0, 0, squareWidth, 0);
    g.setColorAt(0, QColor(QStringLiteral("#ffffff")));
    // Hue -1 (a grey) gives white: the layer is then white all over.
    g.setColorAt(1, QColor::fromHsv(hue, 255, 255));
    p.setBrush(g);
    p.drawRect(0, 0, squareWidth, squareHeight);
}

void SVColorArea::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawPixmap(margin, margin, hueLayer);
    p.drawPixmap(margin, margin, shadeLayer);
    if (isEnabled()) {
        p.setPen(QPen(value <= 128 ? Qt::white : Qt::black, 2));
        p.setBrush(Qt::NoBrush);
        const int x = saturation * squareWidth / 255 + margin;
        const int y = (255 - value) * squareHeight / 255 + margin;
        p.drawEllipse(QPoint(x, y), 6, 6);
    } else {
        p.fillRect(rect().adjusted(margin, margin, -margin, -margin), QColor(0, 0, 0, 130));
    }
}

void SVColorArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Relayout();
    update();
}

void SVColorArea::TakePoint(const QPoint& pt)
{
    saturation = std::clamp((pt.x() - margin) * 255 / squareWidth, 0, 255);
    value = std::clamp(255 - (pt.y() - margin) * 255 / squareHeight, 0, 255);
    emit svChangedSignal(hue, saturation, value);
    update();
}

void SVColorArea::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton)
        TakePoint(event->position().toPoint());
}

void SVColorArea::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        TakePoint(event->position().toPoint());
}

void SVColorArea::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton)
        emit mouseReleased();
}

void SVColorArea::SetColor(const QColor& c)
{
    const int h = c.hsvHue();
    const int s = c.hsvSaturation();
    const int v = c.value();
    if (h == hue && s == saturation && v == value)
        return;
    if (h != hue) {
        hue = h;
        DrawHueLayer();
    }
    saturation = s;
    value = v;
    emit svChangedSignal(hue, saturation, value);
    update();
}

void SVColorArea::hueChangedSlot(int h)
{
    hue = h;
    DrawHueLayer();
    emit svChangedSignal(hue, saturation, value);
    update();
}

// ---- picker ----

ColorPicker::ColorPicker(QWidget* parent) : QWidget(parent)
{
    LoadCustomColors();
    g_livePickers.append(this);

    customRow = new ColorBtnSet(this, g_customColors, true, 5, true);
    customRow->SetCurrentColor(color.rgb() & RGB_MASK);
    customRow->setFixedHeight(72);
    connect(customRow, &ColorBtnSet::selected, this, [this](QRgb c) { SetColor(QColor(c)); });
    connect(customRow, &ColorBtnSet::colorAddOrRemove, this, &ColorPicker::OnCustomColorAddOrRemove);

    square = new SVColorArea(this);
    hueStrip = new HColorArea(this);
    hueStrip->setFixedHeight(35);

    redField = NewField(this, new QIntValidator(0, 255, this), 45);
    greenField = NewField(this, new QIntValidator(0, 255, this), 45);
    blueField = NewField(this, new QIntValidator(0, 255, this), 45);
    hexField = NewField(this,
                        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[a-fA-F0-9]{6}")), this),
                        65);

    dropperButton = new QPushButton(this);
    dropperButton->setObjectName(QStringLiteral("eyedropper"));
    dropperButton->setFixedSize(35, 36);
    dropperButton->setStyleSheet(
        QStringLiteral("QPushButton{border-image:url(:/ARVELOConnect/pick_color);}"
                       "QPushButton:disabled{border-image:url(:/ARVELOConnect/pick_color_disable);}"));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(10);
    outer->addWidget(customRow);
    auto* columns = new QHBoxLayout;
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(10);
    auto* left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    left->addWidget(square);
    left->addWidget(hueStrip);
    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 10, 0, 0);
    right->setSpacing(0);
    right->addWidget(dropperButton);
    right->addSpacing(12);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 10, 0, 5);
    grid->setHorizontalSpacing(1);
    grid->setVerticalSpacing(7);
    const std::pair<const char*, QLineEdit*> rows[]
        = {{"#", hexField}, {"R", redField}, {"G", greenField}, {"B", blueField}};
    int row = 0;
    for (const auto& [text, field] : rows) {
        grid->addWidget(NewFieldLabel(this, QString::fromLatin1(text)), row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    }
    right->addLayout(grid);
    right->addStretch();
    columns->addLayout(left);
    columns->addLayout(right);
    outer->addLayout(columns);

    connect(dropperButton, &QPushButton::clicked, this, &ColorPicker::OpenEyedropper);
    connect(hueStrip, &HColorArea::hueChangedSignal, square, &SVColorArea::hueChangedSlot);
    connect(square, &SVColorArea::svChangedSignal, this,
            [this](int h, int s, int v) { SetColor(QColor::fromHsv(h, s, v, 255)); });
    connect(square, &SVColorArea::mouseReleased, this, [this] { emit colorChanged(color); });
    connect(hueStrip, &HColorArea::mouseReleased, this, [this] { emit colorChanged(color); });
    connect(redField, &QLineEdit::editingFinished, this, [this] { OnComponentEdited(redField, 0); });
    connect(greenField, &QLineEdit::editingFinished, this, [this] { OnComponentEdited(greenField, 1); });
    connect(blueField, &QLineEdit::editingFinished, this, [this] { OnComponentEdited(blueField, 2); });
    connect(hexField, &QLineEdit::editingFinished, this, &ColorPicker::OnHexEdited);
}

ColorPicker::~ColorPicker()
{
    // A later add in another picker must not reach this one's deleted row.
    g_livePickers.removeAll(this);
}

void ColorPicker::OnComponentEdited(QLineEdit* field, int component)
{
    bool ok = false;
    const int n = field->text().toInt(&ok);
    if (!ok)
        return;
    QColor c = color.toRgb();
    if (component == 0)
        c.setRed(n);
    else if (component == 1)
        c.setGreen(n);
    else
        c.setBlue(n);
    SetColor(c);
}

void ColorPicker::OnHexEdited()
{
    bool ok = false;
    const uint rgb = hexField->text().toUInt(&ok, 16);
    if (!ok)
        return;
    QColor c = color.toRgb();
    c.setRgb(static_cast<QRgb>(rgb) | 0xFF000000u);
    SetColor(c);
}

void ColorPicker::SetColor(const QColor& c)
{
    const QRgb rgb = c.rgb() & RGB_MASK;
    if (rgb == (color.rgb() & RGB_MASK))
        return;
    color = c;
    customRow->SetCurrentColor(rgb);
    for (auto [field, n] :
         {std::pair{redField, c.red()}, std::pair{greenField, c.green()}, std::pair{blueField, c.blue()}}) {
        const bool was = field->blockSignals(true);
        field->setText(QString::number(n));
        field->blockSignals(was);
    }
    bool ok = false;
    const uint shown = hexField->text().toUInt(&ok, 16);
    if (!ok || shown != rgb) {
        // A field that already shows the value (in lower case, as typed) keeps its text.
        const bool was = hexField->blockSignals(true);
        hexField->setText(QStringLiteral("%1").arg(rgb, 6, 16, QLatin1Char('0')).toUpper());
        hexField->blockSignals(was);
    }
    bool was = hueStrip->blockSignals(true);
    hueStrip->SetHue(c.hsvHue());
    hueStrip->blockSignals(was);
    was = square->blockSignals(true);
    square->SetColor(c);
    square->blockSignals(was);
    emit colorChanged(color);
}

void ColorPicker::SetTitle(const QString& text) { customRow->SetTitle(text); }

void ColorPicker::LoadCustomColors()
{
    g_customColors.clear();
    if (!g_settings)
        return;
    const QByteArray bytes = g_settings->value(QLatin1String(kSettingKey)).toByteArray();
    // A trailing group of fewer than three bytes is ignored.
    for (qsizetype i = 0; i + 3 <= bytes.size(); i += 3) {
        g_customColors.append(
            qRgb(static_cast<uchar>(bytes[i]), static_cast<uchar>(bytes[i + 1]), static_cast<uchar>(bytes[i + 2])));
    }
}

const QList<QRgb>& ColorPicker::CustomColors() { return g_customColors; }
const QList<ColorPicker*>& ColorPicker::LivePickers() { return g_livePickers; }

void ColorPicker::OnCustomColorAddOrRemove(bool bAdd, QRgb c)
{
    c = c | 0xFF000000u;
    if (bAdd)
        g_customColors.append(c);
    else
        g_customColors.removeAll(c);
    StoreCustomColors();
    for (ColorPicker* other : std::as_const(g_livePickers)) {
        if (other == this)
            continue; // the emitting row has already changed itself
        other->customRow->ClearColors();
        other->customRow->AddColors(g_customColors);
    }
}

void ColorPicker::OpenEyedropper()
{
    if (!CurrentScreenGrabber()->CanGrab()) {
        LOG(WARNING) << "Eyedropper: this session does not allow reading the screen";
        ACMessageBox::ShowModal(
            tr("Hint"), tr("This session does not allow reading the screen, so no colour can be taken from it."),
            tr("OK"), QString(), 0, 1);
        return;
    }
    auto* view = new CaptureView(nullptr);
    connect(view, &CaptureView::colorSelect, this, &ColorPicker::SetColor);
    // Modal without a nested loop: the window closes and deletes itself.
    view->setWindowModality(Qt::ApplicationModal);
    view->show();
}
