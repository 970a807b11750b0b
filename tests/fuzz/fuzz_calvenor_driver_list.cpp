// The driver installer's view of a described device: a descriptor and the extrainfo.json of its
// model, separated by a NUL byte, both read from memory.
#include "FuzzSupport.h"

#include "Calvenor/DriverList.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::InitApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto parts = fuzzsupport::Split(data, size, 2);
    QString askedFor;
    const auto record = ReadDeviceDrivers(QStringLiteral("001_model.json"), parts[0],
                                          [&](const QString& id, QByteArray& content) {
                                              askedFor = id;
                                              content = parts[1];
                                              return true;
                                          });
    // Only an id fit to be a folder name is ever looked up.
    if (!askedFor.isEmpty() && !platform::IsValidModelKey(askedFor))
        std::abort();
    if (record && record->id != askedFor)
        std::abort();
    return 0;
}
