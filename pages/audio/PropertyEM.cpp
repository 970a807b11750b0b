#include "pages/audio/PropertyEM.h"

#include "device/ParamIds.h"
#include "pages/audio/RoomButton.h"
#include "widgets/ComboBoxWheelEventFilter.h"
#include "widgets/ImageTextButton.h"
#include "widgets/TipCheckLabel.h"
#include "widgets/ValuedLabel.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const char* const kPresetSources[] = {
    QT_TRANSLATE_NOOP("PropertyEM", "Default"),
    QT_TRANSLATE_NOOP("PropertyEM", "Generic"),
    QT_TRANSLATE_NOOP("PropertyEM", "Padded Cell"),
    QT_TRANSLATE_NOOP("PropertyEM", "Room"),
    QT_TRANSLATE_NOOP("PropertyEM", "Bathroom"),
    QT_TRANSLATE_NOOP("PropertyEM", "Living Room"),
    QT_TRANSLATE_NOOP("PropertyEM", "Stone Room"),
    QT_TRANSLATE_NOOP("PropertyEM", "Auditorium"),
    QT_TRANSLATE_NOOP("PropertyEM", "Concert Hall"),
    QT_TRANSLATE_NOOP("PropertyEM", "Cave"),
    QT_TRANSLATE_NOOP("PropertyEM", "Arena"),
    QT_TRANSLATE_NOOP("PropertyEM", "Hangar"),
    QT_TRANSLATE_NOOP("PropertyEM", "Carpeted hallway"),
    QT_TRANSLATE_NOOP("PropertyEM", "Hallway"),
    QT_TRANSLATE_NOOP("PropertyEM", "Stone Corridor"),
    QT_TRANSLATE_NOOP("PropertyEM", "Alley"),
    QT_TRANSLATE_NOOP("PropertyEM", "Forest"),
    QT_TRANSLATE_NOOP("PropertyEM", "City"),
    QT_TRANSLATE_NOOP("PropertyEM", "Mountains"),
    QT_TRANSLATE_NOOP("PropertyEM", "Quarry"),
    QT_TRANSLATE_NOOP("PropertyEM", "Plain"),
    QT_TRANSLATE_NOOP("PropertyEM", "Parking Lot"),
    QT_TRANSLATE_NOOP("PropertyEM", "Sewer Pipe"),
    QT_TRANSLATE_NOOP("PropertyEM", "Under Water"),
    QT_TRANSLATE_NOOP("PropertyEM", "Drugged"),
    QT_TRANSLATE_NOOP("PropertyEM", "Dizzy"),
    QT_TRANSLATE_NOOP("PropertyEM", "Psychotic"),
    QT_TRANSLATE_NOOP("PropertyEM", "Karaoke"),
};
const char* const kQuickImages[] = {"env_concert_hall", "env_bathroom", "env_living_room", "env_padded_cell"};
} // namespace

PropertyEM::PropertyEM(QObject* parent, ParamSynCenter* paramCenter) : Property(parent, paramCenter)
{
    pageKind = 1;
    SetTitleSource(QT_TR_NOOP("Environmental sound effects"));
}

QStringList PropertyEM::BuildPresetNames() const
{
    QStringList names;
    for (const char* source : kPresetSources)
        names.append(tr(source));
    return names;
}

