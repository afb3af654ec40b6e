/*
 * Builds Error values from errno or a std::errc and renders them as one line of text, leaving out
 * an empty path.
 */
#include "platform/os/error.hpp"

#include <cerrno>

namespace platform::os {

std::string Error::display() const {
    if (path.empty()) return fmt::format("{}: {}", operation, code.message());
    return fmt::format("{} {}: {}", operation, path.string(), code.message());
}

// Call it right after the failure, before another call can overwrite errno.
Error last_error(std::string operation, std::filesystem::path path) {
    return Error{std::move(operation), std::move(path),
                 std::error_code(errno, std::generic_category())};
}

Error make_error(std::string operation, std::filesystem::path path, std::errc code) {
    return Error{std::move(operation), std::move(path), std::make_error_code(code)};
}

}  // namespace platform::os
