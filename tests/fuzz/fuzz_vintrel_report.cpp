// libFuzzer target: the light bar's input reports. Whatever the bytes hold, parsing never reads
// past the report, a configuration report only yields modes the bar numbers, and colours stay
// within 24 bits.
#include "lighting/LedEndpoint_Vintrel.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uchar> report(data, data + size);
    LedConfig cfg;
    cfg.Mode = 9;
    const auto kind = LedEndpoint_Vintrel::ParseReport(report, cfg);
    if (kind == LedEndpoint_Vintrel::ReportKind::Config) {
        const bool known = cfg.Mode == 0 || cfg.Mode == 1 || cfg.Mode == 7 || (cfg.Mode >= 8 && cfg.Mode <= 25);
        if (!known || (cfg.Color & ~0xFFFFFF) != 0)
            std::abort();
    } else if (cfg.Mode != 9 || cfg.Color != 0xFFFF) {
        std::abort(); // only a configuration report changes anything
    }
    return 0;
}
