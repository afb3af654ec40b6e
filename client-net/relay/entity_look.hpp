#pragma once
// The kind-specific drawing data of one non-player entity: for most kinds
// only the kind's identifier, for a few the values their models depend on.

#include "client-net/net_types.hpp"
#include "client-net/relay/particle_spawn.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace client_net {

struct RichText;

// An owned rich text behind a pointer. The text's type is only declared
// here (its header sits above the messages in the include order), so the
// operations that need the whole type live in messages.cpp (making, copying
// and destroying, which every message user needs) and looks.cpp (equality).
// Copies are deep.
class LookText {
public:
    LookText();  // the empty text
    explicit LookText(RichText text);
    LookText(const LookText& other);
    LookText(LookText&& other) noexcept;
    LookText& operator=(const LookText& other);
    LookText& operator=(LookText&& other) noexcept;
    ~LookText();

    const RichText& get() const { return *text_; }
    friend bool operator==(const LookText& a, const LookText& b);

private:
    std::unique_ptr<RichText> text_;
};

namespace entity_look {

struct Rotations {
    float x = 0, y = 0, z = 0;
    bool operator==(const Rotations&) const = default;
};

struct Brightness {
    std::uint8_t block_light = 0;
    std::uint8_t sky_light = 0;
    bool operator==(const Brightness&) const = default;
};

struct DisplayTransform {
    std::array<float, 4> left_rotation{0, 0, 0, 1};  // x, y, z, w
    std::array<float, 4> right_rotation{0, 0, 0, 1};
    std::array<float, 3> translation{0, 0, 0};
    std::array<float, 3> scale{1, 1, 1};
    std::int32_t transformation_interpolation_duration = 0;
    std::int32_t transformation_interpolation_start_delta_ticks = 0;
    std::int32_t pos_rot_interpolation_duration = 0;
    std::int32_t glow_color_override = -1;
    std::uint8_t billboard = 0;
    std::optional<Brightness> brightness;
    bool operator==(const DisplayTransform&) const = default;
};

struct Chicken {
    std::string texture;
    bool cold = false;
    bool baby = false;
    bool operator==(const Chicken&) const = default;
};
struct ArmorStand {
    Rotations head, body, left_arm, right_arm, left_leg, right_leg;
    bool small = false, show_arms = false, show_base_plate = true, marker = false,
         invisible = false;
    bool operator==(const ArmorStand&) const = default;
};
struct ItemFrame {
    std::optional<ItemView> item;
    bool glow = false;
    bool invisible = false;
    std::uint8_t facing = 0;
    std::uint8_t rotation = 0;  // 0 to 7
    bool operator==(const ItemFrame&) const = default;
};
struct AreaEffectCloud {
    ParticleView particle;
    float radius = 3.0f;
    bool waiting = false;
    bool operator==(const AreaEffectCloud&) const = default;
};
struct DroppedItem {
    ItemView item;
    bool operator==(const DroppedItem&) const = default;
};
struct BlockDisplay {
    std::uint16_t block_state = 0;
    DisplayTransform display;
    bool operator==(const BlockDisplay&) const = default;
};
struct ItemDisplay {
    std::optional<ItemView> item;
    std::uint8_t context = 0;
    DisplayTransform display;
    bool operator==(const ItemDisplay&) const = default;
};
struct TextDisplay {
    LookText text;
    std::int32_t line_width = 200;
    std::int32_t background = 0x40000000;  // ARGB
    DisplayTransform display;
    std::uint8_t opacity = 255;
    std::uint8_t style_flags = 0;
    bool operator==(const TextDisplay&) const = default;
};
struct Mannequin {
    SkinRecord skin;
    friend bool operator==(const Mannequin& a, const Mannequin& b);
};
struct Generic {
    std::string kind_name;
    bool operator==(const Generic&) const = default;
};

}  // namespace entity_look

// In variant order 0 to 9.
using EntityLookVariant =
    std::variant<entity_look::Chicken, entity_look::ArmorStand, entity_look::ItemFrame,
                 entity_look::AreaEffectCloud, entity_look::DroppedItem, entity_look::BlockDisplay,
                 entity_look::ItemDisplay, entity_look::TextDisplay, entity_look::Mannequin,
                 entity_look::Generic>;

// A variant whose copies, moves and destruction are compiled once, in
// messages.cpp, and its equality once, in looks.cpp: written inline, every
// file that carries a look would expand them over all ten kinds and what
// they hold. Built, read and visited as the variant it is.
struct EntityLook : EntityLookVariant {
    using EntityLookVariant::EntityLookVariant;
    EntityLook(const EntityLook&);
    EntityLook(EntityLook&&) noexcept;
    EntityLook& operator=(const EntityLook&);
    EntityLook& operator=(EntityLook&&) noexcept;
    ~EntityLook();
    friend bool operator==(const EntityLook& a, const EntityLook& b);
};

}  // namespace client_net
