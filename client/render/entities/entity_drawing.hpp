#pragma once
// Turning the render-side world's block entities and entities into the
// frame's entity draw records: chests, shulker boxes, banners, heads and
// pots with their animated parts; chickens, armor stands and displays;
// items held by armor stands, in frames, on the ground and in item
// displays; the players' held items; and the order the records are drawn in.

#include "client/render/entities/entity_draw.hpp"
#include "client/render/entities/item_source.hpp"
#include "client/render/entities/render_objects.hpp"
#include "client/resources/skins.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace client::render {

// The scratch the drawing routines keep between frames.
struct DrawScratch {
    std::vector<PartPose> poses;
    ItemModelList models;
};

struct ObjectDrawInputs {
    Clock::time_point now{};
    Vec3 camera{};          // the draw origin
    std::int64_t tick = 0;  // the local player's tick counter
    const resources::SkinLayerMap* skins = nullptr;
    const BlockStates* blocks = nullptr;
    const ItemModelSource* items = nullptr;  // none: no carried items
    float yaw = 0, pitch = 0;                // the camera's, degrees
};

// Every block entity with a block-entity model, then every entity with its
// items, appended to `list`.
void draw_render_world_objects(const RenderObjects& world, const ObjectDrawInputs& in,
                               DrawScratch& scratch, EntityDrawList& list);

void draw_block_entity(const RenderObjects& world, const BlockEntityModelRef& ref,
                       const client_net::BlockEntityRecord& block_entity, const Mat4& m,
                       float openness, std::int64_t tick, float partial,
                       const resources::SkinLayerMap* skins, DrawScratch& scratch,
                       EntityDrawList& list);

void draw_entity(const RenderObjects& world, const RenderEntity& entity, const ObjectDrawInputs& in,
                 float partial, DrawScratch& scratch, EntityDrawList& list);
// How many copies of its model list a dropped stack of `count` items draws:
// more for larger stacks, up to five, but no more than the stack budget
// holds of the list, and at least one.
int dropped_item_copies(std::int32_t count, const StackCost& list);

void draw_entity_items(const RenderObjects& world, const RenderEntity& entity,
                       const EquipmentSlots* equipment, const ObjectDrawInputs& in, float partial,
                       DrawScratch& scratch, EntityDrawList& list);

// The banner flag's swing angle at a block position.
float banner_wave(std::int64_t tick, std::int32_t x, std::int32_t y, std::int32_t z, float partial);

// The model matrix of a display entity at `relative` to the camera.
Mat4 display_transform(const RenderObjects& world, const RenderEntity& entity, Float3 relative,
                       const client_net::entity_look::DisplayTransform& display, float partial,
                       float camera_yaw, float camera_pitch);

// Poses by part name: the armor stand's six rotations and its sticks,
// base plate turned by -yaw, arms and base plate hidden when not shown.
void apply_armor_stand_pose(const BakedPartModel& model, std::vector<PartPose>& poses,
                            const client_net::entity_look::ArmorStand& stand, float yaw,
                            bool show_arms, bool show_base_plate);

void draw_held_item(const ItemModelSource& items, const client_net::ItemView& stack,
                    std::uint8_t context, const Mat4& parent, DrawScratch& scratch,
                    EntityDrawList& list);
// `tint` is 0xRRGGBB; white draws the model's own colours.
void push_item_model_draw(const std::shared_ptr<const BakedItemModel>& model, const Mat4& matrix,
                          EntityDrawList& list, std::uint32_t tint = 0xFFFFFF);
// SipHash-1-3 (keys 0) of the name's bytes and one 0xFF.
std::uint64_t item_model_name_hash(std::string_view name);

struct TextDisplayItem {
    Vec3 position;
    Mat4 transform;
    const client_net::entity_look::TextDisplay* text = nullptr;
    std::int32_t opacity = -1;
    std::uint32_t background = 0;
};
std::optional<TextDisplayItem> text_display_item(const RenderObjects& world,
                                                 const RenderEntity& entity,
                                                 const ObjectDrawInputs& in);

struct ParticleSource {
    const client_net::entity_look::AreaEffectCloud* cloud = nullptr;
    Vec3 position;
};
std::optional<ParticleSource> particle_source_of_entity(const RenderEntity& entity,
                                                        Clock::time_point now);

// The skin layer of a profile: its own skin when asked for and the store
// has it, else the default skin its UUID picks.
resources::SkinChoice skin_choice(const resources::SkinLayerMap* skins,
                                  const client_net::SkinRecord& skin, bool force);

}  // namespace client::render
