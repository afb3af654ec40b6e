/*
 * Builds block states and UUIDs for tests, and an application whose world they can fill, edit and
 * step. The constructor sets up the world that load and set then write to under its lock. Entities
 * come in through a command queue, and pass runs the schedules that let the plugin react to what a
 * test has changed.
 */
#include "calyra-entity/tests/plugin_fixture.hpp"

#include "blocks/block_definition.hpp"
#include "calyra-world/tests/column_bytes.hpp"

namespace calyra_entity::testing {

BlockState state_of(BlockKind kind,
                    std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
    // Works on a clone, so that the properties are set on this copy and not on the definition that
    // was looked up.
    blocks::BlockDefinition d =
        blocks::block_state_definition(blocks::block_kind_default_state(kind)).clone_box();
    for (auto [name, value] : values)
        EXPECT_TRUE(d.set_property(name, value)) << name << "=" << value;
    return d.as_block_state();
}

calyra_buf::Uuid uuid_of(std::uint8_t b) {
    calyra_buf::Uuid u;
    u.bytes.fill(b);
    return u;
}

PluginFixture::PluginFixture(std::int32_t world_height, std::int32_t min_y) : height(world_height) {
    // The world table has to be in place before the lookup below, which takes it from the
    // application and adds the overworld to it.
    app.insert_resource(calyra_world::Worlds{});
    app.add_plugins(EntityPlugin{});
    world = calyra_world::worlds_get_or_insert(*app.world().resource_mut<calyra_world::Worlds>(),
                                               WorldName("overworld"), height, min_y, holder);
}

PluginFixture::~PluginFixture() = default;

void PluginFixture::load(calyra_world::ChunkPos pos, calyra_world::ViewChunkGrid& into) {
    calyra_world::testing::Bytes bytes;
    const std::uint32_t stone = blocks::block_kind_default_state(BlockKind::Stone).id();
    for (int k = 0; k < height / 16; ++k)
        calyra_world::testing::write_uniform_section(bytes, k == 0 ? stone : 0, 1);
    calyra_buf::Cursor cur(bytes);
    // The named guard keeps the write lock until the function returns, so the store stays locked
    // for the whole load.
    auto w = world->write();
    ASSERT_TRUE(calyra_world::view_grid_load_chunk(into, pos, cur, {}, *w->chunk_store));
}

void PluginFixture::set(calyra_core::BlockPos pos, BlockState state) {
    ASSERT_TRUE(world->write()->chunk_store->set_block_state(pos, state)) << pos.x << " " << pos.y;
}

void PluginFixture::pass(bool tick) {
    app.world().run_schedule(platform::ecs::Main);
    if (tick) app.world().run_schedule(GameTick);
    app.world().clear_trackers();
}

Entity PluginFixture::spawn_queued(registries::EntityKind kind, Vec3 at, std::int32_t id) {
    platform::ecs::CommandQueue queue;
    platform::ecs::Commands commands(&queue, &app.world());
    platform::ecs::EntityCommands e =
        commands.spawn(new_entity_physics(uuid_of(static_cast<std::uint8_t>(id)), at, kind,
                                          WorldName("overworld")),
                       MinecraftEntityId{id});
    // The markers join the same queue before it is applied; added later they would miss the apply
    // below.
    insert_kind_markers(e, kind);
    queue.apply(app.world());
    return e.id();
}

}  // namespace calyra_entity::testing
