#include "shell/TabBarDev.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

TabBarDev::TabBarDev(QWidget* parent) : QWidget(parent)
{
    column = new QWidget(this);
    column->setFixedWidth(70);
    columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(50);
    columnLayout->addStretch();

    pages = new QStackedLayout;
    auto* bar = new QHBoxLayout(this);
    bar->setSpacing(0);
    bar->setContentsMargins(0, 0, 0, 10);
    bar->addWidget(column);
    bar->addLayout(pages);
}

TabBarDev::~TabBarDev() = default;

void TabBarDev::AddTab(const QString& iconBase, QWidget* page)
{
    auto* button = new QPushButton(column);
    button->setFixedSize(50, 50);
    button->setCheckable(true);
    button->setStyleSheet(
        QStringLiteral("QPushButton{border-image:url(%1);}QPushButton:hover{border-image:url(%1_hover);}"
                       "QPushButton:checked{border-image:url(%1_selected);}"
                       "QPushButton:pressed{border-image:url(%1_hover);}")
            .arg(iconBase));
    connect(button, &QPushButton::clicked, this, &TabBarDev::OnButtonClicked);
    columnLayout->insertWidget(columnLayout->count() - 1, button);
    buttons.append(button);
    pages->addWidget(page);
    if (buttons.size() == 1)
        button->setChecked(true);
}

void TabBarDev::OnButtonClicked()
{
    const int index = buttons.indexOf(qobject_cast<QPushButton*>(sender()));
    SetCurrentIndex(index < 0 ? 0 : index);
}

void TabBarDev::SetCurrentIndex(int index)
{
    if (index < 0 || index >= buttons.size())
        return;
    // A click unchecks a checked button by itself: every button is set again, the current one too.
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setChecked(i == index);
    if (index != pages->currentIndex()) {
        pages->setCurrentIndex(index);
        emit currentChanged(index);
    }
}

QWidget* TabBarDev::CurrentWidget() const { return pages->currentWidget(); }
int TabBarDev::Count() const { return pages->count(); }
QWidget* TabBarDev::Widget(int index) const { return pages->widget(index); }
