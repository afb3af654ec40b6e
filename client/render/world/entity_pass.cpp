/*
 * Turns network messages and the frame's camera into draw lists and GPU uploads. Messages change
 * the stored world through apply; prepare then ticks that world and rebuilds the particle, player,
 * entity, name tag and text display lists from it. The record calls draw what prepare left in the
 * renderers, so prepare has to come first in a frame. Player skins and the zombie texture take
 * their layers from one shared map, which the draw code also consults. Most lists are members that
 * are cleared and refilled, so their memory is kept from frame to frame.
 */
#include "client/render/world/entity_pass.hpp"

#include "client/render/blocks/world_queries.hpp"
#include "client/render/world/translucent_order.hpp"
#include "client/resources/texture_meta.hpp"

namespace client::render {

namespace ev = client_net::net_event;

std::uint32_t SectionStoreBlocks::state_at(std::int32_t x, std::int32_t y, std::int32_t z) const {
    // Without a store each position answers 0xFFFFFFFF rather than 0, since 0 could be taken for
    // an index into the state table.
    return store_ == nullptr ? 0xFFFFFFFF : block_state_at(*store_, x, y, z);
}

bool SectionStoreBlocks::is_full_cube(std::uint32_t state) const {
    // The size test must come before the lookup, as a state number may lie beyond the table. 0x3F
    // is six set bits, one for each face of a cube, so a block with five full faces is not a full
    // cube.
    return store_ != nullptr && store_->tables && state < store_->tables->states.size() &&
           store_->tables->states[state].full_faces == 0x3F;
}

void LayerParticleResources::load_texture(
    std::string_view name, resources::ImageRequest request,
    platform::rt::Sender<resources::LoadedImage> answer) const {
    // For example "minecraft:entity/zombie/zombie" becomes
    // "assets/minecraft/textures/entity/zombie/zombie.png". A name without a colon is looked up in
    // the minecraft namespace; only the first colon splits the name.
    const auto colon = name.find(':');
    const std::string_view ns =
        colon == std::string_view::npos ? "minecraft" : name.substr(0, colon);
    const std::string_view path = colon == std::string_view::npos ? name : name.substr(colon + 1);
    request.path = "assets/";
    request.path.append(ns).append("/textures/").append(path).append(".png");
    loader_->load(std::move(request), std::move(answer), *this);
}

EntityPass::EntityPass(RenderObjects world, EntityRenderer entities, PlayerRenderer players,
                       TracerRenderer tracers)
    : world_(std::move(world)),
      entities_(std::move(entities)),
      players_(std::move(players)),
      tracers_(std::move(tracers)) {}

tl::expected<std::unique_ptr<EntityPass>, RenderError> EntityPass::create(
    platform::gpu::Device device, const EntityPassCreate& in) {
    // A named empty list, so that the reference below has something to bind to when there are no
    // baked models.
    const std::vector<std::uint8_t> no_skins;
    const std::vector<std::uint8_t>& fixed = in.baked ? in.baked->fixed_textures : no_skins;
    PlayerRenderer players = TRY(PlayerRenderer::create(device, in.surface_format, fixed));
    EntityRendererInputs e;
    e.surface_format = in.surface_format;
    e.entity_atlas = in.block_entity_atlas;
    e.block_entity_models = in.baked ? &in.baked->block_entity_models : nullptr;
    e.block_models = in.baked;
    // These inputs point at the player renderer's skin view, so the player renderer has to be
    // created before the entity renderer.
    e.skins = &players.skins_view();
    e.block_atlas = in.block_atlas;
    e.block_sampler = in.block_sampler;
    EntityRenderer entities = TRY(EntityRenderer::create(device, e));
    TracerRenderer tracers = TRY(TracerRenderer::create(device, in.surface_format));
    // The constructor is private, which std::make_unique could not call; hence the plain new,
    // owned at once by the unique_ptr.
    auto pass = std::unique_ptr<EntityPass>(new EntityPass(init_render_objects(in.baked),
                                                           std::move(entities), std::move(players),
                                                           std::move(tracers)));
    if (in.baked) pass->block_sprites_ = block_particle_sprites(*in.baked);
    return pass;
}

bool EntityPass::apply(client_net::NetEvent& event, Clock::time_point at, const Vec3& camera,
                       const ParticleResources* particle_resources) {
    // The branch is picked at compile time for each message type, so each may use fields that
    // other messages lack. Several branches that return true move data out of the event, so a
    // caller must not read it after that answer. Types without a branch fall through to the last
    // one and answer false.
    return std::visit(
        [&](auto& e) -> bool {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, ev::EntityAdded>) {
                add_entity(world_, e, at);
            } else if constexpr (std::is_same_v<E, ev::EntityMoved>) {
                move_entity(world_, e, at);
            } else if constexpr (std::is_same_v<E, ev::EntityUpdated>) {
                set_entity_data(world_, e.id, std::move(e.look));
            } else if constexpr (std::is_same_v<E, ev::EntityRemoved>) {
                remove_entity(world_, e.id);
                // Equipment sits in a map of its own, keyed by entity id. Dropping it here keeps a
                // later entity that is given the same id from wearing it.
                world_.equipment.erase(e.id);
            } else if constexpr (std::is_same_v<E, ev::ActorAdded>) {
                add_player(world_, e);
            } else if constexpr (std::is_same_v<E, ev::ActorUpdated>) {
                update_player(world_, e);
            } else if constexpr (std::is_same_v<E, ev::ActorSwing>) {
                swing_player(world_, e.id);
            } else if constexpr (std::is_same_v<E, ev::ActorRemoved>) {
                remove_player(world_, e.id);
            } else if constexpr (std::is_same_v<E, ev::Equipment>) {
                set_equipment(world_, e);
            } else if constexpr (std::is_same_v<E, ev::Passengers>) {
                set_passengers(world_, e.vehicle, e.passengers);
            } else if constexpr (std::is_same_v<E, ev::ColumnBlockEntities>) {
                replace_chunk_block_entities(world_, e.x, e.z, std::move(e.records));
            } else if constexpr (std::is_same_v<E, ev::BlockEntityData>) {
                put_block_entity(world_, std::move(e.record));
            } else if constexpr (std::is_same_v<E, ev::BlockEvent>) {
                set_container_open(world_, {e.x, e.y, e.z}, e.action, e.parameter);
            } else if constexpr (std::is_same_v<E, ev::ChunkColumnRemoved>) {
                // The column's blocks go elsewhere; its block entities go here.
                remove_chunk_block_entities(world_, e.x, e.z);
                return false;
            } else if constexpr (std::is_same_v<E, ev::Particles>) {
                ParticleContext context;
                context.resources = particle_resources;
                context.camera = camera;
                context.block_sprites = block_sprites_;
                spawn_level_particles(particles_, e.spawn, context);
            } else if constexpr (std::is_same_v<E, ev::PlayerSkin>) {
                // Decoded on the skin thread.
                if (e.pixels && e.pixels->size() == resources::skin_layer_bytes)
                    if (const auto layer = resources::allocate_skin_layer(skins_, e.url))
                        players_.upload_skin_layer(*layer, *e.pixels);
                return false;  // the shell warns about a skin that does not decode
            } else {
                return false;
            }
            return true;
        },
        event);
}

