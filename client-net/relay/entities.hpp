#pragma once
// Entity reports: the non-player entities, diffed against what was sent.

#include "calyra-client/client.hpp"
#include "client-net/relay/looks.hpp"
#include "client-net/relay/relay.hpp"
#include "client-net/relay/system.hpp"

#include <string_view>
#include <vector>

namespace client_net::relay {

// One sampled entity of one run.
struct EntityReport {
    calyra_buf::Uuid uuid;
    EntityLook look;
    platform::ecs::Entity entity;
    double x = 0, y = 0, z = 0;
    std::string_view kind_name;  // the kind's static identifier text
    std::int32_t id = 0;
    float yaw = 0, pitch = 0, head_yaw = 0;
    bool on_ground = false;
};

using EntitySample = platform::ecs::Query<
    platform::ecs::Entity, const calyra_entity::MinecraftEntityId&,
    const calyra_entity::EntityKindComponent&, const calyra_entity::EntityUuid&,
    const calyra_entity::Position&, const calyra_entity::LookDirection&,
    platform::ecs::Opt<const calyra_entity::Physics&>, platform::ecs::Opt<const md::Invisible&>,
    platform::ecs::Without<md::Player>, platform::ecs::Without<calyra_entity::LocalEntity>>;
using LocalWorld = platform::ecs::Query<const calyra_client::WorldHolder&,
                                        platform::ecs::With<calyra_entity::LocalEntity>>;
using ChickenVariants =
    platform::ecs::Query<const md::ChickenVariant&, const calyra_entity::EntityKindComponent&,
                         platform::ecs::Without<md::Player>,
                         platform::ecs::Without<calyra_entity::LocalEntity>>;

// The look metadata, one query per family of kinds, read by entity.
template <class... Ts>
using OptQuery = platform::ecs::Query<platform::ecs::Opt<const Ts&>...>;
using ChickenLooks = OptQuery<md::ChickenVariant, md::AbstractAgeableBaby>;
using ArmorStandLooks =
    OptQuery<md::Small, md::ShowArms, md::ShowBasePlate, md::ArmorStandMarker, md::HeadPose,
             md::BodyPose, md::LeftArmPose, md::RightArmPose, md::LeftLegPose, md::RightLegPose>;
using ItemLooks = OptQuery<md::ItemFrameItem, md::Rotation, md::ItemItem, md::ItemDisplayItemStack,
                           md::ItemDisplayItemDisplay, md::BlockDisplayBlockState>;
using MiscLooks = OptQuery<calyra_entity::particle::Particle, md::Radius, md::Waiting, md::Profile>;
using DisplayLooks =
    OptQuery<md::LeftRotation, md::RightRotation, md::Translation, md::Scale,
             md::TransformationInterpolationDuration,
             md::TransformationInterpolationStartDeltaTicks, md::PosRotInterpolationDuration,
             md::GlowColorOverride, md::BillboardRenderConstraints, md::BrightnessOverride>;
using TextLooks =
    OptQuery<md::Text, md::LineWidth, md::BackgroundColor, md::TextOpacity, md::StyleFlags>;

// Reads the look metadata of the kind's family only; the other inputs stay
// empty.
LookInputs look_inputs(platform::ecs::Entity e, registries::EntityKind kind,
                       const md::Invisible* invisible, const ChickenLooks& chicken_looks,
                       const ArmorStandLooks& stand_looks, const ItemLooks& item_looks,
                       const MiscLooks& misc_looks, const DisplayLooks& display_looks,
                       const TextLooks& text_looks);

// Only the chicken variant entries this run needs, under the world's read
// lock for as long as the look-up takes; no copy of the world's registries.
std::optional<LookRegistries> registries_for_run(const LocalWorld& local,
                                                 const ChickenVariants& chickens);

void report_entities(platform::ecs::ResMut<Relay> relay, EntitySample sample, LocalWorld local,
                     ChickenVariants chickens, ChickenLooks chicken_looks,
                     ArmorStandLooks stand_looks, ItemLooks item_looks, MiscLooks misc_looks,
                     DisplayLooks display_looks, TextLooks text_looks,
                     platform::ecs::Local<MannequinSkins> mannequin_skins);
extern template platform::ecs::SystemConfigs relay_system<&report_entities>();

// Removals first in ascending id order, then per report in ascending id
// order its update, move or addition; the table ends as the reports say.
std::vector<NetEvent> diff_entity_reports(EntityTable& table, std::vector<EntityReport> reports,
                                          EventTime time);

}  // namespace client_net::relay
