#include "platform/InMemoryAudioBackend.h"

namespace platform {

// Every object handed out counts itself, so tests can see that all of them were released.
class InMemoryAudioBackend::Counted {
public:
    explicit Counted(InMemoryAudioBackend* backend) : m_backend(backend) { ++m_backend->m_live; }
    virtual ~Counted() { --m_backend->m_live; }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;

protected:
    InMemoryAudioBackend* m_backend;
};

class InMemoryAudioBackend::Store : public AudioPropertyStore, Counted {
public:
    Store(InMemoryAudioBackend* backend, QString id, QList<QPair<QString, AudioPropValue>> props)
        : Counted(backend)
        , m_id(std::move(id))
        , m_props(std::move(props))
    {
    }
    AudioResult GetValue(const QString& key, AudioPropValue& value) override
    {
        if (auto r = m_backend->Check(Step::GetValue, m_id))
            return *r;
        for (const auto& p : m_props) {
            if (p.first == key) {
                value = p.second;
                return kAudioOk;
            }
        }
        value = AudioPropValue{};
        return kAudioOk; // an absent property reads as empty, as on the system it mirrors
    }
    AudioResult GetCount(int& count) override
    {
        if (auto r = m_backend->Check(Step::StoreCount, m_id))
            return *r;
        count = static_cast<int>(m_props.size());
        return kAudioOk;
    }
    AudioResult GetAt(int index, QString& key) override
    {
        if (auto r = m_backend->Check(Step::StoreGetAt, m_id))
            return *r;
        if (index < 0 || index >= m_props.size())
            return kAudioInvalidArg;
        key = m_props[index].first;
        return kAudioOk;
    }

private:
    QString m_id;
    QList<QPair<QString, AudioPropValue>> m_props;
};

class InMemoryAudioBackend::VolumeControl : public AudioEndpointVolume, Counted {
public:
    VolumeControl(InMemoryAudioBackend* backend, QString id)
        : Counted(backend)
        , m_id(std::move(id))
        , m_registrations(backend->m_callbacks)
    {
    }
    AudioResult GetMasterVolumeLevelScalar(float& level) override
    {
        if (auto r = m_backend->Check(Step::GetVolume, m_id))
            return *r;
        std::lock_guard<std::mutex> g(m_backend->m_lock);
        const Endpoint* e = m_backend->Find(m_id);
        if (!e)
            return kAudioNotFound;
        level = e->volume;
        return kAudioOk;
    }
    AudioResult SetMasterVolumeLevelScalar(float level) override
    {
        if (auto r = m_backend->Check(Step::SetVolume, m_id))
            return *r;
        if (!(level >= 0.0f && level <= 1.0f))
            return kAudioInvalidArg;
        return m_backend->ChangeVolume(m_id, level) ? kAudioOk : kAudioNotFound;
    }
    AudioResult GetMute(bool& muted) override
    {
        if (auto r = m_backend->Check(Step::GetMute, m_id))
            return *r;
        std::lock_guard<std::mutex> g(m_backend->m_lock);
        const Endpoint* e = m_backend->Find(m_id);
        if (!e)
            return kAudioNotFound;
        muted = e->muted;
        return kAudioOk;
    }
    AudioResult SetMute(bool muted) override
    {
        if (auto r = m_backend->Check(Step::SetMute, m_id))
            return *r;
        return m_backend->ChangeMute(m_id, muted) ? kAudioOk : kAudioNotFound;
    }
    AudioResult RegisterControlChangeNotify(AudioVolumeCallback* callback) override
    {
        if (auto r = m_backend->Check(Step::RegisterVolumeNotify, m_id))
            return *r;
        return m_registrations.RegisterVolume(m_id, callback);
    }
    AudioResult UnregisterControlChangeNotify(AudioVolumeCallback* callback) override
    {
        return m_registrations.UnregisterVolume(m_id, callback);
    }

private:
    QString m_id;
    AudioRegistrations m_registrations;
};

class InMemoryAudioBackend::Device : public AudioDevice, Counted {
public:
    Device(InMemoryAudioBackend* backend, QString id) : Counted(backend), m_id(std::move(id)) {}
    AudioResult GetId(QString& id) override
    {
        if (auto r = m_backend->Check(Step::GetId, m_id))
            return *r;
        id = m_id;
        return kAudioOk;
    }
    AudioResult OpenPropertyStore(std::unique_ptr<AudioPropertyStore>& store) override
    {
        if (auto r = m_backend->Check(Step::OpenPropertyStore, m_id))
            return *r;
        QList<QPair<QString, AudioPropValue>> props;
        {
            std::lock_guard<std::mutex> g(m_backend->m_lock);
            const Endpoint* e = m_backend->Find(m_id);
            if (!e)
                return kAudioNotFound;
            props = e->properties;
        }
        store = std::make_unique<Store>(m_backend, m_id, props);
        return kAudioOk;
    }
    AudioResult ActivateVolume(std::unique_ptr<AudioEndpointVolume>& volume) override
    {
        if (auto r = m_backend->Check(Step::Activate, m_id))
            return *r;
        volume = std::make_unique<VolumeControl>(m_backend, m_id);
        return kAudioOk;
    }

private:
    QString m_id;
};

class InMemoryAudioBackend::Collection : public AudioDeviceCollection, Counted {
public:
    Collection(InMemoryAudioBackend* backend, QStringList ids) : Counted(backend), m_ids(std::move(ids)) {}
    AudioResult GetCount(int& count) override
    {
        if (auto r = m_backend->Check(Step::CollectionCount))
            return *r;
        count = static_cast<int>(m_ids.size());
        return kAudioOk;
    }
    AudioResult Item(int index, std::unique_ptr<AudioDevice>& device) override
    {
        if (index < 0 || index >= m_ids.size())
            return kAudioInvalidArg;
        if (auto r = m_backend->Check(Step::CollectionItem, m_ids[index]))
            return *r;
        device = std::make_unique<Device>(m_backend, m_ids[index]);
        return kAudioOk;
    }

private:
    QStringList m_ids;
};

class InMemoryAudioBackend::Enumerator : public AudioDeviceEnumerator, Counted {
public:
    explicit Enumerator(InMemoryAudioBackend* backend) : Counted(backend), m_registrations(backend->m_callbacks) {}
    AudioResult EnumAudioEndpoints(AudioFlow flow, std::unique_ptr<AudioDeviceCollection>& collection) override
    {
        if (auto r = m_backend->Check(Step::EnumEndpoints, {}, flow))
            return *r;
        QStringList ids;
        {
            std::lock_guard<std::mutex> g(m_backend->m_lock);
            for (const Endpoint& e : m_backend->m_endpoints)
                if (e.flow == flow)
                    ids << e.id;
        }
        collection = std::make_unique<Collection>(m_backend, ids);
        return kAudioOk;
    }
    AudioResult GetDefaultAudioEndpoint(AudioFlow flow, AudioRole role, std::unique_ptr<AudioDevice>& device) override
    {
        if (auto r = m_backend->Check(Step::GetDefault, {}, flow))
            return *r;
        const QString id = m_backend->DefaultId(flow, role);
        if (id.isEmpty())
            return kAudioNotFound;
        device = std::make_unique<Device>(m_backend, id);
        return kAudioOk;
    }
    AudioResult RegisterEndpointNotificationCallback(AudioNotificationClient* client) override
    {
        if (auto r = m_backend->Check(Step::RegisterNotificationClient))
            return *r;
        return m_registrations.RegisterClient(client);
    }
    AudioResult UnregisterEndpointNotificationCallback(AudioNotificationClient* client) override
    {
        return m_registrations.UnregisterClient(client);
    }

private:
    AudioRegistrations m_registrations;
};

class InMemoryAudioBackend::Policy : public AudioPolicyConfig, Counted {
public:
    using Counted::Counted;
    AudioResult GetPropertyValue(const QString& endpointId, bool fxStore, const QString& key,
                                 AudioPropValue& value) override
    {
        if (auto r = m_backend->Check(Step::GetPolicyProperty, endpointId))
            return *r;
        std::lock_guard<std::mutex> g(m_backend->m_lock);
        const Endpoint* e = m_backend->Find(endpointId);
        if (!e)
            return kAudioNotFound;
        if (fxStore && key == audiokey::kDisableSysFx)
            value = AudioPropValue::FromUInt(e->sysFxDisabled);
        else
            value = AudioPropValue{};
        return kAudioOk;
    }
    AudioResult SetPropertyValue(const QString& endpointId, bool fxStore, const QString& key,
                                 const AudioPropValue& value) override
    {
        if (auto r = m_backend->Check(Step::SetPolicyProperty, endpointId))
            return *r;
        std::lock_guard<std::mutex> g(m_backend->m_lock);
        Endpoint* e = m_backend->Find(endpointId);
        if (!e)
            return kAudioNotFound;
        if (!fxStore || key != audiokey::kDisableSysFx || value.type != AudioPropValue::UInt32)
            return kAudioInvalidArg;
        e->sysFxDisabled = value.number;
        return kAudioOk;
    }
    AudioResult SetDefaultEndpoint(const QString& endpointId, AudioRole role) override
    {
        {
            std::lock_guard<std::mutex> g(m_backend->m_lock);
            m_backend->m_setDefaultCalls << QStringLiteral("%1/%2").arg(endpointId).arg(int(role));
        }
        if (auto r = m_backend->Check(Step::SetDefaultEndpoint, endpointId))
            return *r;
        AudioFlow flow;
        {
            std::lock_guard<std::mutex> g(m_backend->m_lock);
            const Endpoint* e = m_backend->Find(endpointId);
            if (!e)
                return kAudioNotFound;
            flow = e->flow;
        }
        m_backend->ChangeDefault(flow, role, endpointId);
        return kAudioOk;
    }
};

InMemoryAudioBackend::InMemoryAudioBackend() : m_thread([this] { CallbackThread(); }) {}

InMemoryAudioBackend::~InMemoryAudioBackend()
{
    {
        std::lock_guard<std::mutex> g(m_queueLock);
        m_stopping = true;
    }
    m_queueWake.notify_all();
    m_thread.join();
}

void InMemoryAudioBackend::AddEndpoint(const Endpoint& endpoint)
{
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_endpoints.append(endpoint);
    }
    // Told at once, on the caller's thread: the endpoints a test sets up before it makes a
    // helper are told to no one.
    ServiceListeners().NotifyEndpointAdded(endpoint.flow, endpoint.id, endpoint.properties);
}

