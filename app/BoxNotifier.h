#pragma once
#include "device/UserNotifier.h"

// The core's messages as the widget kit's message boxes (which the answer hook can script).
class BoxNotifier : public UserNotifier {
public:
    int Ask(const UserMessage& message) override;
    // In the queue of boxes: a message never opens within another box's wait.
    void Deliver(const UserMessage& message, const std::function<void(int)>& answered) override;
};
