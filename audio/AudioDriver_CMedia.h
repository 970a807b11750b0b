#pragma once
// The audio driver of headsets with the C-Media chip: binds one device at a time through the
// chip's configuration library, finds its main playback, chat playback and microphone endpoints,
// and reads and writes chip properties for the parameters of its hub.
#include "CMediaSDK/ConfLib.h"
#include "audio/AudioDriver_SingleDevice.h"

#include <QString>

#include <cstdint>

// One chip endpoint as the driver keeps it.
struct CMediaEndpointInfo {
    ConfLibDevice device{};
    std::int32_t supportFeature0 = 0;
    std::int32_t supportFeature4 = 0;
    std::int32_t supportFeature6 = 0;

    // Reads the endpoint's feature list from the library.
    void UpdateAPOAvailable();
};

// The second block of a format-support query: little-endian, 8 bytes.
#pragma pack(push, 1)
struct CMediaFormatQuery {
    std::uint16_t channels;
    std::uint16_t bitDepth;
    std::uint32_t sampleRate;
};
#pragma pack(pop)
static_assert(sizeof(CMediaFormatQuery) == 8, "the library expects an 8-byte query");

class AudioDriver_CMedia : public AudioDriver_SingleDevice {
    Q_OBJECT
public:
    // The chip endpoints of the property calls.
    enum ChipEndpoint { kMainRender = 0, kCapture = 1, kChatRender = 2 };
    static constexpr int kBufferBytes = 1024;

    static AudioDriver_CMedia* Instance();
    // Destroys the process-wide driver if it exists (the program's end, tests); the next
    // Instance() call builds a new one.
    static void DestroyInstance();

    ~AudioDriver_CMedia() override;

    bool ConnectDevice(int deviceIndex, bool force) override;
    void DisconnectDevice(int deviceIndex) override;

    bool ReadProperty(int chipEndpoint, const QString& name, const void* inData = nullptr, int inLen = 0);
    // Parsers of the value text the last successful ReadProperty left in the value buffer.
    int ReadResultInt() const;
    unsigned short ReadResultUShort() const;
    float ReadResultFloat() const;
    QString ReadResultString() const;

    bool WriteProperty(int chipEndpoint, const QString& name, const void* value, int valueLen, const void* extraData,
                       int extraLen);
    bool WritePropertyFloat(int chipEndpoint, const QString& name, float value, const void* extraData = nullptr,
                            int extraLen = 0);
    bool WritePropertyInt(int chipEndpoint, const QString& name, int value, const void* extraData = nullptr,
                          int extraLen = 0);
    bool WritePropertyShort(int chipEndpoint, const QString& name, int value, const void* extraData = nullptr,
                            int extraLen = 0);

    bool PlayTestSound(const QString& wavPath, unsigned int channelMask);
    bool StopTestSound();

    // What the last connection found.
    bool IsRenderFound() const { return renderFound; }
    bool IsChatFound() const { return chatFound; }
    bool IsCaptureFound() const { return captureFound; }
    const CMediaEndpointInfo& MainRender() const { return mainRender; }
    const CMediaEndpointInfo& ChatRender() const { return chatRender; }
    const CMediaEndpointInfo& Capture() const { return capture; }

signals:
    void deviceConnectChanged();
    void driverCallback(int type, int id, int componentType, unsigned long eventId);

private slots:
    void NotifyRoutine(int type, int id, int componentType, unsigned long eventId);

private:
    AudioDriver_CMedia();
    void InitParamSynCenter();
    bool EndpointValid(int chipEndpoint) const;
    const CMediaEndpointInfo& EndpointInfo(int chipEndpoint) const;
    // One "PropertyControl" call on a valid endpoint; logs a nonzero status.
    bool CallPropertyControl(int chipEndpoint, const QString& name, char* value, char* param, bool write);
    // The chip search of ConnectDevice (its steps 5 to 12) for the device-id pattern.
    void FindChipEndpoints(int deviceIndex, const QString& pattern);
    bool FindRender(std::uint32_t index, std::uint32_t type, const QString& pattern, ConfLibDevice& out);
    bool DeviceMatches(std::int32_t flow, std::uint32_t index, const QString& pattern, ConfLibDevice& out);
    void UnInitConfLib();
    static void OnConfLibEvent(std::int32_t type, std::int32_t id, std::int32_t componentType, std::int32_t eventId);

    bool renderFound = false;
    bool chatFound = false;
    bool captureFound = false;
    CMediaEndpointInfo mainRender;
    CMediaEndpointInfo chatRender;
    CMediaEndpointInfo capture;
    char* valueBuffer = nullptr;
    char* writeBuffer = nullptr;
    char* readParamBuffer = nullptr;
    char* writeParamBuffer = nullptr;
    bool confLibInitialized = false;
    bool callbackRegistered = false;
};
