// libFuzzer target for the maker's equaliser preset file, read by every page kind.
#include "pages/eq/EqPresetFile.h"

#include <easylogging++.h>

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Refused and unparsable files log a line each: keep the run quiet and fast.
    el::Loggers::reconfigureAllLoggers(el::ConfigurationType::Enabled, "false");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray json(reinterpret_cast<const char*>(data), int(size));
    for (EqPageKind kind : {EqPageKind::Graphic, EqPageKind::Obelyx, EqPageKind::Thx}) {
        for (const char* endpoint : {"render", "capture"}) {
            for (int language : {0, 1, 5, 13}) {
                EqPresetSet set;
                QString failure;
                if (!ParseEqPresets(json, kind, QString::fromLatin1(endpoint), language, set, &failure))
                    continue;
                // What the pages index with must hold for any file.
                if (set.bandCount != 10 || set.precision < 1 || set.precision > 10 || set.bandLabels.size() != 10)
                    std::abort();
                for (auto& list : set.entries) {
                    for (EqEntry& entry : list) {
                        for (const QList<float>& gains : entry.gainSets)
                            if (gains.size() != set.bandCount)
                                std::abort();
                        if (kind == EqPageKind::Graphic)
                            continue;
                        const EqConfig& c = entry.SelectedSubEq();
                        for (int band = 0; band < EqConfig::kBandCount; ++band)
                            if (!(c.qs[band] > 0.0f) || c.frequencies[band] == 0)
                                std::abort();
                    }
                }
            }
        }
    }
    return 0;
}
