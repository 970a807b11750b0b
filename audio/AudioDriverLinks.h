#pragma once
class DeviceConnecter;
class DeviceMgr;

// Has a device's audio driver follow what its connecter reports: the surround switch, for a
// connecter whose device reports it, and the scene mode of a headset that synchronises it.
// The registry calls it once for each connecter it makes.
void LinkAudioDriver(DeviceMgr* owner, DeviceConnecter* connecter, int deviceIndex);
