/*
 * Turns a font file's bytes into glyph coverage in three steps. A face is opened over bytes it
 * owns, a glyph is then loaded unscaled and reduced to pixel bounds plus curves still in font
 * units, and drawing scales those curves into the texels asked for. A finished outline owns its
 * curves, so it can be drawn after the face has loaded another glyph. The library instance must
 * outlive the faces opened from it, because closing it also destroys them.
 */
#include "client/fonts/outline_face.hpp"

#include "client/gui/glyph_coverage.hpp"
#include "platform/base/numeric.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace client::fonts {

namespace {

FT_Face face_of(void* p) {
    return static_cast<FT_Face>(p);
}

// The whole part of a position moves the image; its fraction stays inside.
struct Split {
    double whole, fraction;
};
// Truncates towards zero, so the fraction keeps the sign of the position: 3.25 gives 3 and 0.25,
// -2.25 gives -2 and -0.25.
Split split(double v) {
    const double whole = std::trunc(v);
    return {whole, v - whole};
}

// An outline's contours as the lines and curves of the coverage rasteriser,
// in font units; FreeType closes every contour.
struct CurveSink {
    std::vector<gui::OutlineCurve>* curves;
    // The end of the last segment. FreeType passes only the control and end points of a segment,
    // so its start has to be remembered here.
    std::array<float, 2> at{};
};

std::array<float, 2> point_of(const FT_Vector* v) {
    return {static_cast<float>(v->x), static_cast<float>(v->y)};
}

// Starts a contour without storing a curve. Like the callbacks below it returns 0, since any other
// value stops the decomposition.
int move_to(const FT_Vector* to, void* user) {
    static_cast<CurveSink*>(user)->at = point_of(to);
    return 0;
}

int line_to(const FT_Vector* to, void* user) {
    auto& sink = *static_cast<CurveSink*>(user);
    gui::OutlineCurve c;
    c.kind = gui::OutlineCurve::Kind::Line;
    c.points[0] = sink.at;
    // Sets the segment's end and moves the pen there in one go; the next segment starts at this
    // point.
    c.points[1] = sink.at = point_of(to);
    sink.curves->push_back(c);
    return 0;
}

int conic_to(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto& sink = *static_cast<CurveSink*>(user);
    gui::OutlineCurve c;
    c.kind = gui::OutlineCurve::Kind::Quadratic;
    c.points[0] = sink.at;
    c.points[1] = point_of(control);
    c.points[2] = sink.at = point_of(to);
    sink.curves->push_back(c);
    return 0;
}

int cubic_to(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to,
             void* user) {
    auto& sink = *static_cast<CurveSink*>(user);
    gui::OutlineCurve c;
    c.kind = gui::OutlineCurve::Kind::Cubic;
    c.points[0] = sink.at;
    c.points[1] = point_of(control1);
    c.points[2] = point_of(control2);
    c.points[3] = sink.at = point_of(to);
    sink.curves->push_back(c);
    return 0;
}

// The zeroed struct leaves FreeType's shift and delta at 0, so coordinates arrive unchanged in
// font units. On failure `curves` may already hold part of the outline.
bool outline_curves(FT_Outline& outline, std::vector<gui::OutlineCurve>& curves) {
    FT_Outline_Funcs funcs{};
    funcs.move_to = move_to;
    funcs.line_to = line_to;
    funcs.conic_to = conic_to;
    funcs.cubic_to = cubic_to;
    CurveSink sink{&curves};
    return FT_Outline_Decompose(&outline, &funcs, &sink) == 0;
}

}  // namespace

OutlineLibrary::OutlineLibrary() {
    FT_Library lib = nullptr;
    // On failure the handle stays null, which load() checks before it opens a face.
    if (FT_Init_FreeType(&lib) == 0) library_ = lib;
}

OutlineLibrary::~OutlineLibrary() {
    if (library_ != nullptr) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

std::unique_ptr<OutlineFace> OutlineFace::load(const OutlineLibrary& library,
                                               std::vector<std::uint8_t> bytes) {
    if (library.handle() == nullptr || bytes.empty()) return nullptr;
    std::unique_ptr<OutlineFace> out(new OutlineFace());
    // The bytes move into the object before FreeType sees them: it does not copy a memory face, so
    // the buffer must stay at this address until the face is closed.
    out->bytes_ = std::move(bytes);
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(static_cast<FT_Library>(library.handle()), out->bytes_.data(),
                           static_cast<FT_Long>(out->bytes_.size()), 0, &face) != 0)
        return nullptr;
    // Stored before the metric checks, so that the destructor closes the face when one of them
    // returns early.
    out->face_ = face;
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0 || face->ascender == face->descender)
        return nullptr;
    out->ascender_ = face->ascender;
    out->descender_ = face->descender;
    out->units_per_em_ = face->units_per_EM;
    return out;
}

