/*
 * Builds the inputs of the resource tests byte by byte, so that a test can also ask for archives
 * and images an ordinary tool would not write. ZipWriter collects entries, and finish() lays them
 * out as local headers with data, then the central directory, then the end records. PNGs are
 * either encoded by libpng or put together by hand from chunks. The CRC helper serves both
 * formats, and TempDir with write_file puts the results on disk for code that reads paths.
 */
#include "client/resources/tests/fixtures.hpp"

#include <zlib.h>

#include <fstream>
#include <random>
#include <stdexcept>

namespace client::resources::testing {

// Compresses in a single call: the buffer is sized from deflateBound, so Z_FINISH has room for the
// whole stream, and the string is then cut to the bytes produced.
std::string deflate_raw(std::string_view data, int level) {
    z_stream z{};
    // Negative window bits give a raw stream with no zlib header or checksum, which is what a ZIP
    // entry of method 8 holds.
    deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, data.size()) + 16, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::uint32_t crc_of(std::string_view data) {
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

namespace {

// ZIP fields are little-endian: 0x0403 is written as 03 04. The wider writers build on this one,
// low half first.
void put16(std::string& s, std::uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& s, std::uint32_t v) {
    put16(s, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(s, static_cast<std::uint16_t>(v >> 16));
}
void put64(std::string& s, std::uint64_t v) {
    put32(s, static_cast<std::uint32_t>(v));
    put32(s, static_cast<std::uint32_t>(v >> 32));
}

}  // namespace

// Returns the writer itself so that calls can be chained. Entries are written in the order added,
// and equal names are kept as separate entries.
ZipWriter& ZipWriter::add(ZipEntry e) {
    entries_.push_back(std::move(e));
    return *this;
}
ZipWriter& ZipWriter::add(std::string name, std::string data, bool deflate) {
    ZipEntry e;
    e.name = std::move(name);
    e.data = std::move(data);
    e.deflate = deflate;
    return add(std::move(e));
}

// Writes each entry's local part to `out` and its directory record to `central` in one pass, then
// joins them. The entries are not changed, so it can be called again with other options.
std::string ZipWriter::finish(bool zip64_end, std::string_view comment) const {
    std::string out;
    std::string central;
    for (const ZipEntry& e : entries_) {
        // A given payload is written as it stands, whatever the method says, so the two can be
        // made to disagree.
        const std::string payload = e.payload   ? *e.payload
                                    : e.deflate ? deflate_raw(e.data)
                                                : e.data;
        const std::uint16_t method = e.method ? *e.method : (e.deflate ? 8 : 0);
        // An overridden CRC goes into both headers, while an overridden size goes into the central
        // record and the ZIP64 field and leaves the local header with the real length.
        const std::uint32_t crc = e.crc ? *e.crc : crc_of(e.data);
        const std::uint64_t usize = e.central_size ? *e.central_size : e.data.size();
        // Must be taken before the local header is written, since the central record points at the
        // header's first byte.
        const std::uint64_t offset = out.size();
        // Bit 0 marks the entry as encrypted; the data itself stays plain.
        const std::uint16_t flags = static_cast<std::uint16_t>(e.encrypted ? 1 : 0);
        put32(out, e.bad_local_signature ? 0x04034B51 : 0x04034B50);
        put16(out, 20);
        put16(out, flags);
        put16(out, method);
        put16(out, 0);
        put16(out, 0);
        put32(out, crc);
        put32(out, static_cast<std::uint32_t>(payload.size()));
        put32(out, static_cast<std::uint32_t>(e.data.size()));
        put16(out, static_cast<std::uint16_t>(e.name.size()));
        // This padding is in the local header alone, so the data starts later than the central
        // record's lengths suggest. A reader has to take the local header's own lengths to find
        // it.
        put16(out, e.local_extra);
        out += e.name;
        out.append(e.local_extra, '\0');
        out += payload;

        std::string extra;
        // The ZIP64 field has a fixed order: uncompressed size, compressed size, offset. Three
        // values of 8 bytes make the 24 above them, and the all-ones values in the record below
        // send the reader here.
        if (e.zip64) {
            put16(extra, 0x0001);
            put16(extra, 24);
            put64(extra, usize);
            put64(extra, payload.size());
            put64(extra, offset);
        }
        put32(central, 0x02014B50);
        put16(central, 45);
        put16(central, 20);
        put16(central, flags);
        put16(central, method);
        put16(central, 0);
        put16(central, 0);
        put32(central, crc);
        put32(central, e.zip64 ? 0xFFFFFFFF : static_cast<std::uint32_t>(payload.size()));
        put32(central, e.zip64 ? 0xFFFFFFFF : static_cast<std::uint32_t>(usize));
        put16(central, static_cast<std::uint16_t>(e.name.size()));
        put16(central, static_cast<std::uint16_t>(extra.size()));
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, 0);
        put32(central, e.zip64 ? 0xFFFFFFFF : static_cast<std::uint32_t>(offset));
        central += e.name;
        central += extra;
    }
    // Taken before the directory is appended, so it is where the first record starts.
    const std::uint64_t cd_offset = out.size();
    out += central;
    if (zip64_end) {
        const std::uint64_t z_offset = out.size();
        put32(out, 0x06064B50);
        // The record's size without its first 12 bytes (signature and this field): 2 + 2 + 4 + 4 +
        // 4 × 8 = 44.
        put64(out, 44);
        put16(out, 45);
        put16(out, 45);
        put32(out, 0);
        put32(out, 0);
        put64(out, entries_.size());
        put64(out, entries_.size());
        put64(out, central.size());
        put64(out, cd_offset);
        // The locator has a fixed length and stands directly before the classic end record, which
        // is how a reader finds the ZIP64 record by its offset.
        put32(out, 0x07064B50);
        put32(out, 0);
        put64(out, z_offset);
        put32(out, 1);
    }
    put32(out, 0x06054B50);
    put16(out, 0);
    put16(out, 0);
    // With ZIP64 the counts, size and offset here are all ones, and the true values stand in the
    // ZIP64 record alone.
    put16(out, zip64_end ? 0xFFFF : static_cast<std::uint16_t>(entries_.size()));
    put16(out, zip64_end ? 0xFFFF : static_cast<std::uint16_t>(entries_.size()));
    put32(out, zip64_end ? 0xFFFFFFFF : static_cast<std::uint32_t>(central.size()));
    put32(out, zip64_end ? 0xFFFFFFFF : static_cast<std::uint32_t>(cd_offset));
    // A comment moves the end record away from the end of the file, so a reader has to search
    // backwards for it.
    put16(out, static_cast<std::uint16_t>(comment.size()));
    out += comment;
    return out;
}

// Writes a PNG of the given colour type and depth; `samples` holds the raw
// rows in that format (big-endian for 16-bit samples).
std::string write_png(std::uint32_t width, std::uint32_t height, std::string_view samples,
                      int colour_type, int depth, bool interlaced) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here; its structures are freed before the failure
    // becomes an exception.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("png write failed");
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(data), n);
        },
        nullptr);
    png_set_IHDR(png, info, width, height, depth, colour_type,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The row length follows from the data, so any colour type and depth works: a 16 × 16 RGBA8
    // image has 1024 / 16 = 64 bytes a row. `height` must not be zero, and `samples` must hold
    // whole rows.
    const std::size_t row = samples.size() / height;
    std::vector<png_bytep> rows(height);
    for (std::uint32_t y = 0; y < height; ++y)
        rows[y] = reinterpret_cast<png_bytep>(const_cast<char*>(samples.data() + y * row));
    // Takes all rows at once, so libpng runs the Adam7 passes itself when the image is interlaced.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// The signature and an IHDR chunk claiming an RGBA8 image of this size, then IEND.
std::string png_header_only(std::uint32_t width, std::uint32_t height) {
    auto be32 = [](std::string& s, std::uint32_t v) {
        for (int shift : {24, 16, 8, 0}) s.push_back(static_cast<char>((v >> shift) & 0xFF));
    };
    // A chunk's length counts its data alone, but its CRC covers the type and the data.
    auto chunk = [&](std::string& out, std::string_view type, std::string_view data) {
        be32(out, static_cast<std::uint32_t>(data.size()));
        const std::string body = std::string(type) + std::string(data);
        out += body;
        be32(out, crc_of(body));
    };
    std::string out = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    be32(ihdr, width);
    be32(ihdr, height);
    // Depth 8, colour type 6 (RGBA), then compression, filter and interlace methods of zero. The
    // length 5 is needed because the string would otherwise end at the first zero byte.
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);
    chunk(out, "IHDR", ihdr);
    // There is no IDAT chunk, so huge sizes can be claimed without any pixel data behind them.
    chunk(out, "IEND", "");
    return out;
}

