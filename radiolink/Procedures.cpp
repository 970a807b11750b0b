#include "Procedures.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace radiolink {

namespace {

constexpr uint8_t kLoaderDone = 0x80; // loader written: switch mode and go on
constexpr int kDropOutQueries = 8;    // queries that wait for the device to leave the list
constexpr int kReappearRounds = 160;  // polls that wait for it to come back
constexpr uint8_t kEmptyRegionInquiry = 0x02;

bool Fail(const OtaCallbacks& callbacks, int code, const char* text)
{
    ReportError(callbacks, code, text);
    return false;
}

void Started(const OtaCallbacks& callbacks)
{
    if (callbacks.onStart)
        callbacks.onStart(callbacks.user);
}

void Completed(const OtaCallbacks& callbacks)
{
    if (callbacks.onComplete)
        callbacks.onComplete(callbacks.user);
}

void DiscardFor(Executor& ex, int channel)
{
    ex.DiscardPackages(0);
    ex.DiscardPackages(1);
    ex.DiscardPackages(channel);
}

bool FailStatus(const OtaCallbacks& callbacks, const char* format, uint8_t status)
{
    char text[512];
    std::snprintf(text, sizeof text, format, status);
    return Fail(callbacks, 3, text);
}

void KeepChannel(std::vector<OnlineDeviceRecord>& list, int channel)
{
    list.erase(std::remove_if(list.begin(), list.end(), [channel](const auto& d) { return d.kind != channel; }),
               list.end());
}

// The inquiry carries the region the device named, which must lie inside the image.
bool InquiryPayload(const UpdateImage& image, uint32_t offset, uint16_t length, Bytes* payload)
{
    if (length == 0) {
        *payload = {kEmptyRegionInquiry};
        return true;
    }
    if (!image.data || uint64_t(offset) + length > image.length)
        return false;
    payload->assign(image.data + offset, image.data + offset + length);
    return true;
}

// Steps the two update procedures share up to the inquiry: the optional authentication, then
// (with the sequence counter at 0) target information, region and inquiry. The texts of the
// failures differ between them.
struct PreparationTexts {
    const char* targetInfo;
    const char* region;
};

Task Prepare(Executor& ex, int channel, bool authenticate, const UpdateImage* image, uint8_t* seq, TargetInfo* target,
             const OtaCallbacks* callbacks, PreparationTexts texts)
{
    bool ok = false;
    if (authenticate) {
        ok = co_await SubTaskAwaiter(ex, AuthenticateTask(ex, channel, false));
        if (!ok)
            co_return Fail(*callbacks, 2, "auth failed");
    }
    *seq = 0;
    ok = co_await SubTaskAwaiter(ex, QueryTargetInfoTask(ex, channel, seq, target));
    if (!ok)
        co_return Fail(*callbacks, 3, texts.targetInfo);
    ReportProgress(*callbacks, 1);
    uint32_t offset = 0;
    uint16_t length = 0;
    ok = co_await SubTaskAwaiter(ex, ReadUpdateRegionTask(ex, channel, seq, &offset, &length));
    if (!ok)
        co_return Fail(*callbacks, 3, texts.region);
    ReportProgress(*callbacks, 2);
    Bytes inquiry;
    if (!InquiryPayload(*image, offset, length, &inquiry))
        co_return Fail(*callbacks, 3, "client error");
    uint8_t status = 0;
    ok = co_await SubTaskAwaiter(ex, InquireUpdateTask(ex, channel, seq, &status, std::move(inquiry)));
    if (!ok)
        co_return Fail(*callbacks, 3, "client error");
    if (status != 0)
        co_return Fail(*callbacks, 4, "not allow");
    ReportProgress(*callbacks, 3);
    co_return true;
}

// The loader pass both updates run when the device asks for it, up to its mode switch: true
// only when the device took the loader and the switch.
Task LoaderPass(Executor& ex, int channel, const UpdateImage* image, uint8_t* seq, const OtaCallbacks* callbacks,
                const char* switchText)
{
    bool ok = false;
    ok = co_await SubTaskAwaiter(ex, ServeFileTask(ex, channel, image->data, image->length, seq, *callbacks, 3, 39));
    if (!ok)
        co_return Fail(*callbacks, 3, "client error");
    uint8_t status = 0;
    ok = co_await SubTaskAwaiter(ex, ReadUpdateResultTask(ex, channel, seq, &status));
    if (!ok)
        co_return Fail(*callbacks, 3, "client error");
    ReportProgress(*callbacks, 40);
    if (status != kLoaderDone) {
        if (status == 0 || status == 9)
            Completed(*callbacks);
        co_return Fail(*callbacks, 1, "failed to update loader");
    }
    co_await DelayAwaiter(ex.Timing().switchDelayMs);
    ok = co_await SubTaskAwaiter(ex, SwitchModeTask(ex, channel, seq));
    if (!ok)
        co_return Fail(*callbacks, 3, switchText);
    co_return true;
}

// What each update reports when a step of its main pass fails; a null text fails silently.
struct MainPassTexts {
    const char* enter;
    const char* transfer;
    const char* result;
    const char* statusFormat;
    int enteredProgress; // reported once update mode is on, -1 for none
};

bool FailIf(const OtaCallbacks& callbacks, const char* text) { return text ? Fail(callbacks, 3, text) : false; }

// Update mode, the transfer from progressStart to 98, the result (99) and the restart; true
// when the device reported success.
Task MainPass(Executor& ex, int channel, const UpdateImage* image, uint8_t* seq, const OtaCallbacks* callbacks,
              int progressStart, MainPassTexts texts)
{
    bool ok = false;
    ok = co_await SubTaskAwaiter(ex, EnterUpdateModeTask(ex, channel, seq));
    if (!ok)
        co_return FailIf(*callbacks, texts.enter);
    if (texts.enteredProgress >= 0)
        ReportProgress(*callbacks, texts.enteredProgress);
    ok = co_await SubTaskAwaiter(ex, ServeFileTask(ex, channel, image->data, image->length, seq, *callbacks,
                                                   progressStart, 98));
    if (!ok)
        co_return FailIf(*callbacks, texts.transfer);
    uint8_t status = 0;
    ok = co_await SubTaskAwaiter(ex, ReadUpdateResultTask(ex, channel, seq, &status));
    if (!ok)
        co_return FailIf(*callbacks, texts.result);
    ReportProgress(*callbacks, 99);
    if (status != 0)
        co_return FailStatus(*callbacks, texts.statusFormat, status);
    co_await SubTaskAwaiter(ex, RebootDeviceTask(ex, channel, seq));
    co_return true;
}

// Polls the list until the device on the channel is back; false (reported) when a query fails
// or it never comes.
Task WaitForReappearance(Executor& ex, int channel, std::vector<OnlineDeviceRecord>* list,
                         const OtaCallbacks* callbacks)
{
    bool ok = false;
    for (int round = 0; round < kReappearRounds; ++round) {
        co_await DelayAwaiter(ex.Timing().reconnectPollMs);
        list->clear();
        ok = co_await SubTaskAwaiter(ex, ReadOnlineDevicesTask(ex, list));
        if (!ok)
            co_return Fail(*callbacks, 1, "failed to read client");
        KeepChannel(*list, channel);
        if (!list->empty())
            co_return true;
    }
    co_return Fail(*callbacks, 1, "failed to reconnect client");
}

bool NeedsLoaderPass(const TargetInfo& target) { return !target.supportsDirectUpdate && target.needsLoaderUpdate; }

} // namespace

