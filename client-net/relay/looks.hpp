#pragma once
// Entity looks: what the game thread needs beyond the pose to draw one
// non-player entity, built from its kind and entity metadata on every run
// of the entity report.

#include "calyra-core/registry_holder_fwd.hpp"
#include "calyra-entity/components.hpp"
#include "calyra-entity/metadata/generated/components.hpp"
#include "calyra-entity/particle/particle.hpp"
#include "client-net/relay/entity_look.hpp"
#include "client-net/skin/skin_fetcher.hpp"
#include "registries/generated/entity_kinds.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace client_net::relay {

namespace md = calyra_entity::metadata;

// The look metadata of one entity; absent components are null.
struct LookInputs {
    const md::Invisible* invisible = nullptr;
    // chicken
    const md::ChickenVariant* chicken_variant = nullptr;
    const md::AbstractAgeableBaby* baby = nullptr;
    // armor stand
    const md::Small* small = nullptr;
    const md::ShowArms* show_arms = nullptr;
    const md::ShowBasePlate* show_base_plate = nullptr;
    const md::ArmorStandMarker* marker = nullptr;
    const md::HeadPose* head_pose = nullptr;
    const md::BodyPose* body_pose = nullptr;
    const md::LeftArmPose* left_arm_pose = nullptr;
    const md::RightArmPose* right_arm_pose = nullptr;
    const md::LeftLegPose* left_leg_pose = nullptr;
    const md::RightLegPose* right_leg_pose = nullptr;
    // item frame, dropped item
    const md::ItemFrameItem* frame_item = nullptr;
    const md::Rotation* frame_rotation = nullptr;
    const md::ItemItem* item = nullptr;
    // area effect cloud
    const calyra_entity::particle::Particle* particle = nullptr;
    const md::Radius* radius = nullptr;
    const md::Waiting* waiting = nullptr;
    // displays
    const md::LeftRotation* left_rotation = nullptr;
    const md::RightRotation* right_rotation = nullptr;
    const md::Translation* translation = nullptr;
    const md::Scale* scale = nullptr;
    const md::TransformationInterpolationDuration* transformation_duration = nullptr;
    const md::TransformationInterpolationStartDeltaTicks* transformation_start = nullptr;
    const md::PosRotInterpolationDuration* pos_rot_duration = nullptr;
    const md::GlowColorOverride* glow_color = nullptr;
    const md::BillboardRenderConstraints* billboard = nullptr;
    const md::BrightnessOverride* brightness = nullptr;
    const md::BlockDisplayBlockState* block_state = nullptr;
    const md::ItemDisplayItemStack* display_item = nullptr;
    const md::ItemDisplayItemDisplay* display_context = nullptr;
    const md::Text* text = nullptr;
    const md::LineWidth* line_width = nullptr;
    const md::BackgroundColor* background = nullptr;
    const md::TextOpacity* opacity = nullptr;
    const md::StyleFlags* style_flags = nullptr;
    // mannequin
    const md::Profile* profile = nullptr;
};

// The few registry entries the looks of one run need, resolved under the
// world's lock once per run instead of copying the world's registries.
struct LookRegistries {
    std::unordered_map<std::uint32_t, std::string> chicken_variants;  // index -> identifier
};

// The entries of "minecraft:chicken_variant" at the given indices; unknown
// indices are left out.
LookRegistries look_registries_of(const calyra_core::RegistryHolder& holder,
                                  const std::vector<std::uint32_t>& chicken_variant_indices);

// The skin records of the mannequins last seen, by server id: a record
// checks its signature, so it is made again only when the profile changes
// (or while its signature waits for the keys).
struct MannequinSkins {
    struct Entry {
        calyra_core::GameProfile profile;
        SkinRecord skin;
        std::uint64_t seen = 0;
    };
    std::unordered_map<std::int32_t, Entry> by_id;
    std::uint64_t run = 0;

    // Forgets the mannequins not seen in the current run.
    void prune();
};

struct LookContext {
    const std::unordered_map<std::int32_t, std::int32_t>* spawn_data = nullptr;
    const LookRegistries* registries = nullptr;  // none without a single local player
    const SkinFetcher* skin_fetcher = nullptr;
    MannequinSkins* mannequin_skins = nullptr;  // none: every record made anew
};

// The entity's look, or none when the entity is not shown.
std::optional<EntityLook> build_entity_look(registries::EntityKind kind, std::int32_t id,
                                            const LookInputs& in, const LookContext& ctx);

bool rich_text_equal(const RichText& a, const RichText& b);

}  // namespace client_net::relay
