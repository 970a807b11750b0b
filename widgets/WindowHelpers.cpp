#include "widgets/WindowHelpers.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

double GetCursorScreenDevicePixelRatio()
{
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

int RunMainWindow(QWidget* window, const std::function<void()>& shutdown)
{
    const QPointer<QWidget> alive(window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(window, &QObject::destroyed, QCoreApplication::instance(), &QCoreApplication::quit);
    const int rc = QCoreApplication::exec();
    delete alive.data();
    if (shutdown)
        shutdown();
    return rc;
}
