#pragma once
// In-memory endpoint sets for the audio suites: each endpoint gets a distinct volume, so the
// volume a helper reads back tells which endpoint it bound.
#include "platform/InMemoryAudioBackend.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace audiotest {

using platform::AudioFlow;
using platform::AudioPropValue;
using Backend = platform::InMemoryAudioBackend;
using Step = platform::InMemoryAudioBackend::Step;

inline const QString kKey = QStringLiteral("vid_35de&pid_4021");
constexpr unsigned short kVid = 0x35de;
constexpr unsigned short kPid = 0x4021;

// An active endpoint: description, friendly name, form factor, then further string properties.
inline Backend::Endpoint Ep(AudioFlow flow, const QString& id, float volume, const QString& desc,
                            const QString& friendly, const QStringList& texts = {},
                            std::uint32_t formFactor = platform::kFormFactorUnknown)
{
    Backend::Endpoint e;
    e.flow = flow;
    e.id = id;
    e.volume = volume;
    e.properties.append({platform::audiokey::kDeviceDesc, AudioPropValue::FromText(desc)});
    e.properties.append({platform::audiokey::kFriendlyName, AudioPropValue::FromText(friendly)});
    e.properties.append({platform::audiokey::kFormFactor, AudioPropValue::FromUInt(formFactor)});
    int n = 0;
    for (const QString& t : texts)
        e.properties.append(
            {QStringLiteral("{00000000-0000-0000-0000-000000000001},%1").arg(++n), AudioPropValue::FromText(t)});
    return e;
}

inline QString UsbPath(const QString& key)
{
    return QStringLiteral("USB\\%1&MI_00\\7&1B2C3D&0&0000").arg(key.toUpper());
}

// The backend a suite puts in place of the system's; restores the system's when it goes.
class BackendScope {
public:
    BackendScope() : backend(std::make_unique<Backend>())
    {
        platform::AudioEndpointBackend::SetInstanceForTests(backend.get());
    }
    ~BackendScope() { platform::AudioEndpointBackend::SetInstanceForTests(nullptr); }
    Backend* operator->() const { return backend.get(); }
    Backend& operator*() const { return *backend; }
    std::unique_ptr<Backend> backend;
};

} // namespace audiotest
