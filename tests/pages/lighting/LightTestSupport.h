#pragma once
// Small helpers the lighting suites share.
#include "common/ProcessPaths.h"
#include "lighting/LedConfig.h"
#include "registry/DeviceMgr.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace lighttest {

inline LedConfig Cfg(bool on, int mode, int color, int speed = 5, int bright = 10, bool mic = true)
{
    LedConfig c;
    c.LedOn = on;
    c.Mode = mode;
    c.Color = color;
    c.Speed = speed;
    c.Bright = bright;
    c.MicLedOn = mic;
    return c;
}

// Copies pictures of tests/lighting/art into the device's resource folder.
inline bool CopyArt(const QString& id, const QStringList& names)
{
    const QString folder = DeviceMgr::PackageFolder(id) + "thumbnail/";
    if (!QDir().mkpath(folder))
        return false;
    const QString art = testenv::SourceDir() + "/tests/lighting/art/";
    for (const QString& name : names) {
        QFile::remove(folder + name);
        if (!QFile::copy(art + name, folder + name))
            return false;
    }
    return true;
}

} // namespace lighttest
