/*
 * Makes the large images and packs that tests load, and compares texels. Images are rows of four
 * bytes per texel, top row first, and the generators, the scaler and the atlas reader share that
 * layout. write_scaled_pack walks a jar and writes a new pack in which each kept texture becomes a
 * PNG of one colour from solid_png_fast, at a multiple of its size. For checks on the result,
 * slot_texels cuts a sprite out of an atlas and texels_off counts where an image departs from its
 * scaled source.
 */
#include "client/resources/tests/scaled_pack.hpp"

#include "client/resources/archive.hpp"
#include "client/resources/png.hpp"
#include "client/resources/tests/fixtures.hpp"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace client::resources::testing {

namespace {

// Highest byte first, as PNG stores its numbers: 0x01020304 goes out as 1, 2, 3, 4.
void be32(std::string& s, std::uint32_t v) {
    for (int shift : {24, 16, 8, 0}) s.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// The length counts the data alone, while the checksum covers type and data, so the two are joined
// before crc_of runs.
void chunk(std::string& out, std::string_view type, std::string_view data) {
    be32(out, static_cast<std::uint32_t>(data.size()));
    const std::string body = std::string(type) + std::string(data);
    out += body;
    be32(out, crc_of(body));
}

}  // namespace

// Only the first row carries the colour. The later ones use PNG's filter 2 with zero differences,
// so they repeat the row above, compress to very little and can all be fed from one buffer. The
// height must be at least 1, because the last row is what finishes the stream.
std::string solid_png_fast(std::uint32_t width, std::uint32_t height, Rgba colour) {
    std::string out = png_header_only(width, height);
    out.resize(out.size() - 12);  // its end chunk, which goes after the pixels

    z_stream z{};
    // Level 1 is zlib's fastest.
    if (deflateInit(&z, 1) != Z_OK) throw std::runtime_error("deflateInit");
    std::string idat;
    std::vector<std::uint8_t> buffer(1 << 16);
    const auto feed = [&](const std::vector<std::uint8_t>& row, int flush) {
        z.next_in = const_cast<Bytef*>(row.data());
        z.avail_in = static_cast<uInt>(row.size());
        // A full output buffer may mean that more is waiting, so deflate runs again until it
        // leaves room. With Z_FINISH that is also when the stream has ended.
        do {
            z.next_out = buffer.data();
            z.avail_out = static_cast<uInt>(buffer.size());
            deflate(&z, flush);
            idat.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - z.avail_out);
        } while (z.avail_out == 0);
    };
    // One filter byte, 0 for none, and then four bytes per texel: a width of 16 gives 65 bytes.
    std::vector<std::uint8_t> first(std::size_t{width} * 4 + 1, 0);
    for (std::uint32_t x = 0; x < width; ++x)
        for (int c = 0; c < 4; ++c) first[1 + std::size_t{x} * 4 + c] = colour[c];
    feed(first, height == 1 ? Z_FINISH : Z_NO_FLUSH);
    std::vector<std::uint8_t> up(first.size(), 0);
    up[0] = 2;  // each byte the one above it
    for (std::uint32_t y = 1; y < height; ++y) feed(up, y + 1 == height ? Z_FINISH : Z_NO_FLUSH);
    deflateEnd(&z);
    chunk(out, "IDAT", idat);
    chunk(out, "IEND", "");
    return out;
}

// Integer division picks the source texel: with a factor of 2, the output columns 2 and 3 both
// read source column 1.
RgbaImage nearest_scaled(const RgbaImage& image, std::uint32_t factor) {
    const std::uint32_t w = image.width * factor, h = image.height * factor;
    RgbaImage out{w, h, std::vector<std::uint8_t>(std::size_t{w} * h * 4)};
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x)
            std::copy_n(&image.pixels[(std::size_t{y / factor} * image.width + x / factor) * 4], 4,
                        &out.pixels[(std::size_t{y} * w + x) * 4]);
    return out;
}

std::string nearest_scaled_png(const RgbaImage& image, std::uint32_t factor) {
    return png_of(nearest_scaled(image, factor));
}

std::string png_of(const RgbaImage& image) {
    return write_png(
        image.width, image.height,
        std::string_view(reinterpret_cast<const char*>(image.pixels.data()), image.pixels.size()));
}

// Returns 0 for a match. A different size counts as every expected texel being off. Alpha must
// agree everywhere, but the colour is ignored where the expected texel is fully transparent, since
// it cannot be seen.
std::size_t texels_off(const RgbaImage& image, const RgbaImage& jar, std::uint32_t times) {
    const RgbaImage want = nearest_scaled(jar, times);
    if (image.width != want.width || image.height != want.height ||
        image.pixels.size() != want.pixels.size())
        return std::size_t{want.width} * want.height;
    std::size_t off = 0;
    for (std::size_t i = 0; i < want.pixels.size(); i += 4)
        off += want.pixels[i + 3] != image.pixels[i + 3] ||
               (want.pixels[i + 3] != 0 &&
                !std::equal(&want.pixels[i], &want.pixels[i + 3], &image.pixels[i]));
    return off;
}

