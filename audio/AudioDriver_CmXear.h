#pragma once
// The audio driver of headsets with the Xear chip: binds one device at a time, picks its main
// playback, chat playback and microphone endpoints among those the Xear library reports, and
// reads and writes library properties for the parameters of its hub.
#include "CmXearSDK/CmXearSdkAbi.h"
#include "audio/AudioDriver_SingleDevice.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

#include <cstdint>

class AudioDriver_CmXear : public AudioDriver_SingleDevice {
    Q_OBJECT
public:
    // The endpoint index of the property calls; the same numbering as SysAudioHelper::AudioType.
    enum EndpointIndex { kMainRender = 0, kChatRender = 1, kCapture = 2 };

    static AudioDriver_CmXear* Instance();
    // Destroys the process-wide driver if it exists (the program's end, tests); the next
    // Instance() call builds a new one.
    static void DestroyInstance();

    ~AudioDriver_CmXear() override;

    bool ConnectDevice(int deviceIndex, bool force) override;
    void DisconnectDevice(int deviceIndex) override;

    // Null when the library is not bound, the endpoint is not found, the read fails or the
    // block is empty, of an unknown type or refused.
    QVariant GetProperty(const XearGuid& endpoint, const char16_t* name);
    QVariant GetProperty(int endpointIndex, const char16_t* name);
    // By the value's meta-type: int and uint, QString, char, float and half float; any other
    // type is not written.
    bool SetProperty(int endpointIndex, const char16_t* name, const QVariant& value);

    bool PlayTestSound(const QString& wavPath, std::uint32_t channel);
    bool StopTestSound();

    // The endpoint found for an index by the last connection; the null GUID when none.
    XearGuid EndpointGuid(int endpointIndex) const;

private:
    AudioDriver_CmXear();
    void InitParamSynCenter();
    bool SDK_GetGUIDs(QList<XearGuid>& guids);
    // The attribute walk of ConnectDevice over the library's endpoints.
    void PickEndpoints(const QList<XearGuid>& guids, int vid, int pid);
    void OnVolumeChanged(int type, bool bMute, float volume);
    void ClearEndpoints();

    bool sdkInitialized = false;
    XearGuid endpointGuids[3] = {};
    // Endpoint and property of the reads that failed in this connection: each warns once.
    QSet<QString> failedReads;
};
