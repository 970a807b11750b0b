#include "audio/SysAudioHelper.h"

#include "common/Log.h"
#include "platform/AsciiText.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <utility>

using namespace platform;

namespace {

// Shared by every helper: the run's one full property dump, on the attempt after the first failure.
int g_endpointDumpState = 0;

bool Succeeded(AudioResult r) { return AudioSucceeded(r); }

// The sound service is gone: its backend says so once, and every call fails until it is back,
// so the callers log nothing of it.
bool NoServer(AudioResult r) { return r == kAudioNoServer; }

// How long a set that found its endpoint gone waits before it scans again.
constexpr int kSetRebindHoldOffMs = 1000;

// How long a switch that waits for the device's endpoints waits for the rest after the first:
// a server lists a device's playback and microphone within a second or so of each other.
constexpr int kSwitchRestWaitMs = 5000;
std::atomic<int> g_switchRestWaitMs{kSwitchRestWaitMs};

// Lists the active endpoints of one direction and hands each to visit; the listing's failure
// (logged) otherwise. An endpoint that cannot be fetched is logged and skipped.
AudioResult ListEndpoints(AudioDeviceEnumerator& enumerator, AudioFlow flow,
                          const std::function<void(std::unique_ptr<AudioDevice>)>& visit)
{
    std::unique_ptr<AudioDeviceCollection> collection;
    AudioResult r = enumerator.EnumAudioEndpoints(flow, collection);
    if (!Succeeded(r) || !collection) {
        if (!NoServer(r))
            LOG(INFO) << "EnumAudioEndpoints Failed: " << r;
        return Succeeded(r) ? kAudioFail : r;
    }
    int count = 0;
    r = collection->GetCount(count);
    if (!Succeeded(r)) {
        if (!NoServer(r))
            LOG(INFO) << "GetCount Failed: " << r;
        return r;
    }
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<AudioDevice> device;
        r = collection->Item(i, device);
        if (!Succeeded(r) || !device) {
            LOG(INFO) << "pCollection->Item Failed: " << r;
            continue;
        }
        visit(std::move(device));
    }
    return kAudioOk;
}

// One text property; a failed read or one without text is logged and reads as empty. An
// optional property that the endpoint simply lacks reads as empty without a word.
QString ReadText(AudioPropertyStore& store, const QString& key, bool optional = false)
{
    AudioPropValue value;
    const AudioResult r = store.GetValue(key, value);
    if (!Succeeded(r) || value.type != AudioPropValue::Text || value.text.isEmpty()) {
        if (!(optional && Succeeded(r) && value.type == AudioPropValue::Empty))
            LOG(INFO) << "pProps->GetValue Failed: " << r;
        return {};
    }
    return value.text;
}

// Every text value of the store in store order, as stored; visit returns false to end the walk.
void WalkTexts(AudioPropertyStore& store, const std::function<bool(const QString&)>& visit)
{
    int count = 0;
    if (!Succeeded(store.GetCount(count)))
        return;
    for (int i = 0; i < count; ++i) {
        QString key;
        AudioPropValue value;
        if (!Succeeded(store.GetAt(i, key)) || !Succeeded(store.GetValue(key, value)))
            continue;
        if (value.type == AudioPropValue::Text && !visit(value.text))
            return;
    }
}

// What the endpoint registry holds of an endpoint whose property store cannot be opened.
struct RegistryRecord {
    QString id;
    QString description; // lower-cased
    QString path;        // lower-cased
    std::uint32_t formFactor = kFormFactorUnknown;
};

// False (logged) when the endpoint has no id or no record.
bool ReadRegistryRecord(AudioEndpointBackend& backend, AudioDevice& device, AudioFlow flow, RegistryRecord& out)
{
    QString id;
    if (!Succeeded(device.GetId(id)) || id.isEmpty()) {
        LOG(INFO) << "pDevice->GetId Failed";
        return false;
    }
    QStringList subkeys;
    if (!Succeeded(backend.RegistrySubkeys(flow, subkeys)))
        subkeys.clear();
    QString guid;
    for (const QString& name : subkeys) {
        if (!name.isEmpty() && id.contains(name)) { // an empty name would be contained in every id
            guid = name;
            break;
        }
    }
    if (guid.isEmpty()) {
        LOG(INFO) << "deviceGuid is empty";
        return false;
    }
    QString head;
    QString tail;
    QString path;
    if (!Succeeded(backend.RegistryReadText(flow, guid, audiokey::kDeviceDesc, head)))
        head.clear();
    if (!Succeeded(backend.RegistryReadText(flow, guid, audiokey::kDescriptionTail, tail)))
        tail.clear();
    if (!Succeeded(backend.RegistryReadText(flow, guid, audiokey::kDevicePath, path)))
        path.clear();
    std::uint32_t formFactor = kFormFactorUnknown;
    if (!Succeeded(backend.RegistryReadNumber(flow, guid, audiokey::kFormFactor, formFactor)))
        formFactor = kFormFactorUnknown;
    out.id = id;
    out.description = head.toLower() + tail.toLower();
    out.path = path.toLower();
    out.formFactor = formFactor;
    return true;
}

