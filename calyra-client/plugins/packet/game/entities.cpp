// The handlers of the packets that add, move, change and remove the
// entities a client sees. Every change of an entity by its server id goes
// through the relative-update question, so clients of one store that share
// a world apply it once.
#include "calyra-client/entities.hpp"
#include "calyra-client/game_profile_component.hpp"
#include "calyra-client/local_player.hpp"
#include "calyra-client/plugins/packet/game/effects.hpp"
#include "calyra-client/plugins/packet/game/entities.hpp"
#include "calyra-client/relative_updates.hpp"
#include "calyra-entity/metadata/apply.hpp"
#include "calyra-entity/plugin.hpp"
#include "calyra-world/shared_world.hpp"
#include "calyra-world/world.hpp"
#include "platform/log/log.hpp"

#include <fmt/format.h>

#include <cmath>

namespace calyra_client::plugins::packet::game {

namespace {

using namespace entity_detail;
using calyra_entity::plugin::LoadedBy;
using calyra_entity::plugin::indexing::entity_id_index_insert;
using calyra_entity::plugin::indexing::EntityUuidIndex;
using platform::ecs::ResMut;

// The doubled braces are fmt's escapes for single ones, so the vector (1.5, 64.5, -2.25) prints as
// "Vec3 { x: 1.5, y: 64.5, z: -2.25 }".
std::string vec3_debug(const calyra_core::Vec3& v) {
    return fmt::format("Vec3 {{ x: {}, y: {}, z: {} }}", v.x, v.y, v.z);
}

using AddEntityClients = Query<Mut<EntityIdIndex>, Opt<const calyra_world::WorldName&>,
                               Opt<const local_player::TabList&>>;
using KnownEntities = Query<Opt<const calyra_entity::EntityUuid&>, Has<calyra_entity::LocalEntity>>;

// The UUID index keeps the clients of this program: a server naming one of
// their UUIDs for another entity would otherwise make a later join take
// that entity for the client.
void index_uuid(EntityUuidIndex& uuids, const KnownEntities& known, const calyra_buf::Uuid& uuid,
                Entity spawned) {
    // try_emplace leaves an entry that is already there untouched and points `at` to it, so after
    // a failed insert `at->second` is the present holder and can still be compared and kept.
    auto [at, inserted] = uuids.entity_by_uuid.try_emplace(uuid, spawned);
    if (inserted || at->second == spawned) return;
    // Only a holder that the query still finds and that carries LocalEntity keeps the entry. One
    // that is gone from the ecs, or is an ordinary entity, loses the UUID to the newcomer.
    if (auto holder = known.get(at->second); holder && std::get<1>(*holder)) {
        QLOG_WARN(kTarget, "Entity {} has the uuid {} of a local client; the uuid index keeps {}",
                  spawned, uuid, at->second);
        return;
    }
    at->second = spawned;
}

}  // namespace

// Ends in one of three ways: the packet is dropped, the client joins an entity that another client
// of the same world already spawned, or a new entity is spawned and indexed. Which one it is
// depends on the shared world's entity_by_id, and then on whether the UUID found there matches the
// packet's.
HandlerResult handle_add_entity(World& world, Entity client, const gp::ClientboundAddEntity& p) {
    return run_handler<Commands, AddEntityClients, Query<Mut<LoadedBy>>, KnownEntities,
                       platform::ecs::Res<calyra_world::Worlds>, ResMut<EntityUuidIndex>>(
        world,
        [&](Commands commands, AddEntityClients clients, Query<Mut<LoadedBy>> loaded_by,
            KnownEntities known, platform::ecs::Res<calyra_world::Worlds> worlds,
            ResMut<EntityUuidIndex> uuids) -> HandlerResult {
            auto row = clients.get(client);
            if (!row) return missing_component();
            auto [index, world_name, tab_list] = *row;
            // WorldName is optional in the query, so a client without one still gives a row here.
            // That case is a warning and a dropped packet, while a client that doesn't match the
            // query at all returns missing_component().
            if (!world_name) {
                QLOG_WARN(kTarget,
                          "got add player packet but we haven't gotten a login packet yet");
                return {};
            }
            auto shared = calyra_world::worlds_get(*worlds, *world_name);
            if (!shared) {
                QLOG_WARN(kTarget, "Got add entity packet {} for {}, a world that isn't loaded",
                          eid(p.id), calyra_world::world_name_debug(*world_name));
                return {};
            }
            // Checked before the id is looked up, so a bad position neither joins an existing
            // entity nor leaves an id in any index.
            if (!finite(p.position)) {
                QLOG_WARN(kTarget, "Ignoring entity {} spawned at a position that is not finite",
                          eid(p.id));
                return {};
            }
            const MinecraftEntityId id{p.id};
            std::optional<Entity> existing;
            {
                // The entity is copied out and the read guard ends with this block. It must not be
                // held further down, where the same world is taken with write().
                auto w = shared->read();
                if (auto at = w->entity_by_id.find(id); at != w->entity_by_id.end())
                    existing = at->second;
            }
            if (existing) {
                // The world's map can name an entity that the ecs no longer has. Its UUID and
                // LocalEntity mark are needed for the decision below, so without them the packet
                // is dropped.
                auto found = known.get(*existing);
                if (!found) {
                    QLOG_ERROR(kTarget,
                               "Entity MinecraftEntityId({}) ({}) isn't in the ecs, but the entity "
                               "is in entity_by_id",
                               p.id, *existing);
                    return {};
                }
                // Both values feed `reused`. A local client's entity is never treated as reused,
                // whatever UUID the packet gives, and neither is an entity without a UUID. With id
                // 7 held by an ordinary entity of UUID A, a packet for id 7 with UUID A joins it,
                // and one with UUID B spawns a new entity.
                auto [uuid, local] = *found;
                auto set = loaded_by.get(*existing);
                // The id names another entity now (the server reused it
                // before the old one was despawned): that one is spawned
                // afresh instead of taking the old one's kind and place.
                const bool reused = !local && uuid && uuid->uuid != p.uuid;
                if (!reused) {
                    // Joining means being added to this set, so an entity without LoadedBy can't
                    // be joined. The reuse path below needs no such check, because there the
                    // client is only taken out of the set if there is one.
                    if (!set) {
                        QLOG_ERROR(kTarget,
                                   "LoadedBy for entity MinecraftEntityId({}) ({}) isn't in the "
                                   "ecs, but the entity is in entity_by_id",
                                   p.id, *existing);
                        return {};
                    }
                    // A joining client changes only its own membership and its own index. The
                    // packet's position and kind are not applied, since the entity already has
                    // both from the client that spawned it.
                    set->write().clients.insert(client);
                    entity_id_index_insert(index.write(), id, *existing);
                    QLOG_DEBUG(kTarget,
                               "added to LoadedBy of entity {} with id MinecraftEntityId({})",
                               *existing, p.id);
                    return {};
                }
                QLOG_DEBUG(kTarget, "Id {} of entity {} now names a new entity with uuid {}",
                           eid(p.id), *existing, p.uuid);
                // Only this client lets go of the old entity. Other clients in its LoadedBy stay
                // there, and the old entity itself is not despawned here. Its entry in the world's
                // map is replaced further down, once the new entity exists.
                if (set) set->write().clients.erase(client);
                (void)index.write().remove_by_ecs_entity(*existing);
            }
            const registries::EntityKind kind = p.entity_type;
            // LoadedBy starts with the spawning client alone; later clients are added by the join
            // branch above, and handle_remove_entities takes them out again.
            auto spawned = commands.spawn(MinecraftEntityId{p.id}, LoadedBy{{client}});
            entities::insert_entity_physics(
                spawned, calyra_entity::new_entity_physics(p.uuid, p.position, kind, *world_name));
            calyra_entity::insert_kind_markers(spawned, kind);
            // The id is known as soon as spawn() returns, so the indexes below can name the entity
            // while more components are still being added to it.
            const Entity n = spawned.id();
            QLOG_DEBUG(kTarget, "spawned entity {} with id MinecraftEntityId({}) at {}", n, p.id,
                       vec3_debug(p.position));
            {
                // The client's index, the world's map and the UUID index are all updated while the
                // write guard is held, so another holder of this world finds the id either not yet
                // mapped or mapped with the client's index already filled.
                auto w = shared->write();
                entity_id_index_insert(index.write(), id, n);
                // insert_or_assign matters for a reused id: a plain insert would keep the old
                // entity, and the next client to get this id would be compared with that one
                // instead.
                w->entity_by_id.insert_or_assign(id, n);
                index_uuid(uuids.write(), known, p.uuid, n);
            }
            // The profile is copied from the tab list as it stands now. Without a list, or without
            // an entry for this UUID, the entity is spawned with no GameProfileComponent from
            // here.
            if (tab_list) {
                if (auto entry = tab_list->entries.find(p.uuid); entry != tab_list->entries.end())
                    spawned.insert(GameProfileComponent{entry->second.profile});
            }
            // The defaults depend on the kind and come first; the items of later entity data
            // packets are then applied over them by handle_set_entity_data.
            calyra_entity::metadata::apply_default_metadata(spawned, kind);
            return {};
        });
}

// Takes the ids out of the client's view without despawning anything: each entity leaves the
// client's index and the client leaves its LoadedBy. Other clients that share the entity keep it.
HandlerResult handle_remove_entities(World& world, Entity client,
                                     const gp::ClientboundRemoveEntities& p) {
    return run_handler<Query<Mut<EntityIdIndex>>, Query<Mut<LoadedBy>>>(
        world, [&](Query<Mut<EntityIdIndex>> indexes, Query<Mut<LoadedBy>> loaded_by) {
            auto index = indexes.get(client);
            if (!index) {
                QLOG_WARN(kTarget, "our local player doesn't have EntityIdIndex");
                return;
            }
            // Each id stands alone. An unknown one is logged and skipped, so with ids 4, 5 and 6
            // where 5 is unknown, 4 and 6 are still removed.
            for (const std::int32_t id : p.entity_ids) {
                // remove() hands back the entity it unlinked, which is the only way from the
                // server's id to the LoadedBy set below. The index entry is gone even when that
                // set turns out to be missing.
                const auto removed = index->write().remove(MinecraftEntityId{id});
                if (!removed) {
                    QLOG_DEBUG(kTarget,
                               "Tried to remove entity with id {} but it wasn't in the "
                               "EntityIdIndex. This may be expected on certain server setups "
                               "(like if they're using VeryManyPlayers).",
                               eid(id));
                    continue;
                }
                if (auto set = loaded_by.get(*removed))
                    set->write().clients.erase(client);
                else
                    QLOG_WARN(kTarget,
                              "tried to despawn entity {} but it doesn't have a LoadedBy component",
                              eid(id));
            }
        });
}

// Checks and converts the packet now, but changes the entity only in a queued command, which runs
// if the relative-update question allows it.
HandlerResult handle_set_entity_data(World& world, Entity client,
                                     const gp::ClientboundSetEntityData& p) {
    return run_handler<Commands, Query<const EntityIdIndex&>,
                       Query<const calyra_entity::EntityKindComponent&>>(
        world,
        [&](Commands commands, Query<const EntityIdIndex&> indexes,
            Query<const calyra_entity::EntityKindComponent&> kinds) -> HandlerResult {
            auto index = indexes.get(client);
            if (!index) return missing_component();
            const auto e = index->entity_by_id(MinecraftEntityId{p.id});
            if (!e) {
                QLOG_DEBUG(kTarget,
                           "Server sent an entity data packet for an entity id ({}) that we don't "
                           "know about",
                           eid(p.id));
                return {};
            }
            // The items are applied according to the entity's kind, so without that component they
            // can't be used and the packet is dropped.
            auto kind = kinds.get(*e);
            if (!kind) {
                QLOG_DEBUG(kTarget,
                           "Server sent an entity data packet for an entity id ({}) that we have "
                           "indexed as {} but they don't have EntityKind. Maybe a second local "
                           "client that just disconnected?",
                           eid(p.id), *e);
                return {};
            }
            const registries::EntityKind k = kind->kind;
            QLOG_DEBUG(kTarget, "Got set entity data packet {} with {} items for entity of kind {}",
                       eid(p.id), p.packed_items.size(), registries::entity_kind_identifier(k));
            // Converted before anything is queued: if this fails, the whole packet is dropped and
            // the entity keeps its metadata.
            auto items = entities::entity_data_items(p.packed_items);
            if (!items) {
                QLOG_WARN(kTarget, "{}", items.error().display());
                return {};
            }
            // The kind is captured by value and the list is moved into the closure, because the
            // command can run after the packet and this handler's locals are gone. The closure is
            // mutable since it moves the list out again, which makes it good for a single run.
            relative_updates::queue_relative_entity_update(
                commands, client, *e,
                [k, list = std::move(*items)](World& w, Entity target) mutable {
                    // The command has only the World, while apply_metadata works through entity
                    // commands, so a local queue collects those and is applied by hand. The result
                    // is logged after that, so an error doesn't hold back the items accepted
                    // before it.
                    platform::ecs::CommandQueue queue;
                    Commands applied(&queue, &w);
                    auto entity = applied.entity(target);
                    auto result =
                        calyra_entity::metadata::apply_metadata(entity, k, std::move(list));
                    // What fitted takes effect before the next command.
                    queue.apply(w);
                    if (!result) QLOG_WARN(kTarget, "{}", result.error().display());
                });
            return {};
        });
}

namespace {

// Mob effects pass the client's relative-update check: a client applies
// the change to itself and to the entities only it sees, never to another
// client of the store, whose own connection reports its effects.
struct RelativeUpdateGate {
    using Params = std::tuple<Query<Mut<relative_updates::RelativeUpdateCounts>>, UpdateTargets>;
    // Has three answers: true or false from the relative-update check, and nullopt when the client
    // has no RelativeUpdateCounts to ask with. A caller has to test for a value before it reads
    // the bool.
    static std::optional<bool> should_apply(
        Commands& commands, Entity client, Entity target,
        Query<Mut<relative_updates::RelativeUpdateCounts>>& books, UpdateTargets& targets) {
        auto book = books.get(client);
        if (!book) return std::nullopt;
        return relative_updates::should_apply_entity_update(commands, book->write().bookkeeping,
                                                            target, targets);
    }
};

}  // namespace

// Fixes the template's gate to RelativeUpdateGate, which gives the handler table a plain function
// with the same signature as the other entity handlers.
HandlerResult handle_update_mob_effect_gated(World& world, Entity client,
                                             const gp::ClientboundUpdateMobEffect& p) {
    return handle_update_mob_effect<RelativeUpdateGate>(world, client, p);
}

HandlerResult handle_remove_mob_effect_gated(World& world, Entity client,
                                             const gp::ClientboundRemoveMobEffect& p) {
    return handle_remove_mob_effect<RelativeUpdateGate>(world, client, p);
}

}  // namespace calyra_client::plugins::packet::game
