/*
 * Decodes PNG bytes in memory to RGBA rows through libpng, and builds the checkerboard image.
 * decode_png_rgba8_described checks signature and size, then creates and owns all that the decoder
 * needs; decode_into makes the calls that may leave by longjmp and reports back through its result
 * and a Refusal. decode_png_rgba8 is the same path with the reason dropped.
 */
#include "client/resources/png.hpp"

#include "platform/base/png_signature.hpp"

#include <fmt/format.h>
#include <png.h>

#include <csetjmp>
#include <cstring>

namespace client::resources {

namespace {

// A cursor over the caller's bytes, which are not copied and must outlive the decoding. pos never
// passes size.
struct MemoryReader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos;
};

void read_memory(png_structp png, png_bytep out, png_size_t length) {
    auto* r = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // Comparing with the remainder avoids the overflow that pos + length could have. png_error
    // does not return, so the copy below runs only when enough bytes are left.
    if (length > r->size - r->pos) png_error(png, "unexpected end of data");
    std::memcpy(out, r->data + r->pos, length);
    r->pos += length;
}

// The decoder's text goes into the caller's string before the jump.
void on_error(png_structp png, png_const_charp message) {
    if (auto* out = static_cast<std::string*>(png_get_error_ptr(png)); out != nullptr)
        *out = message != nullptr ? message : "";
    // libpng requires that its error handler never return. Control resumes at the setjmp in
    // decode_into, which then returns false.
    png_longjmp(png, 1);
}
// An empty handler, because with a null one libpng prints its warnings to stderr.
void on_warning(png_structp, png_const_charp) {}

// Frees both libpng structs on every way out of the caller, including when only the first, or
// neither, was created.
struct ReadState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~ReadState() { png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr); }
};

// Everything that lives across the jump is owned by the caller, so a
// longjmp out of libpng skips no destructor.
// Why decode_into gave up on its own; texts are made outside the jump's reach.
enum class Refusal : std::uint8_t { None, Filtered, TooLarge, RowLength };

// False with refusal still None means libpng raised an error; otherwise refusal names the check
// that failed. After false the image may be half filled and only its size is of use.
bool decode_into(ReadState& state, MemoryReader& reader, std::uint64_t memory_limit,
                 PngSizeFilter accept, RgbaImage& image, std::vector<png_bytep>& rows,
                 Refusal& refusal) {
    png_structp png = state.png;
    png_infop info = state.info;
    // Must stay ahead of the reading calls, since any of them can jump back here. Locals declared
    // below it must not need a destructor.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &reader, read_memory);
    png_read_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    image.width = width;
    image.height = height;
    if (accept != nullptr && !accept(width, height)) {
        refusal = Refusal::Filtered;
        return false;
    }
    // Widened before multiplying, as the product can exceed 32 bits. 16384 × 8192 needs exactly
    // 536870912 bytes and passes the default limit.
    if (static_cast<std::uint64_t>(width) * height * 4 > memory_limit) {
        refusal = Refusal::TooLarge;
        return false;
    }

    // These describe the file as stored and do not change as conversions are added. A 4-bit grey
    // image without transparency widens to 8 bits, then to RGB, then gains an opaque alpha byte: 4
    // bytes a pixel.
    const int colour = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_scale_16(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if ((colour & PNG_COLOR_MASK_ALPHA) == 0 && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    // Requested before png_read_update_info so that png_read_image merges the passes of an
    // interlaced file into full rows.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The row pointers below are spaced width * 4 bytes apart, so a longer row would be written
    // past its place.
    if (png_get_rowbytes(png, info) != static_cast<std::size_t>(width) * 4) {
        refusal = Refusal::RowLength;
        return false;
    }

    image.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    // The pointers lead into image.pixels, which must not be resized again until reading is over.
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = image.pixels.data() + std::size_t{y} * width * 4;
    png_read_image(png, rows.data());
    // Reads on to the end chunk, so a file cut off after its last pixel row is refused too.
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

std::optional<RgbaImage> decode_png_rgba8(std::span<const std::uint8_t> bytes,
                                          std::uint64_t memory_limit, PngSizeFilter accept) {
    auto image = decode_png_rgba8_described(bytes, memory_limit, accept);
    if (!image) return std::nullopt;
    return std::move(*image);
}

std::optional<PngSize> png_size(std::span<const std::uint8_t> bytes) {
    // The signature takes 8 bytes and the chunk length 4, which puts the type at 12, the width at
    // 16 and the height at 20; 24 bytes cover them all.
    if (bytes.size() < 24 || !platform::has_png_signature(bytes) ||
        std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
        return std::nullopt;
    const auto be32 = [&](std::size_t at) {
        return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
               (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
    };
    return PngSize{be32(16), be32(20)};
}

tl::expected<RgbaImage, PngError> decode_png_rgba8_described(std::span<const std::uint8_t> bytes,
                                                             std::uint64_t memory_limit,
                                                             PngSizeFilter accept) {
    using K = PngError::Kind;
    if (!platform::has_png_signature(bytes)) return tl::unexpected(PngError::of(K::NoSignature));
    // The header chunk comes first in every valid file: its size is refused
    // here, before the decoder makes anything.
    if (const auto size = png_size(bytes); size && size->rgba_bytes() > memory_limit)
        return tl::unexpected(PngError::of(K::TooLarge, size->width, size->height));
    // Declared before state so that it is destroyed after it: libpng holds a pointer to this
    // string.
    std::string why;
    ReadState state;
    state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &why, on_error, on_warning);
    if (state.png == nullptr) return tl::unexpected(PngError::of(K::NoDecoder));
    state.info = png_create_info_struct(state.png);
    if (state.info == nullptr) return tl::unexpected(PngError::of(K::NoDecoder));
    // Ancillary chunks (text, profiles) are never needed; their decompression is bounded.
    png_set_chunk_malloc_max(state.png, 8 * 1024 * 1024);
    // Starts at the signature, because libpng is not told to skip any bytes and reads it again
    // itself.
    MemoryReader reader{bytes.data(), bytes.size(), 0};
    RgbaImage image;
    std::vector<png_bytep> rows;
    Refusal refusal = Refusal::None;
    if (!decode_into(state, reader, memory_limit, accept, image, rows, refusal)) {
        switch (refusal) {
            case Refusal::None:
                break;
            case Refusal::Filtered:
                return tl::unexpected(PngError::of(K::SizeRefused, image.width, image.height));
            case Refusal::TooLarge:
                return tl::unexpected(PngError::of(K::TooLarge, image.width, image.height));
            case Refusal::RowLength:
                return tl::unexpected(PngError::of(K::RowLength));
        }
        // why is empty when libpng gave no text, so the general kind is used.
        if (why.empty()) return tl::unexpected(PngError::of(K::Damaged));
        return tl::unexpected(PngError{K::Decoder, 0, 0, std::move(why)});
    }
    return image;
}

RgbaImage missing_texture_image() {
    RgbaImage out{16, 16, std::vector<std::uint8_t>(16 * 16 * 4, 0)};
    for (std::uint32_t y = 0; y < 16; ++y)
        for (std::uint32_t x = 0; x < 16; ++x) {
            std::uint8_t* p = &out.pixels[(y * 16 + x) * 4];
            // Equal tests pick the top left and bottom right quarters: (3, 3) is magenta, (12, 3)
            // stays black from the zero fill.
            if ((x < 8) == (y < 8)) p[0] = p[2] = 248;
            p[3] = 255;
        }
    return out;
}

}  // namespace client::resources