// The first USB key in a lower-cased text; empty when there is none.
QString EndpointKeyIn(const QString& lowered)
{
    // "vid_XXXX&pid_XXXX" with hex digits; the letters of either case, should the text not be lowered.
    constexpr qsizetype kLength = 17;
    const QStringView text(lowered);
    for (qsizetype i = 0; i + kLength <= text.size(); ++i) {
        if (HasAsciiNoCaseAt(text, i, QLatin1StringView("vid_")) && IsAsciiHex(text.sliced(i + 4, 4), 4)
            && HasAsciiNoCaseAt(text, i + 8, QLatin1StringView("&pid_")) && IsAsciiHex(text.sliced(i + 13, 4), 4))
            return lowered.mid(i, kLength);
    }
    return {};
}

// An ordered list of endpoint ids with their endpoint keys.
struct EndpointList {
    QStringList ids;
    QStringList keys;
    void Add(const QString& id, const QString& key)
    {
        ids << id;
        keys << key;
    }
    bool IsEmpty() const { return ids.isEmpty(); }
};

QString HexResult(AudioResult r) { return QString::number(static_cast<std::uint32_t>(r), 16); }

} // namespace

void VolumeChangeCallback::OnNotify(bool muted, float masterVolume)
{
    if (owner)
        owner->NotifyVolumeChanged(type, muted, masterVolume);
}

void DeviceStateCallback::OnDefaultDeviceChanged(AudioFlow flow, AudioRole role, const QString& defaultId)
{
    if (flow == AudioFlow::Render && role == AudioRole::Console && owner)
        owner->NotifyDefaultDeviceChanged(defaultId);
}

bool DeviceEndpointRule::Matches(const QList<QPair<QString, AudioPropValue>>& properties) const
{
    for (const auto& p : properties) {
        if (p.second.type != AudioPropValue::Text)
            continue;
        if (KeyIn(p.second.text) || (p.first == audiokey::kFriendlyName && NameIn(p.second.text)))
            return true;
    }
    return false;
}

int DeviceEndpointRule::Slot(AudioFlow flow, const QString& matchedText)
{
    if (flow == AudioFlow::Capture)
        return SysAudioHelper::Capture;
    return matchedText.contains(QLatin1String("chat"), Qt::CaseInsensitive) ? SysAudioHelper::ChatRender
                                                                            : SysAudioHelper::MainRender;
}

void ServiceWatch::SetDevice(const DeviceEndpointRule& rule)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_rule = rule;
}

void ServiceWatch::OnServiceRestored() { owner->NotifyRebindDue(true); }

void ServiceWatch::OnEndpointAdded(AudioFlow, const QString&, const QList<QPair<QString, AudioPropValue>>& properties)
{
    DeviceEndpointRule rule;
    {
        std::lock_guard<std::mutex> g(m_lock);
        rule = m_rule;
    }
    if (rule.Matches(properties)) // the device's, as a binding would take it
        owner->NotifyRebindDue(false);
}

SysAudioHelper::SysAudioHelper(QObject* parent) : QObject(parent)
{
    connect(this, &SysAudioHelper::volumeChanged_thread, this, &SysAudioHelper::volumeChanged, Qt::QueuedConnection);
    connect(this, &SysAudioHelper::stateChanged_thread, this, &SysAudioHelper::stateChanged, Qt::QueuedConnection);
    connect(this, &SysAudioHelper::rebindDue_thread, this, &SysAudioHelper::RebindNow, Qt::QueuedConnection);
}

SysAudioHelper::~SysAudioHelper() { Uninitialize(); }

QString SysAudioHelper::DeviceKey(unsigned short vid, unsigned short pid)
{
    return QStringLiteral("vid_%1&pid_%2").arg(vid, 4, 16, QLatin1Char('0')).arg(pid, 4, 16, QLatin1Char('0'));
}

int SysAudioHelper::EndpointDumpState() { return g_endpointDumpState; }

void SysAudioHelper::SetEndpointDumpStateForTests(int state) { g_endpointDumpState = state; }

bool SysAudioHelper::Initialize(unsigned short vid, unsigned short pid, const QString& name)
{
    Release();
    m_vid = vid;
    m_pid = pid;
    m_deviceName = name.toLower();
    for (bool& held : m_rebind.heldBefore)
        held = false;
    m_rebind.setHoldOff = QDeadlineTimer(0);
    Watch(); // before the scan: an endpoint that appears meanwhile is not missed
    return Bind();
}

