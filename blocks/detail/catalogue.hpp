#pragma once
// The generated catalogue (blocks/generated/catalogue.cpp): value types,
// property layouts, kinds and behaviour records as constant tables that the
// definition's operations walk, and every state's property bytes.

#include "blocks/block_behavior.hpp"
#include "blocks/generated/constants.hpp"
#include "blocks/type_identity.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace blocks {

// No kind has more properties.
inline constexpr std::size_t MAX_BLOCK_PROPERTIES = 7;

}  // namespace blocks

namespace blocks::detail {

struct ValueTypeInfo {
    std::string_view name;
    // Indexed by value number (for a boolean: 0 false, 1 true).
    const std::string_view* texts;
    const std::string_view* debug_names;
    std::uint8_t count;
};

struct PropertyInfo {
    std::string_view name;
    // The name in debug forms: "kind" for the property "type".
    std::string_view field;
    std::uint8_t type;  // index into VALUE_TYPES
    std::uint8_t count;
    bool boolean;
};

// A kind's properties in ascending byte order of their names: the order of the
// kind type's fields and of the digits of the state numbering (the first
// property the most significant).
struct LayoutInfo {
    std::uint16_t first_property;  // index into PROPERTIES
    std::uint8_t count;
};

struct KindInfo {
    std::string_view id;
    std::string_view type_name;
    std::uint16_t layout;  // index into LAYOUTS
    std::uint16_t first_state;
    std::uint16_t state_count;
    std::uint8_t behavior;  // index into BEHAVIORS
    // Where the kind's states begin in STATE_VALUES, one byte per property
    // and state, in state order.
    std::uint32_t values;
};

extern const std::array<ValueTypeInfo, VALUE_TYPE_COUNT> VALUE_TYPES;
extern const std::array<PropertyInfo, PROPERTY_COUNT> PROPERTIES;
extern const std::array<LayoutInfo, LAYOUT_COUNT> LAYOUTS;
extern const std::array<KindInfo, BLOCK_KIND_COUNT> KINDS;
extern const std::array<TypeIdentity, BLOCK_KIND_COUNT> TYPE_IDENTITIES;
extern const std::array<BlockBehavior, BEHAVIOR_COUNT> BEHAVIORS;
extern const std::array<std::uint8_t, STATE_VALUE_BYTES> STATE_VALUES;

inline std::span<const PropertyInfo> properties_of(const KindInfo& kind) {
    const LayoutInfo& layout = LAYOUTS[kind.layout];
    return std::span(PROPERTIES).subspan(layout.first_property, layout.count);
}

// A property's digit in the state numbering is its value index: the value
// number, except that a boolean counts true first.
constexpr std::uint8_t value_index(const PropertyInfo& p, std::uint8_t stored) {
    return p.boolean ? static_cast<std::uint8_t>(1 - stored) : stored;
}

}  // namespace blocks::detail
