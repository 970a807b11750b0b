#include "app/ARVELOConnect.h"

#include "app/ProcessPaths.h"

ARVELOConnect::ARVELOConnect(bool startHidden, QWidget* parent) : QWidget(parent)
{
    setWindowTitle(g_appName);
    resize(1280, 800);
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
