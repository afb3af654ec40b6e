/*
 * Applies the server's attribute snapshots to the local player. Each snapshot is turned into a
 * full record, which overwrites the matching one in ExtraAttributes, in Attributes, or in both,
 * depending on which components the client has and which attributes they keep.
 */
#include "calyra-client/plugins/packet/game/attributes.hpp"

#include "calyra-core/position.hpp"
#include "calyra-physics/quenk.hpp"
#include "platform/ecs/ecs.hpp"

#include <string>
#include <unordered_map>

namespace calyra_client::plugins::packet::game {

namespace {

namespace pg = calyra_protocol::packets::game;
using calyra_physics::quenk::ExtraAttributes;
using platform::ecs::Mut;
using platform::ecs::Opt;
using platform::ecs::Query;

// Points into `extra`, so assigning through the result changes the component itself. Null means
// the attribute is not kept there, and the caller skips it.
calyra_entity::AttributeRecord* movement_record(ExtraAttributes& extra,
                                                registries::Attribute attribute) {
    using registries::Attribute;
    switch (attribute) {
        case Attribute::Gravity:
            return &extra.gravity;
        case Attribute::JumpStrength:
            return &extra.jump_strength;
        case Attribute::FrictionModifier:
            return &extra.friction_modifier;
        case Attribute::AirDragModifier:
            return &extra.air_drag_modifier;
        default:
            return nullptr;
    }
}

}  // namespace

// Modifiers with ids a, b, a and amounts 1, 2, 3 become two entries: a with 3, then b with 2.
calyra_entity::AttributeRecord attribute_record_of(const pg::AttributeSnapshot& snapshot) {
    calyra_entity::AttributeRecord record(snapshot.base);
    // Indexed, so that a packet of many modifiers costs no quadratic search.
    std::unordered_map<std::string, std::size_t> at;
    for (const pg::AttributeModifier& m : snapshot.modifiers) {
        calyra_entity::AttributeModifier modifier{
            m.id, m.amount, static_cast<calyra_entity::ModifierOperation>(m.operation)};
        // Offers the index the modifier would get if appended. For a known id try_emplace keeps
        // the stored index, which stays valid because entries are never removed.
        auto [it, fresh] = at.try_emplace(m.id.to_string(), record.modifiers.size());
        if (fresh)
            record.modifiers.push_back(std::move(modifier));
        else
            record.modifiers[it->second] = std::move(modifier);
    }
    return record;
}

HandlerResult handle_update_attributes(platform::ecs::World& world, platform::ecs::Entity client,
                                       const pg::ClientboundUpdateAttributes& p) {
    using Clients = Query<Opt<const calyra_core::MinecraftEntityId&>,
                          Opt<Mut<calyra_entity::Attributes>>, Opt<Mut<ExtraAttributes>>>;
    return run_handler<Clients>(world, [&](Clients q) -> HandlerResult {
        auto row = q.get(client);
        // Every term of the query is optional, so a missing component does not lead here; only a
        // client entity the query cannot find does.
        if (!row) return missing_component();
        auto [id, attributes, extra] = *row;
        // A client that has no server id yet is treated like a packet for another entity: success,
        // with nothing changed.
        if (id == nullptr || id->id != p.entity_id) return {};
        for (const pg::AttributeSnapshot& snapshot : p.values) {
            if (extra)
                if (auto* target = movement_record(extra->write(), snapshot.attribute))
                    *target = attribute_record_of(snapshot);
            if (attributes)
                if (auto* target = attributes->write().record(snapshot.attribute))
                    *target = attribute_record_of(snapshot);
        }
        return {};
    });
}

}  // namespace calyra_client::plugins::packet::game
