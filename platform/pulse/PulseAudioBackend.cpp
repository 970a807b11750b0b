#include "platform/pulse/PulseAudioBackend.h"

#include "platform/AudioCallbackRegistry.h"

#include <QList>
#include <QMap>
#include <QPair>

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/proplist.h>
#include <pulse/rtclock.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>
#include <pulse/volume.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

namespace platform {

namespace {

// Endpoint ids carry the direction the way the system they mirror does: "{0.0.<flow>.00000000}.<name>".
const QString kRenderPrefix = QStringLiteral("{0.0.0.00000000}.");
const QString kCapturePrefix = QStringLiteral("{0.0.1.00000000}.");

// How long one attempt waits for the server's answer once its socket took the connection. A
// socket-activated server that is slow to start answers well within it.
constexpr int kAnswerTimeoutMs = 10000;
std::atomic<int> g_answerTimeoutMs{kAnswerTimeoutMs};

// An endpoint that just appeared on PipeWire settles this long after the first change the
// program did not make (WirePlumber's restore comes 7-12 ms after the node, all of it at once),
// or this long after it appeared when nothing is restored (a node never seen before).
constexpr int kSettleMarginMs = 50;
constexpr int kSettleBoundMs = 1000;
std::atomic<int> g_settleMarginMs{kSettleMarginMs};
std::atomic<int> g_settleBoundMs{kSettleBoundMs};

// One sink or source as read from the server.
struct EndpointInfo {
    std::uint32_t index = PA_INVALID_INDEX;
    QString name;
    QString description;
    QList<QPair<QString, QString>> props; // the string properties, in the server's order
    pa_cvolume volume{};
    pa_channel_map channels{};
    pa_volume_t baseVolume = PA_VOLUME_NORM;
    bool muted = false;
    bool monitor = false;

    float Scalar() const
    {
        const pa_volume_t base = baseVolume > 0 ? baseVolume : PA_VOLUME_NORM;
        const double level = double(pa_cvolume_max(&volume)) / double(base);
        return float(std::clamp(level, 0.0, 1.0)); // above the base is amplification: full scale
    }
    QString Prop(const char* key) const
    {
        for (const auto& p : props)
            if (p.first == QLatin1String(key))
                return p.second;
        return {};
    }
};

template <typename Info>
EndpointInfo ToEndpoint(const Info* info, bool monitor)
{
    EndpointInfo e;
    e.name = QString::fromUtf8(info->name ? info->name : "");
    e.description = QString::fromUtf8(info->description ? info->description : "");
    void* state = nullptr;
    while (const char* key = pa_proplist_iterate(info->proplist, &state)) {
        if (const char* value = pa_proplist_gets(info->proplist, key)) // string values only
            e.props.append({QString::fromUtf8(key), QString::fromUtf8(value)});
    }
    e.volume = info->volume;
    e.channels = info->channel_map;
    e.baseVolume = info->base_volume;
    e.muted = info->mute != 0;
    e.monitor = monitor;
    e.index = info->index;
    return e;
}

EndpointInfo ToEndpoint(const pa_sink_info* info) { return ToEndpoint(info, false); }
EndpointInfo ToEndpoint(const pa_source_info* info)
{
    return ToEndpoint(info, info->monitor_of_sink != PA_INVALID_INDEX);
}

// "35de", "0x35DE" -> 0x35de; -1 when the text is no 16-bit hexadecimal number.
int ParseUsbId(QString text)
{
    text = text.trimmed();
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        text = text.mid(2);
    if (text.isEmpty() || text.size() > 4)
        return -1;
    bool ok = false;
    const uint v = text.toUInt(&ok, 16);
    return ok ? int(v) : -1;
}

std::uint32_t FormFactor(const QString& pulseFormFactor, AudioFlow flow)
{
    const QString f = pulseFormFactor.toLower();
    if (f == QLatin1String("speaker") || f == QLatin1String("hifi") || f == QLatin1String("computer")
        || (f == QLatin1String("internal") && flow == AudioFlow::Render))
        return kFormFactorSpeakers;
    if (f == QLatin1String("headphone"))
        return kFormFactorHeadphones;
    if (f == QLatin1String("microphone") || f == QLatin1String("webcam")
        || (f == QLatin1String("internal") && flow == AudioFlow::Capture))
        return kFormFactorMicrophone;
    if (f == QLatin1String("headset"))
        return kFormFactorHeadset;
    if (f == QLatin1String("handset") || f == QLatin1String("hands-free"))
        return kFormFactorHandset;
    return kFormFactorUnknown;
}

// The property store of one endpoint: the mirrored keys first, then the server's own.
QList<QPair<QString, AudioPropValue>> StoreOf(const EndpointInfo& e, AudioFlow flow)
{
    QList<QPair<QString, AudioPropValue>> store;
    const int vid = ParseUsbId(e.Prop("device.vendor.id"));
    const int pid = ParseUsbId(e.Prop("device.product.id"));
    if (vid >= 0 && pid >= 0)
        store.append({audiokey::kInstanceId, AudioPropValue::FromText(QStringLiteral("usb\\vid_%1&pid_%2")
                                                                          .arg(vid, 4, 16, QLatin1Char('0'))
                                                                          .arg(pid, 4, 16, QLatin1Char('0')))});
    store.append({audiokey::kDeviceDesc, AudioPropValue::FromText(e.description)});
    const QString profile = e.Prop("device.profile.description");
    if (!profile.isEmpty())
        store.append({audiokey::kDescriptionTail, AudioPropValue::FromText(profile)});
    store.append({audiokey::kFriendlyName, AudioPropValue::FromText(e.description)});
    store.append({audiokey::kFormFactor, AudioPropValue::FromUInt(FormFactor(e.Prop("device.form_factor"), flow))});
    for (const auto& p : e.props)
        store.append({p.first, AudioPropValue::FromText(p.second)});
    return store;
}

} // namespace

struct PulseAudioBackend::Shared {
    // Keeps the loop and the context alive while a caller touches them; held only for those short
    // steps, never while a caller waits for the server, so no caller queues behind a slow one.
    std::mutex opLock;
    pa_threaded_mainloop* loop = nullptr;
    pa_context* ctx = nullptr; // replaced by a fresh one while the server is lost
    // Connected, and the server's endpoints and defaults are read: calls go through.
    std::atomic<bool> ready{false};
    // A call got no answer in time and the server has not answered since: calls fail at once.
    std::atomic<bool> stalled{false};

    // Keeping the connection, under the loop lock. Every attempt runs in the loop's thread, the
    // first one too: no caller waits for the server. One that fails, gets no answer in time or
    // is lost later is tried again after a wait that doubles with each failed attempt.
    bool everReady = false;
    bool outage = false; // a failure was said and the server is not back yet: said once
    bool closing = false;
    pa_time_event* retryTimer = nullptr;
    pa_time_event* answerTimer = nullptr; // the attempt under way gives up at its end
    pa_time_event* stallTimer = nullptr;  // a stalled server counts as gone at its end
    int retryDelayMs = 0;
    int readingsDue = 0; // of a fresh connection: its endpoint lists and server information

    AudioCallbackRegistry callbacks;

    // The server's endpoints (by its index) and defaults as it last reported them, kept current
    // by its change events: reads are served from here and never wait. Also the last values
    // told, so only real changes are reported, and the effects flags.
    std::mutex stateLock;
    QMap<std::uint32_t, EndpointInfo> endpoints[2];
    QString defaults[2];
    QMap<QString, QPair<float, bool>> lastVolume;
    QString lastDefault[2];
    QMap<QString, std::uint32_t> fxDisabled;

