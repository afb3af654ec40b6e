#pragma once
// ZIP archives (the client jar and texture packs): listing the central
// directory, ZIP64 records included, and reading one entry with its own checks
// against the central directory's sizes and checksum.

#include "client/resources/file_errors.hpp"
#include "client/resources/inflate.hpp"
#include "client/resources/resource_error.hpp"

#include <tl/expected.hpp>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace client::resources {

enum class EntryMethod : std::uint8_t {
    Stored = 0,
    Deflate = 1,
    // Any other compression method, and every encrypted entry.
    Unsupported = 2,
};

struct Locator {
    std::uint64_t header_offset = 0;
    std::uint64_t compressed_size = 0;
    std::uint64_t uncompressed_size = 0;
    std::uint32_t crc32 = 0;
    EntryMethod method = EntryMethod::Stored;

    bool operator==(const Locator&) const = default;
};

struct ArchiveEntry {
    std::string name;
    Locator locator;
};

// An archive's bytes: an open file, or bytes in memory that outlive it (the
// fuzzer and the benchmarks). Reads name their offset, so one file serves
// one reader at a time and nothing depends on a position left by another read.
class ArchiveFile {
public:
    static tl::expected<ArchiveFile, std::error_code> open(const std::filesystem::path& path);
    static ArchiveFile in_memory(std::span<const std::uint8_t> bytes);

    ArchiveFile(ArchiveFile&& other) noexcept;
    ArchiveFile& operator=(ArchiveFile&& other) noexcept;
    ArchiveFile(const ArchiveFile&) = delete;
    ArchiveFile& operator=(const ArchiveFile&) = delete;
    ~ArchiveFile();

    std::uint64_t size() const { return size_; }
    // Exactly out.size() bytes from offset; a short file is an error.
    tl::expected<void, std::error_code> read_at(std::uint64_t offset,
                                                std::span<std::uint8_t> out) const;

private:
    ArchiveFile() = default;
    int fd_ = -1;
    std::span<const std::uint8_t> memory_;
    std::uint64_t size_ = 0;
};

// The central directory's files in its order (directories left out), or what
// is wrong with the archive.
tl::expected<std::vector<ArchiveEntry>, ArchiveError> list_archive(const ArchiveFile& file);

struct OpenArchive {
    ArchiveFile file;
    std::vector<ArchiveEntry> entries;
};

tl::expected<OpenArchive, ResourceError> open_resource_archive(const std::filesystem::path& path,
                                                               std::string_view description);

// Entries larger than this are refused before anything is read.
inline constexpr std::uint64_t max_entry_size = 1073741824;

// What one file may hold once inflated, by its kind (the resource path's
// extension): each well above the largest file of that kind the game ships,
// so that a pack's entry that claims more is refused before it is read.
// Kinds no reader takes keep max_entry_size.
std::uint64_t entry_size_limit(std::string_view resource_path);

tl::expected<Bytes, ResourceError> read_archive_entry(const ArchiveFile& file,
                                                      const std::filesystem::path& archive_path,
                                                      std::string_view resource_path,
                                                      const Locator& locator,
                                                      Inflater inflater = Inflater::Libdeflate);

// Code page 437, the names of archives written without UTF-8.
std::string decode_cp437(std::string_view bytes);

}  // namespace client::resources
