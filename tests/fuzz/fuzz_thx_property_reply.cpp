// The THX service's property replies as a headset session takes them into its caches (a change
// stream's message or a read's answer): whatever the service sends, every parameter of the hub
// reads back with the type it is declared with, and a value that came in never changes that.
//
// Input: records of [endpoint byte (bit 0: capture)][length byte][that many bytes of a Property].
#include "FuzzCore.h"
#include "FuzzSupport.h"

#include "THXSDK/module/ThxPropertyProto.h"
#include "audio/AudioDriver_Thx.h"
#include "device/ParamSynCenter.h"

#include <cstdint>
#include <cstdlib>

namespace {
AudioDriver_Thx* g_driver = nullptr;

void CheckEveryParameter(ParamSynCenter* hub)
{
    for (int id = 0; id < hub->Count(); ++id) {
        SynParam* p = hub->Param(id);
        if (!p)
            continue;
        const QVariant read = hub->GetValue(id, kEndpointDevice);
        if (read.metaType().id() != p->MetaTypeId())
            std::abort();
        hub->NotifyDeviceChanged(id); // caches what the device side gives
        if (!p->Value().isNull() && p->Value().metaType().id() != p->MetaTypeId())
            std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzcore::Init();
    g_driver = new AudioDriver_Thx(0, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ParamSynCenter* hub = g_driver->GetParamSynCenter(0);
    size_t at = 0;
    while (at + 2 <= size) {
        const bool capture = data[at] & 1;
        const size_t length = std::min<size_t>(data[at + 1], size - at - 2);
        thx::proto::Property property;
        const bool parsed = property.ParseFromArray(data + at + 2, static_cast<int>(length));
        at += 2 + length;
        if (!parsed)
            continue;
        if (capture)
            g_driver->OnCapturePropertyChanged(FromProto(property));
        else
            g_driver->OnRenderPropertyChanged(FromProto(property));
        CheckEveryParameter(hub);
    }
    g_driver->Disconnect(); // forgets the caches and the hub's values
    fuzzcore::Settle();
    return 0;
}
