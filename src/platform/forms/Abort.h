#pragma once
// The silent stop. An action that has shown its message ends with Abort(): the exception
// unwinds every caller up to the event boundary (zedmar::bind / zedmar::guarded), where it
// is swallowed without a message. Any other exception reaching that boundary is shown by
// the default handler.

#include <exception>

namespace zedmar {

class EAbort final : public std::exception {
public:
    const char* what() const noexcept override { return "Operação cancelada"; }
};

/// Ends the current user action silently.
[[noreturn]] void Abort();

} // namespace zedmar
