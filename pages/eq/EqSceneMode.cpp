#include "pages/eq/EqSceneMode.h"

#include "DeviceConnecter/DeviceConnecter.h"

void EqSceneMode::Follow(QObject* page, DeviceConnecter* connecter, std::function<bool()> built,
                         std::function<void(int)> applyMode)
{
    apply = std::move(applyMode);
    // The page is the context: the connection ends with it, and so do the members it captures.
    QObject::connect(
        connecter, &DeviceConnecter::sceneModeChanged, page,
        [this, built = std::move(built)](int mode) {
            if (!built())
                beforeBuild = mode;
            else
                apply(mode);
        },
        Qt::QueuedConnection);
}

void EqSceneMode::PageBuilt()
{
    const int mode = beforeBuild.value_or(0);
    beforeBuild.reset();
    if (mode != 0 && apply)
        apply(mode);
}

void EqSceneMode::Write(DeviceConnecter* connecter, int mode, bool force) const
{
    if (beforeBuild.value_or(0) != 0)
        return;
    if (connecter)
        connecter->SetSceneMode(mode, force);
}
