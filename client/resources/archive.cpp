/*
 * Lists the entries of a ZIP archive and reads single entries out of it, from a file descriptor or
 * from bytes in memory. ArchiveFile hides which of the two is behind it: the parsing goes through
 * read_at, which refuses ranges outside the archive. Listing finds the end record at the tail,
 * takes the directory's place from it and turns the directory's records into names with locators.
 * A later read needs such a locator together with the same archive, and checks the data against
 * the size and checksum the directory gave.
 */
#include "client/resources/archive.hpp"
#include "platform/base/text.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

namespace client::resources {

namespace {

// Signatures as le32 yields them: the bytes 50 4B 03 04 at the start of a local header read as
// 0x04034B50.
constexpr std::uint32_t sig_local = 0x04034B50;
constexpr std::uint32_t sig_central = 0x02014B50;
constexpr std::uint32_t sig_end = 0x06054B50;
constexpr std::uint32_t sig_zip64_end = 0x06064B50;
constexpr std::uint32_t sig_zip64_locator = 0x07064B50;
// Sizes of the fixed parts only. Names, extra fields and comments follow them, and their lengths
// stand inside the fixed part, so that part must be read first.
constexpr std::size_t end_record_size = 22;
constexpr std::size_t central_record_size = 46;
constexpr std::size_t local_header_size = 30;
constexpr std::size_t zip64_end_size = 56;
constexpr std::size_t zip64_locator_size = 20;

// Built byte by byte, so neither the host's byte order nor the alignment of `p` matters; 34 12
// gives 0x1234. The caller must have checked that the bytes exist, here and in the wider readers
// below.
std::uint16_t le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t le32(const std::uint8_t* p) {
    // Each byte is widened before its shift, since a high byte shifted by 24 as a plain int would
    // run into the sign bit.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint64_t le64(const std::uint8_t* p) {
    return static_cast<std::uint64_t>(le32(p)) | (static_cast<std::uint64_t>(le32(p + 4)) << 32);
}

// One error for a range outside the archive and for a file that ends sooner than its recorded
// size.
std::error_code short_read() {
    return std::make_error_code(std::errc::io_error);
}

// Code points for the bytes 0x80 to 0xFF, indexed by the byte minus 0x80. The lower half needs no
// table, as decode_cp437 passes it through unchanged.
constexpr std::array<char16_t, 128> cp437_high = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Three bytes are enough for any single char16_t. For example 0x00C7 becomes C3 87, and 0x2591
// becomes E2 96 91.
void append_utf8(std::string& out, char16_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Held in 64 bits so that the values of the classic end record and of its ZIP64 counterpart fit
// the same fields.
struct EndRecord {
    std::uint64_t entries = 0;
    std::uint64_t directory_size = 0;
    std::uint64_t directory_offset = 0;
    std::uint64_t directory_limit = 0;  // the directory must end before this offset
};

tl::expected<EndRecord, ArchiveError> find_end_record(const ArchiveFile& file) {
    const std::uint64_t size = file.size();
    if (size < end_record_size)
        return tl::unexpected(ArchiveError{ArchiveError::Kind::TooShort, {}});
    // The comment after the end record has a 16-bit length, so the record starts within the last
    // 22 + 65535 bytes. A shorter file is read whole.
    const std::size_t tail_size =
        static_cast<std::size_t>(std::min<std::uint64_t>(size, end_record_size + 0xFFFF));
    std::vector<std::uint8_t> tail(tail_size);
    const std::uint64_t tail_start = size - tail_size;
    if (auto r = file.read_at(tail_start, tail); !r)
        return tl::unexpected(ArchiveError{ArchiveError::Kind::Io, r.error()});

    // The end record is the last signature whose comment fits in the file.
    std::optional<std::size_t> found;
    // Runs backwards from tail_size - 22, the last place where a whole record fits, down to 0. The
    // decrement inside the condition lets the unsigned index stop after 0 without wrapping; a
    // 22-byte file gets exactly one try.
    for (std::size_t i = tail_size - end_record_size + 1; i-- > 0;) {
        if (le32(&tail[i]) != sig_end) continue;
        if (i + end_record_size + le16(&tail[i + 20]) > tail_size) continue;
        found = i;
        break;
    }
    if (!found) return tl::unexpected(ArchiveError{ArchiveError::Kind::NoDirectoryEnd, {}});
    const std::uint8_t* e = &tail[*found];
    const std::uint64_t end_offset = tail_start + *found;
    // Both disk numbers must be 0: the archive has to lie in one file, as offsets are only ever
    // applied to this one.
    if (le16(e + 4) != 0 || le16(e + 6) != 0)
        return tl::unexpected(ArchiveError{ArchiveError::Kind::MultiDisk, {}});

    EndRecord record;
    record.entries = le16(e + 10);
    record.directory_size = le32(e + 12);
    record.directory_offset = le32(e + 16);
    record.directory_limit = end_offset;

    // The ZIP64 locator, if there is one, sits directly before the end record. This condition also
    // keeps the subtraction below from wrapping in a small file.
    if (end_offset >= zip64_locator_size) {
        std::array<std::uint8_t, zip64_locator_size> loc{};
        if (auto r = file.read_at(end_offset - zip64_locator_size, loc); !r)
            return tl::unexpected(ArchiveError{ArchiveError::Kind::Io, r.error()});
        if (le32(loc.data()) == sig_zip64_locator) {
            const std::uint64_t z_offset = le64(loc.data() + 8);
            if (le32(loc.data() + 4) != 0 || le32(loc.data() + 16) > 1)
                return tl::unexpected(ArchiveError{ArchiveError::Kind::MultiDisk, {}});
            // The ZIP64 record must lie wholly before its locator. With the locator at 1000, an
            // offset of 944 leaves exactly the 56 bytes needed and passes, while 945 fails.
            // Comparing the offset first keeps the subtraction from wrapping.
            if (z_offset > end_offset - zip64_locator_size ||
                end_offset - zip64_locator_size - z_offset < zip64_end_size)
                return tl::unexpected(ArchiveError{ArchiveError::Kind::Zip64EndMisplaced, {}});
            std::array<std::uint8_t, zip64_end_size> z{};
            if (auto r = file.read_at(z_offset, z); !r)
                return tl::unexpected(ArchiveError{ArchiveError::Kind::Io, r.error()});
            if (le32(z.data()) != sig_zip64_end)
                return tl::unexpected(ArchiveError{ArchiveError::Kind::Zip64EndSignature, {}});
            // Once a locator is present, the 64-bit values replace all three classic ones, whether
            // or not those held their maximum. The directory must then end before the ZIP64
            // record.
            record.entries = le64(z.data() + 32);
            record.directory_size = le64(z.data() + 40);
            record.directory_offset = le64(z.data() + 48);
            record.directory_limit = z_offset;
        }
    }
    // Written as a subtraction because offset plus size could overflow with 64-bit values from the
    // file. With a limit of 1000 and an offset of 900, a size of 100 passes and 101 fails.
    // list_archive relies on this to keep its buffer no larger than the file.
    if (record.directory_offset > record.directory_limit ||
        record.directory_size > record.directory_limit - record.directory_offset)
        return tl::unexpected(ArchiveError{ArchiveError::Kind::DirectoryOutsideFile, {}});
    return record;
}

// Reads the ZIP64 extended information of a record in place of the fields
// that hold their 32-bit maximum.
bool apply_zip64_extra(const std::uint8_t* extra, std::size_t length, std::uint64_t& uncompressed,
                       std::uint64_t& compressed, std::uint64_t& offset) {
    std::size_t pos = 0;
    // Walks blocks of a two-byte id, a two-byte size and the payload. Fewer than four bytes left
    // at the end are ignored, but a payload that overruns the field fails the record.
    while (pos + 4 <= length) {
        const std::uint16_t id = le16(extra + pos);
        const std::uint16_t size = le16(extra + pos + 2);
        pos += 4;
        if (size > length - pos) return false;
        if (id == 0x0001) {
            const std::uint8_t* f = extra + pos;
            std::size_t left = size;
            // The block stores only the fields that are at their maximum, in this fixed order, so
            // a skipped field must not consume bytes. If the uncompressed size and the offset are
            // at 0xFFFFFFFF and the compressed size is 5000, the first 8 bytes are the
            // uncompressed size and the next 8 the offset.
            for (std::uint64_t* field : {&uncompressed, &compressed, &offset}) {
                if (*field != 0xFFFFFFFF) continue;
                if (left < 8) return false;
                *field = le64(f);
                f += 8;
                left -= 8;
            }
            return true;
        }
        pos += size;
    }
    // Without a ZIP64 block the fields keep their 32-bit values, even one equal to 0xFFFFFFFF.
    return true;
}

}  // namespace

// The source's descriptor becomes -1, so that only one of the two objects closes it.
ArchiveFile::ArchiveFile(ArchiveFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), memory_(other.memory_), size_(other.size_) {}

ArchiveFile& ArchiveFile::operator=(ArchiveFile&& other) noexcept {
    // A self-move must do nothing, or it would close the descriptor and then keep its stale
    // number.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        memory_ = other.memory_;
        size_ = other.size_;
    }
    return *this;
}

ArchiveFile::~ArchiveFile() {
    if (fd_ >= 0) ::close(fd_);
}

tl::expected<ArchiveFile, std::error_code> ArchiveFile::open(const std::filesystem::path& path) {
    ArchiveFile file;
    file.fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file.fd_ < 0) return tl::unexpected(std::error_code(errno, std::generic_category()));
    struct stat st {};
    // The error is built from errno before `file` is destroyed, so the close in the destructor
    // cannot change it. That destructor also releases the descriptor on these early returns.
    if (::fstat(file.fd_, &st) != 0)
        return tl::unexpected(std::error_code(errno, std::generic_category()));
    if (S_ISDIR(st.st_mode)) return tl::unexpected(std::make_error_code(std::errc::is_a_directory));
    file.size_ = static_cast<std::uint64_t>(st.st_size);
    return file;
}

