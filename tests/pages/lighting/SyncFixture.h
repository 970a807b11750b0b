#pragma once
// Three simulated light headsets with different effect lists and palettes, on the simulated HID
// backend, for the synchronisation view and the lighting screenshots.
#include "simhid/SimHidBackend.h"
#include "simled/SimLed.h"

#include <memory>

namespace syncfix {

// Device indexes, in descriptor order.
//  kAlpha: Constant, Breathe, Racing horse; Red FF0000, Green, ice_blue 00C8FF, Blue.
//  kBeta:  Breathe (no brightness), Constant; Red EE1100, ice_blue 33CCFF, White. No Racing horse.
//  kGamma: Constant, Breathe, Racing horse, all with any colour; Red DD0000, Green.
//  kQueried ("ravosk", after the three): a model whose tile waits for a confirmed parameter exchange.
//  kDock ("corvithdock", last): a headset light and a dock light (the one its tile shows), reached
//        through its dock; Constant and Breathe with any colour; Red FF0000, Green 00FF00.
enum Device { kAlpha, kBeta, kGamma, kCount, kQueried = kCount, kDock };
int Pid(int device);

bool Start(const std::shared_ptr<simhid::SimHidBackend>& backend);
void Stop();

} // namespace syncfix
