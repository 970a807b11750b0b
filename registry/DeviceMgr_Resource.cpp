// DeviceMgr's side of the resource download manager: one manager, a child of the registry.
#include "registry/DeviceMgr.h"
#include "registry/ResourceDownloadMgr.h"

void DeviceMgr::CreateResourceDownloader()
{
    m_resourceDownloadMgr = new ResourceDownloadMgr(this);
    // The relay first, so that listeners of the registry see the state before its reaction runs.
    connect(m_resourceDownloadMgr, &ResourceDownloadMgr::deviceResourceStateChanged, this,
            &DeviceMgr::deviceResourceStateChanged);
    // Before the reaction below, so a package downloaded again after damage is installed as asked.
    connect(m_resourceDownloadMgr, &ResourceDownloadMgr::deviceResourceStateChanged, this,
            &DeviceMgr::OnRedownloadedPackageState);
    connect(m_resourceDownloadMgr, &ResourceDownloadMgr::deviceResourceStateChanged, this,
            &DeviceMgr::OnResourceStateChanged);
}

void DeviceMgr::EnqueueResourceDownload(int deviceIndex)
{
    if (m_resourceDownloadMgr)
        m_resourceDownloadMgr->Enqueue(deviceIndex);
}

void DeviceMgr::CancelResourceDownload(int deviceIndex)
{
    if (m_resourceDownloadMgr)
        m_resourceDownloadMgr->Cancel(deviceIndex);
}

void DeviceMgr::StopResourceDownloader()
{
    if (m_resourceDownloadMgr)
        m_resourceDownloadMgr->Stop();
}