void InMemoryAudioBackend::RemoveEndpoint(const QString& id)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_endpoints.removeIf([&](const Endpoint& e) { return e.id == id; });
}

void InMemoryAudioBackend::AddRegistrySubkey(AudioFlow flow, const QString& name)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_extraSubkeys[int(flow)] << name;
}

void InMemoryAudioBackend::Fail(Step step, AudioResult result, const QString& endpointId, int times,
                                std::optional<AudioFlow> flow)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_failures.append({step, result, endpointId, times, flow});
}

void InMemoryAudioBackend::ClearFailures()
{
    std::lock_guard<std::mutex> g(m_lock);
    m_failures.clear();
}

void InMemoryAudioBackend::SetServiceAvailable(bool available)
{
    bool restored = false;
    {
        std::lock_guard<std::mutex> g(m_lock);
        restored = available && m_serviceDown;
        m_serviceDown = !available;
    }
    if (restored)
        Post([] { ServiceListeners().NotifyRestored(); });
}

std::optional<AudioResult> InMemoryAudioBackend::Check(Step step, const QString& endpointId,
                                                       std::optional<AudioFlow> flow)
{
    std::lock_guard<std::mutex> g(m_lock);
    ++m_calls[int(step)];
    if (m_serviceDown && step != Step::InitializeThread) // setting up a thread needs no service
        return kAudioNoServer;
    for (qsizetype i = 0; i < m_failures.size(); ++i) {
        Failure& f = m_failures[i];
        if (f.step != step || (!f.endpointId.isEmpty() && f.endpointId != endpointId))
            continue;
        if (f.flow && flow && *f.flow != *flow)
            continue;
        const AudioResult r = f.result;
        if (f.times > 0 && --f.times == 0)
            m_failures.removeAt(i);
        return r;
    }
    return std::nullopt;
}

