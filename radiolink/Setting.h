#pragma once
// One process-wide value that any thread may read and replace (configuration, test seams).

#include <mutex>
#include <utility>

namespace radiolink {

template <typename T>
class Setting {
public:
    explicit Setting(T initial = T()) : m_value(std::move(initial)) {}
    T Get() const
    {
        std::lock_guard lock(m_mutex);
        return m_value;
    }
    void Set(T value)
    {
        std::lock_guard lock(m_mutex);
        m_value = std::move(value);
    }

private:
    mutable std::mutex m_mutex;
    T m_value;
};

} // namespace radiolink