bool SysAudioHelper::Bind()
{
    Release();
    const DeviceEndpointRule rule = Rule();
    m_backend = &AudioEndpointBackend::Instance();
    bool noServer = false;

    const AudioResult init = m_backend->InitializeThread();
    if (init == kAudioOk || init == kAudioFalse)
        m_bComInitialized = true;

    std::unique_ptr<AudioDeviceEnumerator> enumerator;
    const AudioResult created = m_backend->CreateEnumerator(enumerator);
    if (!Succeeded(created) || !enumerator) {
        noServer = NoServer(created);
        if (!noServer)
            LOG(INFO) << "CoCreateInstance Failed: " << created;
    } else {
        m_pEnumerator = std::move(enumerator);
        m_pDeviceStateCallback = std::make_unique<DeviceStateCallback>(this);
        const AudioResult reg = m_pEnumerator->RegisterEndpointNotificationCallback(m_pDeviceStateCallback.get());
        if (!Succeeded(reg)) {
            if (!NoServer(reg))
                LOG(INFO) << "RegisterEndpointNotificationCallback Failed: " << reg;
            m_pDeviceStateCallback.reset();
        }

        // By the device key in any string property (or, without a store, the registry's path);
        // the slot by the description.
        for (AudioFlow flow : {AudioFlow::Render, AudioFlow::Capture}) {
            const AudioResult listed = ListEndpoints(*m_pEnumerator, flow, [&](std::unique_ptr<AudioDevice> device) {
                QString description;
                bool match = false;
                std::unique_ptr<AudioPropertyStore> store;
                const AudioResult opened = device->OpenPropertyStore(store);
                if (Succeeded(opened) && store) {
                    description = (ReadText(*store, audiokey::kDeviceDesc)
                                   + ReadText(*store, audiokey::kDescriptionTail, true))
                                      .toLower();
                    WalkTexts(*store, [&](const QString& value) {
                        if (g_endpointDumpState == 1)
                            LOG(INFO) << "pProps->GetValue path: " << value;
                        match = rule.KeyIn(value);
                        return !match;
                    });
                    store.reset();
                } else {
                    LOG(INFO) << "pDevice->OpenPropertyStore Failed: " << opened;
                    RegistryRecord record;
                    if (!ReadRegistryRecord(*m_backend, *device, flow, record))
                        return;
                    description = record.description;
                    match = rule.KeyIn(record.path);
                    if (!match)
                        LOG(INFO) << "path does not contain vid_pid: " << record.path;
                }
                if (match)
                    StoreDevice(DeviceEndpointRule::Slot(flow, description), std::move(device)); // the last match wins
            });
            if (!Succeeded(listed)) {
                noServer = NoServer(listed);
                break;
            }
        }

        // By display name, where the key found nothing. An empty name matches nothing: no pass.
        AudioResult listed = kAudioOk;
        if (!m_pDevice[MainRender] && !m_deviceName.isEmpty())
            listed = PassByName(rule, AudioFlow::Render);
        if (Succeeded(listed) && !m_pDevice[Capture] && !m_deviceName.isEmpty())
            listed = PassByName(rule, AudioFlow::Capture);
        if (Succeeded(listed))
            OpenVolumeControls();
        else
            noServer = noServer || NoServer(listed);
    }

    // A scan the lost service cut short is no scan: the dump stays due.
    if (g_endpointDumpState == 1 && !noServer)
        g_endpointDumpState = 2;
    if (m_pEndpointVolume[MainRender] || m_pEndpointVolume[Capture]) {
        for (int t = 0; t < 3; ++t)
            m_rebind.heldBefore[t] = m_rebind.heldBefore[t] || m_pEndpointVolume[t] != nullptr;
        m_rebind.serviceDown = false;
        return true;
    }
    Release();
    m_rebind.serviceDown = noServer;
    if (noServer)
        return false; // said by the backend, once per loss
    LOG(INFO) << "SysAudioHelper::Initialize Failed";
    if (g_endpointDumpState == 0)
        g_endpointDumpState = 1;
    return false;
}

DeviceEndpointRule SysAudioHelper::Rule() const { return {DeviceKey(m_vid, m_pid), m_deviceName}; }

