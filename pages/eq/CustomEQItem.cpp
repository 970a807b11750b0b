#include "pages/eq/CustomEQItem.h"

#include "pages/eq/EqItemText.h"
#include "widgets/TextHelpers.h"

#include <QEnterEvent>
#include <QHBoxLayout>

#include <algorithm>

namespace {
constexpr int kMaxTextWidth = 170;

// The small buttons take their pictures in every state from one base name.
QString SmallButtonStyle(const QString& base)
{
    return QStringLiteral("QPushButton{border-image:url(:/ARVELOConnect/%1);}"
                          "QPushButton:hover,QPushButton:pressed{border-image:url(:/ARVELOConnect/%1_hover);}"
                          "QPushButton:disabled{border-image:url(:/ARVELOConnect/%1_disable);}")
        .arg(base);
}
} // namespace

CustomEQItem::CustomEQItem(QWidget* parent) : QPushButton(parent)
{
    setCheckable(true);
    setFixedHeight(40);
    setMaximumWidth(312);
    // Class selectors keep these rules off the two small buttons inside.
    setStyleSheet(QStringLiteral(
        "CustomEQItem{border-image:url(:/ARVELOConnect/border_eq_btn) 5 5 5 5 stretch stretch;border-width:5px;"
        "color:#FFFFFF;text-align:left;padding-left:15px;font-size:14px;}"
        "CustomEQItem:hover,CustomEQItem:pressed{"
        "border-image:url(:/ARVELOConnect/border_eq_btn_hover) 5 5 5 5 stretch stretch;}"
        "CustomEQItem:checked{border-image:url(:/ARVELOConnect/border_eq_btn_selected) 5 5 5 5 stretch stretch;"
        "color:#01FFFF;}"
        "CustomEQItem:disabled:checked{"
        "border-image:url(:/ARVELOConnect/border_eq_btn_disable_checked) 5 5 5 5 stretch stretch;color:#FFFFFF;}"
        "CustomEQItem:disabled:!checked{"
        "border-image:url(:/ARVELOConnect/border_eq_btn_disable) 5 5 5 5 stretch stretch;color:#FFFFFF;}"));

    auto* deleteButton = new QPushButton(this);
    deleteButton->setObjectName(QStringLiteral("deleteButton"));
    deleteButton->setFixedSize(40, 40);
    deleteButton->setStyleSheet(SmallButtonStyle(QStringLiteral("eq_delete")));
    connect(deleteButton, &QPushButton::clicked, this, [this] { emit deleteSelf(this); });

    auto* copyButton = new QPushButton(this);
    copyButton->setObjectName(QStringLiteral("copyButton"));
    copyButton->setFixedSize(25, 25);
    copyButton->setStyleSheet(SmallButtonStyle(QStringLiteral("copy_cfg")));
    connect(copyButton, &QPushButton::clicked, this, &CustomEQItem::onCopyEqClicked);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 15, 0);
    layout->addStretch();
    layout->addWidget(copyButton);
    layout->addWidget(deleteButton);
}

void CustomEQItem::SetText(const QString& text)
{
    name = text;
    ShowName();
}

void CustomEQItem::SetNotSaved(const QString& why)
{
    if (why == notSavedWhy)
        return;
    notSavedWhy = why;
    ShowName();
}

void CustomEQItem::ShowName()
{
    if (notSavedWhy.isEmpty()) {
        fullName = eqitem::SetElidedText(this, name, kMaxTextWidth);
        setToolTip(QString());
        return;
    }
    // The mark always shows: the name gives up the room it takes.
    const QString mark = tr(" (not saved)");
    ensurePolished();
    const int room = std::max(kMaxTextWidth - fontMetrics().horizontalAdvance(mark), kMaxTextWidth / 3);
    const QString shown = fontMetrics().elidedText(name, Qt::ElideRight, room);
    setText(shown + mark);
    fullName = shown == name ? QString() : name;
    setToolTip(AsShownText(tr("Not saved: %1").arg(notSavedWhy)));
}

void CustomEQItem::onCopyEqClicked() { emit sigCopyEq(this); }

void CustomEQItem::enterEvent(QEnterEvent* event)
{
    eqitem::ShowFullName(this, fullName);
    QPushButton::enterEvent(event);
}

void CustomEQItem::leaveEvent(QEvent* event)
{
    eqitem::HideFullName();
    QPushButton::leaveEvent(event);
}
