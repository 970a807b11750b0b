#include "widgets/MsgBoxFrame.h"

#include "common/ProcessPaths.h"
#include "widgets/IconButton.h"
#include "widgets/ImageView.h"

#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace msgbox {

namespace {
int runningBoxes = 0;
// Between a box at its tallest and the edges of the screen's available area.
constexpr int kScreenRoom = 20;
// The picture's rounded top and bottom edges, in the card's pixels: drawn unstretched.
constexpr int kCardEdge = 40;

// Taller than its picture, the card is drawn in three bands; at the picture's own shape it is the
// plain picture view.
class CardView : public ImageView {
public:
    using ImageView::ImageView;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (height() <= kCardHeight) {
            ImageView::paintEvent(event);
            return;
        }
        const qreal ratio = devicePixelRatioF();
        const QSize pixels = (QSizeF(size()) * ratio).toSize();
        if (composed.size() != pixels) {
            const QPixmap& source = SourcePixmap();
            composed = QPixmap(pixels);
            composed.fill(Qt::transparent);
            if (!source.isNull()) {
                QPainter p(&composed);
                p.setRenderHint(QPainter::SmoothPixmapTransform);
                // Source pixels per card pixel, down the picture.
                const qreal sy = qreal(source.height()) / kCardHeight;
                const qreal w = pixels.width();
                const qreal edge = kCardEdge * ratio;
                const qreal h = pixels.height();
                p.drawPixmap(QRectF(0, 0, w, edge), source, QRectF(0, 0, source.width(), kCardEdge * sy));
                p.drawPixmap(QRectF(0, edge, w, h - 2 * edge), source,
                             QRectF(0, kCardEdge * sy, source.width(), source.height() - 2 * kCardEdge * sy));
                p.drawPixmap(QRectF(0, h - edge, w, edge), source,
                             QRectF(0, source.height() - kCardEdge * sy, source.width(), kCardEdge * sy));
            }
            composed.setDevicePixelRatio(ratio);
        }
        QPainter painter(this);
        painter.drawPixmap(0, 0, composed);
    }

private:
    QPixmap composed;
};

QRegion RoundedOutline(const QSize& size)
{
    QPainterPath outline;
    outline.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), kCornerRadius, kCornerRadius);
    return QRegion(outline.toFillPolygon().toPolygon());
}
} // namespace

QString ButtonStyle(Look look)
{
    switch (look) {
    case Look::Focus:
        return QStringLiteral(
            "QPushButton{border-image:url(:/ARVELOConnect/msg_btn_focus);font-size:18px;color:#E5FFFF;}"
            "QPushButton:hover{border-image:url(:/ARVELOConnect/msg_btn_focus_hover);}"
            "QPushButton:pressed{border-image:url(:/ARVELOConnect/msg_btn_focus_hover);}");
    case Look::Warn:
        return QStringLiteral(
            "QPushButton{border-image:url(:/ARVELOConnect/msg_btn_warn);font-size:18px;color:#E5FFFF;}"
            "QPushButton:hover{border-image:url(:/ARVELOConnect/msg_btn_warn_hover);color:#FF1E3F;}"
            "QPushButton:pressed{border-image:url(:/ARVELOConnect/msg_btn_warn_hover);color:#FF1E3F;}");
    case Look::Normal: break;
    }
    return QStringLiteral("QPushButton{border-image:url(:/ARVELOConnect/msg_btn_normal);font-size:18px;color:#E5FFFF;}"
                          "QPushButton:hover{border-image:url(:/ARVELOConnect/msg_btn_normal_hover);}"
                          "QPushButton:pressed{border-image:url(:/ARVELOConnect/msg_btn_normal_hover);}");
}

void SetupWindow(QDialog* box)
{
    box->setAttribute(Qt::WA_TranslucentBackground);
    box->setFixedSize(kWidth, kHeight);
    // Without a compositor the translucent parts of a window show black: the frame fills the whole
    // window and the mask cuts only the rounded corners away.
    auto* frame = new QWidget(box);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setStyleSheet(QStringLiteral("#frame{background-color:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #1d2026,"
                                        "stop:1 #111317);border:1px solid #3a404a;border-radius:%1px;}")
                             .arg(kCornerRadius));
    frame->setGeometry(0, 0, kWidth, kHeight);
    frame->lower();
    box->setMask(RoundedOutline(QSize(kWidth, kHeight)));

    auto* close = new QPushButton(box);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setFixedSize(11, 11);
    close->move(kMargin + 509, kMargin + 15); // the card's top-right corner
    close->setStyleSheet(QStringLiteral("QPushButton{border-image:url(:/ARVELOConnect/msgbox_close);}"
                                        "QPushButton:hover{border-image:url(:/ARVELOConnect/msgbox_close_hover);}"
                                        "QPushButton:pressed{border-image:url(:/ARVELOConnect/msgbox_close_hover);}"));
    // Enter must reach the box's first picture button, never the cross.
    close->setAutoDefault(false);
    close->setFocusPolicy(Qt::NoFocus);
    QObject::connect(close, &QPushButton::clicked, box, [box] { box->done(0); });
}

