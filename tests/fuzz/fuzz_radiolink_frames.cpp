// Fuzzes the receiver's frame reassembly and the RCSP parser with report streams.
// Input: byte 0 chooses how many data bytes each input report carries (1 .. 64); the rest is
// the stream of report data. Every frame that comes out is parsed as RCSP, and the payload of
// each one is sent back through the frame builder and the reassembly as a round trip.
#include "Frames.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace radiolink;

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void RoundTrip(const ReadDataPackage& package)
{
    auto request = BuildTransportFrame(package.channel, package.kind, package.payload.data(), package.payload.size());
    Check(request != nullptr);
    FrameReassembler again;
    size_t frames = 0;
    for (const Bytes& report : SplitIntoReports(request->frame)) {
        Check(report.size() == kReportSize && report[0] == 0);
        for (const auto& p : again.Append(report.data() + 1, report.size() - 1)) {
            Check(p->channel == package.channel && p->kind == package.kind && p->payload == package.payload);
            ++frames;
        }
    }
    Check(frames == 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t chunk = 1 + data[0] % kReportDataSize;
    FrameReassembler reassembly;
    for (size_t at = 1; at < size; at += chunk) {
        const size_t n = size - at < chunk ? size - at : chunk;
        for (const auto& package : reassembly.Append(data + at, n)) {
            Check(package->channel >= 0 && package->channel < 16);
            Check(package->payload.size() + kTransportOverhead <= kMaxIncomingFrame);
            RcspFrameInfo info;
            if (ParseRcspFrame(package->payload.data(), package->payload.size(), info)) {
                const uint8_t* begin = package->payload.data();
                Check(info.payload >= begin && info.payload + info.payloadLength <= begin + package->payload.size());
            }
            RoundTrip(*package);
        }
        // The buffer never holds a complete frame it could have cut, nor more than one
        // incoming frame and one report's worth.
        Check(reassembly.Buffer().size() < kMaxIncomingFrame + kReportDataSize);
    }
    return 0;
}
