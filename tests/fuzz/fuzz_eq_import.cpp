// libFuzzer target for the equaliser export file as the parametric pages import it.
#include "pages/eq/EqExportFile.h"

#include <easylogging++.h>

#include <QByteArray>
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    el::Loggers::reconfigureAllLoggers(el::ConfigurationType::Enabled, "false");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), int(size));
    for (bool standard : {false, true}) {
        const EqImportRanges ranges = EqImportRanges::ForLayout(standard);
        EqConfig out(standard);
        QString reason;
        if (!ParseEqImport(text, QStringLiteral("obelyx"), ranges, EqConfig(standard), &out, &reason)) {
            if (reason.isEmpty())
                std::abort();
            continue;
        }
        // An accepted band set lies inside the page's ranges.
        for (int b = 0; b < EqConfig::kBandCount; ++b)
            if (!(out.qs[b] >= ranges.qMin && out.qs[b] <= ranges.qMax) || out.frequencies[b] < ranges.frequencyMin
                || out.frequencies[b] > ranges.frequencyMax || !(std::fabs(out.gains[b]) <= 12.0f))
                std::abort();
        if (!(std::fabs(out.globalGain) <= 12.0f))
            std::abort();
        // What the export writes reads back the same.
        EqConfig again(standard);
        if (!ParseEqImport(EqExportDocument(QStringLiteral("obelyx"), out), QStringLiteral("obelyx"), ranges,
                           EqConfig(standard), &again, nullptr)
            || !(again == out))
            std::abort();
    }
    return 0;
}
