#pragma once
// The registry's calls into the HID layer.
namespace hidlib {
void Init();
bool CheckDeviceChanges();
void Shutdown();
void Exit();
} // namespace hidlib
