#include "device/HidLibrary.h"

namespace hidlib {
void Init() {}
bool CheckDeviceChanges() { return false; }
void Shutdown() {}
void Exit() {}
} // namespace hidlib
