#include "pages/audio/PropertyXearSurroundHeadphone.h"

#include "DeviceConnecter/DeviceConnecter.h"
#include "audio/AudioDriver_CMedia.h"
#include "audio/AudioDriver_CmXear.h"
#include "device/ParamIds.h"
#include "pages/PageSpacer.h"
#include "pages/audio/RoomButton.h"
#include "pages/audio/SurroundTestView.h"
#include "registry/DeviceMgr.h"
#include "widgets/ImageTextButton.h"
#include "widgets/TipCheckLabel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
void SetChecked(QAbstractButton* b, bool on)
{
    if (b->isChecked() != on)
        b->setChecked(on);
}
} // namespace

PropertyXearSurroundHeadphone::PropertyXearSurroundHeadphone(QObject* parent, ParamSynCenter* paramCenter,
                                                             int deviceIndex)
    : Property(parent, paramCenter)
    , deviceIndex(deviceIndex)
{
    pageKind = 7;
    SetTitleSource(QT_TR_NOOP("Surround"));
}

bool PropertyXearSurroundHeadphone::WireControl() const
{
    return DeviceMgr::Instance()->GetCapability(deviceIndex, QStringLiteral("surround_7_1_wire_control"));
}

QWidget* PropertyXearSurroundHeadphone::InitUI()
{
    if (pageWidget)
        return pageWidget;
    pageWidget = new QWidget;
    auto* v = new QVBoxLayout(pageWidget);
    v->setContentsMargins(20, 20, 20, 0);
    v->setSpacing(0);

    enableRow = new TipCheckLabel(nullptr, true, true, false);
    wireNote = new QLabel;
    wireNote->setWordWrap(true);
    wireNote->setStyleSheet(QStringLiteral("QLabel{font-size:12px;color:#707070;}"));

    auto* modeRow = new QHBoxLayout;
    modeRow->setContentsMargins(0, 0, 0, 0);
    modeRow->setSpacing(0);
    auto* modeGroup = new QButtonGroup(this);
    modeGroup->setExclusive(true);
    gameButton = new ImageTextButton(nullptr, QStringLiteral("sur_game"), QString(), 2, -1, true);
    movieButton = new ImageTextButton(nullptr, QStringLiteral("sur_movie"), QString(), 2, -1, true);
    modeRow->addStretch();
    for (ImageTextButton* b : {gameButton, movieButton}) {
        b->setFixedHeight(90);
        b->setMinimumWidth(60);
        modeGroup->addButton(b->GetButton());
        connect(b->GetButton(), &QPushButton::clicked, this, [this] { ReportChange(ParamId::SurroundMode); });
        modeRow->addWidget(b);
        modeRow->addStretch();
    }

    const RoomButtons rooms = MakeRoomButtons(this, [this] { ReportChange(ParamId::SurroundRoom); });
    roomLabel = rooms.caption;
    smallButton = rooms.small;
    mediumButton = rooms.medium;
    largeButton = rooms.large;
    maxRow = new TipCheckLabel(nullptr, false, true, false);

    v->addWidget(enableRow);
    v->addItem(PageSpacer::Vertical(enableRow, v, 10));
    v->addWidget(wireNote);
    v->addItem(PageSpacer::Vertical(wireNote, v, 20));
    v->addLayout(modeRow);
    v->addItem(PageSpacer::Vertical(gameButton, v, 60));
    v->addWidget(roomLabel);
    v->addItem(PageSpacer::Vertical(roomLabel, v, 20));
    v->addLayout(rooms.row);
    v->addItem(PageSpacer::Vertical(smallButton, v, 60));
    v->addWidget(maxRow);
    v->addStretch();

    connect(enableRow->GetCheckBox(), &QCheckBox::stateChanged, this, [this] { ReportChange(ParamId::SurroundOpen); });
    connect(maxRow->GetCheckBox(), &QCheckBox::stateChanged, this, [this] { ReportChange(ParamId::SurroundMaxOpen); });
    return pageWidget;
}

