#include "app/BoxNotifier.h"

#include "widgets/ACMessageBox.h"

int BoxNotifier::Ask(const UserMessage& message)
{
    return ACMessageBox::ShowModal(message.title, message.text, message.okText, message.cancelText, message.type,
                                   message.focus);
}