    // PipeWire's server: its session manager restores an endpoint after it appeared.
    std::atomic<bool> restoresLate{false};
    // An endpoint that appeared within the settle window, with the program's last volume and
    // mute held for it until it settled. By name, under the loop lock.
    struct Settling {
        std::uint32_t index = PA_INVALID_INDEX;
        std::chrono::steady_clock::time_point due;
        bool holdsVolume = false;
        float level = 0.0f;
        bool holdsMute = false;
        bool muted = false;
    };
    QMap<QString, Settling> settling[2];
    pa_time_event* settleTimer = nullptr;
    // What was held for an endpoint, sent once it settled, until the server answered every
    // request of it: the mute set, the read of the channels and the volume set made from them.
    // Its requests' callbacks get it as userdata. Under the loop lock.
    struct HeldSend {
        Shared* shared = nullptr;
        AudioFlow flow = AudioFlow::Render;
        QString name;
        std::uint32_t index = PA_INVALID_INDEX;
        Settling held;
        // The program's changes made while this was under way: sent once it is answered, so the
        // latest one is the one that holds.
        Settling later;
        std::vector<pa_operation*> ops;
        int answersDue = 0;
        EndpointInfo read; // the channels the volume scales, once read
        bool readFound = false;
        QString refused; // the reason of the first request that failed
    };
    std::list<HeldSend> sending;
    // Held changes of a connection dropped for a stall, not known to be made: made on the next
    // connection to the endpoints of those names, by flow. Under the loop lock.
    QMap<QString, Settling> carried[2];
    // Dropped for a stall, and nothing said since that the server went: its endpoints are the
    // ones it had, and settle no more. Under the loop lock.
    bool droppedStalled = false;

    // One call into the server. Its requests' callbacks get it as userdata; it stays in `calls`
    // until its caller has taken the result and cancelled what is left, all under the loop lock,
    // so no callback finds it gone.
    struct Call {
        Shared* shared = nullptr;
        std::vector<pa_operation*> ops;                 // under the loop lock
        std::function<pa_operation*(pa_context*)> then; // the request that follows a success
        std::function<void()> taken;                    // or what a success leaves, under the loop lock
        // A change made from the endpoint's values as the server answers them now: the request
        // that follows the first read, null when the endpoint is gone. Under the loop lock.
        std::function<pa_operation*(pa_context*, const EndpointInfo&)> fromServer;
        EndpointInfo read;      // what that first read answered, under the loop lock
        bool readFound = false; // under the loop lock
        int due = 0;            // answers still to come, under the loop lock
        bool success = true;    // under the loop lock
        bool lost = false;      // the connection went meanwhile, under the loop lock
        bool answered = false;  // under callLock: the caller waits for it
    };
    std::vector<std::shared_ptr<Call>> calls; // under the loop lock, or opLock once the loop is gone
    std::mutex callLock;
    std::condition_variable callAnswered;

    // Runs one call: issue makes its first request (with OnCallSuccess and the call as callback
    // and userdata) and may set a request that follows once it succeeded. Waits for the answers
    // at most the call deadline, with no lock held; a call that gets none in time fails as one
    // during an outage, and the server is watched for a stall.
    template <typename Issue>
    AudioResult Run(Issue issue)
    {
        if (!ready || stalled)
            return kAudioNoServer; // at once: the connection is being made again, or no answer comes
        auto call = std::make_shared<Call>();
        call->shared = this;
        {
            std::lock_guard<std::mutex> g(opLock);
            if (!loop)
                return kAudioNoServer;
            if (pa_threaded_mainloop_in_thread(loop))
                return kAudioFail; // would wait for itself
            pa_threaded_mainloop_lock(loop);
            if (!ready || stalled || !ctx) {
                pa_threaded_mainloop_unlock(loop);
                return kAudioNoServer;
            }
            pa_operation* op = issue(ctx, *call);
            if (!op) {
                pa_threaded_mainloop_unlock(loop);
                return kAudioFail;
            }
            call->ops.push_back(op);
            call->due = 1;
            calls.push_back(call);
            pa_threaded_mainloop_unlock(loop);
        }
        const int deadlineMs = AudioEndpointBackend::Deadlines().callMs;
        {
            std::unique_lock<std::mutex> w(callLock);
            callAnswered.wait_for(w, std::chrono::milliseconds(deadlineMs), [&] { return call->answered; });
        }
        std::lock_guard<std::mutex> g(opLock);
        if (!loop) { // closed meanwhile: libpulse's thread is gone and the requests with the context
            for (pa_operation* op : call->ops)
                pa_operation_unref(op);
            call->ops.clear();
            calls.erase(std::remove(calls.begin(), calls.end(), call), calls.end()); // opLock guards it now
            return kAudioNoServer;
        }
        pa_threaded_mainloop_lock(loop);
        const bool done = call->due == 0 && !call->lost;
        for (pa_operation* op : call->ops) {
            if (pa_operation_get_state(op) == PA_OPERATION_RUNNING)
                pa_operation_cancel(op); // its callback never comes now
            pa_operation_unref(op);
        }
        call->ops.clear();
        calls.erase(std::remove(calls.begin(), calls.end(), call), calls.end());
        if (!done && !call->lost)
            Stall(deadlineMs);
        const AudioResult r = !done ? kAudioNoServer : call->success ? kAudioOk : kAudioFail;
        pa_threaded_mainloop_unlock(loop);
        return r;
    }
    // One answer of a call, on libpulse's thread.
    void Answered(Call& call)
    {
        if (--call.due > 0)
            return;
        {
            std::lock_guard<std::mutex> g(callLock);
            call.answered = true;
        }
        callAnswered.notify_all();
    }
    // The connection went: every call under way fails at once. Under the loop lock.
    void LoseCalls()
    {
        {
            std::lock_guard<std::mutex> g(callLock);
            for (const std::shared_ptr<Call>& call : calls) {
                call->lost = true;
                call->answered = true;
            }
        }
        callAnswered.notify_all();
    }
    static void OnCallSuccess(pa_context* c, int success, void* userdata)
    {
        auto* call = static_cast<Call*>(userdata);
        call->success = success != 0;
        if (call->success && call->taken) {
            const auto taken = std::move(call->taken);
            call->taken = nullptr;
            taken();
        }
        if (call->success && call->then) {
            // The server's own values are read back before the call returns.
            const auto then = std::move(call->then);
            call->then = nullptr;
            if (pa_operation* op = then(c)) {
                call->ops.push_back(op);
                return;
            }
        }
        call->shared->Answered(*call);
    }
    template <typename Info>
    static void OnCallInfo(pa_context* c, const Info* info, int eol, void* userdata)
    {
        auto* call = static_cast<Call*>(userdata);
        if (!eol) {
            if (info) {
                call->shared->Store(info, false);
                if (call->fromServer) {
                    call->read = ToEndpoint(info);
                    call->readFound = true;
                }
            }
            return;
        }
        if (call->fromServer) {
            const auto change = std::move(call->fromServer);
            call->fromServer = nullptr;
            pa_operation* op = call->readFound ? change(c, call->read) : nullptr;
            if (op) {
                call->ops.push_back(op);
                return;
            }
            call->success = false; // gone meanwhile, or the request could not be made
        }
        call->shared->Answered(*call);
    }
    static void OnCallServerInfo(pa_context*, const pa_server_info* info, void* userdata)
    {
        auto* call = static_cast<Call*>(userdata);
        call->shared->StoreServer(info);
        call->shared->Answered(*call);
    }

    // Reads, from what the server last reported.
    AudioResult List(AudioFlow flow, std::vector<EndpointInfo>& out)
    {
        std::lock_guard<std::mutex> g(stateLock);
        if (!ready)
            return kAudioNoServer;
        out.clear();
        for (const EndpointInfo& e : endpoints[int(flow)])
            if (!e.monitor) // a monitor is a copy of a playback endpoint, not a microphone
                out.push_back(e);
        return kAudioOk;
    }