// An RGBA8 image filled with one colour.
std::string solid_rgba(std::uint32_t width, std::uint32_t height, std::uint8_t r, std::uint8_t g,
                       std::uint8_t b, std::uint8_t a) {
    std::string px;
    px.reserve(std::size_t{width} * height * 4);
    for (std::size_t i = 0; i < std::size_t{width} * height; ++i) {
        px.push_back(static_cast<char>(r));
        px.push_back(static_cast<char>(g));
        px.push_back(static_cast<char>(b));
        px.push_back(static_cast<char>(a));
    }
    return px;
}

std::string solid_png(std::uint32_t width, std::uint32_t height, std::uint8_t r, std::uint8_t g,
                      std::uint8_t b, std::uint8_t a) {
    return write_png(width, height, solid_rgba(width, height, r, g, b, a));
}

CapturedFile::~CapturedFile() {
    if (file != nullptr) std::fclose(file);
}

// Flushes and reads from the start up to the end of file, which leaves the position at the end, so
// writing can go on afterwards. Without a file the text is empty.
std::string CapturedFile::text() const {
    std::string out;
    if (file == nullptr) return out;
    std::fflush(file);
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;) out += static_cast<char>(c);
    return out;
}

// Makes missing parent folders and replaces an existing file. The stream closes on return, so the
// bytes can be read back right after.
void write_file(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

Bytes to_bytes(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

std::string to_string(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

TempDir::TempDir() {
    std::random_device rd;
    // Two random numbers in the name keep tests that run at the same time out of each other's
    // folders.
    path_ = std::filesystem::temp_directory_path() /
            ("quenk-res-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error code overload reports a failed removal without throwing, as an exception leaving a
    // destructor would end the program.
    std::filesystem::remove_all(path_, ec);
}

}  // namespace client::resources::testing
