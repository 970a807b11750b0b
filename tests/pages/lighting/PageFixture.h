#pragma once
// Simulated headsets for the lighting pages: a wireless headset with its dock and a battery guard
// ("corvithdock"), a wireless headset whose dock lists no effects ("corvith"), and a lit model
// without an LED endpoint ("kestrane").
#include "simheadset/SimHeadset.h"
#include "simhid/SimHidBackend.h"

#include <memory>

namespace pagefix {

// kUnplugged: guarded like kDocked, never plugged, so its battery level stays unknown (-1).
enum Device { kDocked, kBareDock, kNoEndpoint, kUnplugged, kCount };
int Pid(int device);
// The light modes of kDocked: Constant (all options), Breathe (speed, colours), Repeat Color (none).
constexpr int kDockedFirstColor = 0xFF2200;

bool Start(const std::shared_ptr<simhid::SimHidBackend>& backend);
void Stop();
std::shared_ptr<simheadset::SimHeadset> MakeHeadset(int device);

} // namespace pagefix
