#pragma once
// Entities are generational ids: an index into the store's entity table and
// the generation of that slot, so an id of a despawned entity never matches
// the entity that later reuses its slot.

#include <fmt/format.h>

#include <compare>
#include <cstdint>
#include <functional>

namespace platform::ecs {

struct Entity {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    constexpr std::uint64_t bits() const { return (std::uint64_t{generation} << 32) | index; }
    static constexpr Entity from_bits(std::uint64_t bits) {
        return Entity{static_cast<std::uint32_t>(bits), static_cast<std::uint32_t>(bits >> 32)};
    }
    friend constexpr bool operator==(Entity, Entity) = default;
    friend constexpr auto operator<=>(Entity a, Entity b) { return a.bits() <=> b.bits(); }
};

// Never returned by the store; a stand-in for "no entity yet".
inline constexpr Entity placeholder_entity{0xFFFFFFFFu, 0xFFFFFFFFu};

}  // namespace platform::ecs

template <>
struct std::hash<platform::ecs::Entity> {
    std::size_t operator()(platform::ecs::Entity e) const noexcept {
        return std::hash<std::uint64_t>{}(e.bits());
    }
};

// The store's readable form of an entity: "<index>v<generation>", e.g. "12v0".
template <>
struct fmt::formatter<platform::ecs::Entity> : fmt::formatter<std::string_view> {
    template <class Ctx>
    auto format(platform::ecs::Entity e, Ctx& ctx) const {
        return fmt::format_to(ctx.out(), "{}v{}", e.index, e.generation);
    }
};
