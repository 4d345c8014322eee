#include "format_failure.h"

#include "common/errors.h"

namespace keltora::test {

QString failureOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const FormatError& error) {
        return error.message();
    }
    return QString();
}

} // namespace keltora::test
