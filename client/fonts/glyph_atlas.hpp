#pragma once
// The glyph atlas of styled text: 256 × 256 RGBA pages packed first-fit by
// a binary tree per page, leaving a one-texel gap between neighbours, and
// the queue of pixel writes that the GUI renderer copies into its page
// textures once a frame.

#include "client/gui/glyph_coverage.hpp"
#include "client/resources/image_fit.hpp"
#include "platform/base/function_ref.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace client::fonts {

using gui::glyph_page_size;
inline constexpr std::uint32_t max_glyph_page = 0xFFFF;
// 256 KiB each, so that the pages take 256 MiB: past this many a glyph
// without room on one is drawn smaller where it finds room.
inline constexpr std::size_t glyph_page_bound = 1024;

// A rectangle in GUI pixels (relative to the pen and the line's top) or in
// texture coordinates; always left, right, top, bottom.
struct GlyphRect {
    float left = 0, right = 0, top = 0, bottom = 0;
    bool operator==(const GlyphRect&) const = default;
};

struct FontGlyph {
    enum class Kind : std::uint32_t { Empty = 0, Image = 1 };
    Kind kind = Kind::Empty;
    GlyphRect uv;    // in the page, 0..1
    GlyphRect quad;  // the baseline lies at y = 7
    std::uint16_t page = 0;
    float advance = 0;

    // The same glyph: same kind and advance, and for an image the same
    // place and quad.
    bool same_as(const FontGlyph& other) const {
        if (kind != other.kind || advance != other.advance) return false;
        return kind == Kind::Empty || (uv == other.uv && quad == other.quad && page == other.page);
    }
};

// A tree, not platform::ShelfPacker: glyphs of every size arrive one at a
// time for the whole session onto pages that are never repacked, and each
// split keeps the room beside and below a glyph for later, smaller ones,
// where a shelf leaves the space under the short glyphs of a tall row empty.
struct PackNode {
    std::unique_ptr<std::array<PackNode, 2>> children;
    std::uint32_t x = 0, y = 0, w = 0, h = 0;
    bool filled = false;
    // The widest and the tallest free leaf below (not necessarily the same
    // leaf): a request larger in either cannot fit, so the walk skips it.
    std::uint32_t free_w = 0, free_h = 0;

    static PackNode root();
};

struct PackPosition {
    std::uint32_t x = 0, y = 0;
    bool operator==(const PackPosition&) const = default;
};

struct GlyphUpload {
    std::vector<std::uint8_t> pixels;  // RGBA8, rows top first
    std::uint32_t x = 0, y = 0, w = 0, h = 0;
    std::uint16_t page = 0;
};

struct GlyphAtlas {
    std::vector<PackNode> pages;
    std::vector<GlyphUpload> uploads;  // oldest first
    std::uint64_t glyphs_placed = 0;
    // Each cause of a glyph drawn smaller is said once.
    bool beyond_page_said = false, pages_full_said = false;
};

std::optional<PackPosition> packer_insert(PackNode& node, std::uint32_t w, std::uint32_t h);
// Whether packer_insert() would place the rectangle, leaving the tree as it
// is.
bool packer_fits(const PackNode& node, std::uint32_t w, std::uint32_t h);

// Draws a glyph's image (RGBA8, rows top first) at a size no larger on
// either side than its own.
using GlyphDrawing = platform::FunctionRef<std::vector<std::uint8_t>(resources::ImageSize)>;

// The Image part of a glyph of size `full` (uv, the given quad, page;
// advance 0), or nothing when no page up to number 65535 takes the image.
// An image larger than a page, or without room once there are
// glyph_page_bound pages, is drawn smaller over the same quad, at the
// largest size that has room by resources::kept_size(), with
// `texel_multiple` how many times the game's glyph the image is (a cell of
// a page scaled from the jar's); `draw` is asked for the pixels at the size
// kept. The first such that does not keep the game's texels whole is said
// on `warnings` by its cause, the page's side or the pages full, each cause
// once.
std::optional<FontGlyph> alloc_glyph_slot(
    GlyphAtlas& atlas, resources::ImageSize full, GlyphDrawing draw, GlyphRect quad,
    std::optional<std::uint32_t> texel_multiple = std::nullopt, std::FILE* warnings = stderr);
// The same for an image drawn at its own size `w` × `h`, shrunk where it is
// kept smaller. The pixels are consumed either way.
std::optional<FontGlyph> alloc_glyph_slot(
    GlyphAtlas& atlas, std::vector<std::uint8_t> pixels, std::uint32_t w, std::uint32_t h,
    GlyphRect quad, std::optional<std::uint32_t> texel_multiple = std::nullopt,
    std::FILE* warnings = stderr);

// The 5 × 8 box of the missing glyph (hollow) or the white block.
std::vector<std::uint8_t> missing_glyph_image(bool hollow);

}  // namespace client::fonts
