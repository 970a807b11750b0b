#include "HidTransport.h"

#include "HidEnumeration.h"

#include <mutex>

namespace radiolink {

namespace {

std::mutex g_openerLock;
TransportOpener& OpenerSlot()
{
    static TransportOpener opener;
    return opener;
}

} // namespace

std::unique_ptr<HidTransport> OpenTransport(const std::string& path)
{
    TransportOpener opener;
    {
        std::lock_guard lock(g_openerLock);
        opener = OpenerSlot();
    }
    if (opener)
        return opener(path);
    return OpenHidrawTransport(CurrentHidRoots(), path);
}

void SetTransportOpener(TransportOpener opener)
{
    std::lock_guard lock(g_openerLock);
    OpenerSlot() = std::move(opener);
}

} // namespace radiolink
