#include "pages/audio/PropertySample.h"

#include "pages/PageSpacer.h"
#include "pages/audio/UnitedButton.h"
#include "widgets/ValuedLabel.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// One button per support slot of a side.
static_assert(kSampleRates.size() == size_t(ParamId::RenderFormat.rateSupport.size)
              && kBitDepths.size() == size_t(ParamId::RenderFormat.bitSupport.size));

PropertySample::PropertySample(QObject* parent, bool isRender, ParamSynCenter* paramCenter)
    : Property(parent, paramCenter)
    , isRender(isRender)
{
    pageKind = 3;
    SetTitleSource(QT_TR_NOOP("Sample Rate"));
}

QWidget* PropertySample::InitUI()
{
    if (pageWidget)
        return pageWidget;
    pageWidget = new QWidget;
    rateTitle = new QLabel;
    bitTitle = new QLabel;
    rateTitle->setStyleSheet(QStringLiteral("color:#ffffff;font:20px;"));
    bitTitle->setStyleSheet(QStringLiteral("color:#ffffff;font:20px;"));

    auto* rateGrid = new QGridLayout;
    rateGrid->setContentsMargins(0, 0, 0, 0);
    rateGrid->setVerticalSpacing(15);
    rateGrid->setHorizontalSpacing(16);
    auto* rateGroup = new QButtonGroup(pageWidget);
    rateGroup->setExclusive(true);
    for (int i = 0; i < static_cast<int>(kSampleRates.size()); ++i) {
        auto* b = new UnitedButton(nullptr);
        b->SetText(QLatin1String(kSampleRates[i].label), QStringLiteral("kHz"));
        // The group has checked the button before its clicked arrives: the getter reads it.
        connect(b, &QPushButton::clicked, this, [this] { ReportChange(RateId()); });
        rateGrid->addWidget(b, i / 3, i % 3 + 1);
        rateGroup->addButton(b);
        rateButtons[i] = b;
    }

    auto* bitRow = new QHBoxLayout;
    bitRow->setContentsMargins(0, 0, 0, 0);
    bitRow->setSpacing(16);
    auto* bitGroup = new QButtonGroup(pageWidget);
    bitGroup->setExclusive(true);
    for (int i = 0; i < static_cast<int>(kBitDepths.size()); ++i) {
        auto* b = new UnitedButton(nullptr);
        b->SetText(QString::number(kBitDepths[i]), QStringLiteral("Bits"));
        connect(b, &QPushButton::clicked, this, [this] { ReportChange(BitId()); });
        bitRow->addWidget(b);
        bitGroup->addButton(b);
        bitButtons[i] = b;
    }

    auto* v = new QVBoxLayout(pageWidget);
    v->setContentsMargins(20, 40, 20, 0);
    v->setSpacing(0);
    v->addWidget(rateTitle);
    v->addItem(PageSpacer::Vertical(rateTitle, v, 20));
    v->addLayout(rateGrid);
    v->addItem(PageSpacer::Vertical(rateButtons[5], v, 60));
    v->addWidget(bitTitle);
    v->addItem(PageSpacer::Vertical(bitTitle, v, 20));
    v->addLayout(bitRow);
    v->addStretch();
    return pageWidget;
}

QWidget* PropertySample::InitExtraUI()
{
    if (extraWidget)
        return extraWidget;
    extraWidget = new QWidget;
    auto* v = new QVBoxLayout(extraWidget);
    auto* row = new QHBoxLayout;
    rateDisplay = new ValuedLabel(nullptr, QStringLiteral("kHz"), false);
    bitDisplay = new ValuedLabel(nullptr, QStringLiteral("Bit"), false);
    row->addStretch(3);
    row->addWidget(rateDisplay);
    row->addStretch(1);
    row->addWidget(bitDisplay);
    row->addStretch(3);
    v->addStretch(1);
    v->addLayout(row);
    v->addStretch(3);
    return extraWidget;
}

void PropertySample::SetRate(int rate)
{
    for (int i = 0; i < static_cast<int>(kSampleRates.size()); ++i) {
        if (kSampleRates[i].rate != rate)
            continue;
        if (!rateButtons[i]->isChecked())
            rateButtons[i]->setChecked(true);
        // Also when already checked: the echo of the user's own click finds it so, and the
        // display would otherwise keep the earlier rate.
        if (rateDisplay)
            rateDisplay->SetValue(QLatin1String(kSampleRates[i].label));
        return;
    }
}

void PropertySample::SetBits(int bits)
{
    for (int i = 0; i < static_cast<int>(kBitDepths.size()); ++i) {
        if (kBitDepths[i] != bits)
            continue;
        if (!bitButtons[i]->isChecked())
            bitButtons[i]->setChecked(true);
        if (bitDisplay)
            bitDisplay->SetValue(QString::number(bits));
        return;
    }
}

QVariant PropertySample::CheckedRate() const
{
    for (int i = 0; i < static_cast<int>(kSampleRates.size()); ++i) {
        if (rateButtons[i]->isChecked())
            return kSampleRates[i].rate;
    }
    return kSampleRates[0].rate;
}

QVariant PropertySample::CheckedBits() const
{
    for (int i = 0; i < static_cast<int>(kBitDepths.size()); ++i) {
        if (bitButtons[i]->isChecked())
            return kBitDepths[i];
    }
    return kBitDepths[0];
}

void PropertySample::BindUI2DataCenter()
{
    auto shown = [](const QList<QWidget*>& widgets) {
        return [widgets](const QVariant& v) {
            for (QWidget* w : widgets) {
                if (w)
                    w->setVisible(v.toBool());
            }
        };
    };
    auto enabled = [this](QWidget* w) { return [this, w](const QVariant& v) { Enable(w, v.toBool()); }; };
    // A hub without the selection parameter (Xear, THX) drives no choice: its buttons would
    // change nothing, so they are disabled for good.
    if (!HasParam(RateId())) {
        for (UnitedButton* b : rateButtons)
            MarkUnbound(b);
    }
    if (!HasParam(BitId())) {
        for (UnitedButton* b : bitButtons)
            MarkUnbound(b);
    }

    QList<QWidget*> rateSection{rateTitle, rateDisplay};
    for (UnitedButton* b : rateButtons)
        rateSection.append(b);
    QList<QWidget*> bitSection{bitTitle, bitDisplay};
    for (UnitedButton* b : bitButtons)
        bitSection.append(b);

    // Section and button switches first, so that the selections arrive on their final state.
    const ParamId::FormatSide& ids = Ids();
    BindParam(ids.rateEnable, shown(rateSection), nullptr);
    for (int i = 0; i < static_cast<int>(rateButtons.size()); ++i)
        BindParam(ids.rateSupport[i], enabled(rateButtons[i]), nullptr);
    BindParam(ids.bitEnable, shown(bitSection), nullptr);
    for (int i = 0; i < static_cast<int>(bitButtons.size()); ++i)
        BindParam(ids.bitSupport[i], enabled(bitButtons[i]), nullptr);
    BindParam(
        RateId(), [this](const QVariant& v) { SetRate(v.toInt()); }, [this] { return CheckedRate(); });
    BindParam(
        BitId(), [this](const QVariant& v) { SetBits(v.toInt()); }, [this] { return CheckedBits(); });
}

void PropertySample::RetranslateUI()
{
    rateTitle->setText(tr("Sample Rate"));
    bitTitle->setText(tr("Bit Depth"));
    if (rateDisplay) {
        rateDisplay->SetTitle(tr("Sample Rate"));
        bitDisplay->SetTitle(tr("Bit Depth"));
    }
}
