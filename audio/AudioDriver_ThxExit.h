#pragma once

// Called by main after the event loop: THX devices that follow the scene mode leave scene mode 0
// for 1, and every connected THX device has its multi-band equaliser switched off.
void ResetThxDevicesOnExit();
