// The pack's files: its state file in the cache, the downloaded archive
// named by its digest, and the copy installed for the client. Blocking steps,
// run on the runtime's blocking pool by the pack's check.
#include "quenk-content/pack.hpp"

#include "quenk-common/hash.hpp"
#include "quenk-common/paths.hpp"

#include "platform/json/json.hpp"
#include "platform/os/files.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quenk_content::pack {

namespace fs = std::filesystem;
namespace json = platform::json;

namespace {

// Passed to read_file as its limit; load_pack_state turns a failed read into an empty state, not
// an error.
constexpr std::size_t kMaxStateFile = 1024 * 1024;

// Reads errno at the moment of the call, so it must come right after the failed system call,
// before another one can overwrite the value.
std::error_code errno_code() {
    return std::error_code(errno, std::generic_category());
}

void write_optional(json::Writer& w, const std::optional<std::string>& v) {
    if (v) {
        w.string(*v);
    } else {
        w.null();
    }
}

}  // namespace

// lstat does not follow links, so a symbolic link gives false even when it points at a regular
// file of the right size. A missing path gives false too.
bool is_file_of_size(const fs::path& path, std::uint64_t size) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    return S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) == size;
}

// The digest is the name: 40 hexadecimal digits plus ".zip" make the 44 characters by which
// commit_downloaded_pack recognises old archives.
fs::path cached_zip_path(const fs::path& dir, const Cached& cached) {
    return dir / (cached.sha1 + ".zip");
}

// A file that is already gone counts as removed, so callers need not check first. Other failures,
// such as a directory at the path, are errors.
tl::expected<void, LauncherError> remove_file_if_present(const fs::path& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        return tl::unexpected(LauncherError::file(path, errno_code()));
    }
    return {};
}

// Fails only when the directory cannot be made. A state file that is missing, unreadable or
// malformed gives an empty State, so a damaged file costs the remembered pack and not the whole
// step.
tl::expected<State, LauncherError> load_pack_state(const fs::path& dir,
                                                   const fs::path& state_path) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return tl::unexpected(LauncherError::file(dir, ec));
    auto text = platform::os::read_file(state_path, kMaxStateFile);
    if (!text) return State{};
    auto state = json::from_json<State>(*text);
    if (!state) return State{};
    return std::move(*state);
}

// The keys are spelled out here and not taken from the structs' fields(), so a field added to
// Cached or Partial must be added here as well, under the name load_pack_state reads.
std::string pack_state_json(const State& state) {
    // Every key is written; absent values as null.
    json::Writer w(json::Style::Pretty);
    w.begin_object();
    w.key("pack");
    if (state.pack) {
        w.begin_object();
        w.key("url");
        w.string(state.pack->url);
        w.key("etag");
        write_optional(w, state.pack->etag);
        w.key("last_modified");
        write_optional(w, state.pack->last_modified);
        w.key("size");
        w.number(json::Number(state.pack->size));
        w.key("sha1");
        w.string(state.pack->sha1);
        w.end_object();
    } else {
        w.null();
    }
    w.key("partial");
    if (state.partial) {
        w.begin_object();
        w.key("url");
        w.string(state.partial->url);
        w.key("validator");
        w.string(state.partial->validator);
        w.end_object();
    } else {
        w.null();
    }
    w.end_object();
    return w.take();
}

tl::expected<void, LauncherError> save_pack_state(const fs::path& state_path, const State& state) {
    auto written = platform::os::write_file_atomic(state_path, pack_state_json(state));
    if (!written) {
        const auto& e = written.error();
        return tl::unexpected(LauncherError::file(e.path.empty() ? state_path : e.path, e.code));
    }
    return {};
}

// Writes the state as given and does not clear state.partial itself. If the partial file cannot be
// removed, the state file keeps its old content.
tl::expected<void, LauncherError> reset_partial_download(const fs::path& part,
                                                         const fs::path& state_path,
                                                         const State& state) {
    if (auto removed = remove_file_if_present(part); !removed) return removed;
    return save_pack_state(state_path, state);
}

