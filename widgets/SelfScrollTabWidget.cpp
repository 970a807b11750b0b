#include "widgets/SelfScrollTabWidget.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTabBar>
#include <QToolButton>

namespace {
constexpr int kButtonSize = 48;
constexpr int kPictureWidth = 350;             // logical pixels: the picture's 700 source columns at half size
constexpr int kSourceBand = (1868 - 1000) / 2; // top and bottom source rows kept unscaled
constexpr int kBand = kSourceBand / 2;         // the same in logical pixels

// Shared by the live instances, at the size it is drawn (device pixels): the 1 KB picture is a
// drawing, never kept decoded at its nominal size, and the last instance to go drops it.
struct SharedBackground {
    QPixmap composed;
    int height = 0;
    qreal ratio = 0;
    int builds = 0;
    int users = 0;
};

SharedBackground& Background()
{
    static auto* background = new SharedBackground;
    return *background;
}

void Compose(SharedBackground& bg, int height, qreal ratio)
{
    bg.height = height;
    bg.ratio = ratio;
    bg.composed = QPixmap(qRound(kPictureWidth * ratio), qRound(height * ratio));
    bg.composed.setDevicePixelRatio(ratio);
    bg.composed.fill(Qt::transparent);
    ++bg.builds;
    QSvgRenderer source(QStringLiteral(":/ARVELOConnect/tab_bar_bg_sub"));
    if (!source.isValid())
        return;
    const QSize sourceSize = source.defaultSize();
    const int sourceRows = sourceSize.height();
    const int sourceColumns = sourceSize.width();
    QPainter painter(&bg.composed);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    // Each band: that part of the picture drawn into its place, the middle stretched.
    const auto band = [&](const QRectF& from, const QRectF& to) {
        source.setViewBox(from);
        source.render(&painter, to);
    };
    const int middleTarget = height - 2 * kBand;
    const int middleSource = sourceRows - 2 * kSourceBand;
    // Lower than the two bands together the middle has no room and the bands overlap.
    if (middleTarget > 0 && middleSource > 0)
        band(QRectF(0, kSourceBand, sourceColumns, middleSource), QRectF(0, kBand, kPictureWidth, middleTarget));
    band(QRectF(0, 0, sourceColumns, kSourceBand), QRectF(0, 0, kPictureWidth, kBand));
    band(QRectF(0, sourceRows - kSourceBand, sourceColumns, kSourceBand),
         QRectF(0, height - kBand, kPictureWidth, kBand));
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
    ++Background().users;
}

SelfScrollTabWidget::~SelfScrollTabWidget()
{
    SharedBackground& bg = Background();
    if (--bg.users == 0) {
        bg.composed = QPixmap();
        bg.height = 0;
    }
}

int SelfScrollTabWidget::BackgroundBuilds() { return Background().builds; }

qint64 SelfScrollTabWidget::BackgroundBytes()
{
    const QPixmap& composed = Background().composed;
    return composed.isNull() ? 0 : qint64(composed.width()) * composed.height() * composed.depth() / 8;
}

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
    const qreal ratio = devicePixelRatioF();
    if (bg.composed.isNull() || bg.height != height() || !qFuzzyCompare(bg.ratio, ratio))
        Compose(bg, height(), ratio);
    painter.setClipRegion(event->region());
    painter.drawPixmap(QPointF(0, 0), bg.composed);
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
