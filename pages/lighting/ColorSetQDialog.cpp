#include "pages/lighting/ColorSetQDialog.h"

#include "registry/DeviceMgr.h"
#include "widgets/ColorBtnSet.h"
#include "widgets/ColorPicker.h"
#include "widgets/IconButton.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {
const QList<QRgb> kQuickColors{0xFF0000, 0x00FF00, 0x00FF96, 0xFF6400, 0x0000FF, 0xFF00FF};

IconButton* NewDialogButton(QWidget* parent, const QString& icon, const QString& text)
{
    auto* b = new IconButton(parent, icon);
    b->setText(text);
    b->setIconSize(QSize(18, 18));
    b->setFixedSize(250, 50);
    b->setStyleSheet(
        QStringLiteral("QPushButton{border-image:url(:/ARVELOConnect/msg_btn) 7 7 7 7 stretch stretch;border-width:7px;"
                       "font-size:18px;color:#E5FFFF;}"
                       "QPushButton:hover,QPushButton:pressed{border-image:url(:/ARVELOConnect/btn_border_hover) 7 7 7 "
                       "7 stretch stretch;}"));
    return b;
}
} // namespace

ColorSetQDialog::ColorSetQDialog(QWidget* parent, const QColor& color)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , initialColor(color)
{
    emit DeviceMgr::Instance()->ShowMask(true);
    maskShown = true;
    setAttribute(Qt::WA_TranslucentBackground);

    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(20);
    auto* card = new QLabel(this);
    card->setFixedSize(534, 567);
    card->setPixmap(QPixmap(QStringLiteral(":/ARVELOConnect/color_dialog_bk")));
    auto* inner = new QVBoxLayout(card);
    inner->setContentsMargins(52, 20, 20, 100);
    auto* title = new QLabel(tr("ARVELO Lighting selection"), card);
    title->setObjectName(QStringLiteral("title"));
    title->setStyleSheet(QStringLiteral("color:#FFFFFF;"));
    title->setAlignment(Qt::AlignCenter);
    QFont f = title->font();
    f.setPixelSize(18);
    f.setBold(true);
    title->setFont(f);
    inner->addWidget(title);

    quickColors = new ColorBtnSet(card, kQuickColors, false, 6, true);
    quickColors->SetTitle(tr("Color selection"));
    quickColors->setFixedHeight(100);
    inner->addWidget(quickColors);

    picker = new ColorPicker(this);
    picker->SetColor(color);
    picker->SetTitle(tr("Custom colors"));
    picker->setFixedHeight(300);
    inner->addWidget(picker);
    outer->addWidget(card);

    cancelButton = NewDialogButton(this, QStringLiteral(":/ARVELOConnect/msg_cancel"), tr("Cancel"));
    sureButton = NewDialogButton(this, QStringLiteral(":/ARVELOConnect/msg_ok"), tr("Sure"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cancelButton);
    buttons->addStretch();
    buttons->addWidget(sureButton);
    outer->addLayout(buttons);
    resize(400, 400);

    connect(quickColors, &ColorBtnSet::selected, this, [this](QRgb c) {
        quickColors->SetCurrentColor(c & RGB_MASK);
        picker->SetColor(QColor(c));
    });
    connect(sureButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

ColorSetQDialog::~ColorSetQDialog()
{
    // Never run, or torn down without an answer: the main window must not stay dimmed.
    HideMask();
}

void ColorSetQDialog::HideMask()
{
    if (!maskShown)
        return;
    maskShown = false;
    emit DeviceMgr::Instance()->ShowMask(false);
}

void ColorSetQDialog::done(int result)
{
    // Every way out (the two buttons, a window-manager close) passes here.
    QDialog::done(result);
    HideMask();
}

QColor ColorSetQDialog::GetColor() const { return picker->GetColor(); }

void ColorSetQDialog::keyPressEvent(QKeyEvent* event) { event->ignore(); }
void ColorSetQDialog::keyReleaseEvent(QKeyEvent* event) { event->ignore(); }
