#pragma once
// Whole-file reading and writing of the launcher's small files.

#include "quenk-common/error.hpp"

#include <tl/expected.hpp>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace quenk_core {

// Replaces the file at `path` whole: creates its directory, writes the bytes
// to a temporary file beside it and renames that over the path, so a reader
// sees the old content or the new one. Each call uses its own temporary
// name, so two writers of one path never share a file; on a failure the
// temporary file is removed and the target is unchanged. Errors are File
// errors naming the directory, the temporary file or the path, whichever the
// failing step was about.
tl::expected<void, quenk_common::LauncherError> write_file_atomic(const std::filesystem::path& path,
                                                                  std::string_view bytes);

// The launcher's small files are a few kilobytes; anything near this is not one.
inline constexpr std::size_t kSmallFileLimit = 16 * 1024 * 1024;

// The whole content of a file (at most kSmallFileLimit bytes), or the
// operating system's error.
tl::expected<std::string, quenk_common::LauncherError> read_file(const std::filesystem::path& path);

// Whole Unix seconds from the system clock, 0 before 1970.
std::uint64_t unix_now();

}  // namespace quenk_core
