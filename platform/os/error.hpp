#pragma once
// The error value of the operating-system layer: which operation failed, on
// which path (when there is one) and the system's error code. Callers turn
// it into their own user-facing text; display() is the log form.

#include <fmt/format.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace platform::os {

struct Error {
    std::string operation;       // "open", "rename", "spawn", ...
    std::filesystem::path path;  // empty when the operation has none
    std::error_code code;

    // "rename /a/.b.tmp: No such file or directory"
    std::string display() const;
    bool is_not_found() const { return code == std::errc::no_such_file_or_directory; }
};

// An error from the current errno.
Error last_error(std::string operation, std::filesystem::path path = {});
Error make_error(std::string operation, std::filesystem::path path, std::errc code);

}  // namespace platform::os

template <>
struct fmt::formatter<platform::os::Error> : fmt::formatter<std::string_view> {
    auto format(const platform::os::Error& e, format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(e.display(), ctx);
    }
};
