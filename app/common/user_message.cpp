#include "user_message.h"

namespace keltora {

int messageSeconds(MessageKind kind)
{
    switch (kind) {
    case MessageKind::confirmation:
    case MessageKind::failure:
        return 4;
    case MessageKind::importFailure:
        return 10;
    case MessageKind::importWarnings:
        return 12;
    }
    return 4;
}

bool messagePersists(MessageKind kind)
{
    return kind == MessageKind::importWarnings;
}

bool messagePersists(const UserMessage& message)
{
    return messagePersists(message.kind) || (message.action && !message.actionText.isEmpty());
}

} // namespace keltora
