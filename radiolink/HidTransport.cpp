#include "HidTransport.h"

#include "HidEnumeration.h"
#include "Setting.h"

namespace radiolink {

namespace {

Setting<TransportOpener>& OpenerSlot()
{
    static Setting<TransportOpener> opener;
    return opener;
}

} // namespace

std::unique_ptr<HidTransport> OpenTransport(const std::string& path)
{
    const TransportOpener opener = OpenerSlot().Get();
    if (opener)
        return opener(path);
    return OpenHidrawTransport(CurrentHidRoots(), path);
}

void SetTransportOpener(TransportOpener opener) { OpenerSlot().Set(std::move(opener)); }

} // namespace radiolink