    AudioResult Get(AudioFlow flow, const QString& name, EndpointInfo& out)
    {
        std::lock_guard<std::mutex> g(stateLock);
        if (!ready)
            return kAudioNoServer;
        for (const EndpointInfo& e : endpoints[int(flow)])
            if (e.name == name) {
                out = e;
                return kAudioOk;
            }
        return kAudioNotFound;
    }

    AudioResult Defaults(QString (&names)[2])
    {
        std::lock_guard<std::mutex> g(stateLock);
        if (!ready)
            return kAudioNoServer;
        names[0] = defaults[0];
        names[1] = defaults[1];
        return kAudioOk;
    }

    // Changes: the endpoint read back (by name) once the server took it.
    template <typename Issue>
    AudioResult RunChange(AudioFlow flow, const QString& name, Issue issue)
    {
        const QByteArray n = name.toUtf8();
        return Run([&](pa_context* c, Call& call) {
            call.then = [flow, n, &call](pa_context* ctx) {
                return flow == AudioFlow::Render
                           ? pa_context_get_sink_info_by_name(ctx, n.constData(), &OnCallInfo<pa_sink_info>, &call)
                           : pa_context_get_source_info_by_name(ctx, n.constData(), &OnCallInfo<pa_source_info>, &call);
            };
            return issue(c, n.constData(), &OnCallSuccess, &call);
        });
    }

    // The channels scaled to level, keeping the balance between them.
    static pa_cvolume Scaled(const EndpointInfo& e, float level)
    {
        const pa_volume_t base = e.baseVolume > 0 ? e.baseVolume : PA_VOLUME_NORM;
        const auto target = pa_volume_t(std::lround(double(level) * double(base)));
        pa_cvolume cv = e.volume;
        if (!pa_cvolume_valid(&cv))
            pa_cvolume_set(&cv, e.channels.channels > 0 ? e.channels.channels : 2, target);
        else if (pa_cvolume_max(&cv) == 0)
            pa_cvolume_set(&cv, cv.channels, target);
        else
            pa_cvolume_scale(&cv, target);
        return cv;
    }

    // Scales the channels the server holds when the set is made, not the last report: another
    // program's per-channel change just before may not have been reported yet.
    AudioResult SetVolume(AudioFlow flow, const QString& name, float level)
    {
        if (!(level >= 0.0f && level <= 1.0f))
            return kAudioInvalidArg;
        // Before the read: one carried through a stall is held while the server's lists are not read again.
        if (Hold(flow, name, [level](Settling& held) {
                held.holdsVolume = true;
                held.level = level;
            }))
            return kAudioOk;
        EndpointInfo known;
        const AudioResult r = Get(flow, name, known);
        if (!AudioSucceeded(r))
            return r;
        const QByteArray n = name.toUtf8();
        return Run([&](pa_context* c, Call& call) {
            call.fromServer = [flow, n, level, &call](pa_context* pc, const EndpointInfo& now) {
                const pa_cvolume cv = Scaled(now, level);
                // What the server took is known: no read-back, so the set costs no more requests
                // than one from the last report did.
                EndpointInfo set = now;
                set.volume = cv;
                call.taken = [flow, set, &call] { call.shared->StoreTaken(flow, set); };
                return flow == AudioFlow::Render
                           ? pa_context_set_sink_volume_by_name(pc, n.constData(), &cv, &OnCallSuccess, &call)
                           : pa_context_set_source_volume_by_name(pc, n.constData(), &cv, &OnCallSuccess, &call);
            };
            return ReadNow(c, flow, n, call);
        });
    }
    static pa_operation* ReadNow(pa_context* c, AudioFlow flow, const QByteArray& n, Call& call)
    {
        return flow == AudioFlow::Render
                   ? pa_context_get_sink_info_by_name(c, n.constData(), &OnCallInfo<pa_sink_info>, &call)
                   : pa_context_get_source_info_by_name(c, n.constData(), &OnCallInfo<pa_source_info>, &call);
    }

    AudioResult SetMute(AudioFlow flow, const QString& name, bool muted)
    {
        if (Hold(flow, name, [muted](Settling& held) {
                held.holdsMute = true;
                held.muted = muted;
            }))
            return kAudioOk;
        return RunChange(flow, name, [&](pa_context* c, const char* n, pa_context_success_cb_t cb, void* ud) {
            return flow == AudioFlow::Render ? pa_context_set_sink_mute_by_name(c, n, muted, cb, ud)
                                             : pa_context_set_source_mute_by_name(c, n, muted, cb, ud);
        });
    }

