#include "JMSDK/MouseLibrary.h"

#include "common/Log.h"
#include "platform/ProgramModule.h"

#include <QCoreApplication>
#include <QLibrary>

#include <mutex>

namespace {
QString& PathOverride()
{
    static QString path;
    return path;
}

template <typename Fn>
bool Resolve(QLibrary& lib, const char* name, Fn& out)
{
    if (platform::ResolveInto(lib, name, out))
        return true;
    LOG(ERROR) << "Mouse library " << lib.fileName() << " lacks " << name;
    return false;
}

void Load(MouseLibrary& m)
{
    // Never unloaded: its listener threads may still be winding down at exit.
    static QLibrary* lib = nullptr;
    lib = new QLibrary(MouseLibrary::Path());
    if (!lib->load()) {
        LOG(WARNING) << "Mouse library not available (" << lib->errorString() << "); no mouse can be opened";
        delete lib;
        lib = nullptr;
        return;
    }
    bool ok = true;
    ok &= Resolve(*lib, "UsbFinderC_FindHidDevicesByDefaultDeviceId", m.FindHidDevicesByDefaultDeviceId);
    ok &= Resolve(*lib, "UsbFinderC_Free", m.FinderFree);
    ok &= Resolve(*lib, "UsbFinderC_GetUsbDeviceAttribute", m.GetUsbDeviceAttribute);
    ok &= Resolve(*lib, "UsbMouseC_GetOnLine", m.GetOnLine);
    ok &= Resolve(*lib, "UsbMouseC_GetDeviceInfo", m.GetDeviceInfo);
    ok &= Resolve(*lib, "UsbMouseC_SetActivedStatus", m.SetActivedStatus);
    ok &= Resolve(*lib, "UsbMouseC_LoadFlashData", m.LoadFlashData);
    ok &= Resolve(*lib, "UsbMouseC_SaveFlashData", m.SaveFlashData);
    ok &= Resolve(*lib, "UsbMouseC_GetBatteryLevel", m.GetBatteryLevel);
    ok &= Resolve(*lib, "UsbMouseC_SetLongRangeMode", m.SetLongRangeMode);
    ok &= Resolve(*lib, "UsbMouseC_GetLongRangeMode", m.GetLongRangeMode);
    ok &= Resolve(*lib, "UsbMouseC_ClearSetting", m.ClearSetting);
    ok &= Resolve(*lib, "UsbMouseC_GetMouseVersion", m.GetMouseVersion);
    ok &= Resolve(*lib, "UsbListenerC_Start", m.ListenerStart);
    ok &= Resolve(*lib, "UsbListenerC_Stop", m.ListenerStop);
    ok &= Resolve(*lib, "BatteryOptimization_Enable", m.BatteryOptimizationEnable);
    ok &= Resolve(*lib, "UsbMouseDongleC_StartPair", m.DongleStartPair);
    ok &= Resolve(*lib, "UsbMouseDongleC_GetPairingStatus", m.DongleGetPairingStatus);
    if (!ok) {
        // A partial library is not used at all: the program calls only whole sets.
        m = MouseLibrary();
        return;
    }
    m.loaded = true;
    LOG(INFO) << "Mouse library loaded from " << lib->fileName();
}
} // namespace

const MouseLibrary& MouseLibrary::Get()
{
    static MouseLibrary lib;
    static std::once_flag once;
    std::call_once(once, [] { Load(lib); });
    return lib;
}

QString MouseLibrary::Path()
{
    if (!PathOverride().isEmpty())
        return PathOverride();
    return QCoreApplication::applicationDirPath() + QStringLiteral("/") + QString::fromLatin1(HIDUSB_LIBRARY_FILE);
}

void MouseLibrary::SetPathForTesting(const QString& path) { PathOverride() = path; }