const InMemoryAudioBackend::Endpoint* InMemoryAudioBackend::Find(const QString& id) const
{
    for (const Endpoint& e : m_endpoints)
        if (e.id == id)
            return &e;
    return nullptr;
}

InMemoryAudioBackend::Endpoint* InMemoryAudioBackend::Find(const QString& id)
{
    for (Endpoint& e : m_endpoints)
        if (e.id == id)
            return &e;
    return nullptr;
}

const InMemoryAudioBackend::Endpoint* InMemoryAudioBackend::FindBySubkey(AudioFlow flow, const QString& subkey) const
{
    for (const Endpoint& e : m_endpoints)
        if (e.flow == flow && e.registrySubkey == subkey)
            return &e;
    return nullptr;
}

bool InMemoryAudioBackend::ChangeVolume(const QString& id, float volume)
{
    {
        std::lock_guard<std::mutex> g(m_lock);
        Endpoint* e = Find(id);
        if (!e)
            return false;
        if (e->volume == volume)
            return true; // the service reports changes only
        e->volume = volume;
    }
    NotifyVolume(id);
    return true;
}

bool InMemoryAudioBackend::ChangeMute(const QString& id, bool muted)
{
    {
        std::lock_guard<std::mutex> g(m_lock);
        Endpoint* e = Find(id);
        if (!e)
            return false;
        if (e->muted == muted)
            return true;
        e->muted = muted;
    }
    NotifyVolume(id);
    return true;
}

