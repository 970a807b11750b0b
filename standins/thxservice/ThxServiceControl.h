#pragma once
// What a program that loads the THX service stand-in library instead of linking it (the simulated
// run) reaches of it: a store to fill and a socket to serve it on.
#include "THXSDK/ThxProperty.h"

#include <QString>

#include <string>

namespace thxstandin {

class ThxServiceControl {
public:
    virtual ~ThxServiceControl() = default;
    virtual void Put(const std::string& endpointId, const ThxProperty& property) = 0;
    virtual bool Start(const QString& socketPath) = 0;
};

// The library's entry point, found by this name: a new stopped service with an empty store.
using CreateThxServiceFn = ThxServiceControl* (*)();
inline constexpr char kThxServiceLibrary[] = "libthxstandin.so";
inline constexpr char kCreateThxServiceSymbol[] = "thxstandin_create_service";

} // namespace thxstandin
