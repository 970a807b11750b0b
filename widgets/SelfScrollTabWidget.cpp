#include "widgets/SelfScrollTabWidget.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>

namespace {
constexpr int kButtonSize = 48;
constexpr int kComposedWidth = 700;
constexpr int kSourceBand = (1868 - 1000) / 2; // top and bottom rows kept unscaled

// Shared by every instance; never destroyed, so no pixmap outlives the application object.
struct SharedBackground {
    QPixmap source;
    QPixmap composed;
    int builds = 0;
};

SharedBackground& Background()
{
    static auto* background = new SharedBackground{QPixmap(QStringLiteral(":/ARVELOConnect/tab_bar_bg_sub")), {}, 0};
    return *background;
}

void Compose(SharedBackground& bg, int height)
{
    const int rows = 2 * height;
    bg.composed = QPixmap(kComposedWidth, rows);
    bg.composed.fill(Qt::transparent);
    ++bg.builds;
    if (bg.source.isNull())
        return;
    const int sourceRows = bg.source.height();
    QPainter painter(&bg.composed);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int middleTarget = rows - 2 * kSourceBand;
    const int middleSource = sourceRows - 2 * kSourceBand;
    // Lower than the two bands together the middle has no room and the bands overlap.
    if (middleTarget > 0 && middleSource > 0)
        painter.drawPixmap(QRect(0, kSourceBand, kComposedWidth, middleTarget), bg.source,
                           QRect(0, kSourceBand, kComposedWidth, middleSource));
    painter.drawPixmap(QRect(0, 0, kComposedWidth, kSourceBand), bg.source, QRect(0, 0, kComposedWidth, kSourceBand));
    painter.drawPixmap(QRect(0, rows - kSourceBand, kComposedWidth, kSourceBand), bg.source,
                       QRect(0, sourceRows - kSourceBand, kComposedWidth, kSourceBand));
}

QPushButton* MakeFadeButton(QWidget* parent, const char* styleSheet)
{
    auto* button = new QPushButton(parent);
    button->setFixedSize(kButtonSize, kButtonSize);
    button->hide();
    button->setStyleSheet(QString::fromLatin1(styleSheet));
    return button;
}
} // namespace

SelfScrollTabWidget::SelfScrollTabWidget(QWidget* parent)
    : QTabWidget(parent)
    , leftButton(MakeFadeButton(this, "QPushButton{border:none;background-color:qlineargradient(x1:0,y1:0,x2:1,"
                                      "y2:0,stop:0 rgba(34, 34, 34, 255),stop:1 rgba(34, 34, 34, 0));}"))
    , rightButton(MakeFadeButton(this, "QPushButton{border:none;background-color:qlineargradient(x1:0,y1:0,x2:1,"
                                       "y2:0,stop:0 rgba(34, 34, 34, 0),stop:1 rgba(34, 34, 34, 255));}"))
{
    setAttribute(Qt::WA_StyledBackground);
    setProperty("ToolTipAlignParent", true);
    // With scroll buttons off the tab bar keeps its arrows but no longer scrolls when they are
    // clicked; so they stay on, folded to zero width, and the fade buttons click them.
    setUsesScrollButtons(true);
    // Tabs keep their whole names: a strip too narrow for them scrolls instead of cutting them.
    tabBar()->setElideMode(Qt::ElideNone);
    tabBar()->setStyleSheet(QStringLiteral("QTabBar::scroller{width:0px;}QTabBar::tear{width:0px;border:none;}"
                                           "QTabBar QToolButton{border:none;padding:0px;margin:0px;}"));
    connect(leftButton, &QPushButton::clicked, this, [this] { ScrollStep(true); });
    connect(rightButton, &QPushButton::clicked, this, [this] { ScrollStep(false); });
    connect(this, &QTabWidget::currentChanged, this, &SelfScrollTabWidget::UpdateScrollButtons);
}

int SelfScrollTabWidget::BackgroundBuilds() { return Background().builds; }

void SelfScrollTabWidget::ScrollStep(bool back)
{
    // The tab bar's own arrows, kept hidden: the back arrow first.
    const QList<QToolButton*> arrows = tabBar()->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
    if (arrows.size() < 2)
        return;
    arrows[back ? 0 : 1]->click();
    UpdateScrollButtons();
}

void SelfScrollTabWidget::UpdateScrollButtons()
{
    const QTabBar* bar = tabBar();
    const int count = bar->count();
    leftButton->setVisible(count > 0 && bar->tabRect(0).left() < 0);
    rightButton->setVisible(count > 0 && bar->tabRect(count - 1).right() > width());
}

void SelfScrollTabWidget::resizeEvent(QResizeEvent* event)
{
    QTabWidget::resizeEvent(event);
    leftButton->move(1, 1);
    rightButton->move(width() - rightButton->width() - 1, 1);
    UpdateScrollButtons();
}

// A strip filled or resized while hidden has its tab bar laid out only when shown.
void SelfScrollTabWidget::showEvent(QShowEvent* event)
{
    QTabWidget::showEvent(event);
    UpdateScrollButtons();
}

void SelfScrollTabWidget::tabInserted(int index)
{
    QTabWidget::tabInserted(index);
    UpdateScrollButtons();
}

void SelfScrollTabWidget::tabRemoved(int index)
{
    QTabWidget::tabRemoved(index);
    UpdateScrollButtons();
}

void SelfScrollTabWidget::paintEvent(QPaintEvent* event)
{
    if (width() <= 0 || height() <= 0)
        return;
    QPainter painter(this);
    SharedBackground& bg = Background();
    if (bg.composed.isNull() || bg.composed.height() != 2 * height())
        Compose(bg, height());
    for (const QRect& r : event->region())
        painter.drawPixmap(r, bg.composed, QRect(2 * r.x(), 2 * r.y(), 2 * r.width(), 2 * r.height()));
    painter.fillRect(QRect(0, 0, width(), 1), QColor(0x555555));
    painter.fillRect(QRect(0, height() - 1, width(), 1), QColor(0x147B7B));
    QLinearGradient side(0, 0, 0, 1);
    side.setCoordinateMode(QGradient::StretchToDeviceMode);
    side.setColorAt(0, QColor(0x555555));
    side.setColorAt(0.62, QColor(0x555555));
    side.setColorAt(1, QColor(0x147B7B));
    painter.fillRect(QRect(0, 0, 1, height()), side);
    painter.fillRect(QRect(width() - 1, 0, 1, height()), side);
}