void EntityPass::reset_world() {
    // The baked models survive the reset: they are taken from the old world and handed to the new
    // one. The skin layers, the particle atlas and the zombie's layer are not touched here, so a
    // new world goes on using them.
    auto baked = world_.baked;
    world_ = init_render_objects(std::move(baked));
    clear_particles(particles_);
}

void EntityPass::prepare(const EntityFrameInputs& in) {
    // Lives on the stack for this call. The particle tick and the object drawing are given its
    // address, which must not be kept beyond the frame's prepare.
    const SectionStoreBlocks blocks(in.world);
    // The tick comes before the rider anchors, particles and draw lists, so that they read a world
    // already brought up to this frame's time.
    tick_render_world(world_, in.now);
    const EntityAnchor anchor{&world_, in.local, in.now};
    // A callback that only refers to the anchor is held without an allocation.
    update_rider_anchors(world_, in.now,
                         AnchorCallback([&anchor](std::int32_t id) { return anchor(id); }));

    // Particles: the players pull clouds, the area-effect clouds emit.
    player_positions_.clear();
    for (const auto& [id, player] : world_.players)
        if (auto at = player_position_at(world_, id, in.now)) player_positions_.push_back(*at);
    // The local player's eye comes from the frame's inputs, so it counts even when the stored
    // players do not hold that id.
    if (in.local) player_positions_.push_back(in.local->second);
    // An emitter keeps the address of its cloud's particle and not a copy, so the list is good
    // only while that cloud data stays in place. It is rebuilt right before the tick that uses it.
    clouds_.clear();
    for (const auto& [id, entity] : world_.entities)
        if (auto source = particle_source_of_entity(entity, in.now))
            clouds_.push_back({&source->cloud->particle, source->position, source->cloud->radius,
                               source->cloud->waiting});
    ParticleContext context;
    context.resources = in.particle_resources;
    context.clouds = clouds_;
    context.camera = in.eye;
    context.block_sprites = block_sprites_;
    tick_particles(particles_, in.now, &blocks, player_positions_, context);
    particle_items_.clear();
    build_particle_instances(particles_, in.now, in.origin, particle_items_);
    take_particle_sprites(particles_);
    atlas_writes_.clear();
    // Atlas entries and sprites run in parallel: entry i is the place of sprite i. With 5 entries
    // before placing and 8 after, sprites 5, 6 and 7 are this frame's new ones and give up their
    // images below.
    const std::size_t placed_before = atlas_.entries.size();
    place_particle_textures(atlas_, particles_.sprites, atlas_writes_);
    // Once a sprite has been met here its image is not read again: the write
    // of a placed one holds what it writes (the image or its smaller copy)
    // and frees it once written; one without a place lets it go at once.
    for (std::size_t i = placed_before; i < atlas_.entries.size(); ++i)
        particles_.sprites[i].image.reset();
    // The writes move into a queue that is not cleared here, so those a frame does not get to wait
    // there, while the list they come from is emptied each frame.
    for (AtlasWrite& w : atlas_writes_)
        particle_uploads_.push_back(particle_upload(w, std::move(w.image)));
    particle_gpu_.clear();
    std::tie(opaque_particles_, translucent_particles_) =
        particle_gpu_instances(atlas_, particle_items_, particle_gpu_);
    // Blending depends on draw order, so only the translucent tail is sorted. With 10 opaque and 4
    // translucent instances that is 10 to 13, and the opaque ones stay in front. The eye is made
    // relative to the draw origin before the cast to float, which keeps its precision far from the
    // world's zero point.
    order_particles_back_to_front(
        std::span(particle_gpu_).subspan(opaque_particles_, translucent_particles_),
        {static_cast<float>(in.eye[0] - in.origin[0]), static_cast<float>(in.eye[1] - in.origin[1]),
         static_cast<float>(in.eye[2] - in.origin[2])});

    // Players, block entities and entities.
    list_.clear();
    PlayerFrameInputs pin;
    pin.now = in.now;
    pin.origin = in.origin;
    pin.first_person = in.first_person;
    pin.followed = in.followed;
    pin.skins = &skins_;
    pin.items = in.items;
    pin.local = in.local_player;
    collect_players(world_, pin, players_, scratch_, list_);
    if (has_zombies(world_)) {
        // The texture is asked for once, when a zombie first shows and resources are at hand. A
        // frame without resources leaves the flag unset, so a later frame asks.
        if (!zombie_skin_asked_ && in.particle_resources != nullptr) {
            zombie_skin_asked_ = true;
            in.particle_resources->load_texture("minecraft:entity/zombie/zombie",
                                                zombie_texture_request(), zombie_skin_load_.to);
        }
        // Polled on each frame with zombies; an answer still on its way does not hold up the
        // frame.
        if (const auto answer = zombie_skin_load_.answers.try_take())
            if (const auto layer = resources::allocate_skin_layer(skins_, zombie_kind)) {
                players_.upload_skin_layer(*layer, zombie_skin_pixels(*answer));
                zombie_skin_ = *layer;
            }
        // Until its texture's load answers a zombie shows in the default skin.
        const std::uint32_t layer =
            zombie_skin_ ? *zombie_skin_ : skin_choice(&skins_, {}, true).layer;
        // Zombies join the wide-armed players, so the player renderer draws them too, each with
        // the layer chosen above.
        collect_zombies(world_, pin, layer, players_.wide);
    }
    PlayerArm arm = in.arm;
    if (arm.kind != PlayerArm::none) {
        // The local player's own skin when the server has shown it; the
        // default one until then.
        const client_net::SkinRecord none{};
        const RenderPlayer* local = nullptr;
        if (in.local)
            if (const auto it = world_.players.find(in.local->first); it != world_.players.end())
                local = &it->second;
        const resources::SkinChoice skin = skin_choice(&skins_, local ? local->skin : none, true);
        arm.skin_layer = skin.layer;
        // The kind that came in only says that an arm is wanted. The skin decides the shape, so a
        // request for a wide arm with a slim skin ends up slim.
        arm.kind = skin.slim ? PlayerArm::slim : PlayerArm::wide;
    }
    // Has to follow the collecting of players and zombies, which fill the renderer's lists.
    players_.prepare(in.view_projection, arm);
    ObjectDrawInputs objects;
    objects.now = in.now;
    // The draw origin and not the eye, the same point that the players and particles are given, so
    // that all of them share one view matrix.
    objects.camera = in.origin;
    objects.tick = in.tick;
    objects.skins = &skins_;
    objects.blocks = &blocks;
    objects.items = in.items;
    objects.yaw = in.yaw;
    objects.pitch = in.pitch;
    // Adds to the list that collect_players was given, so the entity renderer below must come
    // after both.
    draw_render_world_objects(world_, objects, scratch_, list_);
    // Zombies are counted through the wide list. Name tags and text displays, built further down,
    // are not part of the count.
    objects_ = entities_.prepare(in.view_projection, in.items, list_, in.uploads) +
               static_cast<std::uint32_t>(players_.wide.size() + players_.slim.size()) +
               opaque_particles_ + translucent_particles_;
    // No look of the network side carries a tracer yet: the list stays empty.
    tracers_.upload(in.view_projection, {});

    name_tags_.clear();
    place_name_tags(world_, pin, {in.eye, in.yaw, in.pitch, in.fov, in.aspect}, name_tags_);
    text_displays_.clear();
    for (const auto& [id, entity] : world_.entities)
        if (auto item = text_display_item(world_, entity, objects)) text_displays_.push_back(*item);
}

std::uint32_t EntityPass::record_objects(platform::gpu::RenderPass& pass) {
    return players_.draw_players(pass) + entities_.draw(pass, 0) + entities_.draw(pass, 1) +
           tracers_.draw(pass);
}

std::uint32_t EntityPass::record_arm(platform::gpu::RenderPass& pass) {
    return players_.draw_arm(pass);
}

EntityPass::~EntityPass() = default;

}  // namespace client::render
