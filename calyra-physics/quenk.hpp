#pragma once
// The server network's movement components: the speed that the next travel
// step uses, and four attributes that base physics treats as constants.

#include "calyra-entity/attributes.hpp"

namespace calyra_physics::quenk {

using calyra_entity::AttributeRecord;

// A change of the movement-speed attribute reaches travel one tick later
// through this value.
struct LivingSpeed {
    float value = 0.1f;
    friend bool operator==(const LivingSpeed&, const LivingSpeed&) = default;
};

struct ExtraAttributes {
    AttributeRecord gravity{0.08};
    AttributeRecord jump_strength{0.42};
    AttributeRecord friction_modifier{1.0};
    AttributeRecord air_drag_modifier{1.0};

    friend bool operator==(const ExtraAttributes&, const ExtraAttributes&) = default;
};

}  // namespace calyra_physics::quenk