    // A change of an endpoint that has one held already, kept in its place (the last one of each
    // kind): true. Held are the changes of an endpoint settling, of one whose held change is under
    // way (sent after it), and, through a stall, those carried to the next connection: the latest
    // change is the one made, whether the server answers meanwhile or not.
    template <typename Keep>
    bool Hold(AudioFlow flow, const QString& name, Keep keep)
    {
        if (!restoresLate)
            return false;
        std::lock_guard<std::mutex> g(opLock);
        if (!loop || pa_threaded_mainloop_in_thread(loop))
            return false;
        pa_threaded_mainloop_lock(loop);
        bool held = false;
        const int f = int(flow);
        if (ready && ctx) {
            const auto it = settling[f].find(name);
            // Not for one awaited after a stall that is not listed again yet: a change of it fails as ever.
            if (it != settling[f].end() && it->index != PA_INVALID_INDEX) {
                keep(*it);
                held = true;
            } else if (HeldSend* send = SendingOf(flow, name)) {
                keep(send->later);
                held = true;
            }
        } else if (droppedStalled && carried[f].contains(name)) {
            keep(carried[f][name]);
            held = true;
        }
        pa_threaded_mainloop_unlock(loop);
        return held;
    }
    // The held change of an endpoint under way, the latest sent; null when none is. Under the loop lock.
    HeldSend* SendingOf(AudioFlow flow, const QString& name)
    {
        for (auto it = sending.rbegin(); it != sending.rend(); ++it)
            if (it->flow == flow && it->name == name)
                return &*it;
        return nullptr;
    }
    // An endpoint appeared: the program's changes wait until it settled. Under the loop lock.
    void BeginSettling(AudioFlow flow, const EndpointInfo& e)
    {
        if (!restoresLate || e.monitor)
            return;
        Settling& s = settling[int(flow)][e.name];
        s.index = e.index;
        s.due = std::chrono::steady_clock::now() + std::chrono::milliseconds(g_settleBoundMs.load());
        ScheduleSettled();
    }
    // A change of a settling endpoint that the program did not make (it holds its own): the
    // session manager's restore, after which the endpoint settles soon. Under the loop lock.
    void ChangedWhileSettling(AudioFlow flow, const QString& name)
    {
        const auto it = settling[int(flow)].find(name);
        if (it == settling[int(flow)].end())
            return;
        it->due = std::min(it->due,
                           std::chrono::steady_clock::now() + std::chrono::milliseconds(g_settleMarginMs.load()));
        ScheduleSettled();
    }
    void ScheduleSettled()
    {
        StopTimer(settleTimer);
        bool any = false;
        std::chrono::steady_clock::time_point first;
        for (const auto& flowSettling : settling)
            for (const Settling& s : flowSettling)
                if (!any || s.due < first) {
                    first = s.due;
                    any = true;
                }
        if (!any)
            return;
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(first - std::chrono::steady_clock::now());
        settleTimer = NewTimer(int(std::max<std::chrono::milliseconds::rep>(wait.count(), 0)), &OnSettleTimer);
    }
    static void OnSettleTimer(pa_mainloop_api* api, pa_time_event* e, const struct timeval*, void* userdata)
    {
        auto* s = static_cast<Shared*>(userdata);
        api->time_free(e);
        s->settleTimer = nullptr;
        if (s->closing || !s->ctx || !s->ready)
            return;
        const auto now = std::chrono::steady_clock::now();
        for (int f = 0; f < 2; ++f) {
            for (auto it = s->settling[f].begin(); it != s->settling[f].end();) {
                if (it->due > now) {
                    ++it;
                    continue;
                }
                const QString name = it.key();
                const Settling held = *it;
                it = s->settling[f].erase(it);
                if (held.index == PA_INVALID_INDEX)
                    s->SayDropped(name, held,
                                  QStringLiteral("it did not come back within %1 ms after the server answered again")
                                      .arg(g_settleBoundMs.load()));
                else
                    s->SendHeld(AudioFlow(f), name, held);
            }
        }
        s->ScheduleSettled();
    }
    // The changes held for an endpoint now settled. The volume scales the channels the server
    // holds now; the copy and the listeners follow the server's report. Under the loop lock.
    void SendHeld(AudioFlow flow, const QString& name, const Settling& held)
    {
        if (!held.holdsMute && !held.holdsVolume)
            return;
        sending.push_back(HeldSend{});
        HeldSend& send = sending.back();
        send.shared = this;
        send.flow = flow;
        send.name = name;
        send.index = held.index;
        send.held = held;
        const QByteArray n = name.toUtf8();
        if (held.holdsMute)
            Issue(send, flow == AudioFlow::Render
                            ? pa_context_set_sink_mute_by_name(ctx, n.constData(), held.muted, &OnHeldSet, &send)
                            : pa_context_set_source_mute_by_name(ctx, n.constData(), held.muted, &OnHeldSet, &send));
        if (held.holdsVolume)
            Issue(send,
                  flow == AudioFlow::Render
                      ? pa_context_get_sink_info_by_name(ctx, n.constData(), &OnHeldInfo<pa_sink_info>, &send)
                      : pa_context_get_source_info_by_name(ctx, n.constData(), &OnHeldInfo<pa_source_info>, &send));
        if (send.answersDue == 0)
            Finish(send);
    }
    // One request of a held change, or why it could not be made. Under the loop lock.
    void Issue(HeldSend& send, pa_operation* op)
    {
        if (op) {
            send.ops.push_back(op);
            ++send.answersDue;
        } else if (send.refused.isEmpty()) {
            send.refused = QString::fromUtf8(pa_strerror(pa_context_errno(ctx)));
        }
    }
    template <typename Info>
    static void OnHeldInfo(pa_context* c, const Info* info, int eol, void* userdata)
    {
        auto* send = static_cast<HeldSend*>(userdata);
        Shared* s = send->shared;
        if (!eol) {
            if (info) {
                s->Store(info, false);
                send->read = ToEndpoint(info);
                send->readFound = true;
            }
            return;
        }
        if (eol < 0 || !send->readFound) {
            if (send->refused.isEmpty())
                send->refused = QString::fromUtf8(pa_strerror(pa_context_errno(c)));
        } else {
            const pa_cvolume cv = Scaled(send->read, send->held.level);
            const QByteArray n = send->name.toUtf8();
            s->Issue(*send, send->flow == AudioFlow::Render
                                ? pa_context_set_sink_volume_by_name(c, n.constData(), &cv, &OnHeldSet, send)
                                : pa_context_set_source_volume_by_name(c, n.constData(), &cv, &OnHeldSet, send));
        }
        s->HeldAnswered(*send);
    }
    static void OnHeldSet(pa_context* c, int success, void* userdata)
    {
        auto* send = static_cast<HeldSend*>(userdata);
        if (!success && send->refused.isEmpty())
            send->refused = QString::fromUtf8(pa_strerror(pa_context_errno(c)));
        send->shared->HeldAnswered(*send);
    }
    void HeldAnswered(HeldSend& send)
    {
        if (--send.answersDue <= 0)
            Finish(send);
    }
    // Every request of a held change answered. One the server refused is said, and the
    // endpoint's listeners are told its values again: what shows the change that the call
    // reported made shows what the server holds. Under the loop lock.
    void Finish(HeldSend& send)
    {
        const AudioFlow flow = send.flow;
        const QString name = send.name;
        Settling later = send.later;
        later.index = send.index;
        const bool more = later.holdsVolume || later.holdsMute;
        if (!send.refused.isEmpty()) {
            qWarning("the change held for %s until it settled is refused: %s", qUtf8Printable(name),
                     qUtf8Printable(send.refused));
            if (!more) // else what the next change makes is told
                TellAgain(flow, name);
        }
        Forget(send);
        if (more && ready && ctx)
            SendHeld(flow, name, later);
    }
    void TellAgain(AudioFlow flow, const QString& name)
    {
        EndpointInfo e;
        bool found = false;
        {
            std::lock_guard<std::mutex> g(stateLock);
            for (const EndpointInfo& known : endpoints[int(flow)])
                if (known.name == name) {
                    e = known;
                    found = true;
                    break;
                }
        }
        if (!found || e.monitor)
            return;
        const QString id = EndpointId(flow, name);
        const QPair<float, bool> now{e.Scalar(), e.muted};
        {
            std::lock_guard<std::mutex> g(stateLock);
            lastVolume.insert(id, now);
        }
        callbacks.NotifyVolume(id, now.second, now.first);
    }
    // A held change let go: its requests still under way are cancelled, so no callback finds
    // it gone. Under the loop lock.
    void Forget(HeldSend& send)
    {
        for (pa_operation* op : send.ops) {
            if (pa_operation_get_state(op) == PA_OPERATION_RUNNING)
                pa_operation_cancel(op);
            pa_operation_unref(op);
        }
        send.ops.clear();
        sending.remove_if([&](const HeldSend& h) { return &h == &send; });
    }
    // An endpoint gone (index: that one, none: any of the name), or the whole server, before what
    // was held for it was made: it is not made. Under the loop lock.
    void DropHeld(AudioFlow flow, const QString& name, std::optional<std::uint32_t> index, const QString& why)
    {
        Settling dropped;
        const auto it = settling[int(flow)].find(name);
        if (it != settling[int(flow)].end() && (!index || it->index == *index)) {
            dropped = *it;
            settling[int(flow)].erase(it);
        }
        for (auto send = sending.begin(); send != sending.end();) {
            const auto next = std::next(send);
            if (send->flow == flow && send->name == name && (!index || send->index == *index)) {
                Merge(dropped, send->later);
                Merge(dropped, send->held);
                Forget(*send);
            }
            send = next;
        }
        SayDropped(name, dropped, why);
    }
    static void SayDropped(const QString& name, const Settling& held, const QString& why)
    {
        if (held.holdsVolume || held.holdsMute)
            qWarning("the change held for %s until it settled is dropped: %s", qUtf8Printable(name),
                     qUtf8Printable(why));
    }
    // What other holds too, unless into holds it already. Either is a copy of one change.
    static void Merge(Settling& into, const Settling& other)
    {
        if (other.holdsVolume && !into.holdsVolume) {
            into.holdsVolume = true;
            into.level = other.level;
        }
        if (other.holdsMute && !into.holdsMute) {
            into.holdsMute = true;
            into.muted = other.muted;
        }
    }

    // The defaults read back once the server took it: the server (or its session manager) has
    // the last word on which one holds.
    AudioResult SetDefault(AudioFlow flow, const QString& name)
    {
        const QByteArray n = name.toUtf8();
        return Run([&](pa_context* c, Call& call) {
            call.then = [&call](pa_context* ctx) { return pa_context_get_server_info(ctx, &OnCallServerInfo, &call); };
            return flow == AudioFlow::Render ? pa_context_set_default_sink(c, n.constData(), &OnCallSuccess, &call)
                                             : pa_context_set_default_source(c, n.constData(), &OnCallSuccess, &call);
        });
    }

