#include "app/TabBarMain.h"

#include "widgets/ACToolTip.h"
#include "widgets/ImageView.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStackedLayout>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// `source` of a picture made at twice the display size, brought to the size shown as drawing it
// straight onto the screen would (no smoothing), so a repaint from the copy puts the same pixels.
QPixmap HalfSize(const QPixmap& picture, const QRect& source, qreal ratio)
{
    const QSize logical(source.width() / 2, source.height() / 2);
    QPixmap shown(qRound(logical.width() * ratio), qRound(logical.height() * ratio));
    shown.setDevicePixelRatio(ratio);
    shown.fill(Qt::transparent);
    QPainter painter(&shown);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawPixmap(QRect(QPoint(0, 0), logical), picture, source);
    return shown;
}

// The picture is drawn at twice its display size. What a button shows of it, the centred strip of
// twice its width at half size, is kept at the shown size: one strip for all the buttons, as
// they share their width, and never destroyed, so no pixmap outlives the application object in
// static destruction. The full picture is read again only when the width changes.
const QPixmap& TabButtonBackground(int width, qreal ratio)
{
    static QPixmap* strip = new QPixmap;
    if (width <= 0) {
        *strip = QPixmap();
        return *strip;
    }
    if (!strip->isNull() && strip->width() == qRound(width * ratio) && qFuzzyCompare(strip->devicePixelRatio(), ratio))
        return *strip;
    // Past Qt's pixmap cache, which would keep the full picture for the rest of the run.
    QImageReader reader(QStringLiteral(":/ARVELOConnect/tab_btn_bg"));
    const QPixmap full = QPixmap::fromImageReader(&reader);
    if (full.isNull()) {
        *strip = QPixmap();
        return *strip;
    }
    const QRect source(full.width() / 2 - width, 0, 2 * width, full.height());
    *strip = HalfSize(full, source, ratio);
    return *strip;
}

const QString kLabelStyle = QStringLiteral("QLabel{font-size:18px;font-weight:medium;color:%1;}");

// The band at the top and at the bottom of the column picture that is never stretched.
constexpr int kColumnBand = 580;

} // namespace

// ---------------------------------------------------------------- TabButton

TabButton::TabButton(QWidget* parent, const QString& base)
    : QWidget(parent)
    , iconBase(base)
    , iconHover(base + QStringLiteral("_hover"))
    , iconSelected(base + QStringLiteral("_selected"))
    , iconSelected2(base + QStringLiteral("_selected2"))
    , iconDisable(base + QStringLiteral("_disable"))
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::transparent);
    setPalette(pal);
    setStyleSheet(
        QStringLiteral(".TabButton{border-width: 7px 7px 7px 7px;border-image:url(:/ARVELOConnect/tab_btn_border) "
                       "7 7 7 7 stretch stretch;}"));
    setFixedHeight(60);

    icon = new ImageView(this, QString()); // its picture comes with the first look
    icon->setFixedSize(50, 50);
    label = new QLabel(this);
    label->setMinimumWidth(0);
    arrow = new ImageView(this, QString());
    arrow->setFixedSize(20, 20);

    auto* row = new QHBoxLayout(this);
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    row->addSpacing(5);
    row->addWidget(icon);
    row->addSpacing(15);
    auto* inner = new QHBoxLayout;
    inner->setSpacing(0);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(label);
    inner->addStretch();
    inner->addWidget(arrow);
    row->addLayout(inner);
    row->addSpacing(25);

    UpdateLook();
}

void TabButton::SetText(const QString& text, const QString& tipText, const QString& disabledTipText)
{
    tip = tipText;
    disabledTip = disabledTipText;
    setToolTip(tip);
    icon->setToolTip(tip);
    label->setText(text);
    label->setMinimumWidth(0);
}

int TabButton::GetFitWidth() const
{
    label->ensurePolished(); // the style sheet's font size applies from here on
    const QFontMetrics metrics(label->font());
    return arrow->width() + metrics.boundingRect(label->text()).width() + icon->width() + 145;
}

void TabButton::SetSelected(bool value)
{
    selected = value;
    UpdateLook();
}

void TabButton::SetCollapsed(bool value)
{
    if (value == collapsed)
        return;
    collapsed = value;
    label->setVisible(!collapsed);
    arrow->setVisible(!collapsed);
    UpdateLook();
}

void TabButton::SetEnable(bool value) { enabled = value; }

