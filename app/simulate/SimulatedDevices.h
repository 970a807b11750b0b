#pragma once
// ARVELO_SIMULATE=1: the program runs against simulated devices in place of hidraw, so that a
// machine without the maker's devices shows it working.

// True when the environment asks for the simulated devices.
bool SimulationRequested();
// Puts the simulated HID backend with its headsets under the HID manager; before the registry's
// first use. False (with a log line) when the HID manager already exists.
bool InstallSimulatedDevices();
