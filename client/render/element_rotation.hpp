#pragma once
// The rotation of one model element, for every drawing of a model: the
// placed block, the item an entity holds and the GUI icon turn an element
// by the same matrix about the same origin. Where the two readings of a
// model file part ways on a rotation the file writes oddly (no origin, an
// axis in capitals, a rescale, the three-angle form), the difference is one
// of the named rules below, not a second computation.

#include "client/render/math.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

namespace client::render {

// A rotation as a model file gives it: sixteenths and degrees.
struct ElementRotationSpec {
    std::optional<Float3> origin;
    std::optional<std::string_view> axis;  // as written; none when absent or not text
    std::optional<float> angle;            // about the axis
    Float3 angles;                         // about x, y and z, for the form without an axis
    bool rescale = false;
};

// What a rotation means to one reader of the model files.
struct ElementRotationRules {
    enum class NoOrigin : std::uint8_t { BlockCentre, Corner, NotTurned };
    enum class Axis : std::uint8_t {
        OtherTextIsY,  // "x" and "z" name theirs, any other text Y
        Exact,         // only "x", "y", "z"; anything else is not turned
        AnyCase,       // "x", "y", "z" in either case; anything else is not turned
    };
    enum class Rescale : std::uint8_t {
        // The axis form only: the two other axes stretched by 1 / |cos a|
        // while |cos a| is above `rescale_min_cosine`.
        AcrossTheAxis,
        // Either form: each column of the matrix divided by its largest
        // magnitude, unless the matrix is exactly the identity.
        ColumnPeaks,
    };
    NoOrigin no_origin = NoOrigin::BlockCentre;
    Axis axis = Axis::OtherTextIsY;
    bool three_angles = true;  // without an axis: turned about x, then y, then z
    bool needs_angle = false;  // an axis without an angle is not turned (else angle 0)
    Rescale rescale = Rescale::AcrossTheAxis;
    float rescale_min_cosine = 0.001f;
};

// Block models as the block bake reads them.
inline constexpr ElementRotationRules block_rotation_rules{};
// Item models on every road that draws them (the slot, the hand, the
// entity and the ground): an element without an origin is not turned.
inline constexpr ElementRotationRules item_rotation_rules{
    .no_origin = ElementRotationRules::NoOrigin::NotTurned,
    .axis = ElementRotationRules::Axis::AnyCase,
    .rescale = ElementRotationRules::Rescale::ColumnPeaks,
};

// p' = scale ⊙ (matrix · (p - origin)) + origin, in sixteenths; the matrix
// only turns (and, for items, stretches): it never moves.
struct ElementRotation {
    Float3 origin;  // sixteenths
    Mat4 matrix;
    Float3 scale{1, 1, 1};

    Float3 apply(Float3 p) const;
    bool operator==(const ElementRotation&) const = default;
};

// Nothing when the rules leave the element unturned.
std::optional<ElementRotation> element_rotation(const ElementRotationSpec& spec,
                                                const ElementRotationRules& rules);

}  // namespace client::render