void TabButton::UpdateLook()
{
    const QString& shownTip = enabled ? tip : disabledTip;
    setToolTip(shownTip);
    icon->setToolTip(shownTip);

    QString colour;
    if (!enabled) {
        colour = QStringLiteral("#555555");
        iconPath = iconDisable;
        arrowPath = QStringLiteral(":/ARVELOConnect/tab_btn_icon_disable");
    } else if (selected) {
        colour = QStringLiteral("#00ffff");
        iconPath = collapsed ? iconSelected : iconSelected2;
        arrowPath = QStringLiteral(":/ARVELOConnect/tab_btn_icon_selected");
    } else if (hovered) {
        colour = QStringLiteral("#00ffff");
        iconPath = iconHover;
        arrowPath = QStringLiteral(":/ARVELOConnect/tab_btn_icon_hover");
    } else {
        colour = QStringLiteral("white");
        iconPath = iconBase;
        arrowPath = QStringLiteral(":/ARVELOConnect/tab_btn_icon");
    }
    // The look is set again on every state change of the bar; only what changed is parsed and
    // decoded again.
    if (colour != labelColour) {
        labelColour = colour;
        label->setStyleSheet(kLabelStyle.arg(colour));
    }
    if (iconPath != shownIconPath) {
        shownIconPath = iconPath;
        icon->SetImage(iconPath);
    }
    if (arrowPath != shownArrowPath) {
        shownArrowPath = arrowPath;
        arrow->SetImage(arrowPath);
    }
    update();
}

void TabButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (enabled)
        emit clicked();
    else
        ACToolTip::ShowText(event->globalPosition().toPoint() + QPoint(20, 30), disabledTip, 3000, -1, false);
}

void TabButton::enterEvent(QEnterEvent* event)
{
    if (!hovered) {
        hovered = true;
        UpdateLook();
    }
    QWidget::enterEvent(event);
}

void TabButton::leaveEvent(QEvent* event)
{
    if (hovered) {
        hovered = false;
        UpdateLook();
    }
    QWidget::leaveEvent(event);
}

void TabButton::paintEvent(QPaintEvent* event)
{
    if (!selected || collapsed)
        return;
    const QPixmap& strip = TabButtonBackground(width(), devicePixelRatioF());
    QPainter painter(this);
    for (const QRect& r : event->region())
        painter.drawPixmap(r, strip,
                           QRectF(r.topLeft() * strip.devicePixelRatio(), r.size() * strip.devicePixelRatio()));
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

// ---------------------------------------------------------------- TabBarBackGround

TabBarBackGround::TabBarBackGround(QWidget* parent) : QWidget(parent) {}

void TabBarBackGround::SetCollapsed(bool value)
{
    if (value == collapsed)
        return;
    collapsed = value;
    update();
}

void TabBarBackGround::SetWidths(int collapsedW, int expandedW)
{
    collapsedWidth = collapsedW;
    expandedWidth = expandedW;
    update();
}

void TabBarBackGround::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (collapsed) {
        if (collapsedWidth > 0 && height() > 0
            && (gradientScaled.height() != height() || gradientScaled.width() != collapsedWidth)) {
            gradientScaled = QPixmap(collapsedWidth, height());
            gradientScaled.fill(Qt::transparent);
            QSvgRenderer gradient(QStringLiteral(":/ARVELOConnect/gradient_bg"));
            QPainter composer(&gradientScaled);
            gradient.render(&composer, QRectF(gradientScaled.rect()));
        }
        painter.drawPixmap(0, 0, gradientScaled);
        return;
    }

    const int copyWidth = 2 * expandedWidth;
    const int copyHeight = 2 * height();
    const qreal ratio = devicePixelRatioF();
    if (copyWidth > 0 && copyHeight > 0
        && (columnComposed.width() != qRound(expandedWidth * ratio)
            || columnComposed.height() != qRound(height() * ratio)
            || !qFuzzyCompare(columnComposed.devicePixelRatio(), ratio))) {
        // Composed at twice the display size, kept at the size shown.
        QPixmap composed(copyWidth, copyHeight);
        composed.fill(Qt::transparent);
        QPainter composer(&composed);
        // Each piece of the column picture goes straight from its vectors to its place.
        QSvgRenderer column(QStringLiteral(":/ARVELOConnect/tab_bar_bg"));
        const QSize full = column.defaultSize();
        const int sx = (full.width() - copyWidth) / 2;
        const int sh = full.height();
        const auto piece = [&](const QRect& target, const QRect& source) {
            column.setViewBox(source);
            column.render(&composer, QRectF(target));
        };
        piece(QRect(0, 0, copyWidth, kColumnBand), QRect(sx, 0, copyWidth, kColumnBand));
        piece(QRect(0, copyHeight - kColumnBand, copyWidth, kColumnBand),
              QRect(sx, sh - kColumnBand, copyWidth, kColumnBand));
        // A column lower than both bands has no middle to stretch.
        if (copyHeight > 2 * kColumnBand && sh > 2 * kColumnBand)
            piece(QRect(0, kColumnBand, copyWidth, copyHeight - 2 * kColumnBand),
                  QRect(sx, kColumnBand, copyWidth, sh - 2 * kColumnBand));
        composer.end();
        columnComposed = HalfSize(composed, composed.rect(), ratio);
    }
    for (const QRect& r : event->region())
        painter.drawPixmap(r, columnComposed,
                           QRectF(r.topLeft() * columnComposed.devicePixelRatio(),
                                  r.size() * columnComposed.devicePixelRatio()));

    painter.fillRect(QRect(0, 0, width(), 1), QColor(0x555555));
    painter.fillRect(QRect(0, height() - 1, width(), 1), QColor(0x147B7B));
    QLinearGradient edge(0, 0, 0, 1);
    edge.setCoordinateMode(QGradient::StretchToDeviceMode);
    edge.setColorAt(0, QColor(0x555555));
    edge.setColorAt(0.62, QColor(0x555555));
    edge.setColorAt(1, QColor(0x147B7B));
    painter.fillRect(QRect(0, 0, 1, height()), edge);
    painter.fillRect(QRect(width() - 1, 0, 1, height()), edge);
}

