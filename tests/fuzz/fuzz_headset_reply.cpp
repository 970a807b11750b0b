// Replies of the headset family, both dialects. The first byte picks the dialect, the state of
// the connect info and the model; the rest is the report as read.
#include "FuzzSupport.h"

#include "DeviceConnecter/AcHidProtocol.h"

#include <QString>

#include <vector>

namespace {
// Models some rule of the parsers names, and one that none does.
const char* const kModels[] = {"ravosk",      "ravoskdock",  "nolvari",  "nolvaridock",
                               "pelvanedock", "drumvekdock", "ravoskv2", "other"};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::InitApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t flags = data[0];
    const uint8_t pick = data[1];
    const std::vector<uchar> report(data + 2, data + size);

    bool repairing = (flags & 0x10) != 0;
    achid::ParseContext ctx;
    ctx.deviceId = QString::fromLatin1(kModels[pick % (sizeof kModels / sizeof kModels[0])]);
    ctx.twoByteVersion = (flags & 0x02) != 0;
    ctx.syncNoticeVolume = (flags & 0x04) != 0;
    ctx.repairing = &repairing;
    ctx.uiValue = [pick](ACHidDevParamTypes type) { return (pick >> 4) + static_cast<int>(type); };

    achid::Link link;
    link.wireless = (flags & 0x08) != 0;
    link.state = (flags >> 5) & 0x03;
    link.failReason = pick & 0x07;

    DeviceHidInfo rec;
    if (flags & 0x01)
        achid::ParseTwsReport(report, rec, link, ctx);
    else
        achid::ParseOrdinaryReport(report, rec, link, ctx);
    return 0;
}
