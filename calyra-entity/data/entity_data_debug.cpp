/*
 * Turns an entity-data item or value into readable text. The item form wraps the value form, which
 * visits the payload and passes whatever type it holds to payload_debug. That template picks one
 * branch per type at compile time and calls itself for the parts of vectors, optionals, lists and
 * boxes, so nested values come out in the same notation.
 */
#include "blocks/format.hpp"
#include "calyra-core/describe.hpp"
#include "calyra-entity/data/entity_data.hpp"
#include "platform/log/log.hpp"

#include <fmt/format.h>

#include <array>

namespace calyra_entity::data {

namespace {

// The order of the branches matters: exact types come first, general shapes after them. Further
// down, a string would print as a list of characters because it has begin and end, Pose and
// Direction would fall into the shared enumeration branch, and an optional would be dereferenced
// like a box even when empty.
template <class T>
std::string payload_debug(const T& v) {
    if constexpr (std::is_same_v<T, std::uint8_t> || std::is_same_v<T, std::int32_t> ||
                  std::is_same_v<T, std::int64_t> || std::is_same_v<T, std::uint32_t>)
        return fmt::to_string(v);
    else if constexpr (std::is_same_v<T, float>)
        return calyra_core::float_text(v, calyra_core::FloatLayout{});
    else if constexpr (std::is_same_v<T, bool>)
        return v ? "true" : "false";
    else if constexpr (std::is_same_v<T, std::string>)
        return fmt::format("{:?}", platform::log::bounded(v));
    else if constexpr (std::is_same_v<T, Rotations> || std::is_same_v<T, Vec3f32>)
        return fmt::format("{} {{ x: {}, y: {}, z: {} }}",
                           std::is_same_v<T, Rotations> ? "Rotations" : "Vec3f32",
                           payload_debug(v.x), payload_debug(v.y), payload_debug(v.z));
    else if constexpr (std::is_same_v<T, Quaternion>)
        return fmt::format("Quaternion {{ x: {}, y: {}, z: {}, w: {} }}", payload_debug(v.x),
                           payload_debug(v.y), payload_debug(v.z), payload_debug(v.w));
    else if constexpr (std::is_same_v<T, calyra_core::BlockPos>)
        return calyra_core::block_pos_debug(v);
    else if constexpr (std::is_same_v<T, blocks::BlockState>)
        return fmt::format("{}", v);
    else if constexpr (std::is_same_v<T, calyra_buf::Uuid>)
        return v.to_string();
    else if constexpr (std::is_same_v<T, Pose>)
        return std::string(pose_name(v));
    else if constexpr (std::is_same_v<T, Direction>) {
        constexpr std::array<std::string_view, 6> names = {"Down",  "Up",   "North",
                                                           "South", "West", "East"};
        // The numeric value is the index, so v must be 0 to 5; 0 gives "Down".
        return std::string(names[static_cast<std::size_t>(v)]);
    } else if constexpr (std::is_same_v<T, VillagerData>)
        return fmt::format("VillagerData {{ kind: {}, profession: {}, level: {} }}",
                           registries::registry_value_name(v.kind),
                           registries::registry_value_name(v.profession), v.level);
    else if constexpr (std::is_enum_v<T>) {
        // The state enumerations print their value names.
        static constexpr std::array<std::string_view, 7> sniffer = {
            "Idling", "FeelingHappy", "Scenting", "Sniffing", "Searching", "Digging", "Rising"};
        static constexpr std::array<std::string_view, 3> armadillo = {"Idle", "Rolling", "Scared"};
        static constexpr std::array<std::string_view, 5> golem = {
            "Idle", "GettingItem", "GettingNoItem", "DroppingItem", "DroppingNoItem"};
        static constexpr std::array<std::string_view, 4> copper = {"Unaffected", "Exposed",
                                                                   "Weathered", "Oxidized"};
        static constexpr std::array<std::string_view, 2> arm = {"Left", "Right"};
        // The value indexes the table of its type and must be below that table's size. The last
        // branch takes each enumeration not named before it, so a new payload enumeration needs
        // its own table and branch, or it would print as an arm.
        const auto i = static_cast<std::size_t>(v);
        if constexpr (std::is_same_v<T, SnifferState>)
            return std::string(sniffer[i]);
        else if constexpr (std::is_same_v<T, ArmadilloState>)
            return std::string(armadillo[i]);
        else if constexpr (std::is_same_v<T, CopperGolemState>)
            return std::string(golem[i]);
        else if constexpr (std::is_same_v<T, WeatheringCopperState>)
            return std::string(copper[i]);
        else
            return std::string(arm[i]);
    } else if constexpr (requires { v.has_value(); }) {
        // An optional shows its own layer: an empty one gives "None", one that holds 0 gives
        // "Some(0)".
        if (!v) return "None";
        return fmt::format("Some({})", payload_debug(*v));
    } else if constexpr (requires {
                             v.begin();
                             v.end();
                         }) {
        std::string out = "[";
        for (auto it = v.begin(); it != v.end(); ++it) {
            // The separator goes before each element but the first, so an empty list gives "[]"
            // with no stray comma.
            if (it != v.begin()) out += ", ";
            out += payload_debug(*it);
        }
        return out + "]";
    } else if constexpr (requires { *v; }) {
        // A box adds no layer to the text: only what it points to is printed.
        return payload_debug(*v);
    } else if constexpr (calyra_core::Describable<T>) {
        return calyra_core::bounded_description(v, 1024);
    } else {
        // A payload type that fits no branch still compiles and prints as two dots.
        return "..";
    }
}

}  // namespace

// The name comes from the kind and the text in brackets from the type the payload holds, as in
// "Byte(5)".
std::string entity_data_value_debug(const EntityDataValue& v) {
    return fmt::format("{}({})", entity_data_kind_name(v.kind),
                       std::visit([](const auto& p) { return payload_debug(p); }, v.payload));
}

std::string entity_data_item_debug(const EntityDataItem& item) {
    return fmt::format("EntityDataItem {{ index: {}, value: {} }}", item.index,
                       entity_data_value_debug(item.value));
}

}  // namespace calyra_entity::data
