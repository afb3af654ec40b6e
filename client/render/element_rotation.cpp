/*
 * Turns the rotation written for a model element into an origin, a matrix and a scale, which apply
 * then uses on points. The origin is settled first, then the matrix from the single axis or,
 * without one, from three angles; a written axis takes precedence over the three angles. Rescaling
 * needs the finished angle or matrix, so it follows the turn. A case the rules refuse ends in an
 * empty result.
 */
#include "client/render/element_rotation.hpp"

#include <cmath>
#include <limits>

namespace client::render {

namespace {

// 0, 1 or 2 for the axis the text names under the rules; -1 for none.
int axis_index(std::string_view text, ElementRotationRules::Axis rule) {
    const auto named = [&](char letter) {
        if (text.size() != 1) return false;
        if (rule == ElementRotationRules::Axis::AnyCase)
            return text[0] == letter || text[0] == letter - ('a' - 'A');
        return text[0] == letter;
    };
    if (named('x')) return 0;
    if (named('y')) return 1;
    if (named('z')) return 2;
    // Under OtherTextIsY the letters match in lower case only, so "X" and an empty text both end
    // up as Y.
    return rule == ElementRotationRules::Axis::OtherTextIsY ? 1 : -1;
}

// Each column of the turn over its largest magnitude; a NaN loses against
// any number.
void divide_columns_by_peaks(Mat4& m) {
    for (std::size_t j = 0; j < 3; ++j) {
        // Starting from NaN lets the first real number win. A column of nothing but NaN keeps a
        // NaN peak and stays NaN.
        float most = std::numeric_limits<float>::quiet_NaN();
        for (std::size_t i = 0; i < 3; ++i) {
            const float a = std::fabs(m.m[j * 4 + i]);
            if (std::isnan(a)) continue;
            if (std::isnan(most) || a > most) most = a;
        }
        // A 45 degree turn has columns that peak at 0.7071, so the factor is 1.4142 and the
        // entries of that size become 1.
        const float factor = 1.0f / most;
        for (std::size_t i = 0; i < 3; ++i) m.m[j * 4 + i] *= factor;
    }
}

// The turn by `degrees` about axis 0 (X), 1 (Y) or 2 (Z).
Mat4 turn_about(int axis, float degrees) {
    const float a = degrees * radians_per_degree;
    switch (axis) {
        case 0:
            return Mat4::rotation_x(a);
        case 1:
            return Mat4::rotation_y(a);
        default:
            return Mat4::rotation_z(a);
    }
}

}  // namespace

// The scale acts after the turn, along the fixed axes, and before the origin is added back, so the
// origin itself stays in place.
Float3 ElementRotation::apply(Float3 p) const {
    const Float3 turned = matrix.transform_vector(p - origin);
    return {turned.x * scale.x + origin.x, turned.y * scale.y + origin.y,
            turned.z * scale.z + origin.z};
}

std::optional<ElementRotation> element_rotation(const ElementRotationSpec& spec,
                                                const ElementRotationRules& rules) {
    using Rules = ElementRotationRules;
    ElementRotation out;
    // Corner matches none of these branches and leaves the origin at its default.
    if (spec.origin) {
        out.origin = *spec.origin;
    } else if (rules.no_origin == Rules::NoOrigin::NotTurned) {
        return std::nullopt;
    } else if (rules.no_origin == Rules::NoOrigin::BlockCentre) {
        out.origin = {8, 8, 8};
    }

    if (spec.axis) {
        const int axis = axis_index(*spec.axis, rules.axis);
        if (axis < 0 || (rules.needs_angle && !spec.angle)) return std::nullopt;
        const float angle = spec.angle.value_or(0.0f);
        out.matrix = turn_about(axis, angle);
        if (spec.rescale && rules.rescale == Rules::Rescale::AcrossTheAxis) {
            // At 45 degrees c is 0.7071 and s 0.4142, so the two other axes grow by 1.4142. Near
            // 90 degrees 1 / c would grow without bound; at or below the minimum cosine the scale
            // stays 1.
            const float c = std::fabs(std::cos(angle * radians_per_degree));
            const float s = c > rules.rescale_min_cosine ? 1.0f / c - 1.0f : 0.0f;
            out.scale = {axis == 0 ? 1.0f : 1 + s, axis == 1 ? 1.0f : 1 + s,
                         axis == 2 ? 1.0f : 1 + s};
        }
    } else if (rules.three_angles) {
        // The rightmost factor acts first, so the order of this product matters.
        out.matrix = turn_about(2, spec.angles.z) *
                     (turn_about(1, spec.angles.y) * turn_about(0, spec.angles.x));
    } else {
        return std::nullopt;
    }
    if (spec.rescale && rules.rescale == Rules::Rescale::ColumnPeaks && out.matrix != Mat4{})
        divide_columns_by_peaks(out.matrix);
    return out;
}

}  // namespace client::render
