#include "SimReceiverC.h"

#include "SimUpdateModel.h"

#include <algorithm>
#include <memory>

namespace {

struct CSim {
    explicit CSim(size_t imageLength) : sim(radiolink::CurrentAuthConfig()), model(sim)
    {
        simreceiver::SimDevice receiver;
        receiver.channel = 2;
        receiver.name = "Simulated receiver";
        receiver.address = {0x02, 0x02, 0x02, 0x02, 0x02, 0x02};
        model.AddDevice(receiver);
        simreceiver::SimDevice mouse;
        mouse.channel = 3;
        mouse.name = "Simulated mouse";
        mouse.selector = 1;
        model.AddDevice(mouse);
        simreceiver::SimUpdateTarget target;
        target.imageLength = imageLength;
        model.SetTarget(2, target);
        model.SetTarget(3, target);
    }
    simreceiver::SimReceiver sim;
    simreceiver::SimUpdateModel model;
};

} // namespace

extern "C" void* simreceiver_create(size_t imageLength)
{
    try {
        return new CSim(imageLength);
    } catch (const std::exception&) {
        return nullptr;
    }
}

extern "C" const RadiolinkTransportHooks* simreceiver_hooks(void* sim)
{
    return sim ? static_cast<CSim*>(sim)->sim.Hooks() : nullptr;
}

extern "C" int simreceiver_received(void* sim, int channel, const uint8_t* image, size_t length)
{
    if (!sim)
        return 0;
    const auto got = static_cast<CSim*>(sim)->model.Received(channel);
    return got.size() == length && (length == 0 || std::equal(got.begin(), got.end(), image)) ? 1 : 0;
}

extern "C" void simreceiver_destroy(void* sim) { delete static_cast<CSim*>(sim); }
