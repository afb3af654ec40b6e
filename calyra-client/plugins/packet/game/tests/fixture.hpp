#pragma once
// A store with the handlers' messages registered and a joined client, and
// the decoding of a play packet from its body bytes.

#include "calyra-buf/wire.hpp"
#include "calyra-client/local_player.hpp"
#include "calyra-entity/components.hpp"
#include "calyra-entity/inventory.hpp"
#include "platform/ecs/ecs.hpp"
#include "testing/bytes.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace handlers_test {

using Body = quenk_testing::ByteWriter;
using platform::ecs::App;
using platform::ecs::Entity;
using platform::ecs::World;

// The messages of type T in the store's queue, oldest first.
template <class T>
std::vector<T> messages(const World& world) {
    std::vector<T> out;
    const auto* q = world.resource<platform::ecs::Messages<T>>();
    if (!q) return out;
    for (auto id = q->oldest_id(); id < q->next_id(); ++id)
        if (const auto* e = q->find(id)) out.push_back(e->message);
    return out;
}

// Reads a packet record of type T from its body.
template <class T>
T decode(const Body& body) {
    calyra_buf::Cursor c(body.bytes);
    auto r = calyra_buf::read_fields<T>(c);
    EXPECT_TRUE(r.has_value());
    return r ? std::move(*r) : T{};
}

struct Store {
    App app;
    World& world = app.world();

    Store() { calyra_client::local_player::add_player_state_messages(app); }

    // A client as the play state has it: the components the play-state
    // bundle brings, and the health its entity data brings.
    Entity joined_client() {
        Entity e =
            world.spawn(calyra_entity::inventory::Inventory{}, calyra_entity::PlayerAbilities{},
                        calyra_entity::metadata::Health{20.0f});
        platform::ecs::CommandQueue queue;
        platform::ecs::Commands commands(&queue, &world);
        auto entity = commands.entity(e);
        calyra_client::local_player::insert_player_state(entity);
        queue.apply(world);
        return e;
    }
};

}  // namespace handlers_test
