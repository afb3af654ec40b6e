/*
 * Turns a model element's rotation, as written, into an origin, a matrix and a scale, under rules
 * that say how loose or missing values are read. `element_rotation` builds these once, and `apply`
 * then uses them on each point. Matrices are stored column by column: entry `j * 3 + i` is row i
 * of column j.
 */
#include "client/render/blocks/element_rotation.hpp"

#include <cmath>
#include <limits>

namespace client::render {

namespace {

using Matrix3 = std::array<float, 9>;
constexpr Matrix3 identity{1, 0, 0, 0, 1, 0, 0, 0, 1};
constexpr float radians_per_degree = 0.017453292f;

// 0, 1 or 2 for the axis the text names under the rules; -1 for none.
int axis_index(std::string_view text, ElementRotationRules::Axis rule) {
    const auto named = [&](char letter) {
        if (text.size() != 1) return false;
        if (rule == ElementRotationRules::Axis::AnyCase)
            return text[0] == letter || text[0] == letter - ('a' - 'A');
        // Without the any-case rule only the lower-case letter matches, so "X" names no axis here.
        return text[0] == letter;
    };
    if (named('x')) return 0;
    if (named('y')) return 1;
    if (named('z')) return 2;
    // Under this rule any text but "x" and "z" gives Y, the empty text and "X" included.
    return rule == ElementRotationRules::Axis::OtherTextIsY ? 1 : -1;
}

// Each column over its largest magnitude; a NaN loses against any number.
void divide_columns_by_peaks(Matrix3& m) {
    for (std::size_t j = 0; j < 3; ++j) {
        float most = std::numeric_limits<float>::quiet_NaN();
        for (std::size_t i = 0; i < 3; ++i) {
            const float a = std::fabs(m[j * 3 + i]);
            if (std::isnan(a)) continue;
            if (std::isnan(most) || a > most) most = a;
        }
        // A column whose entries are all NaN stays NaN. After a 45 degree turn, a column of 0.707
        // and 0.707 has the factor 1.414 and becomes 1 and 1.
        const float factor = 1.0f / most;
        for (std::size_t i = 0; i < 3; ++i) m[j * 3 + i] *= factor;
    }
}

}  // namespace

// A positive angle turns y towards z about axis 0, z towards x about axis 1 and x towards y about
// axis 2.
Matrix3 axis_rotation(int axis, float degrees) {
    const float a = degrees * radians_per_degree;
    const float c = std::cos(a), s = std::sin(a);
    switch (axis) {
        case 0:
            return {1, 0, 0, 0, c, s, 0, -s, c};
        case 1:
            return {c, 0, -s, 0, 1, 0, s, 0, c};
        default:
            return {c, s, 0, -s, c, 0, 0, 0, 1};
    }
}

// The product applies `b` first and `a` second, so swapping the arguments changes the result.
Matrix3 matrix_product(const Matrix3& a, const Matrix3& b) {
    Matrix3 r{};
    for (std::size_t c = 0; c < 3; ++c)
        for (std::size_t row = 0; row < 3; ++row) {
            float sum = 0;
            for (std::size_t k = 0; k < 3; ++k) sum += a[k * 3 + row] * b[c * 3 + k];
            r[c * 3 + row] = sum;
        }
    return r;
}

Float3 ElementRotation::apply(Float3 p) const {
    // The point is taken relative to the origin, turned, then scaled along the block's axes, so
    // the origin itself stays where it is.
    const Float3 q{p.x - origin.x, p.y - origin.y, p.z - origin.z};
    const auto& m = matrix;
    return {(m[0] * q.x + m[3] * q.y + m[6] * q.z) * scale.x + origin.x,
            (m[1] * q.x + m[4] * q.y + m[7] * q.z) * scale.y + origin.y,
            (m[2] * q.x + m[5] * q.y + m[8] * q.z) * scale.z + origin.z};
}

std::optional<ElementRotation> element_rotation(const ElementRotationSpec& spec,
                                                const ElementRotationRules& rules) {
    using Rules = ElementRotationRules;
    // An empty result means the element is not turned at all. With no origin given and neither
    // rule below matching, the origin keeps its default.
    ElementRotation out;
    if (spec.origin) {
        out.origin = *spec.origin;
    } else if (rules.no_origin == Rules::NoOrigin::NotTurned) {
        return std::nullopt;
    } else if (rules.no_origin == Rules::NoOrigin::BlockCentre) {
        out.origin = {8, 8, 8};
    }

    // A named axis takes precedence: the three angles are read only when there is none.
    if (spec.axis) {
        const int axis = axis_index(*spec.axis, rules.axis);
        if (axis < 0 || (rules.needs_angle && !spec.angle)) return std::nullopt;
        const float angle = spec.angle.value_or(0.0f);
        out.matrix = axis_rotation(axis, angle);
        if (spec.rescale && rules.rescale == Rules::Rescale::AcrossTheAxis) {
            const float c = std::fabs(std::cos(angle * radians_per_degree));
            // At 45 degrees the cosine is 0.7071, so both axes across the turn scale by 1.4142 and
            // the turn's own axis by 1. The minimum cosine keeps angles near 90 degrees from
            // scaling without bound.
            const float s = c > rules.rescale_min_cosine ? 1.0f / c - 1.0f : 0.0f;
            out.scale = {axis == 0 ? 1.0f : 1 + s, axis == 1 ? 1.0f : 1 + s,
                         axis == 2 ? 1.0f : 1 + s};
        }
    } else if (rules.three_angles) {
        // The innermost product acts first, so the point turns about X, then Y, then Z.
        out.matrix = matrix_product(
            axis_rotation(2, spec.angles.z),
            matrix_product(axis_rotation(1, spec.angles.y), axis_rotation(0, spec.angles.x)));
    } else {
        return std::nullopt;
    }
    if (spec.rescale && rules.rescale == Rules::Rescale::ColumnPeaks && out.matrix != identity)
        divide_columns_by_peaks(out.matrix);
    return out;
}

}  // namespace client::render
