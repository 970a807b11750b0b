// DeviceMgr's side of the resource download manager. Until the manager is built there is no
// download queue: these hooks do nothing and every resource state stays idle.
#include "device/DeviceMgr.h"

void DeviceMgr::CreateResourceDownloader()
{
    // Creates the manager as a child of the registry, then connects its deviceResourceStateChanged
    // first to the registry's own signal (relay) and then to OnResourceStateChanged.
}

void DeviceMgr::EnqueueResourceDownload(int deviceIndex) { (void)deviceIndex; }

void DeviceMgr::CancelResourceDownload(int deviceIndex) { (void)deviceIndex; }

void DeviceMgr::StopResourceDownloader() {}
