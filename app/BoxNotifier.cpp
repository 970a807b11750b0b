#include "app/BoxNotifier.h"

#include "widgets/ACMessageBox.h"

int BoxNotifier::Ask(const UserMessage& message)
{
    return ACMessageBox::ShowModal(message.title, message.text, message.okText, message.cancelText, message.type,
                                   message.focus);
}

void BoxNotifier::Deliver(const UserMessage& message, std::function<void(int)> answered)
{
    ACMessageBox::Ask(message.title, message.text, message.okText, message.cancelText, message.type, message.focus,
                      nullptr, std::move(answered));
}
