#pragma once

#include <QString>

#include <functional>

namespace keltora::test {

// The message of the FormatError the call throws, or an empty text when it does not throw.
QString failureOf(const std::function<void()>& call);

} // namespace keltora::test
