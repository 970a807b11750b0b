// The receiver's direct update of a 256 KiB image against the simulated receiver paced at one
// 64-byte report per millisecond each way, against the bound of that pacing: every report the
// update needs, both ways, times 1 ms. Run by hand; prints the ratio.

#include "Procedures.h"
#include "RadiolinkTestSupport.h"
#include "SimUpdateModel.h"

#include <chrono>
#include <cstdio>

int main(int argc, char** argv)
{
    const size_t imageSize = 256 * 1024;
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    radiolink::SetAuthConfig(rltest::TestAuth());
    radiolink::Bytes image(imageSize);
    for (size_t i = 0; i < imageSize; ++i)
        image[i] = static_cast<uint8_t>(i * 29 + 3);
    double worst = 0;
    for (int round = 0; round < rounds; ++round) {
        simreceiver::SimReceiver sim(rltest::TestAuth());
        simreceiver::SimUpdateModel model(sim);
        simreceiver::SimDevice receiver;
        receiver.channel = 2;
        model.AddDevice(receiver);
        simreceiver::SimUpdateTarget target;
        target.imageLength = imageSize;
        model.SetTarget(2, target);
        sim.ChangeFaults([](simreceiver::Faults& f) { f.pacing = true; });
        auto ex = radiolink::Executor::Create(sim.OpenTransport(), radiolink::ExecutorTiming{});
        if (!ex)
            return 1;
        bool complete = false;
        OtaCallbacks cb{};
        cb.user = &complete;
        cb.onComplete = [](void* u) { *static_cast<bool*>(u) = true; };
        uint8_t fallback = 0xAA;
        const auto start = std::chrono::steady_clock::now();
        ex->AddTask(radiolink::UpdateDongleProcedure(*ex, 2, radiolink::MakeUpdateImage(image.data(), int(imageSize)),
                                                     true, true, cb, &fallback));
        ex->RunAllTasks();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        const size_t out = sim.WrittenReports().size();
        const size_t in = sim.InputReportCount();
        const double bound = double(out + in);
        const bool ok = complete && model.Received(2) == image;
        std::printf("update %s: %.0f ms, %zu reports out + %zu in = bound %.0f ms, ratio %.3f\n",
                    ok ? "complete" : "FAILED", ms, out, in, bound, ms / bound);
        if (!ok)
            return 1;
        worst = std::max(worst, ms / bound);
    }
    std::printf("worst ratio %.3f (goal at most 1.15)\n", worst);
    return 0;
}
