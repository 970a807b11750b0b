#include "pages/lighting/SelectedDevView.h"

#include "DeviceConnecter/DeviceConnecter.h"
#include "lighting/LedSynMgr.h"
#include "pages/DevImageView.h"
#include "registry/DeviceMgr.h"
#include "widgets/ACMessageBox.h"
#include "widgets/ImageView.h"
#include "widgets/TextHelpers.h"

#include <QGraphicsBlurEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <cmath>

namespace {
QString BackgroundImage(bool selected)
{
    return selected ? QStringLiteral(":/ARVELOConnect/dev_bg_selected") : QStringLiteral(":/ARVELOConnect/dev_bg");
}

QString NameStyle(int pixelSize)
{
    return QStringLiteral("QLabel{font-size:%1px;font-weight:medium;color:white;}").arg(pixelSize);
}
} // namespace

SelectedDevView::SelectedDevView(QWidget* parent, int deviceIndex, bool selected, const QString& hintText,
                                 bool checkBattery)
    : QWidget(parent)
    , deviceIndex(deviceIndex)
    , selected(selected)
    , checkBattery(checkBattery)
    , background(new ImageView(this, BackgroundImage(selected)))
    , hint(new QLabel(hintText, this))
    , nameLabel(new QLabel)
{
    background->move(0, 0);
    hint->setAlignment(Qt::AlignCenter);
    hint->setStyleSheet(QStringLiteral("QLabel{background-color:rgba(17,17,17,0.4);font-size:18px;color:white;}"));
    hint->move(0, 0);

    const auto record = DeviceMgr::Instance()->GetDevice(deviceIndex);
    nameLabel->setTextFormat(Qt::PlainText);
    nameLabel->setText(record->displayName);
    nameLabel->setStyleSheet(NameStyle(20));
    // A long model name wraps on the tile instead of being cut at its edge.
    nameLabel->setWordWrap(true);
    nameLabel->setToolTip(AsShownText(record->displayName));
    auto* layout = new QVBoxLayout(background);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(20);
    layout->addWidget(nameLabel);
    layout->addStretch();

    // A record without a connecter has no battery to watch; the click guard treats it as unknown.
    if (checkBattery && record->led_check_battery && record->connecter)
        connect(record->connecter.get(), &DeviceConnecter::batteryUpdate, this, &SelectedDevView::OnBatteryUpdate);
    connect(DeviceMgr::Instance(), &DeviceMgr::deviceResourceStateChanged, this, [this](int index) {
        if (index == this->deviceIndex)
            UpdatePicture();
    });

    UpdatePicture();
    UpdateSelectionLook();
}

void SelectedDevView::SetSelected(bool value)
{
    if (value == selected)
        return;
    selected = value;
    background->SetImage(BackgroundImage(selected));
    UpdateSelectionLook();
    emit selectedChanged(deviceIndex, selected);
}

void SelectedDevView::SetHintText(const QString& text) { hint->setText(text); }

void SelectedDevView::SetNameFontSize(int n) { nameLabel->setStyleSheet(NameStyle(n)); }

void SelectedDevView::UpdatePicture()
{
    const auto record = DeviceMgr::Instance()->GetDevice(deviceIndex);
    if (picture && pictureFromResource == record->resourceComplete)
        return;
    if (picture)
        picture->deleteLater();
    picture = nullptr;
    if (record->resourceComplete) {
        if (!record->light.modes.empty() && LedSynMgr::Instance()->GetLedEndpoint(deviceIndex))
            picture = LedSynMgr::Instance()->CreateCardImageView(deviceIndex, background);
        if (!picture)
            picture = new ImageView(background, DeviceMgr::Instance()->GetThumbnailPath(deviceIndex));
        pictureFromResource = true;
    } else {
        picture = new ImageView(background, QStringLiteral(":/ARVELOConnect/device_unknown"));
        pictureFromResource = false;
    }
    PlacePicture();
    picture->show();
}

void SelectedDevView::PlacePicture()
{
    if (!picture)
        return;
    const double s = pictureScale;
    const int W = width();
    const int H = height();
    picture->move(static_cast<int>(W * (1.0 - s) * 0.5), static_cast<int>(H * (1.0 - s) * 0.5));
    picture->setFixedSize(static_cast<int>(std::lround(W * s)), static_cast<int>(std::lround(H * s)));
}

void SelectedDevView::UpdateSelectionLook()
{
    hint->setVisible(!selected);
    if (selected) {
        background->setGraphicsEffect(nullptr);
        return;
    }
    auto* blur = new QGraphicsBlurEffect;
    blur->setBlurRadius(3);
    blur->setBlurHints(QGraphicsBlurEffect::PerformanceHint);
    background->setGraphicsEffect(blur);
}

bool SelectedDevView::BatteryTooLow() const
{
    const auto record = DeviceMgr::Instance()->GetDevice(deviceIndex);
    const int level = record->connecter ? record->connecter->GetBatteryLevel() : -1;
    return level <= kLowBattery;
}

void SelectedDevView::mousePressEvent(QMouseEvent*)
{
    const auto record = DeviceMgr::Instance()->GetDevice(deviceIndex);
    if (checkBattery && record->led_check_battery && BatteryTooLow()) {
        ACMessageBox::ShowModal(tr("Hint"),
                                tr("The headphone battery is below 10%, lighting function is temporarily "
                                   "unavailable."),
                                tr("OK"), QString(), 0, 1);
        return;
    }
    SetSelected(!selected);
}

void SelectedDevView::OnBatteryUpdate()
{
    const auto record = DeviceMgr::Instance()->GetDevice(deviceIndex);
    if (record->led_check_battery && selected && BatteryTooLow())
        SetSelected(false);
}

void SelectedDevView::enterEvent(QEnterEvent*)
{
    pictureScale = 0.77f;
    UpdateSelectionLook();
    PlacePicture();
}

void SelectedDevView::leaveEvent(QEvent*)
{
    pictureScale = 0.75f;
    UpdateSelectionLook();
    PlacePicture();
}

void SelectedDevView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    background->setFixedSize(size());
    hint->setFixedSize(size());
    PlacePicture();
}