ImageView* CreateCard(const QString& picture, QVBoxLayout** innerLayout)
{
    auto* card = new CardView(nullptr, picture);
    card->setObjectName(QStringLiteral("card"));
    auto* inner = new QVBoxLayout(card);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    *innerLayout = inner;
    return card;
}

void SetCardHeight(QDialog* box, ImageView* card, int cardHeight)
{
    cardHeight = std::max(cardHeight, kCardHeight);
    card->setFixedSize(kCardWidth, cardHeight);
    const QSize size(kWidth, kHeight + cardHeight - kCardHeight);
    box->setFixedSize(size);
    if (auto* frame = box->findChild<QWidget*>(QStringLiteral("frame"), Qt::FindDirectChildrenOnly))
        frame->setGeometry(QRect(QPoint(0, 0), size));
    box->setMask(RoundedOutline(size));
}

int TallestCardHeight()
{
    QScreen* screen = g_mainWindow ? g_mainWindow->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return kCardHeight;
    return std::max(kCardHeight, screen->availableGeometry().height() - 2 * kScreenRoom - (kHeight - kCardHeight));
}

IconButton* CreateButton(QDialog* box, const QString& iconBase, const QString& text, Look look)
{
    // Parented at once, so that the focus chain (and with it the default button) follows creation order.
    auto* button = new IconButton(box, iconBase);
    button->setIconSize(QSize(18, 18));
    button->setFixedSize(257, 50);
    button->setText(text);
    button->setStyleSheet(ButtonStyle(look));
    return button;
}

QLabel* CreateHeadline(const QString& text, bool warning)
{
    auto* headline = new QLabel;
    headline->setObjectName(QStringLiteral("headline"));
    headline->setTextFormat(Qt::PlainText);
    headline->setText(text);
    headline->setAlignment(Qt::AlignCenter);
    headline->setStyleSheet(warning ? QStringLiteral("QLabel{font-size:18px;font-weight:medium;color:#FF1E3F;}")
                                    : QStringLiteral("QLabel{font-size:18px;font-weight:medium;color:#FFFFFF;}"));
    return headline;
}

QBoxLayout* ButtonRow(QPushButton* left, QPushButton* right)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    row->addStretch(1);
    row->addWidget(left);
    row->addWidget(right);
    row->addStretch(1);
    return row;
}

namespace {
// The shell darkens itself behind a box through its OnShowMask slot; the kit knows it only as
// the process's main window.
void ShowMainWindowMask(QWidget* main, bool show) { QMetaObject::invokeMethod(main, "OnShowMask", Q_ARG(bool, show)); }

QVBoxLayout* OuterLayout(QDialog* box, ImageView* card)
{
    auto* outer = new QVBoxLayout(box);
    outer->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    outer->setSpacing(0);
    outer->addWidget(card, 0, Qt::AlignHCenter);
    outer->addSpacing(kButtonGap);
    return outer;
}

void RaiseCross(QDialog* box)
{
    if (auto* close = box->findChild<QPushButton*>(QStringLiteral("closeButton"), Qt::FindDirectChildrenOnly))
        close->raise();
}
} // namespace

void LayOut(QDialog* box, ImageView* card, QBoxLayout* buttonRow)
{
    QVBoxLayout* outer = OuterLayout(box, card);
    outer->addLayout(buttonRow);
    outer->addStretch(1);
    RaiseCross(box);
}

void LayOut(QDialog* box, ImageView* card, QPushButton* button)
{
    QVBoxLayout* outer = OuterLayout(box, card);
    outer->addWidget(button, 0, Qt::AlignHCenter);
    outer->addStretch(1);
    RaiseCross(box);
}

void Place(QDialog* box)
{
    QWidget* main = g_mainWindow;
    if (!main)
        return;
    ShowMainWindowMask(main, true);
    box->move(main->mapToGlobal(QPoint((main->width() - box->width()) / 2, (main->height() - box->height()) / 2)));
    const QRect placed(box->pos(), box->size());
    QScreen* screen = QGuiApplication::screenAt(placed.center());
    if (!screen)
        screen = main->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    if (!area.contains(placed))
        box->move(area.left() + area.width() / 2 - box->width() / 2,
                  area.top() + area.height() / 2 - box->height() / 2);
}

RunningBox::RunningBox() { ++runningBoxes; }

RunningBox::~RunningBox()
{
    --runningBoxes;
    if (runningBoxes == 0 && g_mainWindow)
        ShowMainWindowMask(g_mainWindow, false);
}

} // namespace msgbox
