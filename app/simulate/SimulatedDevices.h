#pragma once
#include <QString>

class StoredSettings;

// ARVELO_SIMULATE=1: the program runs against simulated devices in place of hidraw, so that a
// machine without the maker's devices shows it working.

// True when the environment asks for the simulated devices.
bool SimulationRequested();
// Puts the simulated HID backend with its headsets under the HID manager, the simulated receiver
// behind the receiver library, and points the manual address at the maker-server stand-in (unless
// the settings name one), and listens on the hot-plug control (PlugControl.h). Before the
// registry's first use and after the address settings are loaded. False (with a log line) when the
// HID manager already exists.
bool InstallSimulatedDevices();
// Writes what the simulated devices and endpoints hold that real ones keep across runs (volumes,
// mutes, the mouse's long-distance mode); done when the program ends. A headset's firmware from
// an upgrade is written when it restarts with it.
void RememberSimulatedState();
// The file of what the simulated devices keep between runs, opened as the settings file is: one
// too large, not text or not INI is kept aside whole (a Warning names both names) and a fresh one
// started, never read whole nor written over; it is saved through the same checked writer. The
// caller owns the result.
StoredSettings* OpenSimulatedMemory(const QString& path);