    // What the server reports, on libpulse's thread with its lock held.
    template <typename Info>
    void Store(const Info* info, bool added)
    {
        const EndpointInfo e = ToEndpoint(info);
        const AudioFlow flow = std::is_same_v<Info, pa_sink_info> ? AudioFlow::Render : AudioFlow::Capture;
        bool changed = false;
        {
            std::lock_guard<std::mutex> g(stateLock);
            const auto it = endpoints[int(flow)].constFind(info->index);
            changed = it != endpoints[int(flow)].constEnd()
                      && (!pa_cvolume_equal(&it->volume, &e.volume) || it->muted != e.muted);
            endpoints[int(flow)].insert(info->index, e);
        }
        if (!ready)
            return; // a fresh connection's first readings: nothing is told before they are done
        if (added)
            BeginSettling(flow, e);
        else if (changed)
            ChangedWhileSettling(flow, e.name);
        DispatchVolume(flow, e);
        if (added && !e.monitor)
            AudioEndpointBackend::ServiceListeners().NotifyEndpointAdded(flow, EndpointId(flow, e.name),
                                                                         StoreOf(e, flow));
    }
    // A change the server took, on libpulse's thread with its lock held. An endpoint gone
    // meanwhile stays gone.
    void StoreTaken(AudioFlow flow, const EndpointInfo& e)
    {
        {
            std::lock_guard<std::mutex> g(stateLock);
            if (!endpoints[int(flow)].contains(e.index))
                return;
            endpoints[int(flow)].insert(e.index, e);
        }
        if (ready)
            DispatchVolume(flow, e);
    }
    void StoreServer(const pa_server_info* info)
    {
        if (!info)
            return;
        restoresLate = info->server_name && std::strstr(info->server_name, "PipeWire");
        const QString names[2] = {QString::fromUtf8(info->default_sink_name ? info->default_sink_name : ""),
                                  QString::fromUtf8(info->default_source_name ? info->default_source_name : "")};
        {
            std::lock_guard<std::mutex> g(stateLock);
            defaults[0] = names[0];
            defaults[1] = names[1];
        }
        for (int f = 0; f < 2; ++f) {
            {
                std::lock_guard<std::mutex> g(stateLock);
                if (lastDefault[f] == names[f])
                    continue;
                lastDefault[f] = names[f];
            }
            const auto flow = AudioFlow(f);
            const QString id = names[f].isEmpty() ? QString() : EndpointId(flow, names[f]);
            // The server has one default for every role.
            for (AudioRole role : {AudioRole::Console, AudioRole::Multimedia, AudioRole::Communications})
                callbacks.NotifyDefault(flow, role, id);
        }
    }
    void DispatchVolume(AudioFlow flow, const EndpointInfo& e)
    {
        if (e.monitor)
            return;
        const QString id = EndpointId(flow, e.name);
        const QPair<float, bool> now{e.Scalar(), e.muted};
        {
            std::lock_guard<std::mutex> g(stateLock);
            auto it = lastVolume.find(id);
            if (it != lastVolume.end() && *it == now)
                return; // a change of something else (state, latency)
            lastVolume.insert(id, now);
        }
        callbacks.NotifyVolume(id, now.second, now.first);
    }
    // added: the endpoint is new (or back), and the service listeners are told.
    template <typename Info, bool added>
    static void OnEventInfo(pa_context*, const Info* info, int eol, void* userdata)
    {
        if (!eol && info)
            static_cast<Shared*>(userdata)->Store(info, added);
    }
    static void OnEventServerInfo(pa_context*, const pa_server_info* info, void* userdata)
    {
        static_cast<Shared*>(userdata)->StoreServer(info);
    }
    static void OnSubscription(pa_context* c, pa_subscription_event_type_t t, uint32_t index, void* userdata)
    {
        auto* s = static_cast<Shared*>(userdata);
        const auto facility = t & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
        const auto type = t & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
        const bool added = type == PA_SUBSCRIPTION_EVENT_NEW;
        if (type == PA_SUBSCRIPTION_EVENT_REMOVE
            && (facility == PA_SUBSCRIPTION_EVENT_SINK || facility == PA_SUBSCRIPTION_EVENT_SOURCE)) {
            const int f = facility == PA_SUBSCRIPTION_EVENT_SINK ? 0 : 1;
            QString name;
            {
                std::lock_guard<std::mutex> g(s->stateLock);
                name = s->endpoints[f].take(index).name;
            }
            // Settling still, or sent and not answered yet: nothing of it is made now.
            if (!name.isEmpty())
                s->DropHeld(AudioFlow(f), name, index, QStringLiteral("it went away"));
            return;
        }
        pa_operation* op = nullptr;
        if (facility == PA_SUBSCRIPTION_EVENT_SERVER)
            op = pa_context_get_server_info(c, &OnEventServerInfo, userdata);
        else if (facility == PA_SUBSCRIPTION_EVENT_SINK)
            op = pa_context_get_sink_info_by_index(
                c, index, added ? &OnEventInfo<pa_sink_info, true> : &OnEventInfo<pa_sink_info, false>, userdata);
        else if (facility == PA_SUBSCRIPTION_EVENT_SOURCE)
            op = pa_context_get_source_info_by_index(
                c, index, added ? &OnEventInfo<pa_source_info, true> : &OnEventInfo<pa_source_info, false>, userdata);
        if (op)
            pa_operation_unref(op);
    }

    // A connection just made: the change events first, so that none is missed, then what the
    // server holds. The attempt's answer timer runs on until all of it is read. In the loop's thread.
    void Connected()
    {
        ForgetState();
        pa_operation* ops[] = {
            pa_context_subscribe(ctx,
                                 pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE
                                                        | PA_SUBSCRIPTION_MASK_SERVER),
                                 nullptr, nullptr),
            pa_context_get_sink_info_list(ctx, &OnFirstInfo<pa_sink_info>, this),
            pa_context_get_source_info_list(ctx, &OnFirstInfo<pa_source_info>, this),
            pa_context_get_server_info(ctx, &OnFirstServerInfo, this),
        };
        readingsDue = 0;
        for (int i = 0; i < 4; ++i) {
            if (!ops[i])
                continue;
            readingsDue += i > 0 ? 1 : 0;
            pa_operation_unref(ops[i]);
        }
        if (readingsDue == 0)
            Ready();
    }
    template <typename Info>
    static void OnFirstInfo(pa_context*, const Info* info, int eol, void* userdata)
    {
        auto* s = static_cast<Shared*>(userdata);
        if (!eol && info)
            s->Store(info, false);
        if (eol)
            s->Reading();
    }
    static void OnFirstServerInfo(pa_context*, const pa_server_info* info, void* userdata)
    {
        auto* s = static_cast<Shared*>(userdata);
        s->StoreServer(info);
        s->Reading();
    }
    void Reading()
    {
        if (readingsDue > 0 && --readingsDue == 0)
            Ready();
    }

    // The server's state of a connection gone. Under the loop lock.
    void ForgetState()
    {
        std::lock_guard<std::mutex> g(stateLock);
        endpoints[0].clear();
        endpoints[1].clear();
        defaults[0].clear();
        defaults[1].clear();
    }

