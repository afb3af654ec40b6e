/*
 * Gives entity plugin tests a running application, one world and shortcuts for the usual steps. A
 * test normally loads or sets blocks, spawns entities, changes components through mut, calls pass
 * and then reads components or the world's indexes. The plugin's systems run inside pass, so their
 * effects are to be checked after it and not straight after a change. Work done by triggered
 * events shows at once.
 */
#pragma once
// An application with the entity plugin, one shared world (4 sections from
// y 0 unless asked otherwise) and a grid that holds its columns.

#include "blocks/block_definition.hpp"
#include "calyra-entity/plugin.hpp"
#include "calyra-world/shared_world.hpp"
#include "calyra-world/tests/column_bytes.hpp"
#include "registries/generated/block_kinds.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace calyra_entity::testing {

using namespace calyra_entity::plugin;
using blocks::BlockState;
using platform::ecs::App;
using platform::ecs::Entity;
using registries::BlockKind;

inline BlockState state_of(
    BlockKind kind,
    std::initializer_list<std::pair<std::string_view, std::string_view>> values = {}) {
    blocks::BlockDefinition d =
        blocks::block_state_definition(blocks::block_kind_default_state(kind)).clone_box();
    // A rejected name or value fails the test but does not stop the loop, so each bad pair is
    // reported.
    for (auto [name, value] : values)
        EXPECT_TRUE(d.set_property(name, value)) << name << "=" << value;
    return d.as_block_state();
}

// Fills the whole UUID with one byte, so that a test can rebuild an entity's UUID from its numeric
// id.
inline calyra_buf::Uuid uuid_of(std::uint8_t b) {
    calyra_buf::Uuid u;
    u.bytes.fill(b);
    return u;
}

struct PluginFixture {
    App app;
    calyra_core::RegistryHolder holder;
    calyra_world::SharedWorldRef world;
    calyra_world::ViewChunkGrid grid = calyra_world::new_view_chunk_grid(4);

    // In blocks. load divides it by 16 to get the number of sections, so 64 means 4; use multiples
    // of 16, as a remainder is dropped.
    std::int32_t height;

    explicit PluginFixture(std::int32_t world_height = 64, std::int32_t min_y = 0)
        : height(world_height) {
        app.insert_resource(calyra_world::Worlds{});
        app.add_plugins(EntityPlugin{});
        world =
            calyra_world::worlds_get_or_insert(*app.world().resource_mut<calyra_world::Worlds>(),
                                               WorldName("overworld"), height, min_y, holder);
    }

    // A column with a stone floor (the bottom section) and air above.
    void load(calyra_world::ChunkPos pos, calyra_world::ViewChunkGrid& into) {
        calyra_world::testing::Bytes bytes;
        const std::uint32_t stone = blocks::block_kind_default_state(BlockKind::Stone).id();
        // Sections go from the bottom up, and the bytes must hold as many as the world has: for
        // height 64, k runs from 0 to 3 and k = 0 is the stone one.
        for (int k = 0; k < height / 16; ++k)
            calyra_world::testing::write_uniform_section(bytes, k == 0 ? stone : 0, 1);
        calyra_buf::Cursor cur(bytes);
        auto w = world->write();
        // ASSERT_TRUE needs a function that returns void, and on failure it leaves this function
        // and not the test that called it.
        ASSERT_TRUE(calyra_world::view_grid_load_chunk(into, pos, cur, {}, *w->chunk_store));
    }
    void load(calyra_world::ChunkPos pos) { load(pos, grid); }

    void set(calyra_core::BlockPos pos, BlockState state) {
        ASSERT_TRUE(world->write()->chunk_store->set_block_state(pos, state))
            << pos.x << " " << pos.y;
    }

    // The network loop's pass, with or without a game tick.
    void pass(bool tick = false) {
        app.world().run_schedule(platform::ecs::Main);
        if (tick) app.world().run_schedule(GameTick);
        // Comes after both schedules, so that what was tracked since the last pass is still there
        // while they run.
        app.world().clear_trackers();
    }

    // Spawns directly in the world, with further components such as LoadedBy, and adds no kind
    // markers. The UUID is made from the low byte of the id: 300 gives the same one as 44, so ids
    // in one test should not differ by a multiple of 256.
    template <class... Extra>
    Entity spawn(registries::EntityKind kind, Vec3 at, std::int32_t id, Extra&&... extra) {
        return app.world().spawn(new_entity_physics(uuid_of(static_cast<std::uint8_t>(id)), at,
                                                    kind, WorldName("overworld")),
                                 MinecraftEntityId{id}, std::forward<Extra>(extra)...);
    }

    // A spawn as the add-entity handler queues it: the bundle and the id,
    // then the kind's markers.
    Entity spawn_queued(registries::EntityKind kind, Vec3 at, std::int32_t id) {
        // The spawn is only recorded here and takes effect at apply, which must come before the
        // entity is handed to the test.
        platform::ecs::CommandQueue queue;
        platform::ecs::Commands commands(&queue, &app.world());
        platform::ecs::EntityCommands e =
            commands.spawn(new_entity_physics(uuid_of(static_cast<std::uint8_t>(id)), at, kind,
                                              WorldName("overworld")),
                           MinecraftEntityId{id});
        insert_kind_markers(e, kind);
        queue.apply(app.world());
        return e.id();
    }

    // The entity must carry T. Fetch it again after a step that can despawn the entity or move its
    // components.
    template <class T>
    const T& get(Entity e) {
        const T* v = app.world().get<T>(e);
        EXPECT_TRUE(v);
        return *v;
    }
    // Writes go through get_mut and not get, so that the world can note the change. The entity
    // must carry T.
    template <class T>
    T& mut(Entity e) {
        return *app.world().get_mut<T>(e).value();
    }
};

}  // namespace calyra_entity::testing
