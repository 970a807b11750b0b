// libFuzzer target for the user-equaliser files, read by every page kind in both formats. What a
// page writes reads back with no field of the wrong type.
#include "pages/eq/EqUserFile.h"

#include <easylogging++.h>

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    el::Loggers::reconfigureAllLoggers(el::ConfigurationType::Enabled, "false");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray json(reinterpret_cast<const char*>(data), int(size));
    for (EqPageKind kind : {EqPageKind::Graphic, EqPageKind::Obelyx, EqPageKind::Thx}) {
        for (EqUserFileFormat format : {EqUserFileFormat::Graphic, EqUserFileFormat::Parametric}) {
            EqUserFileContent content;
            if (!ParseEqUserFile(json, kind, format, 10, content))
                continue;
            // What the pages index with must hold for any file.
            for (EqEntry& entry : content.entries) {
                if (kind == EqPageKind::Graphic ? entry.SelectedGains().size() != 10 : entry.configs.size() != 1)
                    std::abort();
            }
            // The writer takes whatever the reader gave.
            const QByteArray written = EqUserFileText(kind, content.entries, content.mismatched);
            const EqUserFileFormat own = kind == EqPageKind::Graphic ? EqUserFileFormat::Graphic
                                                                     : EqUserFileFormat::Parametric;
            EqUserFileContent back;
            QStringList wrong;
            if (!ParseEqUserFile(written, kind, own, 10, back, nullptr, &wrong) || !wrong.isEmpty())
                std::abort();
        }
    }
    return 0;
}
