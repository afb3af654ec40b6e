#include "client/fonts/outline_face.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_ADVANCES_H
#include FT_BITMAP_H

#include <algorithm>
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
Split split(double v) {
    const double whole = std::trunc(v);
    return {whole, v - whole};
}

std::int32_t to_i32(double v) {
    if (std::isnan(v)) return 0;
    return static_cast<std::int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
}

}  // namespace

OutlineLibrary::OutlineLibrary() {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) == 0) library_ = lib;
}

OutlineLibrary::~OutlineLibrary() {
    if (library_ != nullptr) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

std::unique_ptr<OutlineFace> OutlineFace::load(const OutlineLibrary& library,
                                               std::vector<std::uint8_t> bytes) {
    if (library.handle() == nullptr || bytes.empty()) return nullptr;
    std::unique_ptr<OutlineFace> out(new OutlineFace());
    out->bytes_ = std::move(bytes);
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(static_cast<FT_Library>(library.handle()), out->bytes_.data(),
                           static_cast<FT_Long>(out->bytes_.size()), 0, &face) != 0)
        return nullptr;
    out->face_ = face;
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0 || face->ascender == face->descender)
        return nullptr;
    out->ascender_ = face->ascender;
    out->descender_ = face->descender;
    out->units_per_em_ = face->units_per_EM;
    return out;
}

OutlineFace::~OutlineFace() {
    if (face_ != nullptr) FT_Done_Face(face_of(face_));
}

std::uint32_t OutlineFace::glyph_index(char32_t code_point) const {
    return FT_Get_Char_Index(face_of(face_), code_point);
}

std::optional<std::int64_t> OutlineFace::advance(std::uint32_t glyph) const {
    FT_Fixed value = 0;
    if (FT_Get_Advance(face_of(face_), glyph, FT_LOAD_NO_SCALE, &value) != 0) return std::nullopt;
    return static_cast<std::int64_t>(value);
}

std::vector<char32_t> OutlineFace::code_points() const {
    std::vector<char32_t> out;
    FT_UInt glyph = 0;
    FT_ULong c = FT_Get_First_Char(face_of(face_), &glyph);
    while (glyph != 0) {
        if (c <= 0x10FFFF) out.push_back(static_cast<char32_t>(c));
        c = FT_Get_Next_Char(face_of(face_), c, &glyph);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::optional<OutlineImage> OutlineFace::draw(std::uint32_t glyph, double f, double x,
                                              double y) const {
    FT_Face face = face_of(face_);
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
        return std::nullopt;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_points == 0) return std::nullopt;
    FT_Outline& outline = slot->outline;
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);

    const Split px = split(x), py = split(y);
    const double left = std::floor(static_cast<double>(box.xMin) * f + px.fraction);
    const double right = std::ceil(static_cast<double>(box.xMax) * f + px.fraction);
    const double top = std::floor(-static_cast<double>(box.yMax) * f + py.fraction);
    const double bottom = std::ceil(-static_cast<double>(box.yMin) * f + py.fraction);
    OutlineImage out;
    out.left = to_i32(left + px.whole);
    out.top = to_i32(top + py.whole);
    const double w = right - left, h = bottom - top;
    // Glyph images go into 256-texel pages: anything larger is refused by
    // the atlas, so it is not drawn at all.
    constexpr double most = 256;
    if (!(w > 0 && h > 0)) return out;
    if (w > most || h > most) {
        out.width = static_cast<std::uint32_t>(std::min(w, most + 1));
        out.height = static_cast<std::uint32_t>(std::min(h, most + 1));
        return out;
    }
    out.width = static_cast<std::uint32_t>(w);
    out.height = static_cast<std::uint32_t>(h);

    // Into the bitmap's frame: x from its left edge, y up from its bottom
    // edge, in 26.6 fixed point.
    for (short i = 0; i < outline.n_points; ++i) {
        FT_Vector& p = outline.points[i];
        const double gx = static_cast<double>(p.x) * f + px.fraction - left;
        const double gy = static_cast<double>(p.y) * f - py.fraction + bottom;
        p.x = static_cast<FT_Pos>(std::lround(gx * 64));
        p.y = static_cast<FT_Pos>(std::lround(gy * 64));
    }
    std::vector<std::uint8_t> grey(std::size_t{out.width} * out.height, 0);
    FT_Bitmap bitmap;
    FT_Bitmap_Init(&bitmap);
    bitmap.rows = out.height;
    bitmap.width = out.width;
    bitmap.pitch = static_cast<int>(out.width);
    bitmap.buffer = grey.data();
    bitmap.num_grays = 256;
    bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
    FT_Outline_Get_Bitmap(static_cast<FT_Library>(face->glyph->library), &outline, &bitmap);
    out.pixels.resize(grey.size() * 4);
    for (std::size_t i = 0; i < grey.size(); ++i) std::fill_n(&out.pixels[i * 4], 4, grey[i]);
    return out;
}

}  // namespace client::fonts
