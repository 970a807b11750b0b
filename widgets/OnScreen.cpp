#include "widgets/OnScreen.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QPlatformSurfaceEvent>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <utility>

namespace {
std::function<bool(const QWidget*)>& SightSource()
{
    static std::function<bool(const QWidget*)> source;
    return source;
}

// Qt says when a window is mapped or unmapped (QWindow::isExposed); that another window covers it
// the X server says only to a client that asks for visibility events, which Qt does not.
class SightWatch : public QObject, public QAbstractNativeEventFilter {
public:
    static SightWatch* Instance()
    {
        static SightWatch* const watch = new SightWatch;
        return watch;
    }

    bool InSight(const QWidget* window)
    {
        QWindow* handle = window->windowHandle();
        if (!handle)
            return true;
        auto it = m_windows.find(handle);
        if (it == m_windows.end())
            it = Watch(const_cast<QWidget*>(window), handle);
        // Until the window system's first word on it (a window just shown) it counts as shown.
        return it->exposed && !it->covered;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* handle = static_cast<QWindow*>(watched);
        const auto it = m_windows.find(handle);
        if (it == m_windows.end())
            return false;
        if (event->type() == QEvent::Expose) {
            const bool before = it->exposed;
            it->exposed = handle->isExposed();
            if (it->exposed != before && it->window)
                WindowSightChanged(it->window);
        } else if (event->type() == QEvent::PlatformSurface) {
            // A window made anew (new flags, a new parent) has a new X window to ask about.
            if (static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType()
                == QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed) {
                m_native.remove(it->nativeId);
                it->nativeId = 0;
                it->covered = false;
            } else {
                AskForVisibility(handle, *it);
            }
        }
        return false;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* generic = static_cast<const xcb_generic_event_t*>(message);
        if ((generic->response_type & 0x7F) != XCB_VISIBILITY_NOTIFY)
            return false;
        const auto* visibility = static_cast<const xcb_visibility_notify_event_t*>(message);
        QWindow* handle = m_native.value(visibility->window);
        const auto it = handle ? m_windows.find(handle) : m_windows.end();
        if (it == m_windows.end())
            return false;
        const bool covered = visibility->state == XCB_VISIBILITY_FULLY_OBSCURED;
        if (covered != std::exchange(it->covered, covered) && it->window)
            WindowSightChanged(it->window);
        return false;
    }

private:
    struct Sight {
        QPointer<QWidget> window;
        quint32 nativeId = 0;
        bool exposed = true;
        bool covered = false;
    };

    SightWatch()
    {
        if (const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
            m_xcb = x11->connection();
        if (m_xcb)
            qApp->installNativeEventFilter(this);
    }

    QHash<QWindow*, Sight>::iterator Watch(QWidget* window, QWindow* handle)
    {
        handle->installEventFilter(this);
        connect(handle, &QObject::destroyed, this, [this, handle] {
            const auto it = m_windows.find(handle);
            if (it == m_windows.end())
                return;
            m_native.remove(it->nativeId);
            m_windows.erase(it);
        });
        auto it = m_windows.insert(handle, Sight{window, 0, true, false});
        AskForVisibility(handle, *it);
        return it;
    }

    // Adds visibility events to what this client hears of the window, keeping what Qt asked for.
    void AskForVisibility(QWindow* handle, Sight& sight)
    {
        if (!m_xcb || !handle->handle())
            return;
        const auto id = static_cast<xcb_window_t>(handle->winId());
        if (id == 0 || id == sight.nativeId)
            return;
        m_native.remove(sight.nativeId);
        sight.nativeId = id;
        sight.covered = false;
        m_native.insert(id, handle);
        xcb_get_window_attributes_reply_t* attributes
            = xcb_get_window_attributes_reply(m_xcb, xcb_get_window_attributes(m_xcb, id), nullptr);
        if (!attributes)
            return;
        const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
        std::free(attributes);
        xcb_change_window_attributes(m_xcb, id, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_xcb);
    }

    xcb_connection_t* m_xcb = nullptr;
    QHash<QWindow*, Sight> m_windows;
    QHash<quint32, QWindow*> m_native;
};
} // namespace

bool IsShownOnScreen(const QWidget* widget)
{
    if (!widget->isVisible())
        return false;
    // The part of it each parent leaves in sight.
    QRect seen = widget->rect();
    const QWidget* w = widget;
    while (!w->isWindow() && w->parentWidget()) {
        seen.translate(w->pos());
        w = w->parentWidget();
        seen &= w->rect();
        if (seen.isEmpty())
            return false;
    }
    return !w->isMinimized() && IsWindowInSight(w);
}

bool IsWindowInSight(const QWidget* window)
{
    if (SightSource())
        return SightSource()(window);
    return SightWatch::Instance()->InSight(window);
}

void SetWindowSightSource(std::function<bool(const QWidget*)> source) { SightSource() = std::move(source); }

WindowSight* WindowSight::Instance()
{
    static WindowSight* const sight = new WindowSight;
    return sight;
}

void WindowSightChanged(QWidget* window)
{
    if (!window)
        return;
    const bool inSight = IsWindowInSight(window);
    // One paint of the whole window: every picture and label that rested sees it.
    if (inSight)
        window->update();
    emit WindowSight::Instance()->sightChanged(window, inSight);
}
