/*
 * Collects what the looks of a run are built from. look_inputs asks only the queries that matter
 * for an entity's kind and leaves the other pointers null, and registries_for_run fetches the
 * chicken variant names that the chickens present refer to.
 */
#include "client-net/relay/entities.hpp"

#include "calyra-world/shared_world.hpp"

#include <algorithm>
#include <tuple>

namespace client_net::relay {

// The result holds raw pointers to components rather than copies, so it must be used before those
// components are moved or removed.
LookInputs look_inputs(platform::ecs::Entity e, registries::EntityKind kind,
                       const md::Invisible* invisible, const ChickenLooks& chicken_looks,
                       const ArmorStandLooks& stand_looks, const ItemLooks& item_looks,
                       const MiscLooks& misc_looks, const DisplayLooks& display_looks,
                       const TextLooks& text_looks) {
    LookInputs in;
    in.invisible = invisible;
    const auto items = [&] {
        // std::tie assigns by position, so the order of the fields has to match the order of the
        // query's columns; the same holds for the other ties below.
        if (auto m = item_looks.get(e))
            std::tie(in.frame_item, in.frame_rotation, in.item, in.display_item, in.display_context,
                     in.block_state) = *m;
    };
    using registries::EntityKind;
    switch (kind) {
        case EntityKind::Chicken:
            if (auto m = chicken_looks.get(e)) std::tie(in.chicken_variant, in.baby) = *m;
            break;
        case EntityKind::ArmorStand:
            if (auto m = stand_looks.get(e))
                std::tie(in.small, in.show_arms, in.show_base_plate, in.marker, in.head_pose,
                         in.body_pose, in.left_arm_pose, in.right_arm_pose, in.left_leg_pose,
                         in.right_leg_pose) = *m;
            break;
        case EntityKind::ItemFrame:
        case EntityKind::GlowItemFrame:
        case EntityKind::Item:
            items();
            break;
        case EntityKind::AreaEffectCloud:
        case EntityKind::Mannequin:
            if (auto m = misc_looks.get(e))
                std::tie(in.particle, in.radius, in.waiting, in.profile) = *m;
            break;
        case EntityKind::BlockDisplay:
        case EntityKind::ItemDisplay:
        case EntityKind::TextDisplay:
            if (auto m = display_looks.get(e))
                std::tie(in.left_rotation, in.right_rotation, in.translation, in.scale,
                         in.transformation_duration, in.transformation_start, in.pos_rot_duration,
                         in.glow_color, in.billboard, in.brightness) = *m;
            // Block and item displays take their content from the item query, text displays from
            // the text query.
            if (kind != EntityKind::TextDisplay)
                items();
            else if (auto m = text_looks.get(e))
                std::tie(in.text, in.line_width, in.background, in.opacity, in.style_flags) = *m;
            break;
        default:
            break;
    }
    return in;
}

// An empty result means no single local player or no shared world. With no chickens present the
// result is a filled but empty LookRegistries, and the world is not locked.
std::optional<LookRegistries> registries_for_run(const LocalWorld& local,
                                                 const ChickenVariants& chickens) {
    auto holder = local.single();
    if (!holder) return std::nullopt;
    std::vector<std::uint32_t> wanted;
    for (auto [variant, kind] : chickens)
        if (kind.kind == registries::EntityKind::Chicken) wanted.push_back(variant.value);
    if (wanted.empty()) return LookRegistries{};
    // unique removes only neighbouring duplicates, so the sort must come first: {2, 0, 2} becomes
    // {0, 2, 2} and then {0, 2}.
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    const auto& shared = (*holder).shared;
    if (!shared) return std::nullopt;
    // The read guard stays alive until the names have been copied out.
    auto world = shared->read();
    return look_registries_of(world->registry_holder, wanted);
}

}  // namespace client_net::relay