    // A call got no answer within its deadline: the server is asked once more, and counts as gone
    // when that gets no answer within the stall window either. Calls fail at once meanwhile;
    // reads go on from what it last reported. Under the loop lock.
    void Stall(int deadlineMs)
    {
        if (!ready || closing || !ctx || stalled.exchange(true))
            return;
        if (pa_operation* op = pa_context_get_server_info(ctx, &OnStallAnswer, this))
            pa_operation_unref(op);
        const int stallMs = AudioEndpointBackend::Deadlines().stallMs;
        stallTimer = NewTimer(stallMs, &OnStallTimeout);
        qInfo("the sound server has not answered within %d ms: given %d ms more", deadlineMs, stallMs);
    }
    // Answering again before the stall window ended: the callers that failed meanwhile are told
    // that the server is back, as after an outage.
    static void OnStallAnswer(pa_context*, const pa_server_info* info, void* userdata)
    {
        auto* s = static_cast<Shared*>(userdata);
        s->StopTimer(s->stallTimer);
        s->stalled = false;
        s->StoreServer(info);
        qInfo("the sound server answers again");
        AudioEndpointBackend::ServiceListeners().NotifyRestored();
    }
    static void OnStallTimeout(pa_mainloop_api* api, pa_time_event* e, const struct timeval*, void* userdata)
    {
        auto* s = static_cast<Shared*>(userdata);
        api->time_free(e);
        s->stallTimer = nullptr;
        if (s->closing || !s->stalled)
            return;
        // Gone, as one that died: dropped, and made again as after a restart. What was held for
        // its endpoints is not known to be made: it goes to the next connection.
        const bool wasReady = s->ready;
        s->SayOutage(wasReady, QStringLiteral("no answer within %1 ms").arg(AudioEndpointBackend::Deadlines().stallMs));
        s->CarryHeld();
        s->DropContext();
        s->droppedStalled = true;
        s->ScheduleRetry();
    }

    // A fresh context for the server the environment names, connecting, with the time it has
    // to answer; false (with the reason) when it cannot even start. Under the loop lock.
    bool NewContext(QString* failure)
    {
        pa_proplist* props = pa_proplist_new();
        pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "ARVELO");
        ctx = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop), "ARVELO", props);
        pa_proplist_free(props);
        if (!ctx) {
            if (failure)
                *failure = QStringLiteral("cannot create a context");
            return false;
        }
        pa_context_set_state_callback(ctx, &OnContextState, this);
        pa_context_set_subscribe_callback(ctx, &OnSubscription, this);
        if (pa_context_connect(ctx, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            if (failure)
                *failure = QString::fromUtf8(pa_strerror(pa_context_errno(ctx)));
            DropContext();
            return false;
        }
        // A socket that takes the connection but whose server never answers (a stale one, a
        // hung server) must not hold the connection for good.
        answerTimer = NewTimer(g_answerTimeoutMs.load(), &OnAnswerTimeout);
        return true;
    }
    // Never from the context's own callbacks. Under the loop lock.
    void DropContext()
    {
        Disconnected();
        if (!ctx)
            return;
        pa_context_set_subscribe_callback(ctx, nullptr, nullptr);
        pa_context_set_state_callback(ctx, nullptr, nullptr);
        pa_context_disconnect(ctx);
        pa_context_unref(ctx);
        ctx = nullptr;
    }
    // The context is no use any more: no call waits for it, nothing is read from it. Under the
    // loop lock.
    void Disconnected()
    {
        StopTimer(answerTimer);
        StopTimer(stallTimer);
        ready = false;
        stalled = false;
        readingsDue = 0;
        LoseCalls();
        StopTimer(settleTimer);
        const QString why = closing ? QStringLiteral("the connection was closed")
                                    : QStringLiteral("the server went away");
        for (int f = 0; f < 2; ++f) {
            QStringList names = settling[f].keys();
            for (const HeldSend& send : sending)
                if (int(send.flow) == f && !names.contains(send.name))
                    names << send.name;
            for (const QString& name : names)
                DropHeld(AudioFlow(f), name, std::nullopt, why);
        }
        ForgetState();
    }
    // A connection dropped for a stall: what was held for its endpoints, settling still or sent
    // and not answered, is kept for the next one (the latest change of each kind). Under the
    // loop lock.
    void CarryHeld()
    {
        for (int f = 0; f < 2; ++f) {
            for (auto it = settling[f].cbegin(); it != settling[f].cend(); ++it)
                if (it->holdsVolume || it->holdsMute)
                    Merge(carried[f][it.key()], *it);
            settling[f].clear();
        }
        while (!sending.empty()) {
            HeldSend& send = sending.back(); // the latest first
            Merge(carried[int(send.flow)][send.name], send.later);
            Merge(carried[int(send.flow)][send.name], send.held);
            Forget(send);
        }
    }
    // The server is lost for good or the connection closed before the carried changes could
    // be made. Under the loop lock.
    void DropCarried(const QString& why)
    {
        for (auto& flowCarried : carried) {
            for (auto it = flowCarried.cbegin(); it != flowCarried.cend(); ++it)
                SayDropped(it.key(), *it, why);
            flowCarried.clear();
        }
    }
    // The connection after a stall answers: a carried change is made to the endpoint of its name
    // once it settled (a margin from now, as after a change the program did not make), or once it
    // is listed again within the settle window; dropped, said, when it is not. Under the loop lock.
    void ResumeCarried()
    {
        const auto now = std::chrono::steady_clock::now();
        bool any = false;
        for (int f = 0; f < 2; ++f) {
            for (auto it = carried[f].cbegin(); it != carried[f].cend(); ++it) {
                Settling held = *it;
                held.index = PA_INVALID_INDEX;
                held.due = now + std::chrono::milliseconds(g_settleBoundMs.load());
                {
                    std::lock_guard<std::mutex> g(stateLock);
                    for (const EndpointInfo& e : endpoints[f])
                        if (e.name == it.key() && !e.monitor) {
                            held.index = e.index;
                            held.due = now + std::chrono::milliseconds(g_settleMarginMs.load());
                            break;
                        }
                }
                const auto settlingNow = settling[f].find(it.key());
                if (settlingNow != settling[f].end())
                    Merge(*settlingNow, held); // settling anew already: its own window holds
                else
                    settling[f].insert(it.key(), held);
                any = true;
            }
            carried[f].clear();
        }
        if (any)
            ScheduleSettled();
    }
    pa_time_event* NewTimer(int ms, pa_time_event_cb_t cb)
    {
        timeval when{};
        pa_gettimeofday(&when);
        pa_timeval_add(&when, pa_usec_t(ms) * PA_USEC_PER_MSEC);
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop);
        return api->time_new(api, &when, cb, this);
    }
    void StopTimer(pa_time_event*& timer)
    {
        if (!timer)
            return;
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop);
        api->time_free(timer);
        timer = nullptr;
    }

    // The server cannot be reached (wasReady: any more). One line for the whole outage, however
    // many attempts fail in it. Under the loop lock.
    void SayOutage(bool wasReady, const QString& reason)
    {
        if (outage || closing)
            return;
        outage = true;
        if (wasReady)
            qWarning("sound server connection lost: %s", qUtf8Printable(reason));
        else
            qWarning("no sound server answers yet (%s): trying again until one does", qUtf8Printable(reason));
    }

    // The next attempt, unless one is due already. Under the loop lock.
    void ScheduleRetry()
    {
        if (retryTimer || closing)
            return;
        const AudioEndpointBackend::ReconnectDelays delays = AudioEndpointBackend::Reconnect();
        retryDelayMs = retryDelayMs == 0 ? delays.firstMs : std::min(retryDelayMs * 2, delays.maxMs);
        retryTimer = NewTimer(retryDelayMs, &OnRetry);
    }
    static void OnRetry(pa_mainloop_api* api, pa_time_event* e, const struct timeval*, void* userdata)
    {
        auto* s = static_cast<Shared*>(userdata);
        api->time_free(e);
        s->retryTimer = nullptr;
        if (s->closing)
            return;
        s->DropContext(); // the failed one: its callbacks are done
        QString failure;
        if (!s->NewContext(&failure)) {
            // A failure told through the state callback has said it and scheduled the next already.
            s->SayOutage(false, failure);
            s->ScheduleRetry();
        }
    }
    static void OnAnswerTimeout(pa_mainloop_api* api, pa_time_event* e, const struct timeval*, void* userdata)
    {
        auto* s = static_cast<Shared*>(userdata);
        api->time_free(e);
        s->answerTimer = nullptr;
        if (s->closing || !s->ctx || s->ready)
            return;
        s->SayOutage(false, QStringLiteral("no answer within %1 ms").arg(g_answerTimeoutMs.load()));
        // A server stopped still: what was carried waits for its answer, however long it takes;
        // the settle bound counts from then.
        s->DropContext();
        s->ScheduleRetry();
    }

    // The server answers and what it holds is read, for the first time or again: the listeners
    // are told, so that whatever waited for it is done now. In the loop's thread.
    void Ready()
    {
        StopTimer(answerTimer);
        {
            std::lock_guard<std::mutex> g(stateLock);
            lastVolume.clear(); // the new server's volumes are told once, whatever they are
        }
        retryDelayMs = 0;
        ready = true;
        const bool restarted = everReady && !droppedStalled;
        droppedStalled = false;
        if (restarted) { // a server back (restarted): its session manager restores them all
            std::vector<std::pair<AudioFlow, EndpointInfo>> all;
            {
                std::lock_guard<std::mutex> g(stateLock);
                for (int f = 0; f < 2; ++f)
                    for (const EndpointInfo& e : endpoints[f])
                        all.emplace_back(AudioFlow(f), e);
            }
            for (const auto& [flow, e] : all)
                BeginSettling(flow, e);
        }
        ResumeCarried();
        if (outage) {
            outage = false;
            if (everReady)
                qInfo("sound server connection recovered");
            else
                qInfo("sound server connection made");
        }
        everReady = true;
        AudioEndpointBackend::ServiceListeners().NotifyRestored();
    }

    static void OnContextState(pa_context* c, void* userdata)
    {
        auto* s = static_cast<Shared*>(userdata);
        const pa_context_state_t st = pa_context_get_state(c);
        if (c == s->ctx && st == PA_CONTEXT_READY) {
            s->Connected();
        } else if (c == s->ctx && (st == PA_CONTEXT_FAILED || st == PA_CONTEXT_TERMINATED)) {
            const bool wasReady = s->ready;
            s->Disconnected();
            s->droppedStalled = false; // refused or lost: it may have been restarted
            if (!s->closing) {
                s->DropCarried(QStringLiteral("the server went away"));
                s->SayOutage(wasReady, QString::fromUtf8(pa_strerror(pa_context_errno(c))));
                s->ScheduleRetry();
            }
        }
    }

    void Close()
    {
        std::lock_guard<std::mutex> g(opLock);
        if (!loop)
            return;
        pa_threaded_mainloop_lock(loop);
        closing = true;
        StopTimer(retryTimer);
        DropContext();
        DropCarried(QStringLiteral("the connection was closed"));
        pa_threaded_mainloop_unlock(loop);
        pa_threaded_mainloop_stop(loop);
        pa_threaded_mainloop_free(loop);
        loop = nullptr;
    }
};