OutlineFace::~OutlineFace() {
    // Runs before the members are destroyed, so the bytes still exist while FreeType closes the
    // face.
    if (face_ != nullptr) FT_Done_Face(face_of(face_));
}

std::uint32_t OutlineFace::glyph_index(char32_t code_point) const {
    return FT_Get_Char_Index(face_of(face_), code_point);
}

std::optional<std::int64_t> OutlineFace::advance(std::uint32_t glyph) const {
    FT_Fixed value = 0;
    // With FT_LOAD_NO_SCALE the value is in font units rather than 16.16 pixels, so it needs no
    // shift.
    if (FT_Get_Advance(face_of(face_), glyph, FT_LOAD_NO_SCALE, &value) != 0) return std::nullopt;
    return static_cast<std::int64_t>(value);
}

std::vector<char32_t> OutlineFace::code_points() const {
    std::vector<char32_t> out;
    FT_UInt glyph = 0;
    FT_ULong c = FT_Get_First_Char(face_of(face_), &glyph);
    // FreeType marks the end of the map with glyph index 0; the character code cannot serve, as 0
    // may be a mapped code.
    while (glyph != 0) {
        if (c <= 0x10FFFF) out.push_back(static_cast<char32_t>(c));
        c = FT_Get_Next_Char(face_of(face_), c, &glyph);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::optional<GlyphOutline> OutlineFace::outline(std::uint32_t glyph, double f, double x,
                                                 double y) const {
    // Worked example with f = 0.0625 and position (3.25, 0): a box of x 8 to 100 gives left =
    // floor(0.5 + 0.25) = 0 and right = ceil(6.25 + 0.25) = 7, so the width is 7, the glyph's left
    // is 3 and the origin lies at 0.25. A box of y -24 to 112 gives top = -7 and bottom =
    // ceil(1.5) = 2, so the height is 9 and the origin lies 7 pixels down.
    FT_Face face = face_of(face_);
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
        return std::nullopt;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_points == 0) return std::nullopt;
    FT_Outline& outline = slot->outline;
    FT_BBox box;
    // The control box encloses the control points too, so it may be larger than the drawn shape
    // but never cuts it.
    FT_Outline_Get_CBox(&outline, &box);

    const Split px = split(x), py = split(y);
    const double left = std::floor(static_cast<double>(box.xMin) * f + px.fraction);
    const double right = std::ceil(static_cast<double>(box.xMax) * f + px.fraction);
    // Font units run upwards and pixels downwards, so the negated yMax gives the top edge and yMin
    // the bottom.
    const double top = std::floor(-static_cast<double>(box.yMax) * f + py.fraction);
    const double bottom = std::ceil(-static_cast<double>(box.yMin) * f + py.fraction);
    GlyphOutline out;
    out.left = platform::saturating_cast<std::int32_t>(left + px.whole);
    out.top = platform::saturating_cast<std::int32_t>(top + py.whole);
    const double w = right - left, h = bottom - top;
    // Written as a negation so that a NaN extent also ends here, with width and height left at 0.
    if (!(w > 0 && h > 0)) return out;
    if (!outline_curves(outline, out.curves_)) return std::nullopt;
    out.width = platform::saturating_cast<std::uint32_t>(w);
    out.height = platform::saturating_cast<std::uint32_t>(h);
    out.unit_scale_ = f;
    out.origin_x_ = px.fraction - left;
    out.origin_y_ = py.fraction - top;
    // The extents keep the unsaturated size, because draw() divides by them to get its scale.
    out.extent_x_ = w;
    out.extent_y_ = h;
    return out;
}

std::vector<std::uint8_t> GlyphOutline::draw(resources::ImageSize size) const {
    const std::uint32_t w = std::min({size.width, width, gui::glyph_page_size});
    const std::uint32_t h = std::min({size.height, height, gui::glyph_page_size});
    // Widened before multiplying, so the byte count is not computed in 32 bits.
    std::vector<std::uint8_t> pixels(std::size_t{w} * h * 4, 0);
    // Also keeps the divisions below from running on the zero extents of an outline that covers no
    // pixel.
    if (w == 0 || h == 0) return pixels;
    // Each side scaled on its own, so the drawing fills the bounds as the
    // full-size one would.
    const double sx = w / extent_x_, sy = h / extent_y_;
    gui::OutlinedGlyph outlined;
    outlined.curves = curves_;
    // Scale and origin shrink together. Bounds 1000 pixels wide drawn into 250 texels give sx =
    // 0.25, so an origin at 8 moves to 2.
    outlined.scale_x = static_cast<float>(unit_scale_ * sx);
    outlined.scale_y = static_cast<float>(unit_scale_ * sy);
    outlined.position_x = static_cast<float>(origin_x_ * sx);
    outlined.position_y = static_cast<float>(origin_y_ * sy);
    outlined.max_x = static_cast<float>(w);
    outlined.max_y = static_cast<float>(h);
    gui::rasterize_ttf_glyph(outlined, w, pixels);
    return pixels;
}

}  // namespace client::fonts