AudioResult SysAudioHelper::PassByName(const DeviceEndpointRule& rule, AudioFlow flow)
{
    return ListEndpoints(*m_pEnumerator, flow, [&](std::unique_ptr<AudioDevice> device) {
        std::unique_ptr<AudioPropertyStore> store;
        const AudioResult opened = device->OpenPropertyStore(store);
        if (!Succeeded(opened) || !store) {
            LOG(INFO) << "pDevice->OpenPropertyStore Failed: " << opened;
            return;
        }
        const QString friendly = ReadText(*store, audiokey::kFriendlyName);
        store.reset();
        if (rule.NameIn(friendly))
            StoreDevice(DeviceEndpointRule::Slot(flow, friendly), std::move(device)); // the last match wins
    });
}

void SysAudioHelper::StoreDevice(int type, std::unique_ptr<AudioDevice> device)
{
    std::unique_ptr<AudioDevice> old;
    {
        std::lock_guard<std::mutex> g(m_slotLock);
        old = std::move(m_pDevice[type]);
        m_pDevice[type] = std::move(device);
    }
}

void SysAudioHelper::OpenVolumeControls()
{
    for (int type = 0; type < 3; ++type) {
        if (!m_pDevice[type]) {
            if (type != ChatRender)
                LOG(INFO) << "m_pDevice empty: " << type;
            continue;
        }
        const AudioResult activated = m_pDevice[type]->ActivateVolume(m_pEndpointVolume[type]);
        if (!Succeeded(activated) || !m_pEndpointVolume[type]) {
            m_pEndpointVolume[type].reset();
            LOG(INFO) << "Activate Failed: " << activated;
            return;
        }
        m_pVolumeCallback[type] = std::make_unique<VolumeChangeCallback>(type, this);
        const AudioResult reg = m_pEndpointVolume[type]->RegisterControlChangeNotify(m_pVolumeCallback[type].get());
        if (!Succeeded(reg)) {
            LOG(INFO) << "RegisterControlChangeNotify Failed: " << reg;
            return;
        }
    }
}

void SysAudioHelper::Uninitialize()
{
    Unwatch();
    Release();
}

void SysAudioHelper::Watch()
{
    if (!m_pServiceWatch)
        m_pServiceWatch = std::make_unique<ServiceWatch>(this);
    m_pServiceWatch->SetDevice(Rule());
    if (!m_watching)
        AudioEndpointBackend::ServiceListeners().Add(m_pServiceWatch.get());
    m_watching = true;
}

void SysAudioHelper::Unwatch()
{
    // Removing waits for a call in flight; a rebind it queued finds nothing to do.
    if (m_watching)
        AudioEndpointBackend::ServiceListeners().Remove(m_pServiceWatch.get());
    m_watching = false;
}

void SysAudioHelper::NotifyRebindDue(bool serviceRestored)
{
    if (serviceRestored)
        m_rebind.serviceRestored = true;
    if (!m_rebind.queued.exchange(true))
        emit rebindDue_thread();
}

void SysAudioHelper::RebindNow()
{
    m_rebind.queued = false;
    const bool restored = m_rebind.serviceRestored.exchange(false);
    if (!m_watching)
        return; // the owner let the device go
    if (restored)
        m_rebind.serviceDown = false;
    m_rebind.setHoldOff = QDeadlineTimer(0);
    if (!Bind())
        return;
    // The pages follow volumeChanged and read the values again.
    for (int type = 0; type < 3; ++type) {
        bool mute = false;
        float volume = 0.0f;
        if (GetVolume(AudioType(type), mute, volume))
            emit volumeChanged(type, mute, volume);
    }
}

void SysAudioHelper::Release()
{
    // Unregistering waits for callbacks in flight, so nothing reads what is released below.
    for (int type = 0; type < 3; ++type)
        if (m_pEndpointVolume[type] && m_pVolumeCallback[type])
            m_pEndpointVolume[type]->UnregisterControlChangeNotify(m_pVolumeCallback[type].get());
    if (m_pEnumerator && m_pDeviceStateCallback)
        m_pEnumerator->UnregisterEndpointNotificationCallback(m_pDeviceStateCallback.get());

    std::unique_ptr<AudioDevice> devices[3];
    {
        std::lock_guard<std::mutex> g(m_slotLock);
        for (int type = 0; type < 3; ++type)
            devices[type] = std::move(m_pDevice[type]);
    }
    for (int type = 0; type < 3; ++type) {
        m_pEndpointVolume[type].reset();
        m_pVolumeCallback[type].reset();
        devices[type].reset();
    }
    m_pDeviceStateCallback.reset();
    m_pEnumerator.reset();
    if (m_bComInitialized) {
        m_backend->UninitializeThread();
        m_bComInitialized = false;
    }
}