namespace {

using Shared = PulseAudioBackend::Shared;

class PulseStore : public AudioPropertyStore {
public:
    explicit PulseStore(QList<QPair<QString, AudioPropValue>> props) : m_props(std::move(props)) {}
    AudioResult GetValue(const QString& key, AudioPropValue& value) override
    {
        value = AudioPropValue{};
        for (const auto& p : m_props)
            if (p.first == key) {
                value = p.second;
                break;
            }
        return kAudioOk;
    }
    AudioResult GetCount(int& count) override
    {
        count = static_cast<int>(m_props.size());
        return kAudioOk;
    }
    AudioResult GetAt(int index, QString& key) override
    {
        if (index < 0 || index >= m_props.size())
            return kAudioInvalidArg;
        key = m_props[index].first;
        return kAudioOk;
    }

private:
    QList<QPair<QString, AudioPropValue>> m_props;
};

class PulseVolume : public AudioEndpointVolume {
public:
    PulseVolume(std::shared_ptr<Shared> s, AudioFlow flow, QString name)
        : m_s(std::move(s))
        , m_flow(flow)
        , m_name(std::move(name))
        , m_id(PulseAudioBackend::EndpointId(m_flow, m_name))
        , m_registrations(m_s->callbacks)
    {
    }
    AudioResult GetMasterVolumeLevelScalar(float& level) override
    {
        EndpointInfo e;
        const AudioResult r = m_s->Get(m_flow, m_name, e);
        if (AudioSucceeded(r))
            level = e.Scalar();
        return r;
    }
    AudioResult SetMasterVolumeLevelScalar(float level) override { return m_s->SetVolume(m_flow, m_name, level); }
    AudioResult GetMute(bool& muted) override
    {
        EndpointInfo e;
        const AudioResult r = m_s->Get(m_flow, m_name, e);
        if (AudioSucceeded(r))
            muted = e.muted;
        return r;
    }
    AudioResult SetMute(bool muted) override { return m_s->SetMute(m_flow, m_name, muted); }
    AudioResult RegisterControlChangeNotify(AudioVolumeCallback* callback) override
    {
        if (!callback)
            return kAudioInvalidArg;
        EndpointInfo e;
        const AudioResult r = m_s->Get(m_flow, m_name, e);
        if (!AudioSucceeded(r))
            return r;
        {
            std::lock_guard<std::mutex> g(m_s->stateLock);
            m_s->lastVolume.insert(m_id, {e.Scalar(), e.muted}); // changes are told from here on
        }
        return m_registrations.RegisterVolume(m_id, callback);
    }
    AudioResult UnregisterControlChangeNotify(AudioVolumeCallback* callback) override
    {
        return m_registrations.UnregisterVolume(m_id, callback);
    }

private:
    std::shared_ptr<Shared> m_s;
    AudioFlow m_flow;
    QString m_name;
    QString m_id;
    AudioRegistrations m_registrations;
};

class PulseDevice : public AudioDevice {
public:
    PulseDevice(std::shared_ptr<Shared> s, AudioFlow flow, QString name)
        : m_s(std::move(s))
        , m_flow(flow)
        , m_name(std::move(name))
    {
    }
    AudioResult GetId(QString& id) override
    {
        id = PulseAudioBackend::EndpointId(m_flow, m_name); // no server call: callbacks use it
        return kAudioOk;
    }
    AudioResult OpenPropertyStore(std::unique_ptr<AudioPropertyStore>& store) override
    {
        EndpointInfo e;
        const AudioResult r = m_s->Get(m_flow, m_name, e);
        if (!AudioSucceeded(r))
            return r;
        store = std::make_unique<PulseStore>(StoreOf(e, m_flow));
        return kAudioOk;
    }
    AudioResult ActivateVolume(std::unique_ptr<AudioEndpointVolume>& volume) override
    {
        volume = std::make_unique<PulseVolume>(m_s, m_flow, m_name);
        return kAudioOk;
    }

private:
    std::shared_ptr<Shared> m_s;
    AudioFlow m_flow;
    QString m_name;
};

class PulseCollection : public AudioDeviceCollection {
public:
    PulseCollection(std::shared_ptr<Shared> s, AudioFlow flow, QStringList names)
        : m_s(std::move(s))
        , m_flow(flow)
        , m_names(std::move(names))
    {
    }
    AudioResult GetCount(int& count) override
    {
        count = static_cast<int>(m_names.size());
        return kAudioOk;
    }
    AudioResult Item(int index, std::unique_ptr<AudioDevice>& device) override
    {
        if (index < 0 || index >= m_names.size())
            return kAudioInvalidArg;
        device = std::make_unique<PulseDevice>(m_s, m_flow, m_names[index]);
        return kAudioOk;
    }

private:
    std::shared_ptr<Shared> m_s;
    AudioFlow m_flow;
    QStringList m_names;
};

class PulseEnumerator : public AudioDeviceEnumerator {
public:
    explicit PulseEnumerator(std::shared_ptr<Shared> s) : m_s(std::move(s)), m_registrations(m_s->callbacks) {}
    AudioResult EnumAudioEndpoints(AudioFlow flow, std::unique_ptr<AudioDeviceCollection>& collection) override
    {
        std::vector<EndpointInfo> list;
        const AudioResult r = m_s->List(flow, list);
        if (!AudioSucceeded(r))
            return r;
        QStringList names;
        for (const EndpointInfo& e : list)
            names << e.name;
        collection = std::make_unique<PulseCollection>(m_s, flow, names);
        return kAudioOk;
    }
    AudioResult GetDefaultAudioEndpoint(AudioFlow flow, AudioRole, std::unique_ptr<AudioDevice>& device) override
    {
        QString names[2];
        const AudioResult r = m_s->Defaults(names);
        if (!AudioSucceeded(r))
            return r;
        if (names[int(flow)].isEmpty())
            return kAudioNotFound;
        device = std::make_unique<PulseDevice>(m_s, flow, names[int(flow)]);
        return kAudioOk;
    }
    AudioResult RegisterEndpointNotificationCallback(AudioNotificationClient* client) override
    {
        if (!m_s->ready)
            return kAudioNoServer;
        return m_registrations.RegisterClient(client);
    }
    AudioResult UnregisterEndpointNotificationCallback(AudioNotificationClient* client) override
    {
        return m_registrations.UnregisterClient(client);
    }

private:
    std::shared_ptr<Shared> m_s;
    AudioRegistrations m_registrations;
};

class PulsePolicy : public AudioPolicyConfig {
public:
    explicit PulsePolicy(std::shared_ptr<Shared> s) : m_s(std::move(s)) {}
    AudioResult GetPropertyValue(const QString& endpointId, bool fxStore, const QString& key,
                                 AudioPropValue& value) override
    {
        AudioFlow flow;
        QString name;
        if (!PulseAudioBackend::ParseEndpointId(endpointId, flow, name))
            return kAudioInvalidArg;
        value = AudioPropValue{};
        if (fxStore && key == audiokey::kDisableSysFx) {
            std::lock_guard<std::mutex> g(m_s->stateLock);
            value = AudioPropValue::FromUInt(m_s->fxDisabled.value(endpointId, 0));
        }
        return kAudioOk;
    }
    AudioResult SetPropertyValue(const QString& endpointId, bool fxStore, const QString& key,
                                 const AudioPropValue& value) override
    {
        AudioFlow flow;
        QString name;
        if (!PulseAudioBackend::ParseEndpointId(endpointId, flow, name) || !fxStore || key != audiokey::kDisableSysFx
            || value.type != AudioPropValue::UInt32)
            return kAudioInvalidArg;
        std::lock_guard<std::mutex> g(m_s->stateLock);
        m_s->fxDisabled.insert(endpointId, value.number);
        return kAudioOk;
    }
    AudioResult SetDefaultEndpoint(const QString& endpointId, AudioRole) override
    {
        AudioFlow flow;
        QString name;
        if (!PulseAudioBackend::ParseEndpointId(endpointId, flow, name))
            return kAudioInvalidArg;
        return m_s->SetDefault(flow, name); // one default serves every role
    }

private:
    std::shared_ptr<Shared> m_s;
};

} // namespace

