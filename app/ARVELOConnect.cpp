#include "app/ARVELOConnect.h"

#include "app/ProcessPaths.h"
#include "widgets/MaskLabel.h"

ARVELOConnect::ARVELOConnect(bool startHidden, QWidget* parent) : QWidget(parent)
{
    setWindowTitle(g_appName);
    resize(1280, 800);
    mask = new MaskLabel(this);
    mask->setObjectName(QStringLiteral("mask"));
    mask->setStyleSheet(QStringLiteral("background-color: rgba(0, 0, 0, 200);"));
    mask->hide();
    if (!startHidden)
        show();
}

void ARVELOConnect::OnActivationRequested(int message)
{
    if (message != 1025)
        return;
    showNormal();
    raise();
    activateWindow();
}

void ARVELOConnect::OnShowMask(bool isShow)
{
    mask->setGeometry(0, 0, width(), height());
    mask->raise();
    mask->setVisible(isShow);
}
