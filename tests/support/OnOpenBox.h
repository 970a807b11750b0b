#pragma once
// For a case that acts while a modal box waits for its answer: `act` runs once, with the box, from
// within the box's own wait, as soon as a modal box is open and shown. Made right before the call
// that opens the box. Header only.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

class OnOpenBox {
public:
    explicit OnOpenBox(std::function<void(QWidget*)> act) : m_act(std::move(act))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            QWidget* box = QApplication::activeModalWidget();
            if (m_acted || !box || !box->isVisible())
                return;
            m_acted = true;
            m_timer.stop();
            m_act(box);
        });
        m_timer.start();
    }
    OnOpenBox(const OnOpenBox&) = delete;
    OnOpenBox& operator=(const OnOpenBox&) = delete;
    bool Acted() const { return m_acted; }

private:
    std::function<void(QWidget*)> m_act;
    QTimer m_timer;
    bool m_acted = false;
};
