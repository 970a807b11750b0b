#pragma once
// Drives the modal boxes of the kit from inside their event loops.
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace boxdriver {

// Runs action on the first modal box that comes up other than `below` (the box already running).
inline void WhenUp(std::function<void(QWidget*)> action, QWidget* below = nullptr)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QPointer<QWidget> guard(below);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action, guard, below] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || (below && box == below) || !box->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        action(box);
    });
    timer->start();
}

inline QPushButton* Button(QWidget* box, const char* name)
{
    return box->findChild<QPushButton*>(QString::fromLatin1(name));
}

} // namespace boxdriver
