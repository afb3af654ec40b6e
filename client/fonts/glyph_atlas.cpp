/*
 * Places glyph images on square pages and queues their pixels for upload. Each page is a binary
 * tree of rectangles: packer_insert() walks down to a free leaf and splits it until the piece fits
 * exactly, while packer_fits() asks the same question and changes nothing. alloc_glyph_slot()
 * settles the size to draw at, lets find_slot() try the pages in order, then has the pixels drawn
 * and returns the texture coordinates. Rectangles are never given back.
 */
#include "client/fonts/glyph_atlas.hpp"

#include "client/fonts/texts.hpp"
#include "client/resources/image_fit.hpp"

#include <algorithm>

namespace client::fonts {

namespace {

PackNode leaf(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h) {
    PackNode n;
    n.x = x, n.y = y, n.w = w, n.h = h;
    n.free_w = w, n.free_h = h;
    return n;
}

std::uint32_t less_or_zero(std::uint32_t a, std::uint32_t b) {
    // The operands are unsigned, so a plain subtraction below zero would wrap round to a huge
    // size.
    return a > b ? a - b : 0;
}

// The two sides are taken separately and may come from different children: free areas of 100x10
// and 10x100 give 100x100, though 50x50 fits neither. The pair can therefore only rule a subtree
// out, never promise room. It must be renewed after every change below the node.
void update_free(PackNode& node) {
    if (node.children) {
        const auto& c = *node.children;
        node.free_w = std::max(c[0].free_w, c[1].free_w);
        node.free_h = std::max(c[0].free_h, c[1].free_h);
    } else if (node.filled) {
        node.free_w = node.free_h = 0;
    } else {
        node.free_w = node.w, node.free_h = node.h;
    }
}

}  // namespace

PackNode PackNode::root() {
    return leaf(0, 0, glyph_page_size, glyph_page_size);
}

std::optional<PackPosition> packer_insert(PackNode& node, std::uint32_t w, std::uint32_t h) {
    if (w > node.free_w || h > node.free_h) return std::nullopt;
    if (node.children) {
        auto& c = *node.children;
        std::optional<PackPosition> at = packer_insert(c[0], w, h);
        if (!at) at = packer_insert(c[1], w, h);
        if (at) update_free(node);
        return at;
    }
    // The bounds above do not stop an empty rectangle at a filled leaf, so `filled` is tested as
    // well.
    if (node.filled || node.w < w || node.h < h) return std::nullopt;
    if (node.w == w && node.h == h) {
        node.filled = true;
        update_free(node);
        return PackPosition{node.x, node.y};
    }
    // The cut goes across the side with more slack, with one texel left between the parts. For 5x8
    // in a 20x20 leaf the slacks are 15 and 12, so it becomes 5x20 and, 6 further right, 14x20;
    // the next call cuts the 5x20 into 5x8 and, 9 further down, 5x11. The sizes are not both equal
    // here, so the larger slack has at least the one texel for the gap.
    const std::uint32_t slack_w = node.w - w, slack_h = node.h - h;
    auto pair = std::make_unique<std::array<PackNode, 2>>();
    if (slack_w > slack_h) {
        (*pair)[0] = leaf(node.x, node.y, w, node.h);
        (*pair)[1] = leaf(node.x + w + 1, node.y, less_or_zero(node.w, w + 1), node.h);
    } else {
        (*pair)[0] = leaf(node.x, node.y, node.w, h);
        (*pair)[1] = leaf(node.x, node.y + h + 1, node.w, less_or_zero(node.h, h + 1));
    }
    // The first part matches the rectangle on one side and is large enough on the other, so this
    // insertion succeeds after one more cut at most.
    const std::optional<PackPosition> at = packer_insert((*pair)[0], w, h);
    node.children = std::move(pair);
    update_free(node);
    return at;
}

bool packer_fits(const PackNode& node, std::uint32_t w, std::uint32_t h) {
    if (w > node.free_w || h > node.free_h) return false;
    if (node.children)
        return packer_fits((*node.children)[0], w, h) || packer_fits((*node.children)[1], w, h);
    return !node.filled && node.w >= w && node.h >= h;
}

namespace {

struct Slot {
    PackPosition at;
    std::size_t page = 0;
};

// The first page up to number 65535 that takes the rectangle, a new page
// when `new_page` allows it.
std::optional<Slot> find_slot(GlyphAtlas& atlas, std::uint32_t w, std::uint32_t h, bool new_page) {
    for (std::size_t page = 0; page < atlas.pages.size() && page <= max_glyph_page; ++page)
        if (auto at = packer_insert(atlas.pages[page], w, h)) return Slot{*at, page};
    if (!new_page || atlas.pages.size() > max_glyph_page) return std::nullopt;
    // The new page joins the atlas only once the rectangle is in it, so one that is too large
    // leaves no empty page behind.
    PackNode fresh = PackNode::root();
    const auto at = packer_insert(fresh, w, h);
    if (!at) return std::nullopt;
    atlas.pages.push_back(std::move(fresh));
    return Slot{*at, atlas.pages.size() - 1};
}

}  // namespace

std::optional<FontGlyph> alloc_glyph_slot(GlyphAtlas& atlas, resources::ImageSize full,
                                          GlyphDrawing draw, GlyphRect quad,
                                          std::optional<std::uint32_t> texel_multiple,
                                          std::FILE* warnings) {
    // A glyph larger than a page, or without room once the pages reach their
    // bound, is drawn smaller over the same quad.
    resources::ImageSize size = resources::kept_within_side(full, texel_multiple, glyph_page_size);
    // While the atlas is below its bound a new page may be opened; from then on only the existing
    // pages are tried.
    std::optional<Slot> slot =
        find_slot(atlas, size.width, size.height, atlas.pages.size() < glyph_page_bound);
    const bool visible = full.width > 0 && full.height > 0;
    bool pages_full = false;
    if (!slot && visible) {
        // Asks without packing, so that several sizes can be tried and leave no trace in the
        // trees.
        const auto has_room = [&](resources::ImageSize s) {
            for (std::size_t page = 0; page < atlas.pages.size() && page <= max_glyph_page; ++page)
                if (packer_fits(atlas.pages[page], s.width, s.height)) return true;
            return false;
        };
        if (const auto room = resources::kept_size(full, texel_multiple, has_room)) {
            size = *room;
            slot = find_slot(atlas, size.width, size.height, false);
            pages_full = true;
        }
    }
    // The last resort passes the bound, up to the highest page number a glyph can hold. Empty
    // glyphs come straight here, as there is nothing to shrink.
    if (!slot) slot = find_slot(atlas, size.width, size.height, true);
    if (!slot) return std::nullopt;
    const PackPosition at = slot->at;
    const std::size_t page = slot->page;
    // A side of zero in `full` stays zero whatever size was packed, so an empty glyph queues no
    // pixels.
    const std::uint32_t w = std::min(full.width, size.width);
    const std::uint32_t h = std::min(full.height, size.height);
    // A game's glyph kept by a factor of its scale still shows each of the
    // game's texels: the screen loses nothing to say.
    if (visible && size != full && !resources::keeps_texels(full, texel_multiple, size)) {
        // Each of the two causes has its own flag and is told once per atlas, not once per glyph.
        bool& said = pages_full ? atlas.pages_full_said : atlas.beyond_page_said;
        if (!said && warnings != nullptr)
            std::fprintf(
                warnings, "%s\n",
                (pages_full ? texts::glyph_pages_full(full, size, glyph_page_bound, glyph_page_size)
                            : texts::glyph_beyond_page(full, size, glyph_page_size))
                    .c_str());
        said = true;
    }
    if (w > 0 && h > 0) {
        std::vector<std::uint8_t> pixels = draw({w, h});
        // The upload must hold exactly four bytes for each texel; a drawing that came back short
        // is filled up with zeros.
        pixels.resize(std::size_t{w} * h * 4);
        atlas.uploads.push_back(
            {std::move(pixels), at.x, at.y, w, h, static_cast<std::uint16_t>(page)});
    }
    ++atlas.glyphs_placed;
    const float s = static_cast<float>(glyph_page_size);
    FontGlyph out;
    out.kind = FontGlyph::Kind::Image;
    // Drawn in by a hundredth of a texel on each side so that sampling does not reach a neighbour:
    // a glyph 5 wide at x 0 spans 0.01 to 4.99, divided by the page size.
    out.uv = {(static_cast<float>(at.x) + 0.01f) / s, (static_cast<float>(at.x + w) - 0.01f) / s,
              (static_cast<float>(at.y) + 0.01f) / s, (static_cast<float>(at.y + h) - 0.01f) / s};
    out.quad = quad;
    out.page = static_cast<std::uint16_t>(page);
    return out;
}

std::optional<FontGlyph> alloc_glyph_slot(GlyphAtlas& atlas, std::vector<std::uint8_t> pixels,
                                          std::uint32_t w, std::uint32_t h, GlyphRect quad,
                                          std::optional<std::uint32_t> texel_multiple,
                                          std::FILE* warnings) {
    const resources::ImageSize full{w, h};
    // Moves the caller's pixels out, so it can be called only once; the overload above draws once,
    // after the slot is found.
    const auto draw = [&](resources::ImageSize size) -> std::vector<std::uint8_t> {
        if (size == full) return std::move(pixels);
        // Brings the buffer to the size that the image's width and height promise before it is
        // shrunk.
        pixels.resize(std::size_t{w} * h * 4);
        resources::RgbaImage smaller;
        resources::shrink_image(resources::RgbaImage{w, h, std::move(pixels)}, size, smaller);
        return std::move(smaller.pixels);
    };
    return alloc_glyph_slot(atlas, full, draw, quad, texel_multiple, warnings);
}

std::vector<std::uint8_t> missing_glyph_image(bool hollow) {
    std::vector<std::uint8_t> out(5 * 8 * 4, 0);
    for (std::uint32_t y = 0; y < 8; ++y)
        for (std::uint32_t x = 0; x < 5; ++x) {
            // Hollow leaves the inside transparent and draws a frame one texel wide; otherwise the
            // whole block is white. The last texel, x 4 and y 7, starts at byte 156 of 160.
            const bool edge = y == 0 || y == 7 || x == 0 || x == 4;
            if (edge || !hollow) std::fill_n(&out[(y * 5 + x) * 4], 4, std::uint8_t{0xFF});
        }
    return out;
}

}  // namespace client::fonts
