/*
 * Builds small textures that hold a view-model block, for the readers and the drawing to be tested
 * against. A block is one run of 24-bit words wrapped at its width: the header row, one carrier
 * per face, the face records, the bone frames and, if present, the extension.
 * write_viewmodel_block derives each table's start from the face and frame counts, so these must
 * be final before it or block_height is called. The size helpers must count exactly what it
 * writes, since the height in the header comes from them. demo_rifle uses all this for a complete
 * weapon with its skin below the block, and demo_model_elements makes the quads that point at its
 * carriers.
 */
#include "client/render/tests/viewmodel_writer.hpp"

#include "client/render/viewmodel_data.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

namespace client::render::testing {

namespace {

// Maps lo to 0 and lo + range to the highest code, clamping what lies outside. A range of 0 gives
// code 0 and avoids the division. With lo -1, range 2 and 16 bits, the value 0 becomes 32767.5,
// rounded to 32768.
std::uint32_t quantise(double value, double lo, double range, std::uint32_t bits) {
    const double top = double((1u << bits) - 1);
    const double q = range == 0 ? 0 : std::round((value - lo) / range * top);
    return static_cast<std::uint32_t>(std::clamp(q, 0.0, top));
}

struct Writer {
    BlockImage& image;
    const GenBlock& block;
    // Takes an index within the block and adds the block's origin: at width 136 and origin (4, 2),
    // word 300 is column 28 of row 2 and lands on pixel (32, 4). The mask drops bits above 24, so
    // an oversized top field is cut silently.
    void put(std::uint32_t linear, std::uint32_t word, std::uint8_t alpha = 255) {
        image.set(block.ox + linear % block.width, block.oy + linear / block.width, word & 0xFFFFFF,
                  alpha);
    }
};

// The fixed head, the curve, the offset words and the 17 words of the shell record, sb to sb + 16
// in write_viewmodel_block. Change both together.
std::uint32_t extension_pixels(const GenBlock& block) {
    if (!block.extension) return 0;
    return drov::ext_lut0 + static_cast<std::uint32_t>(block.extension->curve.size()) +
           drov::ext_shell_ofs + 17;
}

std::uint32_t total_pixels(const GenBlock& block) {
    const auto nf = static_cast<std::uint32_t>(block.faces.size());
    const auto frames = static_cast<std::uint32_t>(block.frames.size());
    // The header takes a whole row even where its last words are unused, because carriers start on
    // row 1.
    return block.width + nf + nf * drov::face_px + frames * block.bones * drov::bone_px +
           extension_pixels(block);
}

}  // namespace

void BlockImage::set(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint8_t alpha) {
    // Both bounds are tested, as an x past the right edge would otherwise fall on the next row. An
    // image too small for its block therefore throws part way through the writing.
    if (x >= width || y >= height) throw std::out_of_range("pixel outside the image");
    std::uint8_t* p = &pixels[(std::size_t{y} * width + x) * 4];
    p[0] = static_cast<std::uint8_t>(w >> 16);
    p[1] = static_cast<std::uint8_t>(w >> 8);
    p[2] = static_cast<std::uint8_t>(w);
    p[3] = alpha;
}

// Leaves alpha out and does no bounds test, so x and y must lie inside the image.
std::uint32_t BlockImage::word(std::uint32_t x, std::uint32_t y) const {
    const std::uint8_t* p = &pixels[(std::size_t{y} * width + x) * 4];
    return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
}

// The inverse of drov::fix. Zero is stored as 8388608, which leaves room for negative values:
// position words reach from -2048 to just under 2048, unit words from -8 to just under 8. Values
// beyond that are clamped to the end.
std::uint32_t fix_word(double value, double scale) {
    const double q = std::round(value * scale + drov::fix_offset);
    return static_cast<std::uint32_t>(std::clamp(q, 0.0, 16777215.0));
}

// Octahedral packing: the normal is scaled so that its absolute parts add up to 1, and x and y are
// kept in 8 bits each. (0, 0, 1) becomes 0x8080. A zero vector cannot be scaled and gets a middle
// value.
std::uint32_t pack_normal(Float3 n) {
    double x = n.x, y = n.y, z = n.z;
    const double l1 = std::abs(x) + std::abs(y) + std::abs(z);
    if (l1 == 0) return 0x7F7F;
    x /= l1, y /= l1, z /= l1;
    if (z < 0) {
        // For z below 0 the lower half is folded outwards over the corners, so (0, 0, -1) becomes
        // 0xFFFF. The line for y needs x as it was before the fold.
        const double ox = x;
        x = (1 - std::abs(y)) * (ox >= 0 ? 1 : -1);
        y = (1 - std::abs(ox)) * (y >= 0 ? 1 : -1);
    }
    const auto q = [](double v) {
        return static_cast<std::uint32_t>(std::clamp(std::round((v + 1) / 2 * 255), 0.0, 255.0));
    };
    return (q(x) << 8) | q(y);
}

std::uint32_t block_height(const GenBlock& block) {
    // Rounds up, so that a partly filled last row counts: at width 136, 272 words take 2 rows and
    // 273 take 3.
    return (total_pixels(block) + block.width - 1) / block.width;
}

// A face beyond the count is accepted too, and gives the place where its carrier would be; the
// tests use this to plant a carrier that must be refused.
std::array<std::uint32_t, 2> carrier_pixel(const GenBlock& block, std::uint32_t face) {
    const std::uint32_t linear = block.width + face;
    return {block.ox + linear % block.width, block.oy + linear / block.width};
}

BlockLayout write_viewmodel_block(BlockImage& image, const GenBlock& block) {
    Writer out{image, block};
    const auto nf = static_cast<std::uint32_t>(block.faces.size());
    BlockLayout layout;
    layout.face_table = block.width + nf;
    layout.bone_table = layout.face_table + nf * drov::face_px;
    const std::uint32_t bone_words =
        static_cast<std::uint32_t>(block.frames.size()) * block.bones * drov::bone_px;
    // 0 means that there is no extension; a real one cannot start there, as word 0 holds the
    // marker.
    layout.extension = block.extension ? layout.bone_table + bone_words : 0;
    layout.height = block_height(block);

    // Header row.
    out.put(0, drov::mark0);
    out.put(1, drov::mark1);
    // Width and height share one word with 12 bits each, so neither may exceed 4095. In the next
    // word the bone count has 8 bits and the face count 16.
    out.put(drov::hdr_size, (block.width << 12) | layout.height);
    out.put(drov::hdr_counts, (nf << 8) | block.bones);
    out.put(drov::hdr_face_table, layout.face_table);
    out.put(drov::hdr_bone_table, layout.bone_table);
    out.put(drov::hdr_skin_y, block.skin_y);
    const std::array<const Float3*, 4> ranges{&block.pmin, &block.prng, &block.tmin, &block.trng};
    // Writes all four ranges from hdr_pmin on, three words each, while RefBlock::read uses a
    // separate constant for each range. Those constants must stay consecutive in this order.
    for (std::uint32_t r = 0; r < 4; ++r) {
        out.put(drov::hdr_pmin + 3 * r, fix_word(ranges[r]->x, drov::position_scale));
        out.put(drov::hdr_pmin + 3 * r + 1, fix_word(ranges[r]->y, drov::position_scale));
        out.put(drov::hdr_pmin + 3 * r + 2, fix_word(ranges[r]->z, drov::position_scale));
    }
    for (std::uint32_t i = 0; i < 9; ++i)
        out.put(drov::hdr_matrix + i, fix_word(block.a[i], drov::unit_scale));
    for (std::uint32_t i = 0; i < 3; ++i) {
        out.put(drov::hdr_translation + i, fix_word(block.b[i], drov::unit_scale));
        out.put(drov::hdr_anchor + i, fix_word(block.anchor[i], drov::unit_scale));
    }
    out.put(drov::hdr_flags, block.header_flags);
    out.put(drov::hdr_ext, layout.extension);
    // Zero marks these parts as absent. A test that adds a skins block sets hdr_skins itself
    // afterwards.
    out.put(drov::hdr_skin2, 0);
    out.put(drov::hdr_normals, 0);
    out.put(drov::hdr_team_arm, 0);
    out.put(drov::hdr_skins, 0);
    for (const GenClip& c : block.clips) {
        const std::uint32_t rate = static_cast<std::uint32_t>(std::round(c.rate * 65536)) & 0xFFFFF;
        const bool loop = c.kind == 4;
        // A looping clip has no release, so its 12-bit cycle length takes this nibble for the high
        // bits and bits 12 to 19 of the fourth word for the rest: 300 frames are stored as 1 and
        // 44.
        const std::uint32_t nibble = loop ? (c.cycle_frames >> 8) & 15 : c.release & 15;
        const std::uint32_t at = drov::hdr_clip0 + drov::clip_px * c.id;
        out.put(at, (c.start << 8) | (c.fps & 255));
        out.put(at + 1, (c.count << 12) | ((c.kind & 15) << 8) | (c.blend_centis & 255));
        out.put(at + 2, (rate << 4) | nibble);
        out.put(at + 3, ((c.fps >> 8) << 20) | (loop ? (c.cycle_frames & 255) << 12 : 0) |
                            (c.intro & 4095));
    }

    // Carriers and face records.
    for (std::uint32_t f = 0; f < nf; ++f) {
        const GenFace& face = block.faces[f];
        const std::uint32_t linear = block.width + f;
        // The word is the carrier's own column and row in the block, which is how far a reader
        // must step left and up to find the origin. Face 137 at width 136 has index 273, so column
        // 1, row 2 and word 0x001002. Alpha 254 marks a translucent face and still counts as a
        // carrier.
        out.put(linear, ((linear % block.width) << 12) | (linear / block.width),
                face.translucent ? 254 : 255);
        const std::uint32_t base = layout.face_table + drov::face_px * f;
        // The bone is not checked against the bone count, so that tests can write a face the
        // reader has to refuse.
        out.put(base, (face.bone << 16) | (face.low16 & 0xFFFF));
        for (std::uint32_t c = 0; c < 4; ++c) {
            out.put(base + 1 + c, (face.uv[c][0] << 12) | (face.uv[c][1] & 4095));
            const Float3 p = face.positions[c];
            const std::uint32_t qx = quantise(p.x, block.pmin.x, block.prng.x, 16);
            const std::uint32_t qy = quantise(p.y, block.pmin.y, block.prng.y, 16);
            const std::uint32_t qz = quantise(p.z, block.pmin.z, block.prng.z, 16);
            // Three 16-bit values fill the 48 bits of two words, so y is split: its high byte
            // follows x, its low byte precedes z. RefBlock::corner joins them again.
            out.put(base + 5 + 2 * c, (qx << 8) | (qy >> 8));
            out.put(base + 6 + 2 * c, ((qy & 255) << 16) | qz);
        }
        out.put(base + 13, ((face.face_class & 15) << 20) | ((face.flags & 15) << 16) |
                               ((face.shell_instance & 15) << 4) | (face.pair & 1));
    }

    // Bone frames: 168 bits over seven words, most significant first.
    for (std::size_t frame = 0; frame < block.frames.size(); ++frame) {
        for (std::uint32_t bone = 0; bone < block.bones; ++bone) {
            // A frame that lists fewer bones than the block has is filled up with default poses,
            // since each frame must take the same number of words.
            const GenBone pose =
                bone < block.frames[frame].size() ? block.frames[frame][bone] : GenBone{};
            std::array<std::uint32_t, 7> words{};
            std::uint32_t offset = 0;
            // Appends a field at the running offset, which carries on from call to call and across
            // word borders. The order of the calls below is therefore the format: 64 bits of
            // rotation, 60 of translation and 42 of scale make 166, and the last two bits stay 0.
            const auto field = [&](std::uint32_t value, std::uint32_t bits) {
                for (std::uint32_t i = 0; i < bits; ++i, ++offset)
                    if ((value >> (bits - 1 - i)) & 1)
                        words[offset / 24] |= 1u << (23 - offset % 24);
            };
            for (double q : pose.q) field(quantise(q, -1, 2, 16), 16);
            field(quantise(pose.t.x, block.tmin.x, block.trng.x, 20), 20);
            field(quantise(pose.t.y, block.tmin.y, block.trng.y, 20), 20);
            field(quantise(pose.t.z, block.tmin.z, block.trng.z, 20), 20);
            // Scales cover 0 to 4, so a scale of 1 is 4095.75, stored as 4096 and read back as
            // about 1.00006.
            field(quantise(pose.s.x, 0, 4, 14), 14);
            field(quantise(pose.s.y, 0, 4, 14), 14);
            field(quantise(pose.s.z, 0, 4, 14), 14);
            const std::uint32_t at =
                layout.bone_table +
                (static_cast<std::uint32_t>(frame) * block.bones + bone) * drov::bone_px;
            for (std::uint32_t i = 0; i < 7; ++i) out.put(at + i, words[i]);
        }
    }

    if (block.extension) {
        const GenExtension& e = *block.extension;
        const std::uint32_t e0 = layout.extension;
        const auto nlut = static_cast<std::uint32_t>(e.curve.size());
        out.put(e0, drov::mark_ext);
        // The curve length has 8 bits here, so a curve may have at most 255 entries.
        out.put(e0 + 1, ((e.flags & 255) << 16) | ((nlut & 255) << 8));
        out.put(e0 + 2, (e.aim_time_ms << 12) | (e.aim_fov_tenths & 4095));
        out.put(e0 + 3, fix_word(e.delta.x, drov::unit_scale));
        out.put(e0 + 4, fix_word(e.delta.y, drov::unit_scale));
        out.put(e0 + 5, fix_word(e.delta.z, drov::unit_scale));
        out.put(e0 + 6, e.curve_ms << 12);
        for (std::uint32_t i = 0; i < nlut; ++i) {
            // The offset of 1024 leaves room below 0 and above 1 for curves that overshoot: 0 is
            // stored as 1024 and 1 as 3072. Anything outside -0.5 to just under 1.5 is clamped.
            const auto q = [](double v) {
                return static_cast<std::uint32_t>(
                    std::clamp(std::round(v * 2048 + 1024), 0.0, 4095.0));
            };
            out.put(e0 + drov::ext_lut0 + i, (q(e.curve[i][0]) << 12) | q(e.curve[i][1]));
        }
        const std::uint32_t oc = e0 + drov::ext_lut0 + nlut;
        // A fixed-point zero is fix_offset. A plain 0 would read as the most negative value, -8 in
        // unit scale.
        for (std::uint32_t i = 1; i < drov::ext_shell_ofs; ++i) out.put(oc + i, drov::fix_offset);
        const std::uint32_t sb = oc + drov::ext_shell_ofs;
        const GenShell& s = e.shell;
        out.put(sb, (s.bone << 16) | (s.left_bone << 8) | (s.mode << 4));
        // Points need the wide range of the position scale, directions the finer steps of the unit
        // scale. The four vectors fill words 1 to 12 of the shell record in this order.
        const std::array<std::pair<Float3, double>, 4> vectors{
            std::pair{s.point, drov::position_scale}, std::pair{s.direction, drov::unit_scale},
            std::pair{s.left_point, drov::position_scale},
            std::pair{s.left_direction, drov::unit_scale}};
        for (std::uint32_t v = 0; v < 4; ++v) {
            out.put(sb + 1 + 3 * v, fix_word(vectors[v].first.x, vectors[v].second));
            out.put(sb + 2 + 3 * v, fix_word(vectors[v].first.y, vectors[v].second));
            out.put(sb + 3 + 3 * v, fix_word(vectors[v].first.z, vectors[v].second));
        }
        // Each of these words holds two 12-bit values. The lower one is masked so that it cannot
        // spill into the upper.
        out.put(sb + 13, (s.delay_ms << 12) | (s.life_ms & 4095));
        out.put(sb + 14, (s.interval_fiftieths << 12) | (s.speed_eighths & 4095));
        out.put(sb + 15, (s.random_speed_eighths << 12) | (s.gravity & 4095));
        out.put(sb + 16,
                ((s.spin_xy & 255) << 16) | ((s.spin_z & 255) << 8) | (s.start_spin & 255));
    }
    return layout;
}

DemoWeapon demo_rifle() {
    DemoWeapon demo;
    GenBlock& block = demo.block;
    block.a = {0.25, 0, 0, 0, 0.25, 0, 0, 0, 0.25};
    block.b = {0.32, -0.22, -1.0};
    // A single frame, so the pose stays the same at whatever time the clip is sampled.
    block.clips = {{.id = 0, .start = 0, .fps = 20, .count = 1}};
    block.frames = {{GenBone{}}};
    struct Panel {
        float x0, y0, x1, y1;
        std::array<std::uint8_t, 3> colour;
    };
    const Panel panels[] = {{-1.0f, -0.2f, 0.6f, 0.3f, demo.body_colour},
                            {-2.2f, 0.05f, -1.0f, 0.2f, {40, 40, 40}},
                            {0.1f, -0.9f, 0.4f, -0.2f, {110, 70, 40}},
                            {-0.6f, -0.8f, -0.3f, -0.2f, {90, 90, 95}},
                            {0.6f, -0.3f, 1.6f, 0.2f, {130, 85, 45}}};
    // The range has to enclose every panel, because quantise would clamp corners outside it. The
    // panels span x from -2.2 to 1.6 and y from -0.9 to 0.3.
    block.pmin = {-3, -3, -1};
    block.prng = {6, 6, 2};
    for (std::uint32_t i = 0; i < 5; ++i) {
        const Panel& p = panels[i];
        GenFace face;
        face.low16 = pack_normal({0, 0, 1});
        // Codes 0, 2, 3, 1 go round counter-clockwise, as carrier quads list them.
        face.positions = {Float3{p.x0, p.y1, 0}, Float3{p.x1, p.y1, 0}, Float3{p.x0, p.y0, 0},
                          Float3{p.x1, p.y0, 0}};
        // Bit 0 of the corner code picks the right side and bit 1 the lower one, as in the
        // positions above. Coordinates run from 1 to 7 within the panel's 8-pixel colour square,
        // times 4, which keeps them off the neighbouring squares: panel 2 gets 68 and 92 across.
        for (std::uint32_t c = 0; c < 4; ++c)
            face.uv[c] = {(8 * i + ((c & 1) ? 7u : 1u)) * 4, ((c & 2) ? 7u : 1u) * 4};
        block.faces.push_back(face);
    }
    // The skin starts on the first row below the block. This must follow the last push_back, as
    // each face makes the block longer, and precede the writing, which puts skin_y in the header.
    block.skin_y = block_height(block);
    write_viewmodel_block(demo.image, block);
    for (std::uint32_t i = 0; i < 5; ++i) {
        const auto& c = panels[i].colour;
        const std::uint32_t word = (std::uint32_t{c[0]} << 16) | (std::uint32_t{c[1]} << 8) | c[2];
        for (std::uint32_t y = 0; y < 8; ++y)
            for (std::uint32_t x = 0; x < 8; ++x) demo.image.set(8 * i + x, block.skin_y + y, word);
    }
    return demo;
}

// Returns the elements joined by commas without enclosing brackets, and an empty string for a
// block without faces.
std::string demo_model_elements(const GenBlock& block) {
    std::string elements;
    for (std::uint32_t f = 0; f < block.faces.size(); ++f) {
        const auto at = carrier_pixel(block, f);
        // The uv rectangle covers the middle half of the carrier pixel, so sampling cannot slip to
        // a neighbour. Model uv runs from 0 to 16 over the texture, so dividing by 16 fits an
        // image 256 pixels on a side: column 8 gives 0.515625 to 0.546875.
        elements += fmt::format(
            R"({}{{"from":[8,8,8],"to":[8.01,8.01,8.01],"faces":{{"north":{{"uv":[{},{},{},{}],"texture":"#skin"}}}}}})",
            f ? "," : "", (at[0] + 0.25) / 16, (at[1] + 0.25) / 16, (at[0] + 0.75) / 16,
            (at[1] + 0.75) / 16);
    }
    return elements;
}

}  // namespace client::render::testing
