#pragma once
// The error value of the GPU layer and the slot that keeps the first GPU
// error reported where no caller can receive it (the uncaptured-error
// handler). The slot may be written from any thread.

#include <fmt/format.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace platform::gpu {

enum class ErrorKind : unsigned char {
    OutOfMemory,  // host or device memory exhausted
    Validation,   // the call broke a rule of the interface
    DeviceLost,   // the driver gave the device up
    SurfaceLost,  // the window system took the surface away
    Unsupported,  // the adapter or window system lacks what was asked
    Internal,     // any other failure of the driver
};

struct Error {
    ErrorKind kind = ErrorKind::Internal;
    std::string text;

    // The description: "Out of Memory" for memory exhaustion, else the text.
    std::string display() const;
};

Error out_of_memory(std::string what);
Error validation_error(std::string text);

// Where the uncaptured-error handler keeps the first error until the owner
// takes it; errors after the first are dropped while one is waiting.
class ErrorSlot {
public:
    void record(const Error& error);
    std::optional<std::string> take();

private:
    std::mutex mutex_;
    std::optional<std::string> text_;
};

}  // namespace platform::gpu

template <>
struct fmt::formatter<platform::gpu::Error> : fmt::formatter<std::string_view> {
    auto format(const platform::gpu::Error& e, format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(e.display(), ctx);
    }
};
