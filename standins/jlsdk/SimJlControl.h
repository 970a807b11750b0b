#pragma once
// The control interface the stand-in of the JL firmware-upgrade library adds to its binary interface.
#include "FirmwareUpgrade/JlSdkAbi.h"

// Control interface of the stand-in (tests only). Drives exist only inside the stand-in: no
// real drive is ever looked at or written.
using JlSimReset = void (*)(); // jlsim_reset
using JlSimAddDrive = void (*)(char letter, const char* description, const char* pid,
                               const char* vid);     // jlsim_add_drive
using JlSimRemoveDrive = void (*)(char letter);      // jlsim_remove_drive
using JlSimSetChipName = void (*)(const char* name); // jlsim_set_chip_name
// Results of JL_upgradeDevice, one per call in order; after the list, 0.
using JlSimSetResults = void (*)(const int* codes, int count); // jlsim_set_results
// Where a successful write puts the image's bytes.
using JlSimSetFlashFile = void (*)(const char* path); // jlsim_set_flash_file
// Told of every successful write, on the thread that ran JL_upgradeDevice, with the drive and
// the image written; null stops it.
using JlSimWriteObserver = void (*)(void* user, char letter, const std::uint8_t* image, int size);
using JlSimSetWriteObserver = void (*)(JlSimWriteObserver observer, void* user); // jlsim_set_write_observer
using JlSimSetProgressDelayMs = void (*)(int milliseconds);                      // jlsim_set_progress_delay_ms
// How often JL_queryDeviceDesc was asked about the letter; how often JL_upgradeDevice ran.
using JlSimQueryCount = int (*)(char letter); // jlsim_query_count
using JlSimUpgradeCount = int (*)();          // jlsim_upgrade_count
