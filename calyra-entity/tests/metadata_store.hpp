/*
 * Gives the metadata tests a world with one entity, along with short builders for data items and
 * the entity kinds they use. The kind is an argument of each call and not remembered by the Store,
 * so successive calls work on the same entity and build on what earlier ones left.
 */
#pragma once
// An entity of a kind in a store, with its queue applied after each call;
// its set-up and the calls are compiled once, in metadata_store.cpp.

#include "calyra-entity/metadata/apply.hpp"

#include <optional>
#include <vector>

namespace calyra_entity::metadata::testing {

data::EntityDataItem item(std::uint8_t index, data::EntityDataKind kind,
                          data::EntityDataPayload payload);
data::EntityDataItem byte(std::uint8_t index, std::uint8_t v);

struct Store {
    // Must stay declared before entity, which the constructor spawns from it; members are
    // initialised in declaration order.
    platform::ecs::World world;
    platform::ecs::CommandQueue queue;
    platform::ecs::Entity entity;

    Store();
    ~Store();

    // Does not apply the queue: a direct caller has to do that before get can see the result.
    platform::ecs::EntityCommands commands();
    ApplyResult apply(registries::EntityKind kind, std::vector<data::EntityDataItem> items);
    void defaults(registries::EntityKind kind);
    template <class T>
    const T* get() const {
        // Null when the entity lacks the component, so a test that dereferences the result relies
        // on it being there.
        return world.get<T>(entity);
    }
    std::optional<platform::ecs::Commands> cmds;
};

using registries::EntityKind;

// Kinds are built from their raw numbers, so these have to follow the registry if it is ever
// renumbered.
constexpr auto kPlayer = EntityKind{156};
constexpr auto kAcaciaBoat = EntityKind{0};
constexpr auto kMarker = EntityKind{84};
constexpr auto kCod = EntityKind{27};
constexpr auto kPufferfish = EntityKind{107};
constexpr auto kSlime = EntityKind{117};
constexpr auto kSheep = EntityKind{111};
constexpr auto kPanda = EntityKind{96};
constexpr auto kArmorStand = EntityKind{5};
constexpr auto kZombie = EntityKind{151};
constexpr auto kTextDisplay = EntityKind{132};
constexpr auto kAreaEffectCloud = EntityKind{3};
constexpr auto kVillager = EntityKind{140};

}  // namespace calyra_entity::metadata::testing