// ---------------------------------------------------------------- MouseHandleWidget

MouseHandleWidget::MouseHandleWidget(QWidget* parent) : QWidget(parent) {}

void MouseHandleWidget::mousePressEvent(QMouseEvent*) { emit mousePressed(); }

// ---------------------------------------------------------------- TabBarMain

TabBarMain::TabBarMain(QWidget* parent) : QWidget(parent)
{
    // The creation order decides which children lie on top.
    background = new TabBarBackGround(this);
    background->SetWidths(collapsedWidth, expandedWidth);
    background->setFixedWidth(collapsedWidth);

    animation = new QPropertyAnimation(this, "barWidth", this);
    connect(animation, &QPropertyAnimation::finished, this, &TabBarMain::OnAnimationFinished);

    logo = new ImageView(background, QStringLiteral(":/ARVELOConnect/logo_tab"));
    logo->move(26, 130);
    logo->hide();

    separator = new QWidget(this);
    separator->setFixedWidth(1);
    separator->setStyleSheet(QStringLiteral(".QWidget{background-color:#444444;}"));
    pages = new QStackedLayout;
    auto* row = new QHBoxLayout(this);
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(background);
    row->addWidget(separator);
    row->addLayout(pages);

    expandButton = new QPushButton(this);
    expandButton->move(20, 20);
    expandButton->setFixedSize(50, 50);
    connect(expandButton, &QPushButton::clicked, this, &TabBarMain::ToggleExpand);

    overlay = new MouseHandleWidget(this);
    overlay->setAutoFillBackground(true);
    connect(overlay, &MouseHandleWidget::mousePressed, expandButton, &QPushButton::click);
    overlay->hide();

    menuLabel = new QLabel(QStringLiteral(" "));
    menuLabel->setStyleSheet(
        QStringLiteral("QLabel{font-size:10px;color:qlineargradient(x1:0,y1:0,x2:1,y2:0.2,stop:0 #4d00ffff,"
                       "stop:0.5 #ff00ffff,stop:1 #4d00ffff);}"));

    auto* columnLayout = new QVBoxLayout(background);
    columnLayout->setContentsMargins(15, 0, 0, 0);
    columnLayout->setSpacing(50);
    columnLayout->addSpacing(230);
    columnLayout->addStretch(1);
    columnLayout->addStretch(2);
    columnLayout->addWidget(menuLabel);
    columnLayout->addSpacing(20);

    UpdateExpandButton();
}

void TabBarMain::AddTab(const QString& iconBase, QWidget* page)
{
    auto* button = new TabButton(this, iconBase);
    button->SetCollapsed(!expanded);
    connect(button, &TabButton::clicked, this, &TabBarMain::OnTabClicked);
    auto* columnLayout = static_cast<QVBoxLayout*>(background->layout());
    columnLayout->insertWidget(columnLayout->count() - 3, button);
    buttons.append(button);
    pendingPages.append(nullptr);
    pages->addWidget(page);
    expandButton->raise();
}

void TabBarMain::AddTab(const QString& iconBase, std::function<QWidget*(QWidget* holder)> makePage)
{
    AddTab(iconBase, new QWidget(this));
    pendingPages.last() = std::move(makePage);
}

