#include "pages/audio/UnitedButton.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
const QString kValueStyle = QStringLiteral("color:#ffffff;font:16px;");
const QString kUnitStyle = QStringLiteral("color:#888888;font:12px;");
const QString kValueCheckedStyle = QStringLiteral("color:#01FFFF;font:16px;");
const QString kUnitCheckedStyle = QStringLiteral("color:#399999;font:12px;");

QString StateStyle(const char* selector, const char* image, const char* colour)
{
    return QStringLiteral("QPushButton%1{border-width:5px 5px 5px 5px;"
                          "border-image:url(:/ARVELOConnect/%2) 5 5 5 5 stretch stretch;font-size:14px;color:%3;}")
        .arg(QLatin1String(selector), QLatin1String(image), QLatin1String(colour));
}
} // namespace

UnitedButton::UnitedButton(QWidget* parent) : QPushButton(parent)
{
    setCheckable(true);
    setFixedSize(93, 40);
    // Later rules win: the disabled states come after checked so that a disabled button shows
    // its disabled picture whatever its checked state.
    setStyleSheet(StateStyle("", "border_rate", "#FFFFFF") + StateStyle(":hover", "border_rate_hover", "#FFFFFF")
                  + StateStyle(":pressed", "border_rate_hover", "#FFFFFF")
                  + StateStyle(":checked", "border_rate_selected", "#01FFFF")
                  + StateStyle(":disabled:checked", "border_rate_disable_checked", "#FFFFFF")
                  + StateStyle(":disabled:!checked", "border_rate_disable", "#FFFFFF"));
    auto* row = new QHBoxLayout(this);
    row->setSpacing(3);
    valueLabel = new QLabel;
    unitLabel = new QLabel;
    valueLabel->setStyleSheet(kValueStyle);
    unitLabel->setStyleSheet(kUnitStyle);
    row->addStretch();
    row->addWidget(valueLabel);
    row->addWidget(unitLabel);
    row->addStretch();
    connect(this, &QPushButton::toggled, this, [this](bool checked) {
        valueLabel->setStyleSheet(checked ? kValueCheckedStyle : kValueStyle);
        unitLabel->setStyleSheet(checked ? kUnitCheckedStyle : kUnitStyle);
    });
}

void UnitedButton::SetText(const QString& value, const QString& unit)
{
    valueLabel->setText(value);
    unitLabel->setText(unit);
}
