#pragma once
// The renderer's small vector and matrix types. Matrices act on column
// vectors and are stored column by column; a * b applies b first; rotations
// are right-handed (a positive turn about Y carries +X towards -Z).

#include <array>
#include <cstddef>

namespace client::render {

// Model files and display transforms give their turns in degrees.
inline constexpr float radians_per_degree = 0.017453292f;

struct Float3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const Float3&) const = default;
};
inline Float3 operator+(Float3 a, Float3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Float3 operator-(Float3 a, Float3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Float3 operator*(Float3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
inline float dot(Float3 a, Float3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Float3 cross(Float3 a, Float3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 translation(float x, float y, float z);
    static Mat4 scaling(float x, float y, float z);
    static Mat4 rotation_x(float radians);
    static Mat4 rotation_y(float radians);
    static Mat4 rotation_z(float radians);
    // The rotation of the unit quaternion (x, y, z, w).
    static Mat4 rotation(float x, float y, float z, float w);

    float at(int row, int column) const { return m[static_cast<std::size_t>(column * 4 + row)]; }
    Float3 transform_point(Float3 p) const;
    Float3 transform_vector(Float3 v) const;
    bool operator==(const Mat4&) const = default;
};
Mat4 operator*(const Mat4& a, const Mat4& b);

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
};
// a * b turns by b first.
Quaternion operator*(const Quaternion& a, const Quaternion& b);
Quaternion axis_turn_x(float radians);
Quaternion axis_turn_y(float radians);
Quaternion axis_turn_z(float radians);

}  // namespace client::render
