#include "widgets/ACToolTip.h"

#include <QFont>
#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Only touched on the user-interface thread.
ACToolTip* g_registered = nullptr;

constexpr int kNaturalWidth = 200;
constexpr int kHorizontalPadding = 30;
constexpr int kVerticalPadding = 18;
} // namespace

ACToolTip::ACToolTip(const QString& text, int autoHideMs, int maxWidth, QWidget* parent) : QWidget(parent)
{
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);

    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("tipText"));
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(14);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("QLabel{border-width: 7px 7px 7px 7px;border-image:url(:/ARVELOConnect/"
                                        "border_tooltip) 7 7 7 7 stretch stretch;font:14px;color:#CCCCCC;}"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);

    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(10);
    shadow->setColor(QColor(0, 0, 0, 50));
    shadow->setOffset(5, 5);
    setGraphicsEffect(shadow);

    if (autoHideMs > 0) {
        auto* timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, &QObject::deleteLater);
        timer->start(autoHideMs);
    }
    // A tip that was already replaced leaves its successor registered.
    connect(this, &QObject::destroyed, [this] {
        if (g_registered == this)
            g_registered = nullptr;
    });

    // A width under the padding would leave the text a negative area.
    const QFontMetrics metrics(font);
    const int contentWidth = maxWidth == -1 ? std::min(kNaturalWidth,
                                                       metrics.boundingRect(QRect(), Qt::TextSingleLine, text).width())
                                            : std::max(maxWidth, kHorizontalPadding) - kHorizontalPadding;
    const int contentHeight = metrics.boundingRect(QRect(0, 0, contentWidth, 0), Qt::TextWordWrap, text).height();
    label->setFixedSize(contentWidth + kHorizontalPadding, contentHeight + kVerticalPadding);
    setFixedSize(label->size());
}

QString ACToolTip::Text() const
{
    const auto* label = findChild<QLabel*>(QStringLiteral("tipText"));
    return label ? label->text() : QString();
}

ACToolTip* ACToolTip::Current() { return g_registered; }

void ACToolTip::ShowText(const QPoint& globalPos, const QString& text, int autoHideMs, int maxWidth, bool centerOnPos)
{
    HideText();
    auto* tip = new ACToolTip(text, autoHideMs, maxWidth, nullptr);
    g_registered = tip;
    const QPoint at = centerOnPos ? globalPos - QPoint(tip->width() / 2, 0) : globalPos;
    tip->move(at);
    tip->show();
}

void ACToolTip::HideText()
{
    if (ACToolTip* tip = g_registered) {
        tip->deleteLater();
        g_registered = nullptr;
    }
}