ArchiveFile ArchiveFile::in_memory(std::span<const std::uint8_t> bytes) {
    ArchiveFile file;
    file.memory_ = bytes;
    file.size_ = bytes.size();
    return file;
}

// Fills `out` completely or fails. pread takes its own offset and leaves the descriptor's position
// alone, so reads do not depend on their order.
tl::expected<void, std::error_code> ArchiveFile::read_at(std::uint64_t offset,
                                                         std::span<std::uint8_t> out) const {
    // Checking the offset first keeps `size_ - offset` from wrapping; an empty read exactly at the
    // end passes.
    if (offset > size_ || out.size() > size_ - offset) return tl::unexpected(short_read());
    if (fd_ < 0) {
        if (!out.empty()) std::memcpy(out.data(), memory_.data() + offset, out.size());
        return {};
    }
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n =
            ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return tl::unexpected(std::error_code(errno, std::generic_category()));
        }
        // The file became shorter after its size was taken. Without this exit the loop would never
        // end.
        if (n == 0) return tl::unexpected(short_read());
        done += static_cast<std::size_t>(n);
    }
    return {};
}

// Upper bound in bytes for an entry, chosen by the text from the last dot on, so `a.png.mcmeta`
// counts as `.mcmeta`. The comparison is case-sensitive: `.PNG` gets the general limit.
std::uint64_t entry_size_limit(std::string_view resource_path) {
    constexpr std::uint64_t mib = 1 << 20;
    const auto dot = resource_path.rfind('.');
    // A slash after the last dot means that the dot belongs to a directory, as in `v1.2/readme`,
    // and the name has no extension.
    if (dot == std::string_view::npos || resource_path.find('/', dot) != std::string_view::npos)
        return max_entry_size;
    const std::string_view ext = resource_path.substr(dot);
    // A PNG inside the decoder's pixel limit compresses far below this.
    if (ext == ".png") return 64 * mib;
    // Language files are the largest JSON the game ships, below a megabyte.
    if (ext == ".json" || ext == ".mcmeta") return 16 * mib;
    if (ext == ".ogg") return 64 * mib;
    if (ext == ".vsh" || ext == ".fsh" || ext == ".glsl") return mib;
    if (ext == ".ttf" || ext == ".otf" || ext == ".zip" || ext == ".hex") return 32 * mib;
    return max_entry_size;
}