void InMemoryAudioBackend::ChangeDefault(AudioFlow flow, AudioRole role, const QString& id)
{
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_defaults[int(flow)][int(role)] = id;
    }
    NotifyDefault(flow, role);
}

void InMemoryAudioBackend::NotifyVolume(const QString& id)
{
    Post([this, id] {
        bool muted = false;
        float volume = 0.0f;
        {
            std::lock_guard<std::mutex> g(m_lock);
            const Endpoint* e = Find(id);
            if (!e)
                return;
            muted = e->muted;
            volume = e->volume;
        }
        m_callbacks.NotifyVolume(id, muted, volume);
    });
}

void InMemoryAudioBackend::NotifyDefault(AudioFlow flow, AudioRole role)
{
    Post([this, flow, role] {
        const QString id = DefaultId(flow, role);
        m_callbacks.NotifyDefault(flow, role, id.isEmpty() ? QString() : id);
    });
}

float InMemoryAudioBackend::Volume(const QString& id) const
{
    std::lock_guard<std::mutex> g(m_lock);
    const Endpoint* e = Find(id);
    return e ? e->volume : -1.0f;
}

bool InMemoryAudioBackend::Muted(const QString& id) const
{
    std::lock_guard<std::mutex> g(m_lock);
    const Endpoint* e = Find(id);
    return e && e->muted;
}

std::uint32_t InMemoryAudioBackend::SysFxDisabled(const QString& id) const
{
    std::lock_guard<std::mutex> g(m_lock);
    const Endpoint* e = Find(id);
    return e ? e->sysFxDisabled : 0;
}

QString InMemoryAudioBackend::DefaultId(AudioFlow flow, AudioRole role) const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_defaults[int(flow)][int(role)];
}

QStringList InMemoryAudioBackend::SetDefaultCalls() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_setDefaultCalls;
}

