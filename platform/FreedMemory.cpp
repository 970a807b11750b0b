#include "platform/FreedMemory.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace platform {

namespace {
// Long enough for a closed page's deferred deletes and for its threads to finish their last pictures.
constexpr int kReturnDelayMs = 1000;
} // namespace

void ReturnFreedMemorySoon()
{
#ifdef __GLIBC__
    static QPointer<QTimer> timer;
    if (!timer) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return;
        timer = new QTimer(app);
        timer->setSingleShot(true);
        timer->setInterval(kReturnDelayMs);
        QObject::connect(timer, &QTimer::timeout, timer, [] { malloc_trim(0); });
    }
    timer->start();
#endif
}

} // namespace platform