std::string decode_cp437(std::string_view bytes) {
    std::string out;
    // A first guess, not a bound: box-drawing characters take three bytes each, and the string
    // then grows.
    out.reserve(bytes.size() * 2);
    for (const char ch : bytes) {
        // Plain char may be signed; without the cast, bytes from 0x80 up could turn negative and
        // miss the table.
        const auto b = static_cast<unsigned char>(ch);
        append_utf8(out, b < 0x80 ? static_cast<char16_t>(b) : cp437_high[b - 0x80]);
    }
    return out;
}

tl::expected<std::vector<ArchiveEntry>, ArchiveError> list_archive(const ArchiveFile& file) {
    const EndRecord end = TRY(find_end_record(file));
    std::vector<std::uint8_t> directory(static_cast<std::size_t>(end.directory_size));
    if (auto r = file.read_at(end.directory_offset, directory); !r)
        return tl::unexpected(ArchiveError{ArchiveError::Kind::Io, r.error()});

    // The entry count is only a claim, so the reservation is capped by how many 46-byte records
    // the directory can hold: a count of a million over 460 bytes reserves 10. The loop still
    // follows the count and fails once the records run out.
    std::vector<ArchiveEntry> entries;
    entries.reserve(static_cast<std::size_t>(
        std::min<std::uint64_t>(end.entries, directory.size() / central_record_size)));
    std::size_t pos = 0;
    for (std::uint64_t i = 0; i < end.entries; ++i) {
        if (directory.size() - pos < central_record_size)
            return tl::unexpected(ArchiveError{ArchiveError::Kind::DirectoryEndsEarly, {}});
        const std::uint8_t* r = directory.data() + pos;
        if (le32(r) != sig_central)
            return tl::unexpected(ArchiveError{ArchiveError::Kind::BadDirectoryHeader, {}});
        const std::uint16_t flags = le16(r + 8);
        const std::uint16_t method = le16(r + 10);
        const std::uint32_t crc = le32(r + 16);
        std::uint64_t compressed = le32(r + 20);
        std::uint64_t uncompressed = le32(r + 24);
        const std::size_t name_length = le16(r + 28);
        const std::size_t extra_length = le16(r + 30);
        const std::size_t comment_length = le16(r + 32);
        std::uint64_t offset = le32(r + 42);
        // Three 16-bit lengths plus 46 cannot overflow. `pos` advances by this only after the
        // check below, so `directory.size() - pos` never wraps.
        const std::size_t record_length =
            central_record_size + name_length + extra_length + comment_length;
        if (directory.size() - pos < record_length)
            return tl::unexpected(ArchiveError{ArchiveError::Kind::DirectoryEndsEarly, {}});
        const std::string_view raw_name(reinterpret_cast<const char*>(r + central_record_size),
                                        name_length);
        if (!apply_zip64_extra(r + central_record_size + name_length, extra_length, uncompressed,
                               compressed, offset))
            return tl::unexpected(ArchiveError{ArchiveError::Kind::BadZip64Extra, {}});
        pos += record_length;

        // Names ending in a separator are directories and carry no resource. `pos` has already
        // moved on, so skipping here still lands on the next record.
        if (!raw_name.empty() && (raw_name.back() == '/' || raw_name.back() == '\\')) continue;
        ArchiveEntry entry;
        // The name's own bytes decide the encoding, not the record's flags. Pure ASCII comes out
        // the same either way.
        entry.name = platform::text::is_valid_utf8(raw_name) ? std::string(raw_name)
                                                             : decode_cp437(raw_name);
        entry.locator.header_offset = offset;
        entry.locator.compressed_size = compressed;
        entry.locator.uncompressed_size = uncompressed;
        entry.locator.crc32 = crc;
        // Bit 0 marks an encrypted entry. Such entries and unknown methods stay in the list, so
        // one of them does not spoil the archive; read_archive_entry refuses them when asked.
        if ((flags & 1) != 0)
            entry.locator.method = EntryMethod::Unsupported;
        else if (method == 0)
            entry.locator.method = EntryMethod::Stored;
        else if (method == 8)
            entry.locator.method = EntryMethod::Deflate;
        else
            entry.locator.method = EntryMethod::Unsupported;
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Failure to open is reported as an I/O error on the path; whatever list_archive returns, a failed
// read included, becomes a parse error with the description. The file is handed back with its
// entries because their locators are offsets into it.
tl::expected<OpenArchive, ResourceError> open_resource_archive(const std::filesystem::path& path,
                                                               std::string_view description) {
    auto file = ArchiveFile::open(path);
    if (!file) return tl::unexpected(resource_error_io(path, file.error()));
    auto entries = list_archive(*file);
    if (!entries)
        return tl::unexpected(resource_error_parse(
            fmt::format("{} ({})", description, display_path(path)), entries.error()));
    return OpenArchive{std::move(*file), std::move(*entries)};
}

tl::expected<Bytes, ResourceError> read_archive_entry(const ArchiveFile& file,
                                                      const std::filesystem::path& archive_path,
                                                      std::string_view resource_path,
                                                      const Locator& locator, Inflater inflater) {
    auto fault = [&](ResourceError::Parse::Fault::Kind kind) {
        return tl::unexpected(resource_error_parse(
            fmt::format("{} içindeki {}", display_path(archive_path), resource_path), kind));
    };
    using Fault = ResourceError::Parse::Fault::Kind;
    auto io = [&](std::error_code ec) {
        return tl::unexpected(resource_error_io(archive_path, ec));
    };

    if (locator.method == EntryMethod::Unsupported) return fault(Fault::UnsupportedEntry);
    const std::uint64_t limit = entry_size_limit(resource_path);
    // Both sizes are limited before any allocation, as each one sizes a buffer or the inflater's
    // output.
    if (locator.uncompressed_size > limit || locator.compressed_size > limit)
        return fault(Fault::EntryTooLarge);

    std::array<std::uint8_t, local_header_size> header{};
    if (auto r = file.read_at(locator.header_offset, header); !r) return io(r.error());
    if (le32(header.data()) != sig_local) return fault(Fault::BadEntryHeader);
    // The local header's own name and extra lengths count here, since they may differ from those
    // in the directory. A header at 1000 with a 20-byte name and 8 extra bytes puts the data at
    // 1058. The sum cannot wrap, because the header was just read from inside the file.
    const std::uint64_t data_offset =
        locator.header_offset + local_header_size + le16(&header[26]) + le16(&header[28]);
    // A size that the file cannot hold fails as the read would, before its buffer exists.
    if (data_offset > file.size() || locator.compressed_size > file.size() - data_offset)
        return io(short_read());
    Bytes data(static_cast<std::size_t>(locator.compressed_size));
    if (auto r = file.read_at(data_offset, data); !r) return io(r.error());

    if (locator.method == EntryMethod::Deflate) {
        auto inflated = inflate_raw(data, locator.uncompressed_size, inflater);
        if (!inflated.ok) return fault(Fault::DamagedEntryData);
        data = std::move(inflated.data);
    }
    // Covers both methods: a stored entry whose two sizes differ fails here, as does inflated data
    // of the wrong length or checksum. The cheap length test comes first.
    if (data.size() != locator.uncompressed_size || crc32_of(data) != locator.crc32)
        return fault(Fault::EntryMismatch);
    return data;
}

}  // namespace client::resources
