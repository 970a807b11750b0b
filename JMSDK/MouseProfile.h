#pragma once
// The mouse's keys of a stored profile: one writer and the two readers (the device object's,
// used when a profile is applied to a connected mouse, and the mouse view's).
#include "JMSDK/MouseFlashData.h"

#include <QJsonObject>

enum class MouseProfileReader {
    Device, // leaves the 20,000 fps switch alone
    View,   // also reads the 20,000 fps switch and logs the macro slots
};

// Inserts the seven mouse keys, replacing those present; other keys stay.
void WriteMouseProfile(const MouseFlashDataMap& block, QJsonObject& profile);

// Fills the interpreted fields of `block` from the profile; bytes the profile does not carry keep
// their value. Malformed values read as 0, parts of the wrong shape change nothing.
void ReadMouseProfile(const QJsonObject& profile, MouseFlashDataMap& block, MouseProfileReader reader);
