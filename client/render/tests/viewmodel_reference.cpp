/*
 * Decodes a view-model block's pixels in double precision and works out where a face corner lands
 * in camera space. RefBlock::read comes first: it copies the table starts and value ranges out of
 * the header, and the other members depend on them. Nearly all later reads go through lin, which
 * turns a linear word index into a pixel of the block. A clip from clip tells sample which frames
 * to fetch with bone, and the resulting pose goes to cam with a point from corner. The bit layouts
 * must match those in write_viewmodel_block.
 */
#include "client/render/tests/viewmodel_reference.hpp"

#include <algorithm>
#include <cmath>

namespace client::render::testing {

namespace {

Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double fixed(std::uint32_t v, double d) {
    return drov::fix(v, d);
}

}  // namespace

// q is (x, y, z, w) and must have length 1, or the result is scaled too. With q = (0, 0, 0.7071,
// 0.7071) and v = (1, 0, 0), c is (0, 0.7071, 0), the sum is (1, 1, 0) + (-1, 0, 0) = (0, 1, 0): a
// quarter turn about z.
Vec3 rotate(const std::array<double, 4>& q, Vec3 v) {
    const Vec3 u{q[0], q[1], q[2]};
    const Vec3 c = cross(u, v);
    return v + c * (2 * q[3]) + cross(u, c) * 2;
}

double fov_scale(double fov_degrees) {
    return 0.7002075382097097 / std::tan(fov_degrees * 3.14159265358979323846 / 360.0);
}

std::optional<RefBlock> RefBlock::read(const ImageView& image, std::int64_t ox, std::int64_t oy) {
    const auto header = read_viewmodel_header(image, ox, oy);
    if (!header) return std::nullopt;
    RefBlock b;
    b.image = image;
    b.ox = ox;
    b.oy = oy;
    b.w = header->width;
    b.nb = header->bones;
    // The dereference is unchecked because read_viewmodel_header has already refused blocks whose
    // header row does not lie wholly on the image.
    const auto h = [&](std::uint32_t i) { return *header_pixel_word(image, ox, oy, i); };
    const auto v3 = [&](std::uint32_t i, double d) {
        return Vec3{fixed(h(i), d), fixed(h(i + 1), d), fixed(h(i + 2), d)};
    };
    b.fd0 = h(drov::hdr_face_table);
    b.bf0 = h(drov::hdr_bone_table);
    b.ext0 = h(drov::hdr_ext);
    b.pmin = v3(drov::hdr_pmin, drov::position_scale);
    b.prng = v3(drov::hdr_prng, drov::position_scale);
    b.tmin = v3(drov::hdr_tmin, drov::position_scale);
    b.trng = v3(drov::hdr_trng, drov::position_scale);
    for (std::uint32_t i = 0; i < 9; ++i) b.a[i] = fixed(h(drov::hdr_matrix + i), drov::unit_scale);
    b.b = v3(drov::hdr_translation, drov::unit_scale);
    b.anchor = v3(drov::hdr_anchor, drov::unit_scale);
    return b;
}

// A word outside the image reads as 0, so a bad index yields a wrong pose or corner and not an
// error.
std::uint32_t RefBlock::lin(std::int64_t L) const {
    return block_pixel_word(image, ox, oy, w, L).value_or(0);
}

RefClip RefBlock::clip(std::uint32_t id) const {
    const std::uint32_t at = drov::hdr_clip0 + 4 * id;
    const std::uint32_t e0 = lin(at), e1 = lin(at + 1), e2 = lin(at + 2), e3 = lin(at + 3);
    RefClip c;
    c.start = e0 >> 8;
    // The rate's low 8 bits sit in word 0 and the rest on top of word 3: 300 is stored as 44 and
    // 1, and 44 + 256 gives 300 back.
    c.fps = double((e0 & 255) + ((e3 >> 20) << 8));
    c.count = e1 >> 12;
    c.kind = (e1 >> 8) & 15;
    c.blend = double(e1 & 255) / 100;
    c.rate = double(e2 >> 4) / 65536;
    // For kind 4 the writer keeps the high bits of the cycle length in this nibble, so it is no
    // release number there.
    c.release = e2 & 15;
    c.intro = e3 & 4095;
    return c;
}

RefPose RefBlock::bone(std::uint32_t frame, std::uint32_t bone_index) const {
    const std::int64_t base = bf0 + (std::int64_t{frame} * nb + bone_index) * drov::bone_px;
    std::array<std::uint32_t, 7> words{};
    for (int i = 0; i < 7; ++i) words[static_cast<std::size_t>(i)] = lin(base + i);
    // Reads n bits from bit off, most significant first. A field may cross words: bits 16 to 31
    // are the low 8 bits of word 0 and the top 8 of word 1.
    const auto bits = [&](std::uint32_t off, std::uint32_t n) {
        std::uint32_t v = 0;
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint32_t at = off + i;
            v = (v << 1) | ((words[at / 24] >> (23 - at % 24)) & 1);
        }
        return double(v);
    };
    RefPose p;
    double len = 0;
    for (std::uint32_t i = 0; i < 4; ++i) {
        p.q[i] = -1 + bits(16 * i, 16) / 65535 * 2;
        len += p.q[i] * p.q[i];
    }
    // Rounding to 16 bits leaves the length slightly off 1, and rotate needs a unit quaternion.
    len = std::sqrt(len);
    if (len > 0)
        for (double& c : p.q) c /= len;
    else
        p.q = {0, 0, 0, 1};
    const double t20 = 1048575, s14 = 16383;
    p.t = {tmin.x + bits(64, 20) / t20 * trng.x, tmin.y + bits(84, 20) / t20 * trng.y,
           tmin.z + bits(104, 20) / t20 * trng.z};
    p.s = {bits(124, 14) / s14 * 4, bits(138, 14) / s14 * 4, bits(152, 14) / s14 * 4};
    return p;
}