UpdateImage MakeUpdateImage(const uint8_t* data, int length)
{
    if (!data || length <= 0)
        return {};
    return {data, static_cast<uint32_t>(length)};
}

Task ReadOnlineDeviceProcedure(Executor& ex, OnlineDeviceCallbacks callbacks)
{
    bool ok = false;
    std::vector<OnlineDeviceRecord> devices;
    ok = co_await SubTaskAwaiter(ex, ReadOnlineDevicesTask(ex, &devices));
    if (!ok)
        co_return false;
    if (callbacks.onResult) {
        std::vector<OnlineDeviceEntry> entries(devices.size());
        for (size_t i = 0; i < devices.size(); ++i)
            FillOnlineDeviceEntry(devices[i], &entries[i]);
        callbacks.onResult(callbacks.user, static_cast<int>(entries.size()),
                           entries.empty() ? nullptr : entries.data());
    }
    co_return true;
}

Task ReadFirmwareCrcProcedure(Executor& ex, FirmwareCrcCallbacks callbacks)
{
    bool ok = false;
    std::vector<OnlineDeviceRecord> devices;
    ok = co_await SubTaskAwaiter(ex, ReadOnlineDevicesTask(ex, &devices));
    if (!ok)
        co_return false;
    std::vector<FirmwareCrcEntry> entries(devices.size(), FirmwareCrcEntry{});
    ok = co_await SubTaskAwaiter(ex, ReadFirmwareCheckTask(ex, &devices, &entries));
    if (!ok)
        co_return false;
    if (callbacks.onResult)
        callbacks.onResult(callbacks.user, static_cast<int>(entries.size()),
                           entries.empty() ? nullptr : entries.data());
    co_return true;
}