bool SysAudioHelper::GetVolume(AudioType type, bool& bMute, float& volume)
{
    AudioEndpointVolume* control = m_pEndpointVolume[type].get();
    if (!control)
        return false;
    float level = 0.0f;
    bool muted = false;
    AudioResult r = control->GetMasterVolumeLevelScalar(level);
    if (!Succeeded(r)) {
        if (!NoServer(r))
            LOG(WARNING) << "GetMasterVolumeLevelScalar Failed: " << r;
        return false;
    }
    r = control->GetMute(muted);
    if (!Succeeded(r)) {
        if (!NoServer(r))
            LOG(WARNING) << "GetMute Failed: " << r;
        return false;
    }
    volume = level;
    bMute = muted;
    return true;
}

bool SysAudioHelper::SetVolume(AudioType type, float volume)
{
    if (std::isnan(volume)) {
        LOG(WARNING) << "SetVolume: no volume given for endpoint " << int(type);
        return false;
    }
    volume = std::clamp(volume, 0.0f, 1.0f);
    return SetOnEndpoint(type, "SetMasterVolumeLevelScalar Failed: ", [volume](AudioEndpointVolume& control) {
        return control.SetMasterVolumeLevelScalar(volume);
    });
}

bool SysAudioHelper::SetMute(AudioType type, bool bMute)
{
    return SetOnEndpoint(type,
                         "SetMute Failed: ", [bMute](AudioEndpointVolume& control) { return control.SetMute(bMute); });
}

bool SysAudioHelper::SetOnEndpoint(AudioType type, const char* failure,
                                   const std::function<AudioResult(AudioEndpointVolume&)>& set)
{
    if (!m_pEndpointVolume[type]) {
        // Gone since: found again by a scan, at most one per hold-off; the service's return and
        // an appearing endpoint of the device rebind by themselves.
        if (!m_rebind.heldBefore[type] || m_rebind.serviceDown || !m_rebind.setHoldOff.hasExpired())
            return false;
        Bind();
        if (!m_pEndpointVolume[type]) {
            m_rebind.setHoldOff.setRemainingTime(kSetRebindHoldOffMs);
            return false;
        }
    }
    const AudioResult r = set(*m_pEndpointVolume[type]);
    if (Succeeded(r))
        return true;
    if (NoServer(r)) {
        m_rebind.serviceDown = true; // the binding stays; the service's return rebinds
        return false;
    }
    LOG(WARNING) << failure << r;
    Bind(); // the next set goes to the new binding
    if (!m_pEndpointVolume[type])
        m_rebind.setHoldOff.setRemainingTime(kSetRebindHoldOffMs);
    return false;
}

bool SysAudioHelper::HasEndpoint(AudioType type) { return m_pEndpointVolume[type] != nullptr; }

QString SysAudioHelper::EndpointIdOf(int type)
{
    QString id;
    if (!m_pDevice[type] || m_pDevice[type]->GetId(id) != kAudioOk)
        return {};
    return id;
}

bool SysAudioHelper::IsDefaultEndpoint(AudioType type)
{
    if (!m_pEnumerator)
        return false;
    std::unique_ptr<AudioDevice> def;
    const AudioFlow flow = type == Capture ? AudioFlow::Capture : AudioFlow::Render;
    if (!Succeeded(m_pEnumerator->GetDefaultAudioEndpoint(flow, AudioRole::Console, def)) || !def)
        return false;
    const QString held = EndpointIdOf(type);
    QString defaultId;
    if (def->GetId(defaultId) != kAudioOk)
        return false;
    return !held.isEmpty() && !defaultId.isEmpty() && held == defaultId;
}

void SysAudioHelper::InitializeAndNotify(unsigned short vid, unsigned short pid, const QString& name)
{
    Initialize(vid, pid, name);
    emit volumeChanged(MainRender, false, 0.0f);
    emit volumeChanged(ChatRender, false, 0.0f);
    emit volumeChanged(Capture, false, 0.0f);
}

void SysAudioHelper::NotifyVolumeChanged(int type, bool bMute, float volume)
{
    emit volumeChanged_thread(type, bMute, volume);
}

void SysAudioHelper::NotifyDefaultDeviceChanged(const QString& defaultId)
{
    struct Change {
        int type;
        bool active;
    };
    QList<Change> changes;
    {
        std::lock_guard<std::mutex> g(m_slotLock);
        for (int type = 0; type < 3; ++type) {
            const QString id = EndpointIdOf(type);
            if (id.isEmpty())
                continue;
            changes.append({type, !defaultId.isNull() && defaultId == id});
        }
    }
    for (const Change& c : changes)
        emit stateChanged_thread(c.type, c.active);
}

