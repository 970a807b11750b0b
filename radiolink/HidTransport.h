#pragma once
// The seam between the I/O thread and one opened HID interface of the receiver: hidraw on this
// machine, or an in-process simulated receiver in tests.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace radiolink {

enum class TransportRead { Report, Idle, Gone };
enum class TransportWrite { Written, Failed, TimedOut, Aborted };

class HidTransport {
public:
    virtual ~HidTransport() = default;

    // Waits up to timeoutMs for one input report (report id first, as 65 bytes) and stores it;
    // returns Idle on a time-out or after Wake, Gone once the interface has been unplugged.
    virtual TransportRead Read(uint8_t* buffer, size_t capacity, size_t& received, int timeoutMs) = 0;
    // Sends one output report (report id first); waits at most timeoutMs for the device to take it.
    virtual TransportWrite Write(const uint8_t* report, size_t length, int timeoutMs) = 0;
    // Ends the current (or next) Read wait early: there is something to write.
    virtual void Wake() = 0;
    // Ends every wait for good: the handle is being closed.
    virtual void Abort() = 0;
};

// Opens a device path as it is handed out by the enumeration; null when it cannot be opened.
using TransportOpener = std::function<std::unique_ptr<HidTransport>(const std::string& path)>;

// The opener behind CreateExecutorHandle: hidraw unless a test or a simulation put another in.
std::unique_ptr<HidTransport> OpenTransport(const std::string& path);
void SetTransportOpener(TransportOpener opener); // an empty function restores hidraw

} // namespace radiolink
