#pragma once
// The view-model vertex stage's mathematics on the processor, read from
// the same block pixels: bone frames and their sampling, aim weights,
// camera placement, the flash square's quarter and the shells' flight. The
// GPU tests compare the drawn weapon with where this puts it.

#include "calyra-core/position.hpp"
#include "client/render/viewmodel_data.hpp"

#include <array>
#include <cstdint>
#include <optional>

namespace client::render::testing {

using calyra_core::Vec3;

struct RefPose {
    std::array<double, 4> q{0, 0, 0, 1};
    Vec3 t, s{1, 1, 1};
};

struct RefClip {
    std::uint32_t start = 0, count = 0, kind = 0, release = 0, intro = 0;
    double fps = 0, blend = 0, rate = 0;
};

struct RefBlock {
    ImageView image;
    std::int64_t ox = 0, oy = 0;
    std::uint32_t w = 0, nb = 0, fd0 = 0, bf0 = 0, ext0 = 0;
    Vec3 pmin, prng, tmin, trng, b, anchor;
    std::array<double, 9> a{};  // row by row

    static std::optional<RefBlock> read(const ImageView& image, std::int64_t ox, std::int64_t oy);
    std::uint32_t lin(std::int64_t L) const;
    RefClip clip(std::uint32_t id) const;
    RefPose bone(std::uint32_t frame, std::uint32_t bone) const;
    // Main frames (release ≥ 0) sampled at tau seconds, the next frame
    // blended in by the fraction.
    RefPose sample(const RefClip& clip, std::uint32_t release, double tau,
                   std::uint32_t bone) const;
    Vec3 corner(std::uint32_t face, std::uint32_t code) const;
    Vec3 apply_a(Vec3 v) const;
    // A (rotate(q, p · s) + t) + B + w · delta.
    Vec3 cam(Vec3 p, const RefPose& pose, double w = 0, Vec3 delta = {}) const;
    // Length of A's first row.
    double kk() const;
    // Aiming in (mode 2) at ta seconds: (raw, position weight, fov weight).
    std::array<double, 3> aim_in(double ta) const;
};

// The flash square's quarter turn for a shot's start stamp, tms
// milliseconds after its first tick.
int flash_quarter(std::uint32_t start, double tms);

Vec3 rotate(const std::array<double, 4>& q, Vec3 v);

// (k / tan(fov / 2)) with k = tan 35°: the model's field of view within
// the hand projection of 70°.
double fov_scale(double fov_degrees);

}  // namespace client::render::testing