Task UpdateClientProcedure(Executor& ex, int channel, UpdateImage image, bool authenticate, bool authenticateAgain,
                           OtaCallbacks callbacks)
{
    bool ok = false;
    Started(callbacks);
    DiscardFor(ex, channel);
    ReportProgress(callbacks, 0);

    std::vector<OnlineDeviceRecord> devices;
    ok = co_await SubTaskAwaiter(ex, ReadOnlineDevicesTask(ex, &devices));
    if (!ok)
        co_return Fail(callbacks, 1, "no_client_found");
    KeepChannel(devices, channel);
    if (devices.empty())
        co_return Fail(callbacks, 1, "no client found");
    const auto address = devices.front().address;
    uint8_t seq = 0;
    TargetInfo target;
    const PreparationTexts texts = {"client error", "client_error"};
    ok = co_await SubTaskAwaiter(ex, Prepare(ex, channel, authenticate, &image, &seq, &target, &callbacks, texts));
    if (!ok)
        co_return false;
    int mainStart = 4;

    if (NeedsLoaderPass(target)) {
        ok = co_await SubTaskAwaiter(ex, LoaderPass(ex, channel, &image, &seq, &callbacks, "switch mode error"));
        if (!ok)
            co_return false;
        ReportProgress(callbacks, 41);
        ReportProgress(callbacks, 42);

        // The device leaves the list as it restarts into its new mode (or is left to it after
        // the last query).
        std::vector<OnlineDeviceRecord> waiting;
        for (int query = 0; query < kDropOutQueries; ++query) {
            waiting.clear();
            ok = co_await SubTaskAwaiter(ex, ReadOnlineDevicesTask(ex, &waiting));
            if (!ok)
                co_return Fail(callbacks, 1, "failed to read client");
            KeepChannel(waiting, channel);
            if (waiting.empty())
                break;
        }
        ReportProgress(callbacks, 43);
        ok = co_await SubTaskAwaiter(ex, ConnectDeviceTask(ex, channel, address));
        if (!ok)
            co_return Fail(callbacks, 3, "connect");
        ReportProgress(callbacks, 44);
        ok = co_await SubTaskAwaiter(ex, WaitForReappearance(ex, channel, &devices, &callbacks));
        if (!ok)
            co_return false;
        ReportProgress(callbacks, 45);
        if (authenticateAgain) {
            ok = co_await SubTaskAwaiter(ex, AuthenticateTask(ex, channel, false));
            if (!ok)
                co_return Fail(callbacks, 3, "auth");
            ReportProgress(callbacks, 46);
        }
        ok = co_await SubTaskAwaiter(ex, QueryTargetInfoTask(ex, channel, &seq, &target));
        if (!ok)
            co_return Fail(callbacks, 3, "query");
        ReportProgress(callbacks, 47);
        // A device that now refuses the update ends the procedure without a callback: the caller
        // judges by the missing completion, and tells the user once.
        if (target.updateBlocked[1])
            co_return false;
        mainStart = 48;
    }

    const MainPassTexts mainTexts = {"enter update", "update file", "query", "update failed: status 0x%02x", -1};
    ok = co_await SubTaskAwaiter(ex, MainPass(ex, channel, &image, &seq, &callbacks, mainStart, mainTexts));
    if (!ok)
        co_return false;
    ok = co_await SubTaskAwaiter(ex, DisconnectDeviceTask(ex, channel));
    if (!ok)
        co_return Fail(callbacks, 3, "failed to disconnect");
    ok = co_await SubTaskAwaiter(ex, WaitForReappearance(ex, channel, &devices, &callbacks));
    if (!ok)
        co_return false;
    ReportProgress(callbacks, 100);
    Completed(callbacks);
    co_return true;
}

