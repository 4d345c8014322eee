#pragma once

#include <QString>

#include <functional>

namespace keltora {

// What the foot of the window shows; the kind decides how long and whether "Details" appears.
enum class MessageKind {
    confirmation, // 4 s: "Survey Saved", "Survey Loaded"
    failure, // 4 s: calculation and file failures
    importFailure, // 10 s
    importWarnings, // 12 s, persistent, with a "Details" action showing the details text
};

struct UserMessage
{
    QString text;
    MessageKind kind = MessageKind::confirmation;
    QString details;
    // A way out the message offers ("Use even keel"): a button with this text beside the message
    // that runs `action`. A message with an action stays until it is pressed or dismissed.
    QString actionText {};
    std::function<void()> action {};
};

// Seconds the message is displayed.
int messageSeconds(MessageKind kind);

// A persistent message stays after its display time until the user presses its action or
// dismisses it.
bool messagePersists(MessageKind kind);
bool messagePersists(const UserMessage& message);

} // namespace keltora