QWidget* PropertyEM::InitUI()
{
    if (pageWidget)
        return pageWidget;
    pageWidget = new QWidget;
    auto* v = new QVBoxLayout(pageWidget);
    v->setContentsMargins(20, 40, 20, 0);
    v->setSpacing(20);

    enableRow = new TipCheckLabel(nullptr, true, true, false);
    environmentLabel = new QLabel;
    environmentLabel->setStyleSheet(QStringLiteral("color:#ffffff;font:16px;"));
    presetCombo = new QComboBox;
    presetCombo->setFixedHeight(38);
    presetCombo->setObjectName(QStringLiteral("cb_common"));
    presetCombo->installEventFilter(new ComboBoxWheelEventFilter(this));
    if (QWidget* popup = presetCombo->view()->window()) {
        popup->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
        popup->setAttribute(Qt::WA_TranslucentBackground);
    }
    presetNames = BuildPresetNames();
    presetCombo->addItems(presetNames);

    auto* quickRow = new QHBoxLayout;
    quickRow->setContentsMargins(0, 0, 0, 0);
    quickRow->setSpacing(10);
    quickGroup = new QButtonGroup(this);
    quickGroup->setExclusive(true);
    for (int i = 0; i < static_cast<int>(quickButtons.size()); ++i) {
        auto* b = new ImageTextButton(nullptr, QLatin1String(kQuickImages[i]), QString(), 2, -1, true);
        b->setFixedSize(60, 90);
        quickGroup->addButton(b->GetButton());
        connect(b->GetButton(), &QPushButton::clicked, this, [this, i] { OnQuickClicked(i); });
        quickButtons[i] = b;
        if (i < 3)
            quickRow->addStretch();
        quickRow->addWidget(b);
    }

    const RoomButtons rooms = MakeRoomButtons(this, [this] { ReportChange(ParamId::EnvironmentRoom); });
    roomLabel = rooms.caption;
    smallButton = rooms.small;
    mediumButton = rooms.medium;
    largeButton = rooms.large;

    v->addWidget(enableRow);
    v->addWidget(environmentLabel);
    v->addWidget(presetCombo);
    v->addLayout(quickRow);
    v->addSpacing(40);
    v->addWidget(roomLabel);
    v->addLayout(rooms.row);
    v->addStretch();

    connect(enableRow->GetCheckBox(), &QCheckBox::stateChanged, this,
            [this] { ReportChange(ParamId::EnvironmentOpen); });
    connect(presetCombo, &QComboBox::currentIndexChanged, this, [this] { ReportChange(ParamId::EnvironmentMode); });
    return pageWidget;
}

QWidget* PropertyEM::InitExtraUI()
{
    if (extraWidget)
        return extraWidget;
    extraWidget = new QWidget;
    auto* v = new QVBoxLayout(extraWidget);
    // Not against the page column's frame: the view puts no gap between the two.
    v->setContentsMargins(kSummaryIndent, 0, 0, 0);
    presetSummary = new ValuedLabel(nullptr, QString(), false);
    roomSummary = new ValuedLabel(nullptr, QString(), false);
    v->addStretch(1);
    v->addWidget(presetSummary);
    v->addSpacing(60);
    v->addWidget(roomSummary);
    v->addStretch(3);
    return extraWidget;
}

void PropertyEM::OnQuickClicked(int index)
{
    const int preset = kQuickPresets[index];
    // The combo box reports the change through its own signal; the same preset again sends nothing.
    if (presetCombo->currentIndex() != preset)
        presetCombo->setCurrentIndex(preset);
}

void PropertyEM::UpdateEffectControls()
{
    // Availability also rules the effect's controls: an effect switched on but not offered stays
    // out of reach.
    const bool usable = available && effectOn;
    presetCombo->setEnabled(usable);
    for (ImageTextButton* b : quickButtons)
        b->setEnabled(usable);
    for (QPushButton* b : {smallButton, mediumButton, largeButton})
        b->setEnabled(usable);
}

void PropertyEM::SetPreset(int value)
{
    const int n = qBound(0, value, static_cast<int>(presetNames.size()) - 1);
    if (presetSummary)
        presetSummary->SetValue(presetNames.value(n));
    if (presetCombo->currentIndex() != n)
        presetCombo->setCurrentIndex(n);
    quickGroup->setExclusive(false);
    for (int i = 0; i < static_cast<int>(quickButtons.size()); ++i)
        quickButtons[i]->GetButton()->setChecked(kQuickPresets[i] == n);
    quickGroup->setExclusive(true);
}