Task UpdateDongleSinglePostProcedure(Executor& ex, int channel, UpdateImage image, bool authenticate,
                                     OtaCallbacks callbacks)
{
    bool ok = false;
    DiscardFor(ex, channel);
    uint8_t seq = 0;
    if (authenticate) {
        ok = co_await SubTaskAwaiter(ex, AuthenticateTask(ex, channel, true));
        if (!ok)
            co_return false;
    }
    TargetInfo unused;
    ok = co_await SubTaskAwaiter(ex, QueryTargetInfoTask(ex, channel, &seq, &unused));
    if (!ok)
        co_return false;
    ReportProgress(callbacks, 39);
    // Only a final status is reported; every other failure ends the stage silently.
    const MainPassTexts texts = {nullptr, nullptr, nullptr, "update failed: status 0x%2x", 40};
    ok = co_await SubTaskAwaiter(ex, MainPass(ex, channel, &image, &seq, &callbacks, 40, texts));
    if (!ok)
        co_return false;
    ReportProgress(callbacks, 100);
    Completed(callbacks);
    co_return true;
}

Task UpdateDongleProcedure(Executor& ex, int channel, UpdateImage image, bool authenticate, bool authenticateAgain,
                           OtaCallbacks callbacks, uint8_t* fallback)
{
    bool ok = false;
    DiscardFor(ex, channel);
    Started(callbacks);
    ReportProgress(callbacks, 0);
    uint8_t receiverStatus = 0;
    ok = co_await SubTaskAwaiter(ex, ReadReceiverStatusTask(ex, callbacks, &receiverStatus));
    if (!ok)
        co_return false;
    // Already switched by an earlier loader pass: only the main transfer is left.
    if (receiverStatus != 0)
        co_return co_await SubTaskAwaiter(ex, UpdateDongleSinglePostProcedure(ex, channel, image, authenticateAgain,
                                                                              callbacks));
    uint8_t seq = 0;
    TargetInfo target;
    const PreparationTexts texts = {"query", "query"};
    ok = co_await SubTaskAwaiter(ex, Prepare(ex, channel, authenticate, &image, &seq, &target, &callbacks, texts));
    if (!ok)
        co_return false;
    if (NeedsLoaderPass(target)) {
        ok = co_await SubTaskAwaiter(ex, LoaderPass(ex, channel, &image, &seq, &callbacks, "switch mode"));
        if (!ok)
            co_return false;
        if (fallback)
            *fallback = 1;
        co_return true;
    }

    if (fallback)
        *fallback = 0;
    const MainPassTexts mainTexts = {"enter update", "dongle read file", "read result", "update failed: status 0x%2x",
                                     -1};
    ok = co_await SubTaskAwaiter(ex, MainPass(ex, channel, &image, &seq, &callbacks, 4, mainTexts));
    if (!ok)
        co_return false;
    ReportProgress(callbacks, 100);
    Completed(callbacks);
    co_return true;
}

} // namespace radiolink
