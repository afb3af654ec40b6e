/*
 * Turns the world's block entities, entities and item stacks into records in an EntityDrawList,
 * each holding camera-relative matrices, a model source, a texture choice and a tint.
 * draw_render_world_objects is the entry point for a frame: it fixes one partial tick, walks the
 * block entities through draw_block_entity, then passes entities to draw_entity and, when item
 * models are available, to draw_entity_items. Baked models go through draw_model, which poses a
 * copy of the default part poses before adding a record, while item models go through
 * push_item_model_draw. The pose and model vectors in DrawScratch are shared by these steps and
 * refilled as they go, so their contents last only until the next refill. Text displays and effect
 * clouds add no records here and are handed out by separate functions, and sort_draw_order puts
 * finished records in drawing order.
 */
#include "client/render/entities/entity_drawing.hpp"

#include "client/render/game_random.hpp"

#include "client/render/blocks/block_entity_atlas.hpp"
#include "registries/siphash.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

namespace client::render {

namespace {

namespace look = client_net::entity_look;

constexpr float pi = std::numbers::pi_v<float>;
constexpr float degrees = pi / 180.0f;

constexpr std::array<std::string_view, 16> dye_names{
    "white",      "orange", "magenta", "light_blue", "yellow", "lime",  "pink", "gray",
    "light_gray", "cyan",   "purple",  "blue",       "brown",  "green", "red",  "black"};

// A texture name assembled without allocating.
class NameBuffer {
public:
    // The returned view points into this object's own storage, so the next format call overwrites
    // it and it must not outlive the buffer.
    template <class... Args>
    std::string_view format(fmt::format_string<Args...> f, Args&&... args) {
        const auto r = fmt::format_to_n(data_.data(), data_.size(), f, std::forward<Args>(args)...);
        // format_to_n reports the length the full text would have had, so it is clamped to the
        // buffer size: a 200-character result yields a view of the first 160 characters.
        return {data_.data(), std::min(r.size, data_.size())};
    }

private:
    std::array<char, 160> data_{};
};

// An unknown sprite name gives a rectangle of zero size instead of an error, so the record is
// still drawn with whatever an empty rectangle samples.
std::array<float, 4> sprite_rect(const RenderObjects& world, std::string_view name) {
    const auto it = world.sprites.find(name);
    if (it == world.sprites.end()) return {0, 0, 0, 0};
    return {it->second.u, it->second.v, it->second.width, it->second.height};
}

// Takes half of the wanted angle in radians, because a unit quaternion stores the sine and cosine
// of the half angle: h = -pi/4 turns by -90 degrees. The tables of half angles below exist for
// this function and must not be passed to Mat4::rotation_y.
Mat4 half_turn_y(float h) {
    return Mat4::rotation(0, std::sin(h), 0, std::cos(h));
}

// The array order is x, y, z, w, which is how shulker_rotation is written too.
Mat4 quaternion_matrix(const std::array<float, 4>& q) {
    return Mat4::rotation(q[0], q[1], q[2], q[3]);
}

// The subtraction is done before the narrowing to float, so far from the origin the precision goes
// to the small distance from the camera and not to the large coordinates.
Float3 relative(const Vec3& position, const Vec3& camera) {
    return {static_cast<float>(position[0] - camera[0]),
            static_cast<float>(position[1] - camera[1]),
            static_cast<float>(position[2] - camera[2])};
}

// Relies on poses being parallel to model.poses by index, with names read from the model and
// values from the copy. The result is null when the model has no such part, so callers test it,
// and it stays valid only while poses is not resized.
PartPose* pose_named(const BakedPartModel& model, std::vector<PartPose>& poses,
                     std::string_view name) {
    for (std::size_t i = 0; i < model.poses.size() && i < poses.size(); ++i)
        if (model.poses[i].name == name) return &poses[i];
    return nullptr;
}

// Starts from fresh defaults each time, since the scratch vector still holds the edited poses of
// the model drawn before.
void copy_default_poses(const BakedPartModel& model, std::vector<PartPose>& poses) {
    poses.clear();
    for (const BakedPose& p : model.poses) poses.push_back(p.pose);
}

// Appends a record of a baked block-entity model posed under `transform`;
// `change` edits the copied default poses. Nothing when the model is absent.
template <class Change>
EntityDrawRecord* draw_model(const RenderObjects& world, std::uint8_t kind, std::uint8_t variant,
                             const Mat4& transform, DrawScratch& scratch, EntityDrawList& list,
                             Change&& change) {
    // The lookups come before the append, so a missing model leaves the list unchanged and returns
    // null.
    if (!world.baked) return nullptr;
    const BakedPartModel* model =
        find_block_entity_model(world.baked->block_entity_models, kind, variant);
    if (model == nullptr) return nullptr;
    copy_default_poses(*model, scratch.poses);
    // The edits must come after the defaults are copied and before pose_matrices reads them.
    change(*model, scratch.poses);
    EntityDrawRecord& r = list.append();
    pose_matrices(*model, transform, scratch.poses, r.part_matrices);
    r.source = EntityDrawRecord::BlockEntityModel;
    r.model_key = model_key(kind, variant);
    // The pointer refers to a record inside the list. Callers finish setting its texture fields
    // before they append anything else.
    return &r;
}

void no_change(const BakedPartModel&, std::vector<PartPose>&) {}

EntityDrawRecord* draw_sprite_model(const RenderObjects& world, std::uint8_t kind,
                                    std::uint8_t variant, const Mat4& transform,
                                    std::string_view sprite, DrawScratch& scratch,
                                    EntityDrawList& list) {
    // For models drawn in their default pose, which take their texture from a named sprite.
    EntityDrawRecord* r = draw_model(world, kind, variant, transform, scratch, list, no_change);
    if (r != nullptr) {
        r->texture_kind = EntityDrawRecord::EntitySprite;
        r->texture_rect = sprite_rect(world, sprite);
    }
    return r;
}

void draw_banner_flag(const RenderObjects& world, std::uint8_t variant, const Mat4& b,
                      std::string_view sprite, std::uint32_t tint, std::uint8_t flag, float wave,
                      DrawScratch& scratch, EntityDrawList& list) {
    EntityDrawRecord* r =
        draw_model(world, 3, variant, b, scratch, list,
                   [&](const BakedPartModel& model, std::vector<PartPose>& poses) {
                       // wave is an angle in radians from banner_wave. The cloth and the pattern
                       // layers over it must get the same value, or the layers would separate from
                       // the cloth.
                       if (PartPose* p = pose_named(model, poses, "flag")) p->x_rotation = wave;
                   });
    if (r == nullptr) return;
    r->texture_rect = sprite_rect(world, sprite);
    r->tint = tint;
    r->flag = flag;
}

// Facing tables, by direction 0 down .. 5 east.
constexpr std::array<float, 6> facing_angle{0, 0, 180, 0, 90, 270};
// Half angles for half_turn_y, used by chests and wall banners. Direction 2 holds -pi/2, which is
// a turn of -180 degrees, and direction 5 holds -3 pi/4, a turn of -270 degrees.
constexpr std::array<float, 6> chest_half_angle{-0.0f, -0.0f, -pi / 2, -0.0f, -pi / 4, -3 * pi / 4};
// Also half angles, but for the four horizontal directions they differ from the chest table by
// half a turn, so the two tables cannot be swapped.
constexpr std::array<float, 6> wall_head_half_angle{-0.0f,   -0.0f,       -0.0f,
                                                    -pi / 2, -3 * pi / 4, -pi / 4};
// Together with wall_head_z this moves a wall head a quarter block away from the direction it
// faces, towards the wall behind it: facing east, direction 5, gives x = 0.25.
constexpr std::array<float, 6> wall_head_x{0.5f, 0.5f, 0.5f, 0.5f, 0.75f, 0.25f};
constexpr std::array<float, 6> wall_head_z{0.5f, 0.5f, 0.75f, 0.25f, 0.5f, 0.5f};
// Unit quaternions in x, y, z, w order that turn an upright box to its facing. Direction 1, up, is
// the identity, and direction 0 is half a turn about x.
constexpr std::array<std::array<float, 4>, 6> shulker_rotation{{
    {1, 0, 0, -4.371139e-8f},
    {0, 0, 0, 1},
    {-3.090862e-8f, -0.70710677f, 0.70710677f, -3.090862e-8f},
    {0.70710677f, 0, 0, 0.70710677f},
    {0.49999997f, -0.49999997f, 0.49999997f, 0.49999997f},
    {0.49999997f, 0.49999997f, -0.49999997f, 0.49999997f},
}};

// Values outside the six directions become 0, which keeps the table lookups in bounds.
std::size_t facing_index(std::uint8_t facing) {
    return facing < 6 ? facing : 0;
}

}  // namespace

// Gives the texture layer and the slim flag together, because the arm width has to match the
// texture. A layer from the map is used only when force is set, the record has a URL and the map
// contains it.
resources::SkinChoice skin_choice(const resources::SkinLayerMap* skins,
                                  const client_net::SkinRecord& skin, bool force) {
    // The same choice as the skin store's, without copying the profile each frame.
    if (skins != nullptr && skin.skin_url && force)
        if (const auto it = skins->find(*skin.skin_url); it != skins->end())
            return {it->second, skin.slim != 0};
    // Fallback when no such layer exists: the uuid alone picks the default skin, so the same
    // player keeps the same one, and slim then comes from the table and not from the record.
    const std::uint32_t layer = resources::default_skin_layer(skin.uuid);
    return {layer, resources::default_skins[layer].slim};
}

float banner_wave(std::int64_t tick, std::int32_t x, std::int32_t y, std::int32_t z,
                  float partial) {
    // Each term is reduced first, so a tick counter near its limit cannot overflow.
    const std::int64_t sum = tick % 100 + (7 * std::int64_t{x}) % 100 +
                             (9 * std::int64_t{y}) % 100 + (13 * std::int64_t{z}) % 100;
    // The remainder of a negative number is negative in C++, so 100 is added before the second
    // reduction: a sum of -35 becomes 65. Position shifts the phase, so neighbouring banners do
    // not swing in step.
    const std::int64_t k = ((sum % 100) + 100) % 100;
    // One swing takes 100 ticks. The angle is in radians and stays negative: k = 0 gives -0.0025
    // pi, about -0.45 degrees, and k = 50 gives -0.0225 pi, about -4 degrees.
    return (0.01f * std::cos(2 * pi * (static_cast<float>(k) + partial) / 100) - 0.0125f) * pi;
}

// ref describes the block state and be carries the data of this one block. m places the block's
// lower corner relative to the camera, and t is the lid openness, read only by shulker boxes and
// chests, from 0 for closed to 1 for open.
void draw_block_entity(const RenderObjects& world, const BlockEntityModelRef& ref,
                       const client_net::BlockEntityRecord& be, const Mat4& m, float t,
                       std::int64_t tick, float partial, const resources::SkinLayerMap* skins,
                       DrawScratch& scratch, EntityDrawList& list) {
    using Tag = BlockEntityModelRef::Tag;
    // Shared by the cases below. Each formatted name is looked up before the buffer is used again.
    NameBuffer name;
    const std::size_t facing = facing_index(ref.facing);
    switch (ref.tag) {
        case Tag::ShulkerBox: {
            // Reads from right to left: the y and z axes are flipped, the box is turned about the
            // block centre to its facing, shrunk very slightly so its faces do not lie exactly on
            // the block's boundary, and moved into the block.
            const Mat4 transform = m * Mat4::translation(0.5f, 0.5f, 0.5f) *
                                   Mat4::scaling(0.9995f, 0.9995f, 0.9995f) *
                                   quaternion_matrix(shulker_rotation[facing]) *
                                   Mat4::translation(0, 1, 0) * Mat4::scaling(1, -1, -1);
            const std::string_view sprite =
                ref.has_colour && ref.colour < 16
                    ? name.format("entity/shulker/shulker_{}", dye_names[ref.colour])
                    : std::string_view("entity/shulker/shulker");
            EntityDrawRecord* r =
                draw_model(world, 0, 0, transform, scratch, list,
                           [&](const BakedPartModel& model, std::vector<PartPose>& poses) {
                               if (PartPose* lid = pose_named(model, poses, "lid")) {
                                   lid->x = 0;
                                   // The transform flips y, so a smaller y lifts the lid. It goes
                                   // from 24 when closed to 16 when open while turning by 270
                                   // degrees: at t = 0.5, y is 20 and the turn is 135 degrees.
                                   lid->y = 24 - 8 * t;
                                   lid->z = 0;
                                   lid->y_rotation = t * 270 * pi / 180;
                               }
                           });
            if (r != nullptr) r->texture_rect = sprite_rect(world, sprite);
            return;
        }
        case Tag::Chest:
        case Tag::TrappedChest:
        case Tag::EnderChest:
        case Tag::CopperChest: {
            // Turns about the vertical axis through the block centre: the model is moved by half a
            // block, turned, and moved back.
            const Mat4 transform = m * Mat4::translation(0.5f, 0, 0.5f) *
                                   half_turn_y(chest_half_angle[facing]) *
                                   Mat4::translation(-0.5f, 0, -0.5f);
            // The type picks both the model variant and the sprite suffix, so the two halves of a
            // double chest stay matched. Unknown values become a single chest.
            std::uint8_t type = ref.chest_type <= 2 ? ref.chest_type : 0;
            // The ender sprite has no left or right form, so the model must be the single one as
            // well.
            if (ref.tag == Tag::EnderChest) type = 0;
            const std::string_view suffix = type == 1 ? "_left" : type == 2 ? "_right" : "";
            std::string_view sprite;
            switch (ref.tag) {
                case Tag::Chest:
                    sprite = name.format("entity/chest/normal{}", suffix);
                    break;
                case Tag::TrappedChest:
                    sprite = name.format("entity/chest/trapped{}", suffix);
                    break;
                case Tag::EnderChest:
                    sprite = "entity/chest/ender";
                    break;
                default:
                    sprite = name.format("entity/chest/{}{}", ref.texture_name, suffix);
                    break;
            }
            // Cubic easing that opens quickly and settles slowly: t = 0.5 gives e = 0.875, so the
            // lid is already at -78.75 of its final -90 degrees.
            const float e = 1 - (1 - t) * (1 - t) * (1 - t);
            const float angle = -e * pi / 2;
            EntityDrawRecord* r =
                draw_model(world, 1, type, transform, scratch, list,
                           [&](const BakedPartModel& model, std::vector<PartPose>& poses) {
                               if (PartPose* lid = pose_named(model, poses, "lid"))
                                   lid->x_rotation = angle;
                               // The lock is a separate part and gets the same angle as the lid,
                               // otherwise it would stay behind when the lid opens.
                               if (PartPose* lock = pose_named(model, poses, "lock"))
                                   lock->x_rotation = angle;
                           });
            if (r != nullptr) r->texture_rect = sprite_rect(world, sprite);
            return;
        }
        case Tag::Banner: {
            // The value is a half angle in both cases. Standing banners have steps of 22.5
            // degrees: rotation 4 is a turn of -90 degrees, so h is -pi/4.
            const float h = ref.on_wall
                                ? chest_half_angle[facing]
                                : static_cast<float>(ref.rotation) * 22.5f * (-pi / 180) * 0.5f;
            // Variant 0 is the wall form and 1 the standing form, for the base model of kind 2 and
            // the flag model of kind 3 alike.
            const std::uint8_t v = ref.on_wall ? 0 : 1;
            const Mat4 b = m * Mat4::translation(0.5f, 0, 0.5f) * half_turn_y(h) *
                           Mat4::scaling(0.6666667f, -0.6666667f, -0.6666667f);
            const float wave = banner_wave(tick, be.x, be.y, be.z, partial);
            // The base and the untinted cloth have flag 0. The tinted layers have flag 1, which
            // sorts later, so they come after the cloth they cover.
            draw_sprite_model(world, 2, v, b, "entity/banner/banner_base", scratch, list);
            draw_banner_flag(world, v, b, "entity/banner/banner_base", 0xFFFFFFFF, 0, wave, scratch,
                             list);
            const auto layer = [&](std::string_view pattern, std::string_view colour) {
                NameBuffer sprite;
                // Whatever alpha dye_colour returns is replaced by full opacity.
                const std::uint32_t tint = 0xFF000000u | (dye_colour(colour) & 0xFFFFFF);
                draw_banner_flag(world, v, b, sprite.format("entity/banner/{}", pattern), tint, 1,
                                 wave, scratch, list);
            };
            // The banner's own colour is itself a tinted layer and has to come first, under the
            // patterns. A colour index of 16 or more falls back to white.
            layer("base", ref.colour < 16 ? dye_names[ref.colour] : std::string_view("white"));
            if (const auto* banner = std::get_if<client_net::block_entity_look::Banner>(&be.look)) {
                std::size_t drawn = 0;
                for (const auto& entry : banner->layers) {
                    // Stops after 16 pattern layers, not counting the base colour layer above.
                    if (drawn++ == 16) break;
                    const std::string_view id = entry.pattern;
                    const auto colon = id.rfind(':');
                    // Sprite names carry no namespace, so "minecraft:stripe_top" becomes
                    // "entity/banner/stripe_top". An id without a colon is used whole.
                    layer(colon == std::string_view::npos ? id : id.substr(colon + 1),
                          entry.colour);
                }
            }
            return;
        }
        case Tag::PlayerHead: {
            float h = 0;
            Float3 offset{0.5f, 0, 0.5f};
            if (ref.on_wall) {
                h = wall_head_half_angle[facing];
                offset = {wall_head_x[facing], 0.25f, wall_head_z[facing]};
            } else {
                // Sixteen steps around the circle, halved for half_turn_y: rotation 8 is a turn of
                // -180 degrees and h = -pi/2.
                h = static_cast<float>(ref.rotation) * (-22.5f) * (pi / 180) * 0.5f;
            }
            const Mat4 transform = m * Mat4::translation(offset.x, offset.y, offset.z) *
                                   half_turn_y(h) * Mat4::scaling(-1, -1, 1);
            // This layer stays in use when the record has no skull data or the skull has no skin.
            std::uint32_t layer = 6;
            if (const auto* skull = std::get_if<client_net::block_entity_look::Skull>(&be.look))
                if (skull->skin) layer = skin_choice(skins, *skull->skin, true).layer;
            EntityDrawRecord* r = draw_model(world, 4, 0, transform, scratch, list, no_change);
            if (r != nullptr) {
                r->texture_kind = EntityDrawRecord::SkinLayer;
                r->texture_layer = layer;
                // Flag 1 sorts heads after the records with flag 0.
                r->flag = 1;
            }
            return;
        }
        case Tag::DecoratedPot: {
            // facing_angle is in full degrees, unlike the half-angle tables, hence rotation_y
            // here. Direction 2 gives 180 - 180 = 0, and direction 3 gives 180. The translations
            // make the centre of the block the pivot.
            const Mat4 transform = m * Mat4::translation(0.5f, 0.5f, 0.5f) *
                                   Mat4::rotation_y((180 - facing_angle[facing]) * degrees) *
                                   Mat4::translation(-0.5f, -0.5f, -0.5f);
            draw_sprite_model(world, 5, 0, transform, "entity/decorated_pot/decorated_pot_base",
                              scratch, list);
            const auto* pot = std::get_if<client_net::block_entity_look::DecoratedPot>(&be.look);
            for (std::uint8_t side = 0; side < 4; ++side) {
                // Without pot data the id is empty, fails the test below and leaves the plain side
                // sprite.
                const std::string_view id =
                    pot != nullptr ? std::string_view(pot->sherds[side]) : "";
                constexpr std::string_view prefix = "minecraft:", suffix = "_pottery_sherd";
                std::string_view sprite = "entity/decorated_pot/decorated_pot_side";
                // 24 is the length of the prefix, 10, plus that of the suffix, 14, so the length
                // passed to substr cannot go below zero. "minecraft:angler_pottery_sherd" has 30
                // characters, which leaves the 6 of "angler".
                if (id.size() >= 24 && id.starts_with(prefix) && id.ends_with(suffix))
                    sprite = name.format(
                        "entity/decorated_pot/{}_pottery_pattern",
                        id.substr(prefix.size(), id.size() - prefix.size() - suffix.size()));
                // The side number is also the model variant, so each call draws a different side
                // with its own sprite.
                draw_sprite_model(world, 6, side, transform, sprite, scratch, list);
            }
            return;
        }
    }
}

// Shared by block, item and text displays. A point is first turned by the right rotation, then
// scaled, turned by the left rotation, translated, turned by the entity or billboard rotation, and
// finally moved to its place relative to the camera. Changing the order of the factors changes the
// shape whenever the scale is uneven.
Mat4 display_transform(const RenderObjects& world, const RenderEntity& e, Float3 rel,
                       const look::DisplayTransform& display, float partial, float camera_yaw,
                       float camera_pitch) {
    float yaw = e.target_yaw, pitch = e.target_pitch;
    // Mode 1 follows the camera's yaw, 2 its pitch and 3 both. Other values keep the entity's own
    // rotation. A camera at yaw 30 and pitch 10 gives a mode 3 display yaw -150 and pitch -10, so
    // it faces back at the viewer.
    switch (display.billboard) {
        case 1:
            yaw = camera_yaw - 180;
            break;
        case 2:
            pitch = -camera_pitch;
            break;
        case 3:
            yaw = camera_yaw - 180;
            pitch = -camera_pitch;
            break;
        default:
            break;
    }
    const Quaternion q = axis_turn_y(-yaw * degrees) * axis_turn_x(pitch * degrees);
    // Blends from the state kept in e.display towards the values now in the entity's data, using
    // the tick counter plus the partial tick, so a display moves smoothly between ticks.
    const DisplayTransform now =
        interpolate_display_transform(e.display,
                                      DisplayTransform{display.left_rotation, display.translation,
                                                       display.scale, display.right_rotation},
                                      static_cast<std::int64_t>(world.tick_counter), partial);
    return Mat4::translation(rel.x, rel.y, rel.z) * Mat4::rotation(q.x, q.y, q.z, q.w) *
           Mat4::translation(now.translation[0], now.translation[1], now.translation[2]) *
           quaternion_matrix(now.left_rotation) *
           Mat4::scaling(now.scale[0], now.scale[1], now.scale[2]) *
           quaternion_matrix(now.right_rotation);
}

// Writes the stand's angles over the default poses. draw_entity uses it for the visible model, and
// draw_entity_items uses it to find the hands, so both agree on where the arms are.
void apply_armor_stand_pose(const BakedPartModel& model, std::vector<PartPose>& poses,
                            const look::ArmorStand& stand, float yaw, bool show_arms,
                            bool show_base_plate) {
    // Incoming angles are in degrees and poses use radians. Parts that the model lacks are
    // skipped.
    const auto set = [&](std::string_view part, const look::Rotations& r) {
        if (PartPose* p = pose_named(model, poses, part)) {
            p->x_rotation = r.x * degrees;
            p->y_rotation = r.y * degrees;
            p->z_rotation = r.z * degrees;
        }
    };
    set("head", stand.head);
    set("body", stand.body);
    set("left_arm", stand.left_arm);
    set("right_arm", stand.right_arm);
    set("left_leg", stand.left_leg);
    set("right_leg", stand.right_leg);
    set("right_body_stick", stand.body);
    set("left_body_stick", stand.body);
    set("shoulder_stick", stand.body);
    const auto hide = [&](std::string_view part) {
        // A hidden part is scaled to nothing and not removed, so the pose indices, and the part
        // matrices that follow them, stay aligned with the model.
        if (PartPose* p = pose_named(model, poses, part)) p->x_scale = p->y_scale = p->z_scale = 0;
    };
    if (PartPose* plate = pose_named(model, poses, "base_plate")) {
        plate->x_rotation = 0;
        // The root matrix turns by 180 - yaw and then flips x and y, which reverses the sense of
        // turns about y. A turn of -yaw here therefore cancels the stand's yaw, and the plate
        // keeps its direction in the world while the stand rotates.
        plate->y_rotation = -yaw * degrees;
        plate->z_rotation = 0;
    }
    if (!show_base_plate) hide("base_plate");
    if (!show_arms) {
        hide("left_arm");
        hide("right_arm");
    }
}

// Adds at most one record, for block displays, armor stands and chickens. Other entity types fall
// through and add nothing here.
void draw_entity(const RenderObjects& world, const RenderEntity& e, const ObjectDrawInputs& in,
                 float partial, DrawScratch& scratch, EntityDrawList& list) {
    const Float3 rel = relative(e.drawn_position(in.now), in.camera);
    if (const auto* block = std::get_if<look::BlockDisplay>(&e.look)) {
        // State 0 has nothing to draw.
        if (block->block_state == 0) return;
        EntityDrawRecord& r = list.append();
        r.part_matrices.push_back(
            display_transform(world, e, rel, block->display, partial, in.yaw, in.pitch));
        r.source = EntityDrawRecord::PreparedModel;
        r.prepared_model = block->block_state;
        r.texture_kind = EntityDrawRecord::BlockAtlas;
        return;
    }
    if (const auto* stand = std::get_if<look::ArmorStand>(&e.look)) {
        if (stand->invisible) return;
        const float yaw = e.drawn_yaw(in.now);
        const float s = stand->small ? 0.5f : 1.0f;
        // The flip of x and y suits models whose y axis points down: model height y ends up at
        // 1.501 - s * y above the entity. draw_entity_items builds the same matrix by other
        // factors, so a change here must be made there too.
        const Mat4 root = Mat4::translation(rel.x, rel.y, rel.z) *
                          Mat4::rotation_y((180 - yaw) * degrees) *
                          Mat4::translation(0, 1.501f, 0) * Mat4::scaling(-s, -s, s);
        EntityDrawRecord* r =
            draw_model(world, 7, 0, root, scratch, list,
                       [&](const BakedPartModel& model, std::vector<PartPose>& poses) {
                           apply_armor_stand_pose(model, poses, *stand, yaw, stand->show_arms,
                                                  stand->show_base_plate);
                       });
        if (r != nullptr) r->texture_rect = sprite_rect(world, "entity/armorstand/armorstand");
        return;
    }
    if (const auto* chicken = std::get_if<look::Chicken>(&e.look)) {
        const EntityPose& pose = e.pose;
        const float p = partial;
        // Wrapping the difference takes the short way round: from 350 to 10 the raw difference of
        // -340 becomes 20, so the halfway point is 360 and not 180.
        const float body =
            pose.previous_body_yaw + wrap_degrees(pose.body_yaw - pose.previous_body_yaw) * p;
        const float head =
            pose.previous_head_yaw + wrap_degrees(pose.head_yaw - pose.previous_head_yaw) * p;
        const float head_pitch = pose.previous_pitch + (pose.pitch - pose.previous_pitch) * p;
        const float relative_head = wrap_degrees(head - body);
        const Mat4 root = Mat4::translation(rel.x, rel.y, rel.z) *
                          Mat4::rotation_y((180 - body) * degrees) *
                          Mat4::translation(0, 1.501f, 0) * Mat4::scaling(-1, -1, 1);
        const float speed = std::min(
            1.0f, pose.previous_walk_speed + (pose.walk_speed - pose.previous_walk_speed) * p);
        // walk_position belongs to the current tick, so the part of the step not yet reached is
        // taken off: position 10, speed 0.4 and p = 0.25 give 9.7.
        const float position = pose.walk_position - (1 - p) * speed;
        const float flap = e.previous_flap + (e.flap - e.previous_flap) * p;
        const float flap_speed = e.previous_flap_speed + (e.flap_speed - e.previous_flap_speed) * p;
        // sin + 1 lies between 0 and 2, so the wing swings to one side of its rest pose. The two
        // wings get opposite signs below to mirror each other.
        const float wing = (std::sin(flap) + 1) * flap_speed;
        const std::uint8_t kind = chicken->baby ? 9 : 8;
        const std::uint8_t variant = chicken->cold ? 1 : 0;
        EntityDrawRecord* r =
            draw_model(world, kind, variant, root, scratch, list,
                       [&](const BakedPartModel& model, std::vector<PartPose>& poses) {
                           // The legs are half a cycle apart, and the swing of up to 1.4 radians
                           // scales with speed, so a standing chicken has straight legs.
                           if (PartPose* leg = pose_named(model, poses, "right_leg"))
                               leg->x_rotation = std::cos(0.6662f * position) * 1.4f * speed;
                           if (PartPose* leg = pose_named(model, poses, "left_leg"))
                               leg->x_rotation = std::cos(0.6662f * position + pi) * 1.4f * speed;
                           if (PartPose* w = pose_named(model, poses, "right_wing"))
                               w->z_rotation = wing;
                           if (PartPose* w = pose_named(model, poses, "left_wing"))
                               w->z_rotation = -wing;
                           // The head is turned for kind 8, the adult model. The baby model of
                           // kind 9 keeps its default head pose.
                           if (kind == 8)
                               if (PartPose* h = pose_named(model, poses, "head")) {
                                   h->x_rotation = head_pitch * degrees;
                                   h->y_rotation = relative_head * degrees;
                               }
                       });
        if (r != nullptr) r->texture_rect = sprite_rect(world, chicken->texture);
    }
}

std::uint64_t item_model_name_hash(std::string_view name) {
    registries::SipHasher<1, 3> h(0, 0);
    h.write({reinterpret_cast<const std::uint8_t*>(name.data()), name.size()});
    // A byte of 0xFF does not occur in UTF-8 text, so it marks the end of the name unambiguously.
    const std::uint8_t end = 0xFF;
    h.write({&end, 1});
    return h.finish();
}

// Adds one record with a single matrix. A null model adds nothing, and the alpha of the tint is
// ignored and set to opaque.
void push_item_model_draw(const std::shared_ptr<const BakedItemModel>& model, const Mat4& matrix,
                          EntityDrawList& list, std::uint32_t tint) {
    if (!model) return;
    EntityDrawRecord& r = list.append();
    r.tint = 0xFF000000u | (tint & 0xFFFFFFu);
    r.part_matrices.push_back(matrix);
    r.source = EntityDrawRecord::ItemModel;
    r.item_model_hash = item_model_name_hash(model->name);
    r.item_model = model;
    r.texture_kind = EntityDrawRecord::ItemTextures;
}

void draw_held_item(const ItemModelSource& items, const client_net::ItemView& stack,
                    std::uint8_t context, const Mat4& parent, DrawScratch& scratch,
                    EntityDrawList& list) {
    // Replaces the contents of scratch.models, so a caller must not be looping over that vector or
    // expect to read it afterwards.
    scratch.models.clear();
    items.models_for_stack(stack, context, scratch.models);
    for (const auto& [model, tint] : scratch.models)
        if (model)
            push_item_model_draw(model, parent * display_transform_for_context(*model, context),
                                 list, tint);
}

namespace {

void draw_stack_models(const ItemModelSource& items, const client_net::ItemView& stack,
                       std::uint8_t context, const Mat4& parent, DrawScratch& scratch,
                       EntityDrawList& list) {
    draw_held_item(items, stack, context, parent, scratch, list);
}

// The offset moves the frame 0.46875 along the direction it faces, down being -y and east +x. The
// angles are in degrees and turn the model to that facing.
struct FrameFacing {
    Float3 offset;
    float x_angle, y_angle;
};
constexpr std::array<FrameFacing, 6> frame_facings{{
    {{0, -0.46875f, 0}, 90, 180},
    {{0, 0.46875f, 0}, -90, 180},
    {{0, 0, -0.46875f}, 0, 0},
    {{0, 0, 0.46875f}, 0, 180},
    {{-0.46875f, 0, 0}, 0, 90},
    {{0.46875f, 0, 0}, 0, -90},
}};

}  // namespace

// Larger stacks show more copies: a count of 1 or less shows one, 33 to 48 shows four, and 49 or
// more shows five. The parameter named list is the cost of one copy, which is multiplied by the
// number of copies for the budget test.
int dropped_item_copies(std::int32_t count, const StackCost& list) {
    int copies = count <= 1 ? 1 : count <= 16 ? 2 : count <= 32 ? 3 : count <= 48 ? 4 : 5;
    // Each copy draws the whole list again: together they stay within the
    // budget of one stack, down to a single copy.
    const auto within = [&](int n) {
        return within_stack_budget(
            {list.quads * static_cast<std::size_t>(n), list.area * static_cast<double>(n)});
    };
    while (copies > 1 && !within(copies)) --copies;
    return copies;
}

// The item half of entity drawing, needing in.items. It covers armor stand hands, item frames,
// dropped items and item displays. An invisible armor stand still shows what it holds, because
// this branch does not look at that setting.
void draw_entity_items(const RenderObjects& world, const RenderEntity& e,
                       const EquipmentSlots* equipment, const ObjectDrawInputs& in, float p,
                       DrawScratch& scratch, EntityDrawList& list) {
    if (in.items == nullptr) return;
    const ItemModelSource& items = *in.items;
    const Float3 r = relative(e.drawn_position(in.now), in.camera);
    const Mat4 t0 = Mat4::translation(r.x, r.y, r.z);

    if (const auto* stand = std::get_if<look::ArmorStand>(&e.look)) {
        if (equipment == nullptr || (!(*equipment)[0] && !(*equipment)[1]) || !world.baked) return;
        const BakedPartModel* model =
            find_block_entity_model(world.baked->block_entity_models, 7, 0);
        if (model == nullptr) return;
        const float yaw = e.drawn_yaw(in.now);
        const float s = stand->small ? 0.5f : 1.0f;
        // Gives the same matrix as the root in draw_entity, since both map model height y to 1.501
        // - s * y. If they differed, held items would drift away from the hands.
        const Mat4 root = t0 * Mat4::rotation_y((180 - yaw) * degrees) * Mat4::scaling(-1, -1, 1) *
                          Mat4::translation(0, -1.501f, 0) * Mat4::scaling(s, s, s);
        copy_default_poses(*model, scratch.poses);
        // The arms are requested even when the stand hides them: a hidden arm has scale zero, and
        // an item placed by its matrix would shrink to nothing.
        apply_armor_stand_pose(*model, scratch.poses, *stand, yaw, true, stand->show_base_plate);
        // The hand matrices come from the same list the items then grow, so
        // they are computed before any item is appended.
        std::array<std::optional<Mat4>, 2> hands;
        {
            // A temporary record lends its matrix storage and is removed again below. The hand
            // matrices are copied out by value before that.
            EntityDrawRecord& tmp = list.append();
            pose_matrices(*model, root, scratch.poses, tmp.part_matrices);
            const std::array<std::string_view, 2> parts{"right_arm", "left_arm"};
            const std::array<float, 2> x_offsets{1.0f / 16, -1.0f / 16};
            for (std::size_t slot = 0; slot < 2; ++slot) {
                if (!(*equipment)[slot]) continue;
                // Part matrices follow the order of the model's poses, so the index of the named
                // arm also finds its matrix.
                for (std::size_t i = 0; i < model->poses.size(); ++i)
                    if (model->poses[i].name == parts[slot]) {
                        if (i < tmp.part_matrices.size())
                            hands[slot] = tmp.part_matrices[i] * Mat4::rotation_x(-pi / 2) *
                                          Mat4::rotation_y(pi) *
                                          Mat4::translation(x_offsets[slot], 0.125f, -0.625f);
                        break;
                    }
            }
            list.pop_back();
        }
        const std::array<std::uint8_t, 2> contexts{2, 1};
        // hands[slot] is set only for a filled slot, so the equipment entry can be dereferenced
        // here. Slot 0 is the right arm with context 2, and slot 1 the left arm with context 1.
        for (std::size_t slot = 0; slot < 2; ++slot)
            if (hands[slot])
                draw_stack_models(items, *(*equipment)[slot], contexts[slot], *hands[slot], scratch,
                                  list);
        return;
    }
    if (const auto* frame = std::get_if<look::ItemFrame>(&e.look)) {
        const FrameFacing& f = frame_facings[facing_index(frame->facing)];
        const Mat4 fm = t0 * Mat4::translation(f.offset.x, f.offset.y, f.offset.z) *
                        Mat4::rotation_x(f.x_angle * degrees) *
                        Mat4::rotation_y(f.y_angle * degrees);
        // A filled map changes which frame model is used, and the map is not drawn as an item
        // below.
        const bool map = frame->item && frame->item->item == "minecraft:filled_map";
        if (!frame->invisible) {
            const std::string_view name = frame->glow ? (map ? "minecraft:block/glow_item_frame_map"
                                                             : "minecraft:block/glow_item_frame")
                                                      : (map ? "minecraft:block/item_frame_map"
                                                             : "minecraft:block/item_frame");
            push_item_model_draw(items.block_model(name),
                                 fm * Mat4::translation(-0.5f, -0.5f, -0.5f), list);
        }
        if (frame->item && !map) {
            // In a visible frame the item sits at 0.4375, one sixteenth off the back position of
            // 0.5 that it takes when there is no frame to clear. Each rotation step is 45 degrees,
            // so rotation 3 is 135.
            const float z = frame->invisible ? 0.5f : 0.4375f;
            const Mat4 im = fm * Mat4::translation(0, 0, z) *
                            Mat4::rotation_z(static_cast<float>(frame->rotation) * 45 * degrees) *
                            Mat4::scaling(0.5f, 0.5f, 0.5f);
            draw_stack_models(items, *frame->item, 8, im, scratch, list);
        }
        return;
    }
    if (const auto* dropped = std::get_if<look::DroppedItem>(&e.look)) {
        const float t = static_cast<float>(e.age) + p;
        // These models are measured here, added up for their cost, and then drawn by each_model,
        // so nothing in between may refill the vector.
        scratch.models.clear();
        items.models_for_stack(dropped->item, 7, scratch.models);
        float min_x = 0, min_y = 0, min_z = 0, max_z = 0;
        bool seen = false;
        for (const auto& [model, tint] : scratch.models) {
            if (!model) continue;
            const Mat4 d = display_transform_for_context(*model, 7);
            for (const auto& quad : model->quads)
                for (const Float3& corner : quad.positions) {
                    const Float3 c = d.transform_point(corner);
                    // The first corner sets the bounds. Starting from zero instead would stretch
                    // them to the origin for a model that lies wholly to one side of it.
                    if (!seen) {
                        min_x = c.x;
                        min_y = c.y;
                        min_z = max_z = c.z;
                        seen = true;
                    }
                    min_x = std::min(min_x, c.x);
                    min_y = std::min(min_y, c.y);
                    min_z = std::min(min_z, c.z);
                    max_z = std::max(max_z, c.z);
                }
        }
        // Raises the lowest corner to height 0, so models of any shape rest at the same level.
        // Without any quads both lift and depth are 0.
        const float lift = seen ? -min_y : 0;
        const float depth = seen ? max_z - min_z : 0;
        const float bob_offset = e.random_phase;
        // Moves between 0 and 0.2, so the item never sinks below its resting height. The phase is
        // used for the spin as well and keeps different items from moving in step.
        const float bob = std::sin(t / 10 + bob_offset) * 0.1f + 0.1f;
        const Mat4 base = t0 * Mat4::translation(0, bob + lift + 0.0625f, 0) *
                          Mat4::rotation_y(t / 20 + bob_offset);
        const std::int32_t count = dropped->item.count;
        StackCost cost;
        for (const auto& [model, tint] : scratch.models)
            if (model) cost += model->cost;
        const int copies = dropped_item_copies(count, cost);
        // The seed comes from the item id alone, so the copies land in the same places every frame
        // instead of flickering. Unsigned arithmetic lets long ids wrap round: "ab" gives 97 * 31
        // + 98 = 3105.
        std::uint32_t h = 0;
        for (const char c : dropped->item.item) h = h * 31 + static_cast<std::uint8_t>(c);
        GameRandom random(static_cast<std::int32_t>(h));
        const auto each_model = [&](const Mat4& placed) {
            for (const auto& [model, tint] : scratch.models)
                if (model)
                    push_item_model_draw(model, placed * display_transform_for_context(*model, 7),
                                         list, tint);
        };
        // Models deeper than one sixteenth of a block are scattered around the first copy by up to
        // 0.15 on each axis. Flatter ones are layered along z instead, with a small sideways
        // shift.
        if (depth > 0.0625f) {
            each_model(base);
            for (int j = 1; j < copies; ++j) {
                const float x = (random.next_float() * 2 - 1) * 0.15f;
                const float y = (random.next_float() * 2 - 1) * 0.15f;
                const float z = (random.next_float() * 2 - 1) * 0.15f;
                each_model(base * Mat4::translation(x, y, z));
            }
        } else {
            const float s = depth * 1.5f;
            // Centres the row of copies on the item: with depth 0.0625 and three copies, s is
            // 0.09375 and the copies lie at -0.09375, 0 and 0.09375.
            const float z0 = -s * static_cast<float>(copies - 1) / 2;
            each_model(base * Mat4::translation(0, 0, z0));
            for (int j = 1; j < copies; ++j) {
                const float x = (random.next_float() * 2 - 1) * 0.15f * 0.5f;
                const float y = (random.next_float() * 2 - 1) * 0.15f * 0.5f;
                each_model(base * Mat4::translation(x, y, z0 + static_cast<float>(j) * s));
            }
        }
        return;
    }
    if (const auto* display = std::get_if<look::ItemDisplay>(&e.look)) {
        if (!display->item) return;
        const Mat4 x = display_transform(world, e, r, display->display, p, in.yaw, in.pitch) *
                       Mat4::rotation_y(pi);
        // Contexts outside 1 to 9 are treated as 0.
        const std::uint8_t c =
            display->context >= 1 && display->context <= 9 ? display->context : 0;
        const std::size_t before = list.size();
        draw_stack_models(items, *display->item, c, x, scratch, list);
        // The list growing is the sign that the item had models. Only when it did not is the
        // shulker box fallback below tried.
        if (list.size() != before) return;
        const std::string_view id = display->item->item;
        // 17 means no match, 16 the undyed box, and lower values are dye colours, so the test for
        // more than 16 below also guards the index into shulker_items.
        std::size_t colour = 17;
        if (id == "minecraft:shulker_box") {
            colour = 16;
        } else if (id.starts_with("minecraft:") && id.ends_with("_shulker_box")) {
            // 10 is the length of "minecraft:" and 12 that of "_shulker_box", so
            // "minecraft:light_blue_shulker_box" leaves "light_blue". The prefix and suffix cannot
            // overlap, because the prefix ends in a colon that the suffix does not contain.
            const std::string_view dye = id.substr(10, id.size() - 10 - 12);
            if (const auto index = dye_colour_from_name(dye)) colour = *index;
        }
        if (colour > 16 || !world.shulker_items[colour]) return;
        EntityDrawRecord& rec = list.append();
        rec.part_matrices.push_back(x * items.special_display_transform(id, c));
        rec.source = EntityDrawRecord::PreparedModel;
        rec.prepared_model = *world.shulker_items[colour];
        rec.texture_kind = EntityDrawRecord::BlockAtlas;
    }
}

void draw_render_world_objects(const RenderObjects& world, const ObjectDrawInputs& in,
                               DrawScratch& scratch, EntityDrawList& list) {
    // Computed once, so lids, poses and displays in this frame are blended at the same moment.
    const float p = world.partial_tick(in.now);
    if (world.baked && in.blocks != nullptr) {
        const auto& refs = world.baked->block_entity_refs;
        for (const auto& [chunk, records] : world.block_entities)
            for (const auto& be : records) {
                const std::uint32_t state = in.blocks->state_at(be.x, be.y, be.z);
                // What is drawn depends on the block now at that position, so a record whose block
                // has no model reference, or whose state lies beyond the table, is skipped.
                if (state >= refs.size() || !refs[state]) continue;
                const Mat4 m = Mat4::translation(static_cast<float>(be.x - in.camera[0]),
                                                 static_cast<float>(be.y - in.camera[1]),
                                                 static_cast<float>(be.z - in.camera[2]));
                // Blocks without a lid entry count as closed. Otherwise openness is blended
                // between two ticks: 0.2 and 0.3 at p = 0.5 give 0.25.
                float openness = 0;
                if (const auto lid = world.lids.find({be.x, be.y, be.z}); lid != world.lids.end())
                    openness =
                        lid->second.previous + (lid->second.current - lid->second.previous) * p;
                draw_block_entity(world, *refs[state], be, m, openness, in.tick, p, in.skins,
                                  scratch, list);
            }
    }
    for (const auto& [id, entity] : world.entities) {
        draw_entity(world, entity, in, p, scratch, list);
        if (in.items != nullptr) {
            const auto eq = world.equipment.find(id);
            // Null stands for an entity without equipment, which draw_entity_items checks for
            // before reading the slots.
            draw_entity_items(world, entity, eq == world.equipment.end() ? nullptr : &eq->second,
                              in, p, scratch, list);
        }
    }
}

// Ranks are only comparable between records of the same source, since each source takes its number
// from a different place. For item models the hash is cut to its low 32 bits, so two models can
// share a rank, which affects grouping and nothing else.
std::uint32_t draw_rank(const EntityDrawRecord& r) {
    if (r.source == EntityDrawRecord::PreparedModel) return r.prepared_model;
    if (r.source != EntityDrawRecord::BlockEntityModel)
        return static_cast<std::uint32_t>(r.item_model_hash);
    return block_entity_model_rank(r.model_key);
}

// Compares flag first, then source, then rank, the same precedence that sort_draw_order packs into
// its key.
bool draw_item_less(const EntityDrawRecord& a, const EntityDrawRecord& b) {
    if (a.flag != b.flag) return a.flag < b.flag;
    if (a.source != b.source) return a.source < b.source;
    return draw_rank(a) < draw_rank(b);
}

void sort_draw_order(std::span<const EntityDrawRecord> records,
                     std::vector<std::pair<std::uint64_t, std::uint32_t>>& order) {
    order.clear();
    for (std::size_t i = 0; i < records.size(); ++i) {
        const EntityDrawRecord& r = records[i];
        // The rank fills the low 32 bits, the source starts at bit 32 and the flag at bit 40, so
        // one integer comparison checks flag, source and rank in turn. This requires source values
        // below 256.
        const std::uint64_t key =
            std::uint64_t{r.flag} << 40 | std::uint64_t{r.source} << 32 | draw_rank(r);
        order.emplace_back(key, static_cast<std::uint32_t>(i));
    }
    // Pairs with equal keys are ordered by index, which keeps the order of appending although
    // std::sort is not stable. Banner layers depend on this, as they share a flag, source and
    // model and must stay stacked in sequence.
    std::sort(order.begin(), order.end());
}

// Empty for entities that are not text displays. The text is passed on as a pointer into the
// entity's data, so the result must be used before that entity changes or goes away.
std::optional<TextDisplayItem> text_display_item(const RenderObjects& world, const RenderEntity& e,
                                                 const ObjectDrawInputs& in) {
    const auto* text = std::get_if<look::TextDisplay>(&e.look);
    if (text == nullptr) return std::nullopt;
    const float p = world.partial_tick(in.now);
    TextDisplayItem item;
    item.position = e.drawn_position(in.now);
    item.transform = display_transform(world, e, relative(item.position, in.camera), text->display,
                                       p, in.yaw, in.pitch);
    item.text = text;
    // Uses the same tick counter and partial tick as the transform above, so colour and movement
    // stay in step.
    const auto [opacity, background] = interpolate_text_display_colours(
        e.display, display_targets(e.look), static_cast<std::int64_t>(world.tick_counter), p);
    item.opacity = opacity;
    item.background = background;
    return item;
}

// The source refers to the cloud data inside the entity, so it must not outlive it.
std::optional<ParticleSource> particle_source_of_entity(const RenderEntity& e,
                                                        Clock::time_point now) {
    const auto* cloud = std::get_if<look::AreaEffectCloud>(&e.look);
    if (cloud == nullptr) return std::nullopt;
    return ParticleSource{cloud, e.drawn_position(now)};
}

// A transform set for the context itself comes first. Contexts 1 and 3 otherwise borrow from 2 and
// 4, and an out-of-range context skips the table.
Mat4 display_transform_for_context(const BakedItemModel& model, std::uint8_t context) {
    if (context < display_context_count) {
        if (model.display[context]) return *model.display[context];
        // Left-hand contexts fall back to the right hand's.
        if ((context == 1 || context == 3) && model.display[context + 1])
            return *model.display[context + 1];
    }
    // With no transform to apply, a model spanning 0 to 1 is centred on the origin, so later turns
    // go through its middle.
    return Mat4::translation(-0.5f, -0.5f, -0.5f);
}

}  // namespace client::render