namespace {

// Per direction, indexed by AudioFlow.
using Directions = std::array<bool, 2>;

// What one default switch met.
struct SwitchOutcome {
    bool changed = false;              // a default really changed, as the switch's result counts it
    bool noServer = false;             // no sound service answered
    Directions found = {false, false}; // the device has endpoints there, per direction
};

// toDevice moves only the directions in `wanted`: a switch that waits for the device's endpoints
// leaves a default it already set (and one the user set since) alone.
SwitchOutcome SwitchDefaults(bool toDevice, unsigned short vid, unsigned short pid, Directions wanted = {true, true})
{
    SwitchOutcome outcome;
    const DeviceEndpointRule rule{SysAudioHelper::DeviceKey(vid, pid), {}};
    AudioEndpointBackend& backend = AudioEndpointBackend::Instance();
    const AudioResult init = backend.InitializeThread();
    const bool owed = init == kAudioOk || init == kAudioFalse;

    EndpointList targetPlayback, makerSpeakers, otherSpeakers, otherPlayback, targetRecording, otherRecording;
    std::unique_ptr<AudioDeviceEnumerator> enumerator;
    const AudioResult created = backend.CreateEnumerator(enumerator);
    if (!Succeeded(created) || !enumerator) {
        outcome.noServer = NoServer(created);
        if (!outcome.noServer)
            LOG(INFO) << "CoCreateInstance Failed: " << created;
    } else {
        for (AudioFlow flow : {AudioFlow::Render, AudioFlow::Capture}) {
            const AudioResult listed = ListEndpoints(*enumerator, flow, [&](std::unique_ptr<AudioDevice> device) {
                QString id;
                QString endpointKey;
                bool target = false;
                bool maker = false;
                bool speakers = false;
                std::unique_ptr<AudioPropertyStore> store;
                const AudioResult opened = device->OpenPropertyStore(store);
                if (Succeeded(opened) && store) {
                    if (!Succeeded(device->GetId(id)))
                        id.clear();
                    AudioPropValue friendly;
                    const AudioResult r = store->GetValue(audiokey::kFriendlyName, friendly);
                    if (!Succeeded(r))
                        LOG(INFO) << "pProps->GetValue Failed: " << r;
                    else if (friendly.type == AudioPropValue::Text && friendly.text.contains(QLatin1String("arvelo")))
                        maker = true; // as the system reports it, exact case
                    AudioPropValue formFactor;
                    if (Succeeded(store->GetValue(audiokey::kFormFactor, formFactor))
                        && formFactor.type == AudioPropValue::UInt32 && formFactor.number == kFormFactorSpeakers)
                        speakers = true;
                    WalkTexts(*store, [&](const QString& value) {
                        const QString lowered = value.toLower();
                        if (endpointKey.isEmpty())
                            endpointKey = EndpointKeyIn(lowered);
                        if (rule.KeyIn(lowered)) {
                            target = maker = true;
                            return false;
                        }
                        return true;
                    });
                    store.reset();
                } else {
                    LOG(INFO) << "pDevice->OpenPropertyStore Failed: " << opened;
                    RegistryRecord record;
                    if (ReadRegistryRecord(backend, *device, flow, record)) {
                        id = record.id;
                        endpointKey = EndpointKeyIn(record.path);
                        if (rule.KeyIn(record.path))
                            target = maker = true;
                        if (record.description.contains(QLatin1String("arvelo")))
                            maker = true;
                        speakers = record.formFactor == kFormFactorSpeakers;
                    }
                }
                if (id.isEmpty())
                    return; // an endpoint without an id cannot be made the default
                if (flow == AudioFlow::Render) {
                    if (target)
                        targetPlayback.Add(id, endpointKey);
                    if (speakers && maker && !target)
                        makerSpeakers.Add(id, endpointKey);
                    if (speakers && !maker)
                        otherSpeakers.Add(id, endpointKey);
                    if (!target)
                        otherPlayback.Add(id, endpointKey);
                } else {
                    if (target)
                        targetRecording.Add(id, endpointKey);
                    else
                        otherRecording.Add(id, endpointKey);
                }
            });
            if (!Succeeded(listed)) {
                outcome.noServer = NoServer(listed);
                break;
            }
        }
    }
    outcome.found = {!targetPlayback.IsEmpty(), !targetRecording.IsEmpty()};

    bool result = false;
    std::unique_ptr<AudioPolicyConfig> policy;
    const AudioResult madePolicy = outcome.noServer ? kAudioNoServer : backend.CreatePolicyConfig(policy);
    outcome.noServer = outcome.noServer || NoServer(madePolicy);
    if (Succeeded(madePolicy) && policy) {
        // Only a default that really changed counts.
        auto makeDefault = [&](const QString& id) {
            const AudioResult r = policy->SetDefaultEndpoint(id, AudioRole::Console);
            if (NoServer(r))
                outcome.noServer = true;
            else if (!Succeeded(r))
                LOG(INFO) << "SetDefaultEndpoint Failed: " << r << " " << id;
            return Succeeded(r);
        };
        if (toDevice) {
            if (wanted[int(AudioFlow::Render)] && !targetPlayback.IsEmpty() && makeDefault(targetPlayback.ids.first()))
                result = true;
            if (wanted[int(AudioFlow::Capture)] && !targetRecording.IsEmpty()
                && makeDefault(targetRecording.ids.first()))
                result = true;
        } else {
            const EndpointList* playback = !makerSpeakers.IsEmpty()   ? &makerSpeakers
                                           : !otherSpeakers.IsEmpty() ? &otherSpeakers
                                           : !otherPlayback.IsEmpty() ? &otherPlayback
                                                                      : nullptr;
            QString chosenKey;
            if (playback) {
                if (makeDefault(playback->ids.first()))
                    result = true;
                chosenKey = playback->keys.first();
            }
            QString recording;
            if (!chosenKey.isEmpty()) {
                const qsizetype i = otherRecording.keys.indexOf(chosenKey);
                if (i >= 0)
                    recording = otherRecording.ids[i];
            }
            if (recording.isEmpty() && !otherRecording.IsEmpty())
                recording = otherRecording.ids.first();
            if (!recording.isEmpty())
                makeDefault(recording); // the result follows playback only
        }
    }
    policy.reset();
    enumerator.reset();
    if (owed)
        backend.UninitializeThread();
    outcome.changed = result;
    return outcome;
}

// The default switch asked for while no sound service answered, done once one does (on the
// application's thread) unless a later switch took its place. One to the device that then
// finds none of the device's endpoints yet (a server lists its endpoints a little after it
// answers) waits on for them: playback and microphone each as it appears, the second no longer
// than the rest wait after the first. Never destroyed: it stays registered for the run.
class PendingSwitch : public AudioServiceListener {
public:
    static PendingSwitch& Instance()
    {
        static PendingSwitch* pending = new PendingSwitch;
        return *pending;
    }