RefPose RefBlock::sample(const RefClip& c, std::uint32_t release, double tau,
                         std::uint32_t bone_index) const {
    // At least one frame, so that n - 1 cannot wrap round when the clip is empty.
    const std::uint32_t n = std::max<std::uint32_t>(c.count, 1);
    const double fr = std::max(tau, 0.0) * c.fps;
    const std::uint32_t f0 =
        std::min<std::uint32_t>(static_cast<std::uint32_t>(std::floor(fr)), n - 1);
    const std::uint32_t f1 = std::min(f0 + 1, n - 1);
    // The last frame is held, not wrapped to the first. With 5 frames at 20 per second, 0.125 s
    // gives fr = 2.5, hence frames 2 and 3 at weight 0.5; 0.375 s gives 7.5, hence frame 4 alone.
    const double weight = f0 == n - 1 ? 0 : fr - std::floor(fr);
    const std::uint32_t base = c.start + release * n;
    RefPose p0 = bone(base + f0, bone_index);
    if (weight <= 0) return p0;
    const RefPose p1 = bone(base + f1, bone_index);
    double dot = 0, len = 0;
    // q and -q are the same rotation, so a negative dot product flips p1 and the blend takes the
    // shorter way round.
    for (std::size_t i = 0; i < 4; ++i) dot += p0.q[i] * p1.q[i];
    for (std::size_t i = 0; i < 4; ++i) {
        p0.q[i] = p0.q[i] + ((dot < 0 ? -p1.q[i] : p1.q[i]) - p0.q[i]) * weight;
        len += p0.q[i] * p0.q[i];
    }
    for (double& q : p0.q) q /= std::sqrt(len);
    p0.t = p0.t + (p1.t - p0.t) * weight;
    p0.s = p0.s + (p1.s - p0.s) * weight;
    return p0;
}

Vec3 RefBlock::corner(std::uint32_t face, std::uint32_t code) const {
    const std::int64_t base = fd0 + std::int64_t{drov::face_px} * face;
    // Each corner packs three 16-bit values into two words, with y split between them: x 0x1234, y
    // 0x5678, z 0x9ABC are the words 0x123456 and 0x789ABC.
    const std::uint32_t first = lin(base + 5 + 2 * code), second = lin(base + 6 + 2 * code);
    const double x = first >> 8, y = ((first & 255) << 8) + (second >> 16), z = second & 65535;
    return {pmin.x + x / 65535 * prng.x, pmin.y + y / 65535 * prng.y, pmin.z + z / 65535 * prng.z};
}

Vec3 RefBlock::apply_a(Vec3 v) const {
    return {a[0] * v.x + a[1] * v.y + a[2] * v.z, a[3] * v.x + a[4] * v.y + a[5] * v.z,
            a[6] * v.x + a[7] * v.y + a[8] * v.z};
}

// delta is added after A, so it is a camera-space shift that A neither turns nor scales.
Vec3 RefBlock::cam(Vec3 p, const RefPose& pose, double weight, Vec3 delta) const {
    const Vec3 m = rotate(pose.q, {p.x * pose.s.x, p.y * pose.s.y, p.z * pose.s.z}) + pose.t;
    return apply_a(m) + b + delta * weight;
}

double RefBlock::kk() const {
    return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
}

std::array<double, 3> RefBlock::aim_in(double ta) const {
    const std::uint32_t head = lin(ext0 + 1);
    const double aim_time = double(lin(ext0 + 2) >> 12) / 1000;
    const double raw = std::clamp(ta / std::max(aim_time, 0.0001), 0.0, 1.0);
    const std::uint32_t nlut = (head >> 8) & 255;
    // Without a curve both weights are 1 from the start; only raw still follows the time.
    if (nlut == 0) return {raw, 1, 1};
    const double duration = double(lin(ext0 + 6) >> 12) / 1000;
    const double x = std::clamp(ta / std::max(duration, 0.0001), 0.0, 1.0) * (nlut - 1);
    const std::uint32_t i0 =
        std::min<std::uint32_t>(static_cast<std::uint32_t>(std::floor(x)), nlut - 1);
    const std::uint32_t i1 = std::min(i0 + 1, nlut - 1);
    const auto entry = [&](std::uint32_t i) {
        // 1024 stands for 0 and 3072 for 1, so an entry can run from -0.5 to just under 1.5 and a
        // curve may overshoot.
        const std::uint32_t e = lin(ext0 + drov::ext_lut0 + i);
        return std::array<double, 2>{(double(e >> 12) - 1024) / 2048,
                                     (double(e & 4095) - 1024) / 2048};
    };
    const auto a0 = entry(i0), a1 = entry(i1);
    const double f = x - i0;
    return {raw, a0[0] + (a1[0] - a0[0]) * f, a0[1] + (a1[1] - a0[1]) * f};
}

int flash_quarter(std::uint32_t start, double tms) {
    std::uint32_t h = start * 2654435761u;
    // The low two bits of the product depend only on the low two bits of start, so the high half
    // is folded in before they are used. With start 0, 120 ms gives quarter 2 and 200 ms is back
    // at 0.
    h ^= h >> 16;
    return static_cast<int>(((h & 3) + static_cast<std::uint32_t>(std::floor(tms / 50))) & 3);
}

}  // namespace client::render::testing
