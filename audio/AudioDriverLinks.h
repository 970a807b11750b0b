#pragma once
class DeviceConnecter;
class DeviceMgr;

// Has a device's audio driver follow what its connecter reports: the surround switch, for a
// connecter whose device reports it, and the scene mode of a headset that synchronises it.
// Installed as the registry's connecter link: it runs once for each connecter the registry makes.
// Applying a profile reaches the device's audio driver through the registry's audio step,
// installed beside it.
void LinkAudioDriver(DeviceMgr* owner, DeviceConnecter* connecter, int deviceIndex);
