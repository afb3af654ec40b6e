#pragma once
// Outline (TrueType and OpenType) faces: FreeType parses a font file's
// bytes and gives the character map, the metrics in font units and each
// glyph's outline; the GUI's coverage rasteriser draws the outline at a
// scale and position.

#include "client/gui/glyph_coverage.hpp"
#include "client/resources/image_fit.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace client::fonts {

// The FreeType library instance that the faces of one font store share.
class OutlineLibrary {
public:
    OutlineLibrary();
    ~OutlineLibrary();
    OutlineLibrary(const OutlineLibrary&) = delete;
    OutlineLibrary& operator=(const OutlineLibrary&) = delete;

    void* handle() const { return library_; }  // FT_Library, or null when it failed

private:
    void* library_ = nullptr;
};

// A glyph's outline at a scale, placed at a position: the pixel bounds it
// covers (left and top whole, moved by the position), which its quad on
// screen spans at whatever size it is drawn.
class GlyphOutline {
public:
    std::int32_t left = 0, top = 0;
    std::uint32_t width = 0, height = 0;

    // Its coverage as RGBA with four equal bytes per texel, the bounds drawn
    // into `size` texels (each side at most the bounds' and a glyph page's):
    // an outline too large for a page is rasterised at the size it is kept
    // at, so a font's claimed size never sizes an image.
    std::vector<std::uint8_t> draw(resources::ImageSize size) const;

private:
    friend class OutlineFace;
    std::vector<gui::OutlineCurve> curves_;  // in font units
    double unit_scale_ = 0;
    // Where font unit (0, 0) falls in the bounds, in pixels at unit_scale_
    // (y down), and the bounds' extent, which `width` and `height` saturate.
    double origin_x_ = 0, origin_y_ = 0;
    double extent_x_ = 0, extent_y_ = 0;
};

class OutlineFace {
public:
    // Face 0 of the font file (or collection); nothing when FreeType cannot
    // read it or its metrics cannot scale (no units per em, or ascender and
    // descender equal).
    static std::unique_ptr<OutlineFace> load(const OutlineLibrary& library,
                                             std::vector<std::uint8_t> bytes);
    ~OutlineFace();
    OutlineFace(const OutlineFace&) = delete;
    OutlineFace& operator=(const OutlineFace&) = delete;

    // 0 when the face has no glyph for the code point.
    std::uint32_t glyph_index(char32_t code_point) const;
    std::int16_t ascender() const { return ascender_; }
    std::int16_t descender() const { return descender_; }
    std::uint16_t units_per_em() const { return units_per_em_; }
    // The horizontal advance in font units; nothing when the face has none.
    std::optional<std::int64_t> advance(std::uint32_t glyph) const;
    // Every code point the face's character map covers, ascending.
    std::vector<char32_t> code_points() const;

    // The glyph's outline at `unit_scale` pixels per font unit, placed at
    // (x, y) pixels (y down), with the fractional part of the position
    // kept inside the bounds and the whole part moving them. Nothing for a
    // glyph without outline (a blank); bounds of width or height 0 for an
    // outline that covers no pixel.
    std::optional<GlyphOutline> outline(std::uint32_t glyph, double unit_scale, double x,
                                        double y) const;

private:
    OutlineFace() = default;
    std::vector<std::uint8_t> bytes_;  // FreeType reads the face from these
    void* face_ = nullptr;             // FT_Face
    std::int16_t ascender_ = 0, descender_ = 0;
    std::uint16_t units_per_em_ = 0;
};

}  // namespace client::fonts