    // After a switch asked for anew.
    void Asked(bool toDevice, unsigned short vid, unsigned short pid, const SwitchOutcome& outcome)
    {
        if (outcome.noServer)
            Register();
        AudioEndpointBackend* backend = &AudioEndpointBackend::Instance(); // not under m_lock: see Register
        std::lock_guard<std::mutex> g(m_lock);
        ++m_generation;
        m_pending = outcome.noServer;
        m_request = {backend, toDevice, vid, pid, false};
        m_moved = {false, false};
        m_restDeadline = QDeadlineTimer(QDeadlineTimer::Forever);
    }

    void OnServiceRestored() override
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (m_pending)
            Due();
    }
    void OnEndpointAdded(AudioFlow flow, const QString&,
                         const QList<QPair<QString, AudioPropValue>>& properties) override
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (m_pending && m_request.awaitsEndpoint && !m_moved[int(flow)]
            && DeviceEndpointRule{SysAudioHelper::DeviceKey(m_request.vid, m_request.pid), {}}.Matches(properties))
            Due();
    }

private:
    struct Request {
        AudioEndpointBackend* backend = nullptr; // asked of this one: a switch for another service is none
        bool toDevice = false;
        unsigned short vid = 0;
        unsigned short pid = 0;
        bool awaitsEndpoint = false; // the service answers: only the device's endpoints are awaited
    };

    void Register()
    {
        // Not under m_lock: adding waits for a call in flight, which takes it.
        if (!m_registered.exchange(true))
            AudioEndpointBackend::ServiceListeners().Add(this);
    }

    // Under m_lock, on a thread of the backend: the attempt goes to the application's thread,
    // once however often it is due before it runs.
    void Due()
    {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app || m_queued.exchange(true))
            return;
        QMetaObject::invokeMethod(
            app, [this] { Run(); }, Qt::QueuedConnection);
    }

    void Run()
    {
        m_queued = false;
        AudioEndpointBackend* backend = &AudioEndpointBackend::Instance();
        Request r;
        Directions wanted = {true, true};
        int generation = 0;
        {
            std::lock_guard<std::mutex> g(m_lock);
            if (!m_pending)
                return;
            r = m_request;
            if (r.backend != backend) {
                m_pending = false;
                return;
            }
            if (m_restDeadline.hasExpired()) {
                EndWait(); // its timer is late
                return;
            }
            wanted = {!m_moved[0], !m_moved[1]};
            generation = m_generation;
        }
        const SwitchOutcome outcome = SwitchDefaults(r.toDevice, r.vid, r.pid, wanted);

        std::lock_guard<std::mutex> g(m_lock);
        if (generation != m_generation || !m_pending)
            return; // another switch took its place meanwhile
        m_request.awaitsEndpoint = !outcome.noServer;
        if (outcome.noServer)
            return; // what it found it may not have moved: all again on the service's return
        if (!r.toDevice) {
            m_pending = false;
            return;
        }
        for (int flow = 0; flow < 2; ++flow)
            m_moved[flow] = m_moved[flow] || outcome.found[flow];
        if (m_moved[0] && m_moved[1]) {
            m_pending = false;
            return;
        }
        if ((m_moved[0] || m_moved[1]) && m_restDeadline.isForever()) {
            const int waitMs = SysAudioHelper::SwitchRestWaitMs();
            m_restDeadline.setRemainingTime(waitMs);
            QTimer::singleShot(waitMs, QCoreApplication::instance(), [this, generation] {
                std::lock_guard<std::mutex> g(m_lock);
                if (m_pending && generation == m_generation)
                    EndWait();
            });
        }
    }

    // Under m_lock: the rest wait is over; says what did not appear.
    void EndWait()
    {
        m_pending = false;
        const bool playbackMoved = m_moved[int(AudioFlow::Render)];
        LOG(INFO) << "SwitchAudioInOutputTo: no " << (playbackMoved ? "microphone" : "playback endpoint") << " of "
                  << SysAudioHelper::DeviceKey(m_request.vid, m_request.pid) << " appeared within "
                  << SysAudioHelper::SwitchRestWaitMs() << " ms of its "
                  << (playbackMoved ? "playback endpoint" : "microphone") << "; only that one was made the default";
    }

    std::mutex m_lock;
    bool m_pending = false;
    Request m_request;
    int m_generation = 0;                // one per switch asked for
    Directions m_moved = {false, false}; // the device's endpoints the waiting switch made the defaults
    QDeadlineTimer m_restDeadline{QDeadlineTimer::Forever}; // for the rest, once the first moved
    std::atomic<bool> m_registered{false};
    std::atomic<bool> m_queued{false};
};

} // namespace