QWidget* TabBarMain::Page(int index) const
{
    if (index < 0 || index >= pendingPages.size() || pendingPages[index])
        return nullptr;
    return pages->widget(index);
}

void TabBarMain::OnTabClicked()
{
    const int index = buttons.indexOf(qobject_cast<TabButton*>(sender()));
    SetCurrentIndex(index < 0 ? 0 : index);
}

void TabBarMain::SetTabTexts(const QStringList& names, const QStringList& tips, const QStringList& disabledTips)
{
    if (names.size() != buttons.size())
        return;
    int width = 0;
    for (int i = 0; i < buttons.size(); ++i) {
        buttons[i]->SetText(names[i], tips.value(i), disabledTips.value(i));
        width = std::max(width, buttons[i]->GetFitWidth());
    }
    expandedWidth = std::min(width + 30, 420);
    if (expanded)
        background->setFixedWidth(expandedWidth);
    for (TabButton* button : buttons)
        button->setFixedWidth(expandedWidth - 30);
    background->SetWidths(collapsedWidth, expandedWidth);
}

int TabBarMain::CurrentIndex() const { return pages->currentIndex(); }

void TabBarMain::UpdateOverlayVisibility() { overlay->setVisible(expanded && CurrentIndex() == 0); }

void TabBarMain::SetCurrentIndex(int index)
{
    if (index < 0 || index >= buttons.size())
        return;
    if (pendingPages[index]) {
        // Made here, on its first show, instead of with the window.
        const auto makePage = std::exchange(pendingPages[index], nullptr);
        QWidget* stand = pages->widget(index);
        pages->insertWidget(index, makePage(this));
        pages->removeWidget(stand);
        delete stand;
    }
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->SetSelected(i == index);
    pages->setCurrentIndex(index);
    overlay->raise();
    expandButton->raise();
    if (expanded && index == 0)
        expandButton->click();
    UpdateOverlayVisibility();
}

void TabBarMain::SetTabEnabled(int index, bool enabled)
{
    if (index < 0 || index >= buttons.size())
        return;
    if (!enabled && index == CurrentIndex())
        SetCurrentIndex(0);
    buttons[index]->SetEnable(enabled);
    buttons[index]->UpdateLook();
}

int TabBarMain::Count() const { return pages->count(); }

int TabBarMain::GetBarWidth() const { return background->width(); }

void TabBarMain::SetBarWidth(int w)
{
    background->setFixedWidth(w);
    overlay->setGeometry(w, 0, width() - w, height());
    if (expandedWidth > 0) {
        QPalette pal = overlay->palette();
        pal.setColor(QPalette::Window, QColor(0, 0, 0, std::clamp(255 - w * 44 / expandedWidth, 0, 255)));
        overlay->setPalette(pal);
    }
}

void TabBarMain::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    overlay->setGeometry(background->width(), 0, width() - background->width(), height());
}

void TabBarMain::UpdateExpandButton()
{
    const QString image = expanded ? QStringLiteral("collapse") : QStringLiteral("expand");
    expandButton->setStyleSheet(QStringLiteral("QPushButton{border-image:url(:/ARVELOConnect/%1);}"
                                               "QPushButton:hover{border-image:url(:/ARVELOConnect/%1_clicked);}"
                                               "QPushButton:pressed{border-image:url(:/ARVELOConnect/%1_clicked);}")
                                    .arg(image));
}

void TabBarMain::SetCollapsedLook(bool collapsed)
{
    for (TabButton* button : buttons)
        button->SetCollapsed(collapsed);
    menuLabel->setText(collapsed ? QStringLiteral(" ") : QStringLiteral("MENU"));
    logo->setVisible(!collapsed);
    separator->setVisible(collapsed);
}

void TabBarMain::ToggleExpand()
{
    expanded = !expanded;
    overlay->raise();
    UpdateOverlayVisibility();
    const int target = expanded ? expandedWidth : collapsedWidth;
    // While it moves, in either direction, the column is drawn expanded with its texts.
    background->SetCollapsed(false);
    SetCollapsedLook(false);
    animation->stop();
    const int start = GetBarWidth();
    animation->setStartValue(start);
    animation->setEndValue(target);
    animation->setDuration(std::abs(target - start) / 3);
    animation->start(QAbstractAnimation::KeepWhenStopped);
}

void TabBarMain::OnAnimationFinished()
{
    SetCollapsedLook(!expanded);
    background->SetCollapsed(!expanded);
    UpdateExpandButton();
    UpdateOverlayVisibility();
    emit expandChanged(expanded);
}
