#pragma once
// An application with the entity plugin, one shared world (4 sections from
// y 0 unless asked otherwise) and a grid that holds its columns. The
// fixture's set-up is compiled once, in plugin_fixture.cpp.

#include "calyra-entity/plugin.hpp"
#include "calyra-world/shared_world.hpp"
#include "registries/generated/block_kinds.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>
#include <utility>

namespace calyra_entity::testing {

using namespace calyra_entity::plugin;
using blocks::BlockState;
using platform::ecs::App;
using platform::ecs::Entity;
using registries::BlockKind;

BlockState state_of(
    BlockKind kind,
    std::initializer_list<std::pair<std::string_view, std::string_view>> values = {});

calyra_buf::Uuid uuid_of(std::uint8_t b);

struct PluginFixture {
    App app;
    calyra_core::RegistryHolder holder;
    calyra_world::SharedWorldRef world;
    calyra_world::ViewChunkGrid grid = calyra_world::new_view_chunk_grid(4);

    std::int32_t height;

    explicit PluginFixture(std::int32_t world_height = 64, std::int32_t min_y = 0);
    ~PluginFixture();

    // A column with a stone floor (the bottom section) and air above.
    void load(calyra_world::ChunkPos pos, calyra_world::ViewChunkGrid& into);
    void load(calyra_world::ChunkPos pos) { load(pos, grid); }

    void set(calyra_core::BlockPos pos, BlockState state);

    // The network loop's pass, with or without a game tick.
    void pass(bool tick = false);

    template <class... Extra>
    Entity spawn(registries::EntityKind kind, Vec3 at, std::int32_t id, Extra&&... extra) {
        return app.world().spawn(new_entity_physics(uuid_of(static_cast<std::uint8_t>(id)), at,
                                                    kind, WorldName("overworld")),
                                 MinecraftEntityId{id}, std::forward<Extra>(extra)...);
    }

    // A spawn as the add-entity handler queues it: the bundle and the id,
    // then the kind's markers.
    Entity spawn_queued(registries::EntityKind kind, Vec3 at, std::int32_t id);

    template <class T>
    const T& get(Entity e) {
        const T* v = app.world().get<T>(e);
        EXPECT_TRUE(v);
        return *v;
    }
    template <class T>
    T& mut(Entity e) {
        return *app.world().get_mut<T>(e).value();
    }
};

}  // namespace calyra_entity::testing
