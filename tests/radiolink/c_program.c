/* Links the shipped library as a C program would: lists the HID interfaces, opens the receiver,
   lists the devices behind it and updates the paired one, through the public headers only. */
#include "SimReceiverC.h"
#include "radiolink.h"
#include "radiolink_sim.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef struct Outcome {
    int devices;
    int mouseChannel;
    int lastProgress;
    int completed;
    int errors;
} Outcome;

static void on_devices(void* user, int count, const OnlineDeviceEntry* entries)
{
    Outcome* o = (Outcome*)user;
    o->devices = count;
    for (int i = 0; i < count; ++i) {
        printf("device on channel %d: %s\n", entries[i].kind, entries[i].name);
        if (strcmp(entries[i].name, "Simulated mouse") == 0)
            o->mouseChannel = entries[i].kind;
    }
}

static void on_progress(void* user, int value, int total)
{
    if (total == 100)
        ((Outcome*)user)->lastProgress = value;
}

static void on_complete(void* user) { ((Outcome*)user)->completed += 1; }

static void on_error(void* user, int code, const char* text)
{
    ((Outcome*)user)->errors += 1;
    fprintf(stderr, "update error %d: %s\n", code, text);
}

int main(void)
{
    enum { kImage = 2048 };
    static uint8_t image[kImage];
    for (int i = 0; i < kImage; ++i)
        image[i] = (uint8_t)(i * 13 + 5);

    void* sim = simreceiver_create(kImage);
    if (!sim)
        return 1;
    radiolink_set_transport_hooks(simreceiver_hooks(sim));

    int failed = 0;
    const int count = iterAllHidDevice(NULL);
    HidDeviceEntry* entries = count > 0 ? calloc((size_t)count, sizeof *entries) : NULL;
    const int filled = entries ? iterAllHidDevice(entries) : 0;
    if (count != 1 || filled != count) {
        fprintf(stderr, "expected one interface, counted %d, filled %d\n", count, filled);
        failed = 1;
    }
    void* handle = NULL;
    for (int i = 0; i < filled; ++i) {
        printf("interface %s (%s) at %s\n", entries[i].name, entries[i].hardwareId, entries[i].devicePath);
        if (!handle)
            handle = CreateExecutorHandle(entries[i].devicePath);
    }
    DestroyDeviceInfo(entries, filled);
    free(entries);

    Outcome outcome = {0, -1, -1, 0, 0};
    if (handle) {
        OnlineDeviceCallbacks list;
        memset(&list, 0, sizeof list);
        list.user = &outcome;
        list.onResult = on_devices;
        read_online_device(handle, &list);
        runAllTask(handle);

        OtaCallbacks ota;
        memset(&ota, 0, sizeof ota);
        ota.user = &outcome;
        ota.onProgress = on_progress;
        ota.onComplete = on_complete;
        ota.onError = on_error;
        if (outcome.mouseChannel > 0) {
            ota_update_client(handle, outcome.mouseChannel, image, kImage, 1, 1, &ota);
            runAllTask(handle);
        }
        DestroyExecutorHandle(handle);
    } else {
        fprintf(stderr, "the receiver could not be opened\n");
        failed = 1;
    }
    if (outcome.devices != 2 || outcome.mouseChannel != 3 || outcome.completed != 1 || outcome.errors != 0 ||
        outcome.lastProgress != 100 || !simreceiver_received(sim, 3, image, kImage)) {
        fprintf(stderr, "devices %d, channel %d, completed %d, errors %d, progress %d\n", outcome.devices,
                outcome.mouseChannel, outcome.completed, outcome.errors, outcome.lastProgress);
        failed = 1;
    }

    char16_t* wide = getUtf16("\xC3\xA9t\xC3\xA9");
    if (!wide || wide[0] != 0x00E9 || wide[1] != u't' || wide[3] != 0) {
        fprintf(stderr, "getUtf16 gave a wrong copy\n");
        failed = 1;
    }
    FreeString(wide);

    radiolink_set_transport_hooks(NULL);
    simreceiver_destroy(sim);
    if (!failed)
        printf("ok\n");
    return failed;
}
