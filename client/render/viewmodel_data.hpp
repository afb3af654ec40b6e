#pragma once
// The view-model block that a weapon texture carries in its pixels: a header
// row, a clip table, one record per face of the weapon's real mesh, bone
// poses for every frame and optional extensions. The vertex stage rebuilds
// the weapon from it each frame; the processor reads only enough of it to
// put each carrier quad into the cutout or translucent pass. Every reader
// here is a pure function that gives nothing for data that does not fit.

#include <cstdint>
#include <optional>
#include <span>

namespace client::render {

// 8-bit RGBA rows from the top; `pixels` may be shorter than the size says.
struct ImageView {
    std::span<const std::uint8_t> pixels;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

namespace drov {
inline constexpr std::uint32_t mark0 = 0x445256;        // "DRV"
inline constexpr std::uint32_t mark1 = 0x564D02;        // "VM", format 2
inline constexpr std::uint32_t mark_tracer = 0x545202;  // a tracer block, not ours
inline constexpr std::uint32_t mark_f5 = 0x463502;      // a third-person block, not ours
inline constexpr std::uint32_t mark_skins = 0x534B4E;   // "SKN"
inline constexpr std::uint32_t mark_ext = 0x455854;     // "EXT"
inline constexpr std::uint32_t fix_offset = 8388608;    // 2^23
inline constexpr double position_scale = 4096.0;
inline constexpr double unit_scale = 1048576.0;

// Header pixel indices.
inline constexpr std::uint32_t hdr_size = 2, hdr_counts = 3, hdr_face_table = 4, hdr_bone_table = 5,
                               hdr_skin_y = 6, hdr_pmin = 7, hdr_prng = 10, hdr_tmin = 13,
                               hdr_trng = 16, hdr_matrix = 19, hdr_translation = 28,
                               hdr_anchor = 31, hdr_flags = 34, hdr_ext = 35, hdr_skin2 = 36,
                               hdr_normals = 37, hdr_team_arm = 38, hdr_skins = 39, hdr_clip0 = 40;
inline constexpr std::uint32_t clip_px = 4, clips = 16, shell_table0 = 16, all_clips = 24;
// The header row as far as the last phase clip of the shell-by-shell reload.
inline constexpr std::uint32_t header_px = hdr_clip0 + all_clips * clip_px;  // 136
inline constexpr std::uint32_t face_px = 14, bone_px = 7, normal_px = 3;
inline constexpr std::uint32_t hdr_flag_bow = 1;
inline constexpr std::uint32_t flag_full_light = 1, flag_back = 2, flag_tri = 4, flag_skin2 = 8;
inline constexpr std::uint32_t cls_flash = 6, cls_tracer = 7, cls_shell = 8, cls_lens = 9;
inline constexpr std::uint32_t ext_flag_aim = 1, ext_flag_optics = 2, ext_flag_constraint = 4,
                               ext_flag_flash = 8, ext_flag_flash_follow = 16, ext_flag_shell = 32;
inline constexpr std::uint32_t ext_lut0 = 7, ext_shell_ofs = 15;

// (v - 2^23) / d: a signed value stored with an offset.
constexpr double fix(std::uint32_t word, double d) {
    return (static_cast<double>(word) - fix_offset) / d;
}
}  // namespace drov

// R·65536 + G·256 + B of a pixel, and its alpha.
struct Pixel {
    std::uint32_t word = 0;
    std::uint8_t alpha = 0;
};

// Nothing when (x, y) lies outside the image or beyond its pixel data.
std::optional<Pixel> pixel_at(const ImageView& image, std::int64_t x, std::int64_t y);
std::optional<std::uint32_t> pixel_word(const ImageView& image, std::int64_t x, std::int64_t y);
std::optional<std::uint32_t> header_pixel_word(const ImageView& image, std::int64_t ox,
                                               std::int64_t oy, std::int64_t i);
// The pixel at linear index L of a block of width w (never 0) at (ox, oy).
std::optional<std::uint32_t> block_pixel_word(const ImageView& image, std::int64_t ox,
                                              std::int64_t oy, std::uint32_t w, std::int64_t L);

struct ViewModelHeader {
    std::uint32_t x = 0, y = 0;
    std::uint32_t width = 0, height = 0;
    std::uint32_t faces = 0, bones = 0;
    bool operator==(const ViewModelHeader&) const = default;
};

// The header of a block whose origin is (x, y). The whole header row, clip
// table and reload phases included, must lie inside the texture, so no
// later read of the header falls outside it.
std::optional<ViewModelHeader> read_viewmodel_header(const ImageView& image, std::int64_t x,
                                                     std::int64_t y);

struct CarrierFace {
    std::uint32_t x = 0, y = 0;  // block origin
    std::uint32_t face = 0;
    std::uint32_t skin = 0;  // 0 the block's own skins, n the n-th extra skin
    std::uint32_t face_class = 0;
    bool translucent = false;  // the carrier pixel's alpha is 254
    bool operator==(const CarrierFace&) const = default;
};

// The face that the carrier pixel (x, y) stands for.
std::optional<CarrierFace> read_pixel_data_block(const ImageView& image, std::int64_t x,
                                                 std::int64_t y);

// Whether the rectangle spanned by two points in pixel units holds a pixel
// whose alpha is neither 0 nor 255. Pixels outside the image are skipped.
bool rect_has_translucent_pixel(const ImageView& image, float x0, float y0, float x1, float y1);

}  // namespace client::render
