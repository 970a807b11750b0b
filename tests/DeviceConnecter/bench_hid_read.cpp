// Read-thread benchmark, run by hand: bench_hid_read [seconds]
// 1. Eight registered interfaces whose devices are absent: CPU time the process spends while
//    the read thread idles for the given time (default 10 s).
// 2. One open simulated device: delay from a report's arrival at the backend to dataReceived
//    on the user-interface thread (median and worst over about 200 reports).
#include "DeviceConnecter/HIDMgr.h"
#include "DeviceConnecter/HidBackendHidapi.h"
#include "common/Logging.h"
#include "simhid/SimHidBackend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double ProcessCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

void RunEventLoopFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void IdleCpu(int seconds)
{
    auto mgr = HIDMgr::CreateForTesting(std::make_shared<HidBackendHidapi>());
    for (int i = 0; i < 8; ++i)
        mgr->RegisterHidInterface(0x35DE, 0x7F00 + i, true, QString("mi_%1").arg(i, 2, 10, QLatin1Char('0')),
                                  "hid_for_device");
    mgr->CheckDeviceChanges();
    RunEventLoopFor(200);
    const double cpu0 = ProcessCpuMs();
    QElapsedTimer wall;
    wall.start();
    RunEventLoopFor(seconds * 1000);
    const double cpu = ProcessCpuMs() - cpu0;
    std::printf("idle, 8 absent interfaces: %.1f ms CPU in %.1f s (%.3f %% of one core)\n", cpu,
                wall.elapsed() / 1000.0, 100.0 * cpu / static_cast<double>(wall.elapsed()));
    mgr->Shutdown();
}

void Latency(int seconds)
{
    auto backend = std::make_shared<simhid::SimHidBackend>();
    auto dev = std::make_shared<simhid::SimHidDevice>(0x35DE, 0x0101);
    dev->AddInterface(0);
    backend->Plug(dev);
    auto mgr = HIDMgr::CreateForTesting(backend);
    mgr->RegisterHidInterface(0x35DE, 0x0101, true, "", "hid_for_device");
    mgr->CheckDeviceChanges();

    const int count = std::max(20, seconds * 20);
    std::vector<Clock::time_point> sent(static_cast<size_t>(count));
    std::vector<double> delays;
    QObject receiver;
    QObject::connect(
        mgr.get(), &HIDMgr::dataReceived, &receiver,
        [&](HidDevID, std::vector<uchar> data) {
            if (data.size() < 3)
                return;
            const size_t i = static_cast<size_t>(data[1]) << 8 | data[2];
            if (i < sent.size())
                delays.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent[i]).count());
        },
        Qt::QueuedConnection);

    std::atomic<bool> done{false};
    std::thread feeder([&] {
        std::mt19937 rng(12345);
        std::uniform_int_distribution<int> gapMs(20, 80);
        for (int i = 0; i < count; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(gapMs(rng)));
            sent[static_cast<size_t>(i)] = Clock::now();
            dev->QueueInputReport(0, {0x01, static_cast<uchar>(i >> 8), static_cast<uchar>(i & 0xFF)});
        }
        done = true;
    });
    while (!done)
        RunEventLoopFor(50);
    feeder.join();
    RunEventLoopFor(300);
    mgr->Shutdown();

    std::sort(delays.begin(), delays.end());
    if (delays.empty()) {
        std::printf("latency: no report arrived\n");
        return;
    }
    std::printf("latency, one open device: %zu of %d reports, median %.2f ms, worst %.2f ms\n", delays.size(), count,
                delays[delays.size() / 2], delays.back());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SetLogLevelEnabled(kLogInfo, false); // as the program starts: the per-report lines cost more than the reads
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    IdleCpu(seconds);
    Latency(seconds);
    return 0;
}
