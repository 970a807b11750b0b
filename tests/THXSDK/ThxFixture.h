#pragma once
// The THX service stand-in on the program-data socket of one product, and collectors for the
// client's change callbacks (which run on its subscription threads).
#include "THXSDK/ThxPropertiesClient.h"
#include "thxservice/ThxStandIn.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace thxtest {

using namespace std::chrono_literals;
using Property = ThxProperty;

inline Property BoolProperty(const std::string& id, bool value) { return ThxProperty::Bool(id, value); }

inline Property FloatProperty(const std::string& id, float value) { return ThxProperty::Float(id, value); }

inline QString SocketOf(const std::string& productId)
{
    return thxstandin::ThxStandIn::SocketPathFor(GetProgramDataFolder(), QString::fromStdString(productId));
}

// Collects what one callback receives.
class Received {
public:
    PropertyChangedCallback Callback()
    {
        return [this](Property p) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_ids.push_back(p.id);
            m_changed.notify_all();
        };
    }
    bool WaitFor(size_t count, std::chrono::milliseconds timeout = 5s)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] { return m_ids.size() >= count; });
    }
    std::vector<std::string> Ids()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_ids;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_ids;
};

} // namespace thxtest
