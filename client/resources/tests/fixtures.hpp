#pragma once
// Test-side writers: ZIP archives (stored and deflated entries, ZIP64
// records, raw name bytes, damaged headers) and PNG files, built in memory.

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace client::resources::testing {

using Bytes = std::vector<std::uint8_t>;

std::string deflate_raw(std::string_view data, int level = 6);
std::uint32_t crc_of(std::string_view data);

struct ZipEntry {
    std::string name;  // raw bytes
    std::string data;
    bool deflate = false;
    bool encrypted = false;
    std::optional<std::uint16_t> method;        // overrides the method written
    std::optional<std::uint32_t> crc;           // overrides the central CRC
    std::optional<std::uint64_t> central_size;  // overrides the central uncompressed size
    std::optional<std::string> payload;         // overrides the stored bytes
    bool zip64 = false;                         // sizes and offset in a ZIP64 extra field
    bool bad_local_signature = false;
    std::uint16_t local_extra = 0;  // bytes of padding in the local extra field
};

class ZipWriter {
public:
    ZipWriter& add(ZipEntry e);
    ZipWriter& add(std::string name, std::string data, bool deflate = false);
    std::string finish(bool zip64_end = false, std::string_view comment = "") const;

private:
    std::vector<ZipEntry> entries_;
};

// Writes a PNG of the given colour type and depth; `samples` holds the raw
// rows in that format (big-endian for 16-bit samples).
std::string write_png(std::uint32_t width, std::uint32_t height, std::string_view samples,
                      int colour_type = PNG_COLOR_TYPE_RGB_ALPHA, int depth = 8,
                      bool interlaced = false);
// The signature and an IHDR chunk claiming an RGBA8 image of this size, then IEND.
std::string png_header_only(std::uint32_t width, std::uint32_t height);
// An RGBA8 image filled with one colour.
std::string solid_rgba(std::uint32_t width, std::uint32_t height, std::uint8_t r, std::uint8_t g,
                       std::uint8_t b, std::uint8_t a);
std::string solid_png(std::uint32_t width, std::uint32_t height, std::uint8_t r = 10,
                      std::uint8_t g = 20, std::uint8_t b = 30, std::uint8_t a = 255);

void write_file(const std::filesystem::path& path, std::string_view bytes);

// A temporary file that code under test writes its warnings to.
struct CapturedFile {
    std::FILE* file = std::tmpfile();
    CapturedFile() = default;
    CapturedFile(const CapturedFile&) = delete;
    CapturedFile& operator=(const CapturedFile&) = delete;
    ~CapturedFile();
    std::string text() const;  // all written so far
};
Bytes to_bytes(std::string_view s);
std::string to_string(const Bytes& b);

// A fresh directory under the system's temporary directory, removed at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace client::resources::testing
