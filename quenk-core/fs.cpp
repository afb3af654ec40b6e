/*
 * Wraps the platform's file calls so that their failures reach callers as LauncherError, and reads
 * the clock as unsigned seconds.
 */
#include "quenk-core/fs.hpp"

#include "platform/os/files.hpp"

#include <chrono>

namespace quenk_core {

using quenk_common::LauncherError;
namespace fs = std::filesystem;

tl::expected<void, LauncherError> write_file_atomic(const fs::path& path, std::string_view bytes) {
    auto written = platform::os::write_file_atomic(path, bytes);
    if (!written)
        return tl::unexpected(LauncherError::file(written.error().path, written.error().code));
    return {};
}

tl::expected<std::string, LauncherError> read_file(const fs::path& path) {
    auto text = platform::os::read_file(path, kSmallFileLimit);
    // Takes only the code from the platform's error; the path reported is the one the caller asked
    // for.
    if (!text) return tl::unexpected(LauncherError::file(path, text.error().code));
    return std::move(*text);
}

std::uint64_t unix_now() {
    auto secs = std::chrono::duration_cast<std::chrono::seconds>(
                    std::chrono::system_clock::now().time_since_epoch())
                    .count();
    // A negative count cast to unsigned would wrap to a time far in the future.
    return secs < 0 ? 0 : static_cast<std::uint64_t>(secs);
}

}  // namespace quenk_core
