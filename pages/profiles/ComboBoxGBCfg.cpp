#include "pages/profiles/ComboBoxGBCfg.h"

#include "widgets/SvgIcon.h"

#include <QIcon>
#include <QPushButton>

ComboGBCfgListView::ComboGBCfgListView(QWidget* parent) : QListView(parent)
{
    m_separator = new QWidget(this);
    m_separator->setStyleSheet(QStringLiteral("background-color:#555555"));
    m_button = new QPushButton(this);
    m_button->setIcon(SvgIcon(QStringLiteral(":/ARVELOConnect/jump_to_config")));
    m_button->setIconSize(QSize(25, 25));
    m_button->setStyleSheet(QStringLiteral(
        "QPushButton{border:none;background-color:transparent;}QPushButton:hover{background-color:#222222;}"
        "QPushButton:checked{background-color:#222222;}QPushButton:disabled{background-color:#2F2F2F;}"));
    connect(m_button, &QPushButton::clicked, this, &ComboGBCfgListView::jump2Mgr);
}

void ComboGBCfgListView::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    m_separator->setGeometry(10, height() - 51, width() - 20, 1);
    m_button->setGeometry(5, height() - 50, width() - 10, 45);
}

ComboBoxGBCfg::ComboBoxGBCfg(QWidget* parent) : QComboBox(parent)
{
    m_list = new ComboGBCfgListView(this);
    setView(m_list);
    connect(m_list, &ComboGBCfgListView::jump2Mgr, this, &ComboBoxGBCfg::jump2Mgr);
    QWidget* popup = view()->window();
    popup->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    popup->setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("dev_config"));
}