bool SysAudioHelper::SwitchAudioInOutputTo(bool toDevice, unsigned short vid, unsigned short pid)
{
    const SwitchOutcome outcome = SwitchDefaults(toDevice, vid, pid);
    PendingSwitch::Instance().Asked(toDevice, vid, pid, outcome);
    return outcome.changed;
}

int SysAudioHelper::SwitchRestWaitMs() { return g_switchRestWaitMs.load(); }

void SysAudioHelper::SetSwitchRestWaitForTests(int ms) { g_switchRestWaitMs = ms > 0 ? ms : kSwitchRestWaitMs; }

bool SysAudioHelper::IsAudioEnhancementsDisabled()
{
    for (int type = 0; type < 3; ++type) {
        if (!m_pDevice[type])
            continue;
        const QString id = EndpointIdOf(type);
        if (id.isEmpty())
            continue;
        std::unique_ptr<AudioPolicyConfig> policy;
        if (!Succeeded(m_backend->CreatePolicyConfig(policy)) || !policy)
            continue;
        AudioPropValue value;
        const AudioResult r = policy->GetPropertyValue(id, true, audiokey::kDisableSysFx, value);
        if (Succeeded(r) && value.type == AudioPropValue::UInt32 && value.number == 1)
            return true;
    }
    return false;
}

bool SysAudioHelper::SetAudioEnhancementsEnabled()
{
    bool result = true;
    for (int type = 0; type < 3; ++type) {
        if (!m_pDevice[type]) {
            LOG(WARNING) << "m_pDevice empty: " << type;
            continue;
        }
        const QString id = EndpointIdOf(type);
        if (id.isEmpty())
            continue;
        std::unique_ptr<AudioPolicyConfig> policy;
        const AudioResult created = m_backend->CreatePolicyConfig(policy);
        if (!Succeeded(created) || !policy) {
            if (!NoServer(created))
                LOG(WARNING) << "SetAudioEnhancementsEnabled Failed to create policyConfig\n";
            continue;
        }
        AudioPropValue value;
        AudioResult r = policy->GetPropertyValue(id, true, audiokey::kDisableSysFx, value);
        if (!Succeeded(r) || value.type != AudioPropValue::UInt32) {
            LOG(WARNING) << "SetAudioEnhancementsEnabled Failed to get property value hr=" << HexResult(r) << "\n";
            continue;
        }
        if (value.number == 1) {
            r = policy->SetPropertyValue(id, true, audiokey::kDisableSysFx, AudioPropValue::FromUInt(0));
            if (!Succeeded(r)) {
                LOG(WARNING) << "SetAudioEnhancementsEnabled Failed to set property value hr=" << HexResult(r) << "\n";
                result = false;
            }
        }
    }
    return result;
}
