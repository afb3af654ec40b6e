/*
 * Answers questions about blocks and poses for the entity systems and puts the plugin together.
 * The climbing check reads the block at the feet, looks its kind up in two sorted lists and, for
 * an open trapdoor, goes on to the block below. The fluid check compares a point just under the
 * eyes with the fluid's surface. Both take the chunk store as an argument and keep no state of
 * their own; the kind lists are built once and shared.
 */
#include "calyra-entity/plugin.hpp"

#include "blocks/block_definition.hpp"
#include "platform/log/log.hpp"
#include "registries/generated/block_kinds.hpp"

#include <algorithm>
#include <cmath>

namespace calyra_entity {

namespace {

// Sorting here lets the lists below be written in any order and still meet the ascending order
// that a binary search needs.
std::vector<registries::BlockKind> sorted(std::vector<registries::BlockKind> kinds) {
    std::sort(kinds.begin(), kinds.end());
    return kinds;
}

}  // namespace

std::span<const registries::BlockKind> climbable_block_kinds() {
    using K = registries::BlockKind;
    // Built on the first call and kept for the life of the program, so the returned span stays
    // valid.
    static const std::vector<K> kinds =
        sorted({K::Ladder, K::Vine, K::Scaffolding, K::WeepingVines, K::WeepingVinesPlant,
                K::TwistingVines, K::TwistingVinesPlant, K::CaveVines, K::CaveVinesPlant});
    return kinds;
}

std::span<const registries::BlockKind> trapdoor_block_kinds() {
    using K = registries::BlockKind;
    static const std::vector<K> kinds = sorted({K::OakTrapdoor,
                                                K::SpruceTrapdoor,
                                                K::BirchTrapdoor,
                                                K::JungleTrapdoor,
                                                K::AcaciaTrapdoor,
                                                K::CherryTrapdoor,
                                                K::DarkOakTrapdoor,
                                                K::PaleOakTrapdoor,
                                                K::MangroveTrapdoor,
                                                K::BambooTrapdoor,
                                                K::IronTrapdoor,
                                                K::CrimsonTrapdoor,
                                                K::WarpedTrapdoor,
                                                K::CopperTrapdoor,
                                                K::ExposedCopperTrapdoor,
                                                K::WeatheredCopperTrapdoor,
                                                K::OxidizedCopperTrapdoor,
                                                K::WaxedCopperTrapdoor,
                                                K::WaxedExposedCopperTrapdoor,
                                                K::WaxedWeatheredCopperTrapdoor,
                                                K::WaxedOxidizedCopperTrapdoor});
    return kinds;
}

bool block_kind_in(std::span<const registries::BlockKind> kinds, registries::BlockKind kind) {
    // Up to 64 kinds are scanned one by one, which works in any order; a longer span must be
    // ascending or kinds will be missed. The two lists above hold 9 and 21 kinds, so both are
    // scanned.
    if (kinds.size() <= 64) return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
    return std::binary_search(kinds.begin(), kinds.end(), kind);
}

namespace plugin {

namespace {

constexpr std::string_view kLogTarget = "calyra_entity::plugin";

std::optional<std::string_view> property(blocks::BlockState state, std::string_view name) {
    return blocks::block_state_definition(state).get_property(name);
}

}  // namespace

EntityDimensions dimensions_in_pose(registries::EntityKind kind, data::Pose pose) {
    using P = data::Pose;
    // Tested before the kind, so a sleeping player gets these dimensions too.
    if (pose == P::Sleeping) return {0.2f, 0.2f, 0.2f, 1};
    if (kind == registries::EntityKind::Player) {
        switch (pose) {
            case P::FallFlying:
            case P::Swimming:
            case P::SpinAttack:
                return {0.6f, 0.6f, 0.4f, 0};
            case P::Crouching:
                return {0.6f, 1.5f, 1.27f, 0};
            case P::Dying:
                return {0.2f, 1.2f, 1.62f, 0};
            default:
                break;
        }
    }
    // Player poses without a case above end here, as do the other kinds, whose dimensions change
    // with no pose but Sleeping.
    return entity_dimensions_for_kind(kind);
}

bool on_climbable_at(const calyra_world::ChunkStore& store, calyra_core::BlockPos feet) {
    const blocks::BlockState state = store.block_state_at(feet).value_or(blocks::BlockState());
    const registries::BlockKind kind = blocks::block_state_kind(state);
    if (block_kind_in(climbable_block_kinds(), kind)) return true;
    // A missing "open" property compares unequal to "true", so it counts as closed.
    if (!block_kind_in(trapdoor_block_kinds(), kind) || property(state, "open") != "true")
        return false;
    const blocks::BlockState below =
        store.block_state_at({feet.x, feet.y - 1, feet.z}).value_or(blocks::BlockState());
    // Only a ladder will do here: a vine or another climbable kind under the trapdoor does not
    // make it climbable.
    if (blocks::block_state_kind(below) != registries::BlockKind::Ladder) return false;
    const auto ladder_facing = property(below, "facing");
    const auto trapdoor_facing = property(state, "facing");
    // Both kinds always carry a facing; a state without one breaks the tables.
    if (!ladder_facing) QLOG_ERROR(kLogTarget, "ladder block must have facing property");
    if (!trapdoor_facing) QLOG_ERROR(kLogTarget, "trapdoor block must have facing property");
    // The presence checks come first because reading an empty optional is undefined; a missing
    // facing therefore means not climbable.
    return ladder_facing && trapdoor_facing && *ladder_facing == *trapdoor_facing;
}

blocks::FluidKind fluid_on_eyes_at(const calyra_world::ChunkStore& store, const Vec3& position,
                                   float eye_height) {
    // The test point lies 1/9 block below the eyes. With feet at y 64 and eye height 1.62 it is
    // about 65.51, in block 65. Fluid of amount 8 reaches 65.89 and covers it, while amount 4
    // reaches 65.44 and does not.
    const double eye_y =
        (position.y + static_cast<double>(eye_height)) - static_cast<double>(1.0f / 9.0f);
    const calyra_core::BlockPos block{block_coordinate(position.x), block_coordinate(eye_y),
                                      block_coordinate(position.z)};
    const auto fluid = store.fluid_state_at(block);
    if (!fluid) return blocks::FluidKind::Empty;
    const float top = static_cast<float>(block.y) + static_cast<float>(fluid->amount) / 9.0f;
    // The comparison is strict, so a point exactly level with the surface is out of the fluid.
    return eye_y < static_cast<double>(top) ? fluid->kind : blocks::FluidKind::Empty;
}

void EntityPlugin::build(platform::ecs::App& app) {
    // Each group registers from the file of its bodies, so no one file
    // instantiates every system.
    detail::add_index_systems(app);
    detail::add_geometry_systems(app);
    detail::add_world_systems(app);
    detail::add_effect_observers(app);
    // The system that cleans up despawned entities takes this index as a resource, so it must
    // exist before that system first runs. The id index is not set up here, since that system
    // reaches it through a query.
    app.init_resource<indexing::EntityUuidIndex>();
}

}  // namespace plugin
}  // namespace calyra_entity