RgbaImage slot_texels(const BlockAtlas& atlas, const AtlasSprite& sprite) {
    RgbaImage out{sprite.width, sprite.height, {}};
    out.pixels.reserve(std::size_t{sprite.width} * sprite.height * 4);
    for (std::uint32_t y = 0; y < sprite.height; ++y) {
        // The sprite's rows lie a whole atlas width apart. In an atlas 64 wide, a sprite at x 16,
        // y 32 starts at byte (32 * 64 + 16) * 4 = 8256.
        const auto row =
            atlas.pixels.begin() +
            static_cast<std::ptrdiff_t>(((std::size_t{sprite.y} + y) * atlas.width + sprite.x) * 4);
        out.pixels.insert(out.pixels.end(), row, row + std::ptrdiff_t{sprite.width} * 4);
    }
    return out;
}

RgbaImage distinct_texels(std::uint32_t width, std::uint32_t height, std::uint8_t seed) {
    RgbaImage out{width, height, {}};
    out.pixels.reserve(std::size_t{width} * height * 4);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t i = y * width + x;
            // The sums wrap at 256, so x * 4 alone tells columns apart up to a width of 64.
            out.pixels.push_back(static_cast<std::uint8_t>(x * 4 + seed));
            out.pixels.push_back(static_cast<std::uint8_t>(y * 4 + 1));
            out.pixels.push_back(static_cast<std::uint8_t>((x + y + seed) * 7));
            // The transparent case is tested first: texel 31 fits both conditions and gets 0,
            // texel 1 gets 100.
            out.pixels.push_back(i % 7 == 3 ? 0 : i % 5 == 1 ? 100 : 255);
        }
    return out;
}

RgbaImage pattern_texels(std::uint32_t width, std::uint32_t height) {
    RgbaImage out{width, height, {}};
    out.pixels.reserve(std::size_t{width} * height * 4);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            for (const std::uint32_t c : {x * 7 + y, y * 11 + x * 3, (x + y) * 5, 255u})
                out.pixels.push_back(static_cast<std::uint8_t>(c));
    return out;
}

RgbaImage distinct_frames(std::uint32_t side, std::uint32_t frames) {
    RgbaImage out{side, side * frames, {}};
    for (std::uint32_t f = 0; f < frames; ++f) {
        // The seed sets the frames apart, and wraps at 256: frame 7 gets 280 - 256 = 24, and frame
        // 32 is back at 0.
        const RgbaImage frame = distinct_texels(side, side, static_cast<std::uint8_t>(f * 40));
        out.pixels.insert(out.pixels.end(), frame.pixels.begin(), frame.pixels.end());
    }
    return out;
}

// Takes the three low bytes of the path's checksum, so a path gives the same colour on every run
// and a test can work out what to expect.
Rgba colour_of_path(std::string_view path) {
    const std::uint32_t h = crc_of(path);
    return {static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(h >> 8),
            static_cast<std::uint8_t>(h >> 16), 255};
}

// Returns the number of PNGs written, without the .mcmeta files. Throws when the jar or one of its
// entries cannot be read; the pack is written last, so `out` is not touched in that case.
std::size_t write_scaled_pack(const std::filesystem::path& jar, const std::filesystem::path& out,
                              const ScaledPackOptions& options) {
    auto archive = open_resource_archive(jar, "jar");
    if (!archive) throw std::runtime_error(archive.error().display());
    ZipWriter zip;
    // Cannot clash with an entry of the jar, since only names under `assets/` are taken over.
    zip.add("pack.mcmeta", R"({"pack":{"pack_format":46,"description":"büyük"}})");
    std::size_t textures = 0;
    for (const ArchiveEntry& entry : archive->entries) {
        const std::string_view name = entry.name;
        const bool png = name.ends_with(".png"), meta = name.ends_with(".png.mcmeta");
        if (!name.starts_with("assets/") || name.find("/textures/") == std::string_view::npos ||
            name.find("/textures/font/") != std::string_view::npos || !(png || meta))
            continue;
        // Drops the 7 characters of `.mcmeta`, so `keep` sees the texture's path both times and a
        // texture and its .mcmeta stay or go together.
        const std::string_view texture = meta ? name.substr(0, name.size() - 7) : name;
        if (!options.keep(texture)) continue;
        auto bytes = read_archive_entry(archive->file, jar, name, entry.locator);
        if (!bytes) throw std::runtime_error(bytes.error().display());
        if (meta) {
            zip.add(std::string(name), to_string(*bytes));
            continue;
        }
        const auto size = png_size(*bytes);
        // An image whose size cannot be read is left out and not counted.
        if (!size) continue;
        zip.add(std::string(name),
                solid_png_fast(size->width * options.factor, size->height * options.factor,
                               options.colour(name)));
        ++textures;
    }
    write_file(out, zip.finish());
    return textures;
}

}  // namespace client::resources::testing
