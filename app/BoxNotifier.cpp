#include "app/BoxNotifier.h"

#include "widgets/ACMessageBox.h"
#include "widgets/BoxQueue.h"

int BoxNotifier::Ask(const UserMessage& message)
{
    return ACMessageBox::ShowModal(message.title, message.text, message.okText, message.cancelText, message.type,
                                   message.focus);
}

void BoxNotifier::Deliver(const UserMessage& message, const std::function<void(int)>& answered)
{
    // Delivered from the event loop: with no box open and none waiting it is this one's turn now.
    if (!boxqueue::AnyOpen() && boxqueue::Waiting() == 0) {
        answered(Ask(message));
        return;
    }
    ACMessageBox::Ask(message.title, message.text, message.okText, message.cancelText, message.type, message.focus,
                      nullptr, answered);
}