void PropertyEM::SetRoom(int value)
{
    const int n = qBound(0, value, 2);
    QPushButton* b = n == 2 ? largeButton : n == 1 ? mediumButton : smallButton;
    if (!b->isChecked())
        b->setChecked(true);
    UpdateRoomSummary();
}

void PropertyEM::UpdateRoomSummary()
{
    if (!roomSummary)
        return;
    if (largeButton->isChecked())
        roomSummary->SetValue(largeText);
    else if (mediumButton->isChecked())
        roomSummary->SetValue(mediumText);
    else if (smallButton->isChecked())
        roomSummary->SetValue(smallText);
}

void PropertyEM::BindUI2DataCenter()
{
    QCheckBox* box = enableRow->GetCheckBox();
    BindParam(
        ParamId::EnvironmentEnable,
        [this, box](const QVariant& v) {
            available = v.toBool();
            box->setEnabled(available);
            UpdateEffectControls();
        },
        nullptr);
    BindParam(
        ParamId::EnvironmentOpen,
        [this, box](const QVariant& v) {
            if (box->isChecked() != v.toBool())
                box->setChecked(v.toBool());
            effectOn = v.toBool();
            UpdateEffectControls();
        },
        [box] { return QVariant(box->isChecked()); });
    BindParam(
        ParamId::EnvironmentMode, [this](const QVariant& v) { SetPreset(v.toInt()); },
        [this] { return QVariant(presetCombo->currentIndex()); });
    BindParam(
        ParamId::EnvironmentRoom, [this](const QVariant& v) { SetRoom(v.toInt()); },
        [this] {
            if (largeButton->isChecked())
                return QVariant(2);
            return QVariant(mediumButton->isChecked() ? 1 : 0);
        });
}

void PropertyEM::RetranslateUI()
{
    enableRow->SetText(tr("Start environmental simulation sound effects"),
                       tr("Start environmental simulation sound effects tip"));
    environmentLabel->setText(tr("Environment"));
    presetNames = BuildPresetNames();
    for (int i = 0; i < presetCombo->count() && i < presetNames.size(); ++i)
        presetCombo->setItemText(i, presetNames[i]);
    QFont captionFont;
    captionFont.setPixelSize(14);
    const QFontMetrics caption(captionFont);
    // The four share the page column (the settings view's 420-pixel group bar less its 70-pixel
    // icon column), less the page's margins and the row's spacing: a name wider than its quarter
    // wraps onto a second line instead of running into its neighbour or pushing the last button
    // past the edge.
    constexpr int kQuickMost = (420 - 70 - 40 - 3 * 10) / 4;
    bool anyWraps = false;
    for (int i = 0; i < static_cast<int>(quickButtons.size()); ++i) {
        const QString name = presetNames.value(kQuickPresets[i]);
        quickButtons[i]->SetText(name);
        // At least the picture's 60, and as wide as the preset's name in this language.
        const int wanted = std::max(60, caption.horizontalAdvance(name) + 8);
        const bool wrap = wanted > kQuickMost;
        anyWraps = anyWraps || wrap;
        QLabel* label = quickButtons[i]->GetLabel();
        label->setWordWrap(wrap);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        quickButtons[i]->layout()->setAlignment(label, wrap ? Qt::Alignment() : Qt::AlignHCenter);
        quickButtons[i]->setFixedWidth(std::min(wanted, kQuickMost));
    }
    // One height for the row, so that pictures and captions stay in line.
    for (ImageTextButton* b : quickButtons)
        b->setFixedHeight(anyWraps ? 90 + caption.lineSpacing() : 90);
    smallText = tr("Small");
    mediumText = tr("Medium");
    largeText = tr("Large");
    roomLabel->setText(tr("Room Size"));
    if (presetSummary) {
        presetSummary->SetTitle(environmentLabel->text());
        presetSummary->SetValue(presetNames.value(presetCombo->currentIndex()));
        roomSummary->SetTitle(tr("Room Size"));
    }
    UpdateRoomSummary();
}
