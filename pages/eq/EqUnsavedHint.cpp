#include "pages/eq/EqUnsavedHint.h"

#include "widgets/ImageView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace equnsaved {

QWidget* MakeRow(int leftMargin, const QString& before, const QString& saveAs, const QString& after)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(leftMargin, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new ImageView(nullptr, QStringLiteral(":/ARVELOConnect/eq_warn")));
    layout->addSpacing(5);
    auto* label = new QLabel;
    label->setStyleSheet(QStringLiteral(
        "QLabel{font-size:14px;border-width:4px;border-image:url(:/ARVELOConnect/eq_saveas_border) 4 4 4 4 stretch;}"));
    label->setText(QStringLiteral("<span style=\"color:#ffffff;\">%1</span>"
                                  "<span style=\"color:#FF1E3F;font-size:14px;\">%2</span>"
                                  "<span style=\"color:#ffffff;font-size:14px;\">%3</span>")
                       .arg(before, saveAs, after));
    layout->addWidget(label);
    layout->addStretch();
    row->setFixedWidth(1);
    return row;
}

QLabel* RowLabel(QWidget* row) { return row->findChild<QLabel*>(); }

void Show(QWidget* row, QPushButton* saveAsButton, QPushButton* restoreButton, bool show)
{
    if (show) {
        row->setMinimumWidth(0);
        row->setMaximumWidth(16777215);
    } else {
        row->setFixedWidth(1);
    }
    saveAsButton->setVisible(show);
    restoreButton->setVisible(show);
}

} // namespace equnsaved