// Turns a complete download into a cached archive and returns its record. Nothing is written to
// the state file here; commit_downloaded_pack does that with the record.
tl::expected<Cached, LauncherError> finalize_pack_download(
    const std::optional<std::string>& etag, const std::optional<std::string>& last_modified,
    const fs::path& incoming, std::string_view url, const fs::path& dir) {
    auto sha1 = quenk_common::hash_file(incoming, quenk_common::HashAlgorithm::Sha1);
    if (!sha1) return tl::unexpected(std::move(sha1).error());
    struct stat st {};
    if (::stat(incoming.c_str(), &st) != 0) {
        return tl::unexpected(LauncherError::file(incoming, errno_code()));
    }
    Cached cached{std::string(url), etag, last_modified, static_cast<std::uint64_t>(st.st_size),
                  *sha1};
    const fs::path target = cached_zip_path(dir, cached);
    if (is_file_of_size(target, cached.size)) {
        if (auto removed = remove_file_if_present(incoming); !removed) {
            return tl::unexpected(std::move(removed).error());
        }
    } else {
        std::error_code ec;
        // Reached when the target is missing or has another size; rename replaces such a file in
        // one step. Both paths must be on the same file system.
        fs::rename(incoming, target, ec);
        if (ec) return tl::unexpected(LauncherError::file(target, ec));
    }
    return cached;
}

// The state is saved before old archives are deleted. If saving fails, the old state still names
// an archive that exists.
tl::expected<void, LauncherError> commit_downloaded_pack(const fs::path& state_path,
                                                         const fs::path& dir,
                                                         std::string_view keep_name,
                                                         const State& state) {
    if (auto saved = save_pack_state(state_path, state); !saved) return saved;
    std::error_code ec;
    // Cleaning up is best effort: an iteration error ends the loop, a failed unlink is ignored,
    // and the result is still success.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        // 40 digits and ".zip" make 44 characters, so incoming.zip and state.json are left alone.
        // keep_name must include the extension, since it is compared with the whole file name.
        if (name.size() == 44 && name.ends_with(".zip") &&
            quenk_common::is_lower_hex(name.substr(0, 40), 40) && name != keep_name) {
            ::unlink(it->path().c_str());
        }
    }
    return {};
}

// The installed name is the bare digest, without ".zip". When linking works, the cache and the
// client share one file, so writing to either in place changes both.
tl::expected<fs::path, LauncherError> install_pack(const fs::path& source, const fs::path& pack_dir,
                                                   std::string_view sha1, std::uint64_t size) {
    const fs::path target = pack_dir / std::string(sha1);
    if (!is_file_of_size(target, size)) {
        std::error_code ec;
        fs::create_directories(pack_dir, ec);
        if (ec) return tl::unexpected(LauncherError::file(pack_dir, ec));
        struct stat st {};
        // link fails when the name is taken, so an entry of the wrong size or type goes first.
        // lstat also sees a dangling link; a directory makes unlink fail and ends in an error.
        if (::lstat(target.c_str(), &st) == 0 && ::unlink(target.c_str()) != 0) {
            return tl::unexpected(LauncherError::file(target, errno_code()));
        }
        // A hard link keeps one copy on disk; a copy does where links cannot be made.
        if (::link(source.c_str(), target.c_str()) != 0) {
            fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
            if (ec) return tl::unexpected(LauncherError::file(target, ec));
        }
    }
    std::error_code ec;
    // Removes other packs of this id, known by 40 lower-case digits. Files with other names stay,
    // and failures here do not fail the install.
    for (fs::directory_iterator it(pack_dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (quenk_common::is_lower_hex(name, 40) && name != sha1) ::unlink(it->path().c_str());
    }
    return target;
}

}  // namespace quenk_content::pack