QString PulseAudioBackend::EndpointId(AudioFlow flow, const QString& name)
{
    return (flow == AudioFlow::Render ? kRenderPrefix : kCapturePrefix) + name;
}

bool PulseAudioBackend::ParseEndpointId(const QString& id, AudioFlow& flow, QString& name)
{
    if (id.startsWith(kRenderPrefix))
        flow = AudioFlow::Render;
    else if (id.startsWith(kCapturePrefix))
        flow = AudioFlow::Capture;
    else
        return false;
    name = id.mid(kRenderPrefix.size());
    return !name.isEmpty();
}

void PulseAudioBackend::SetSettleWindowForTests(int boundMs, int marginMs)
{
    g_settleBoundMs = boundMs > 0 ? boundMs : kSettleBoundMs;
    g_settleMarginMs = marginMs > 0 ? marginMs : kSettleMarginMs;
}

void PulseAudioBackend::SetAnswerTimeoutForTests(int ms) { g_answerTimeoutMs = ms > 0 ? ms : kAnswerTimeoutMs; }

PulseAudioBackend::PulseAudioBackend(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}

PulseAudioBackend::~PulseAudioBackend() { m_shared->Close(); }

std::unique_ptr<PulseAudioBackend> PulseAudioBackend::Start(QString* error)
{
    auto s = std::make_shared<Shared>();
    s->loop = pa_threaded_mainloop_new();
    if (!s->loop) {
        if (error)
            *error = QStringLiteral("cannot create the main loop");
        return nullptr;
    }
    pa_threaded_mainloop_lock(s->loop);
    QString failure;
    if (!s->NewContext(&failure)) {
        s->SayOutage(false, failure); // told through the state callback already, if at all
        s->ScheduleRetry();
    }
    const bool started = pa_threaded_mainloop_start(s->loop) >= 0;
    pa_threaded_mainloop_unlock(s->loop);
    if (!started) {
        if (error)
            *error = QStringLiteral("cannot start the main loop");
        s->Close();
        return nullptr;
    }
    return std::unique_ptr<PulseAudioBackend>(new PulseAudioBackend(s));
}

std::unique_ptr<PulseAudioBackend> PulseAudioBackend::Connect(int timeoutMs, QString* error)
{
    std::unique_ptr<PulseAudioBackend> backend = Start(error);
    if (!backend)
        return nullptr;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!backend->IsConnected()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            if (error)
                *error = QStringLiteral("no answer within %1 ms").arg(timeoutMs);
            return nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return backend;
}

bool PulseAudioBackend::IsConnected() const { return m_shared->ready; }

void PulseAudioBackend::Shutdown() { m_shared->Close(); }

AudioResult PulseAudioBackend::InitializeThread() { return kAudioOk; }

void PulseAudioBackend::UninitializeThread() {}

AudioResult PulseAudioBackend::CreateEnumerator(std::unique_ptr<AudioDeviceEnumerator>& enumerator)
{
    if (!m_shared->ready)
        return kAudioNoServer;
    enumerator = std::make_unique<PulseEnumerator>(m_shared);
    return kAudioOk;
}

AudioResult PulseAudioBackend::CreatePolicyConfig(std::unique_ptr<AudioPolicyConfig>& policy)
{
    if (!m_shared->ready)
        return kAudioNoServer;
    policy = std::make_unique<PulsePolicy>(m_shared);
    return kAudioOk;
}

AudioResult PulseAudioBackend::RegistrySubkeys(AudioFlow, QStringList& names)
{
    names.clear();
    return kAudioNotFound;
}

AudioResult PulseAudioBackend::RegistryReadText(AudioFlow, const QString&, const QString&, QString&)
{
    return kAudioNotFound;
}

AudioResult PulseAudioBackend::RegistryReadNumber(AudioFlow, const QString&, const QString&, std::uint32_t&)
{
    return kAudioNotFound;
}

} // namespace platform