QWidget* PropertyXearSurroundHeadphone::InitExtraUI()
{
    if (extraWidget)
        return extraWidget;
    extraWidget = new QWidget;
    auto* grid = new QGridLayout(extraWidget);
    testView = new SurroundTestView(extraWidget);
    grid->addWidget(testView, 1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(2, 3);
    connect(testView, &SurroundTestView::testDirection, this, &PropertyXearSurroundHeadphone::PlayTest);
    return extraWidget;
}

void PropertyXearSurroundHeadphone::PlayTest(int direction)
{
    if (direction < 0 || direction >= static_cast<int>(g_speakerTests.size()))
        return;
    const SpeakerTestInfo& test = g_speakerTests[direction];
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/CMSDK/sound/")
                         + QLatin1String(test.waveFile);
    const auto record = DeviceMgr::Instance()->GetDevice(deviceIndex);
    if (!record)
        return;
    // Both drivers stop the sound still playing first; the result is not shown.
    if (record->provider == QLatin1String("c_media"))
        AudioDriver_CMedia::Instance()->PlayTestSound(path, test.channelMask);
    else if (record->provider == QLatin1String("cm_xear"))
        AudioDriver_CmXear::Instance()->PlayTestSound(path, test.channelMask);
}

void PropertyXearSurroundHeadphone::SetOpen(bool on)
{
    SetChecked(enableRow->GetCheckBox(), on);
    // Reported through the check box's own signal.
    if (!on && maxRow->GetCheckBox()->isChecked())
        maxRow->GetCheckBox()->setChecked(false);
    maxRow->GetCheckBox()->setEnabled(on);
    for (QWidget* w :
         {static_cast<QWidget*>(gameButton), static_cast<QWidget*>(movieButton), static_cast<QWidget*>(smallButton),
          static_cast<QWidget*>(mediumButton), static_cast<QWidget*>(largeButton)})
        w->setEnabled(on);
    if (testView) {
        testView->SetOpen(on);
        testView->setEnabled(on);
    }
}

void PropertyXearSurroundHeadphone::BindUI2DataCenter()
{
    QCheckBox* box = enableRow->GetCheckBox();
    QCheckBox* maxBox = maxRow->GetCheckBox();
    BindParam(
        ParamId::SurroundEnable,
        [this, box](const QVariant& v) {
            const bool on = v.toBool();
            if (WireControl()) {
                box->hide();
            } else {
                box->show();
                box->setEnabled(on);
            }
            for (QWidget* w : {static_cast<QWidget*>(maxRow), static_cast<QWidget*>(gameButton),
                               static_cast<QWidget*>(movieButton), static_cast<QWidget*>(smallButton),
                               static_cast<QWidget*>(mediumButton), static_cast<QWidget*>(largeButton)})
                w->setVisible(on);
        },
        nullptr);
    BindParam(
        ParamId::SurroundOpen, [this](const QVariant& v) { SetOpen(v.toBool()); },
        [box] { return QVariant(box->isChecked()); });
    BindParam(
        ParamId::SurroundMode,
        [this](const QVariant& v) {
            SetChecked(qBound(0, v.toInt(), 1) == 0 ? gameButton->GetButton() : movieButton->GetButton(), true);
        },
        [this] { return QVariant(gameButton->GetButton()->isChecked() ? 0 : 1); });
    BindParam(
        ParamId::SurroundRoom,
        [this](const QVariant& v) {
            const int n = qBound(0, v.toInt(), 2);
            SetChecked(n == 0 ? largeButton : n == 1 ? mediumButton : smallButton, true);
        },
        [this] {
            if (largeButton->isChecked())
                return QVariant(0);
            return QVariant(mediumButton->isChecked() ? 1 : 2);
        });
    BindParam(
        ParamId::SurroundMaxEnable, [this](const QVariant& v) { maxRow->setVisible(v.toBool()); }, nullptr);
    BindParam(
        ParamId::SurroundMaxOpen, [maxBox](const QVariant& v) { SetChecked(maxBox, v.toBool()); },
        [maxBox] { return QVariant(maxBox->isChecked()); });

    const auto record = DeviceMgr::Instance()->GetDevice(deviceIndex);
    if (record && record->connecter)
        record->connecter->QuerySurroundState();
}

void PropertyXearSurroundHeadphone::RetranslateUI()
{
    enableRow->SetText(tr("Enable XearSurround"), tr("Enable XearSurround tip"));
    if (WireControl())
        wireNote->setText(tr("Enable XearSurround with wire control tip"));
    else
        wireNote->hide();
    maxRow->SetText(tr("Enable Surround Max"), QString());
    gameText = tr("Game Mode");
    movieText = tr("Movie Mode");
    gameButton->SetText(gameText);
    movieButton->SetText(movieText);
    roomLabel->setText(tr("Room Size"));
}