int InMemoryAudioBackend::CallCount(Step step) const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_calls.value(int(step));
}

int InMemoryAudioBackend::VolumeRegistrations() const { return m_callbacks.VolumeCount(); }

int InMemoryAudioBackend::ClientRegistrations() const { return m_callbacks.ClientCount(); }

void InMemoryAudioBackend::Post(std::function<void()> work)
{
    {
        std::lock_guard<std::mutex> g(m_queueLock);
        m_queue.push_back(std::move(work));
    }
    m_queueWake.notify_all();
}

void InMemoryAudioBackend::RunOnCallbackThread(const std::function<void()>& work)
{
    std::mutex doneLock;
    std::condition_variable doneWake;
    bool done = false;
    Post([&] {
        work();
        std::lock_guard<std::mutex> g(doneLock);
        done = true;
        doneWake.notify_all();
    });
    std::unique_lock<std::mutex> g(doneLock);
    doneWake.wait(g, [&] { return done; });
}

void InMemoryAudioBackend::CallbackThread()
{
    std::unique_lock<std::mutex> g(m_queueLock);
    for (;;) {
        m_queueWake.wait(g, [this] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty())
            return; // stopping, and everything posted has run
        std::function<void()> work = std::move(m_queue.front());
        m_queue.pop_front();
        g.unlock();
        work();
        g.lock();
    }
}

AudioResult InMemoryAudioBackend::InitializeThread()
{
    if (auto r = Check(Step::InitializeThread))
        return *r;
    ++m_threadInits;
    return kAudioOk;
}

void InMemoryAudioBackend::UninitializeThread() { --m_threadInits; }

AudioResult InMemoryAudioBackend::CreateEnumerator(std::unique_ptr<AudioDeviceEnumerator>& enumerator)
{
    if (auto r = Check(Step::CreateEnumerator))
        return *r;
    enumerator = std::make_unique<Enumerator>(this);
    return kAudioOk;
}

AudioResult InMemoryAudioBackend::CreatePolicyConfig(std::unique_ptr<AudioPolicyConfig>& policy)
{
    if (auto r = Check(Step::CreatePolicyConfig))
        return *r;
    policy = std::make_unique<Policy>(this);
    return kAudioOk;
}

AudioResult InMemoryAudioBackend::RegistrySubkeys(AudioFlow flow, QStringList& names)
{
    if (auto r = Check(Step::RegistrySubkeys, {}, flow))
        return *r;
    std::lock_guard<std::mutex> g(m_lock);
    names = m_extraSubkeys.value(int(flow));
    for (const Endpoint& e : m_endpoints)
        if (e.flow == flow && !e.registrySubkey.isEmpty())
            names << e.registrySubkey;
    return kAudioOk;
}

AudioResult InMemoryAudioBackend::RegistryReadText(AudioFlow flow, const QString& subkey, const QString& valueName,
                                                   QString& text)
{
    QString id;
    QString value;
    {
        std::lock_guard<std::mutex> g(m_lock);
        const Endpoint* e = FindBySubkey(flow, subkey);
        if (!e || !e->registryText.contains(valueName))
            return kAudioNotFound;
        id = e->id;
        value = e->registryText.value(valueName);
    }
    if (auto r = Check(Step::RegistryRead, id, flow))
        return *r;
    text = value;
    return kAudioOk;
}

AudioResult InMemoryAudioBackend::RegistryReadNumber(AudioFlow flow, const QString& subkey, const QString& valueName,
                                                     std::uint32_t& number)
{
    QString id;
    std::uint32_t value = 0;
    {
        std::lock_guard<std::mutex> g(m_lock);
        const Endpoint* e = FindBySubkey(flow, subkey);
        if (!e || !e->registryNumber.contains(valueName))
            return kAudioNotFound;
        id = e->id;
        value = e->registryNumber.value(valueName);
    }
    if (auto r = Check(Step::RegistryRead, id, flow))
        return *r;
    number = value;
    return kAudioOk;
}

} // namespace platform
