/*
 * Builds the 4x4 matrices and the quaternions that transforms are composed from. The builders
 * start from the identity a default Mat4 holds and overwrite the entries they need, so the rest,
 * the last row included, stay as they are. The axis rotations share one plane rotation.
 */
#include "client/render/math.hpp"

#include <cmath>

namespace client::render {

Mat4 Mat4::translation(float x, float y, float z) {
    Mat4 r;
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    return r;
}

Mat4 Mat4::scaling(float x, float y, float z) {
    Mat4 r;
    r.m[0] = x;
    r.m[5] = y;
    r.m[10] = z;
    return r;
}

namespace {
// A turn by `a` that carries axis p towards axis q.
Mat4 plane_rotation(std::size_t p, std::size_t q, float a) {
    Mat4 r;
    const float c = std::cos(a), s = std::sin(a);
    // Column p is where axis p lands: cos on p, sin on q. A quarter turn with p = 0, q = 1 carries
    // +X onto +Y.
    r.m[p * 4 + p] = c;
    r.m[p * 4 + q] = s;
    r.m[q * 4 + p] = -s;
    r.m[q * 4 + q] = c;
    return r;
}
}  // namespace

Mat4 Mat4::rotation_x(float a) {
    return plane_rotation(1, 2, a);
}
Mat4 Mat4::rotation_y(float a) {
    // Z towards X is the right-handed turn about Y; with the two swapped it would run backwards.
    return plane_rotation(2, 0, a);
}
Mat4 Mat4::rotation_z(float a) {
    return plane_rotation(0, 1, a);
}

Mat4 Mat4::rotation(float x, float y, float z, float w) {
    Mat4 r;
    // Holds for a unit quaternion alone, as nothing here divides by its length.
    r.m[0] = 1 - 2 * (y * y + z * z);
    r.m[1] = 2 * (x * y + z * w);
    r.m[2] = 2 * (x * z - y * w);
    r.m[4] = 2 * (x * y - z * w);
    r.m[5] = 1 - 2 * (x * x + z * z);
    r.m[6] = 2 * (y * z + x * w);
    r.m[8] = 2 * (x * z + y * w);
    r.m[9] = 2 * (y * z - x * w);
    r.m[10] = 1 - 2 * (x * x + y * y);
    return r;
}

Float3 Mat4::transform_point(Float3 p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

// Leaves out the fourth column, so a translation does not shift a direction.
Float3 Mat4::transform_vector(Float3 v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z,
            at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += a.at(row, k) * b.at(k, c);
            r.m[static_cast<std::size_t>(c * 4 + row)] = sum;
        }
    return r;
}

Quaternion operator*(const Quaternion& a, const Quaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Quaternion axis_turn_x(float a) {
    // A quaternion takes half the angle: a turn by pi about X is about (1, 0, 0, 0).
    return {std::sin(a / 2), 0, 0, std::cos(a / 2)};
}
Quaternion axis_turn_y(float a) {
    return {0, std::sin(a / 2), 0, std::cos(a / 2)};
}
Quaternion axis_turn_z(float a) {
    return {0, 0, std::sin(a / 2), std::cos(a / 2)};
}

}  // namespace client::render
