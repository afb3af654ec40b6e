#pragma once
// Writes view-model blocks into RGBA images for the tests, the benchmark
// and the demo pack: header, clip table, face records with their carrier
// pixels, quantised bone frames and the extension block. No weapon texture
// ships with the client, so every one the tests use is made here.

#include "client/render/math.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace client::render::testing {

struct BlockImage {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> pixels;

    BlockImage(std::uint32_t w, std::uint32_t h)
        : width(w), height(h), pixels(std::size_t{w} * h * 4) {}
    void set(std::uint32_t x, std::uint32_t y, std::uint32_t word, std::uint8_t alpha = 255);
    std::uint32_t word(std::uint32_t x, std::uint32_t y) const;
};

struct GenClip {
    std::uint32_t id = 0;
    std::uint32_t start = 0, fps = 20, count = 0, kind = 0;
    std::uint32_t blend_centis = 0;  // seconds · 100
    double rate = 1.0;
    std::uint32_t release = 0, intro = 0;
    std::uint32_t cycle_frames = 0;  // loop clips only
};

struct GenBone {
    std::array<double, 4> q{0, 0, 0, 1};
    Float3 t{};
    Float3 s{1, 1, 1};
};

struct GenFace {
    std::uint32_t bone = 0;
    std::uint32_t low16 = 0x7F7F;                      // packed normal, or a flash's edge · 256
    std::array<std::array<std::uint32_t, 2>, 4> uv{};  // quarter pixels from the skin origin
    std::array<Float3, 4> positions{};
    std::uint32_t face_class = 0, flags = 0, shell_instance = 0, pair = 0;
    bool translucent = false;  // carrier alpha 254
};

struct GenShell {
    std::uint32_t bone = 0, left_bone = 0, mode = 0;
    Float3 point{}, direction{0, 0, -1}, left_point{}, left_direction{0, 0, -1};
    std::uint32_t delay_ms = 0, life_ms = 500, interval_fiftieths = 100, speed_eighths = 8;
    std::uint32_t random_speed_eighths = 0, gravity = 0;
    std::uint32_t spin_xy = 0, spin_z = 0, start_spin = 0;
};

struct GenExtension {
    std::uint32_t flags = 0;
    std::uint32_t aim_time_ms = 200, aim_fov_tenths = 500;
    Float3 delta{};
    std::uint32_t curve_ms = 200;
    std::vector<std::array<double, 2>> curve;
    GenShell shell;
};

struct GenBlock {
    std::uint32_t ox = 0, oy = 0;
    std::uint32_t width = 136;  // at least the header row
    std::uint32_t bones = 1;
    std::uint32_t header_flags = 0;
    std::uint32_t skin_y = 0;  // base skin origin, rows below the block origin
    Float3 pmin{-1, -1, -1}, prng{2, 2, 2};
    Float3 tmin{-1, -1, -1}, trng{2, 2, 2};
    std::array<double, 9> a{1.0 / 16, 0, 0, 0, 1.0 / 16, 0, 0, 0, 1.0 / 16};  // row by row
    std::array<double, 3> b{0, 0, -1};
    std::array<double, 3> anchor{0.56, -0.52, -0.72};
    std::vector<GenClip> clips;
    std::vector<GenFace> faces;
    std::vector<std::vector<GenBone>> frames;  // frame, then bone
    std::optional<GenExtension> extension;
};

// Where the writer put the tables (linear indices) and how many rows the
// block takes.
struct BlockLayout {
    std::uint32_t face_table = 0, bone_table = 0, extension = 0, height = 0;
};

// The rows the block needs at its width.
std::uint32_t block_height(const GenBlock& block);
// Writes the block; the image must hold origin + width × block_height.
BlockLayout write_viewmodel_block(BlockImage& image, const GenBlock& block);

// The carrier pixel of face f: the linear index w + f.
std::array<std::uint32_t, 2> carrier_pixel(const GenBlock& block, std::uint32_t face);

// Quantisation as the block stores it.
std::uint32_t fix_word(double value, double scale);
std::uint32_t pack_normal(Float3 n);

// A weapon for a pack: five camera-facing panels (body, barrel, grip,
// magazine, stock) on one bone with an idle clip, each painted from its own
// 8 × 8 cell of the skin below the block, in a 256 × 256 texture.
struct DemoWeapon {
    GenBlock block;
    BlockImage image{256, 256};
    std::array<std::uint8_t, 3> body_colour{220, 90, 20};
};
DemoWeapon demo_rifle();
// The "elements" of an item model whose faces show each face's carrier
// pixel, so that the weapon loader finds the block under "#skin".
std::string demo_model_elements(const GenBlock& block);

}  // namespace client::render::testing
