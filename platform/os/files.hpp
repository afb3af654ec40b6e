#pragma once
// Files written whole and read whole.
//
// write_file_atomic writes the bytes to a temporary file in the target's own
// folder, under a name no other write uses (process id, a per-process
// counter and random bits), flushes it to disk and renames it over the
// target. Readers therefore see either the old file or the new one, never a
// mixture, and two writers racing on one target each replace it whole (the
// last rename wins). On any failure the temporary file is removed and the
// old target is left as it was.

#include "platform/os/error.hpp"

#include <tl/expected.hpp>

#include <sys/types.h>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform::os {

struct WriteOptions {
    // Creates the target's missing parent folders first.
    bool create_directories = true;
    // Flushes the file (and then its folder) to the disk before and after
    // the rename; off only where losing the write on power failure is fine.
    bool sync = true;
    // Permission bits of the new file (before the umask). Files that hold a
    // secret (session tokens and the like) use 0600.
    mode_t mode = 0644;
};

tl::expected<void, Error> write_file_atomic(const std::filesystem::path& target,
                                            std::string_view bytes,
                                            const WriteOptions& options = {});

// The temporary name write_file_atomic uses next to the target:
// ".<name>.<pid>-<counter>-<random>.tmp". Exposed for tests and clean-ups.
std::filesystem::path temporary_path_for(const std::filesystem::path& target);

// Reads the whole file. A file larger than max_bytes fails with
// std::errc::file_too_large without reading it; a missing file fails with
// std::errc::no_such_file_or_directory; a folder with is_a_directory.
tl::expected<std::string, Error> read_file(const std::filesystem::path& path,
                                           std::size_t max_bytes);

}  // namespace platform::os
