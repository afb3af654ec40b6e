// The gameplay systems against the scripted server: what a held attack, a
// container click and typed chat put on the wire, read back from the
// server's record of the client's packets.

#include "blocks/block_state.hpp"
#include "calyra-client/plugins/client_chat.hpp"
#include "calyra-client/plugins/inventory.hpp"
#include "calyra-client/plugins/mining.hpp"
#include "calyra-client/session.hpp"
#include "calyra-client/tests/game_server.hpp"
#include "registries/generated/block_kinds.hpp"
#include "registries/generated/data_component_kinds.hpp"
#include "registries/generated/items.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace calyra_client;
using calyra_client::testing::GameServer;
using calyra_client::testing::sent_packets;
using calyra_client::testing::SentPacket;
using namespace std::chrono_literals;

// A session joined to a server started with `args`, once placed in the world
// where the server put it: the client stands in a stored column before the
// server's position comes (the server sends the columns first), and that
// position also sets the look, which would undo a turn made before it.
struct Joined {
    GameServer server;
    platform::rt::Runtime rt;
    std::optional<Session> session;

    explicit Joined(std::vector<std::string> args) : server(with_keep_alive(std::move(args))) {
        if (server.port() == 0) return;
        SessionOptions o;
        o.name = "Deneme";
        o.connect.server_host = "127.0.0.1";
        o.connect.server_port = server.port();
        o.connect.address = platform::rt::loopback(server.port());
        auto s = Session::join(rt, o);
        if (!s) {
            ADD_FAILURE() << s.error().display();
            return;
        }
        session.emplace(std::move(*s));
        session->run_until(20s, [&] { return placed(); });
    }
    bool placed() const {
        return session && session->placed() && session->stats().teleports_accepted > 0 &&
               !session->ended();
    }
    platform::ecs::World& world() { return session->app().world(); }
    platform::ecs::Entity client() const { return session->client(); }

private:
    static std::vector<std::string> with_keep_alive(std::vector<std::string> args) {
        args.insert(args.end(), {"--keep-alive", "0.5"});
        return args;
    }
};

// Reads the client's packet bodies as the protocol lays them out, apart from
// the client's own readers.
struct Bytes {
    const std::vector<std::uint8_t>& data;
    std::size_t at = 0;

    bool done() const { return at == data.size(); }
    std::uint8_t u8() { return data.at(at++); }
    std::int32_t varint() {
        std::uint32_t v = 0;
        for (int i = 0; i < 5; ++i) {
            const std::uint8_t b = u8();
            v |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
            if (!(b & 0x80)) break;
        }
        return static_cast<std::int32_t>(v);
    }
    std::uint64_t be(int n) {
        std::uint64_t v = 0;
        for (int i = 0; i < n; ++i) v = (v << 8) | u8();
        return v;
    }
    std::int16_t i16() { return static_cast<std::int16_t>(be(2)); }
    std::int32_t i32() { return static_cast<std::int32_t>(be(4)); }
    std::int64_t i64() { return static_cast<std::int64_t>(be(8)); }
    std::string string() {
        const auto n = static_cast<std::size_t>(varint());
        std::string s(data.begin() + static_cast<std::ptrdiff_t>(at),
                      data.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
        return s;
    }
    calyra_core::BlockPos block_pos() {
        const std::uint64_t v = be(8);
        auto sign = [](std::uint64_t x, int bits) {
            const auto s = static_cast<std::int64_t>(x);
            return static_cast<std::int32_t>(
                s >= (std::int64_t{1} << (bits - 1)) ? s - (std::int64_t{1} << bits) : s);
        };
        return {sign(v >> 38, 26), sign(v & 0xFFF, 12), sign((v >> 12) & 0x3FFFFFF, 26)};
    }
};

// CRC-32C, bit by bit, to check the client's component hashes against.
std::uint32_t crc32c(std::initializer_list<std::uint8_t> bytes) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::uint8_t b : bytes) {
        crc ^= b;
        for (int i = 0; i < 8; ++i) crc = (crc >> 1) ^ (0x82F63B78u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The hash of an int component value: its tag and the value, little-endian.
std::uint32_t int_component_hash(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    return crc32c({0x08, static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
                   static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)});
}

struct PlayerAction {
    std::int32_t action = 0;
    calyra_core::BlockPos pos;
    std::uint8_t direction = 0;
    std::int32_t seq = 0;
};

std::vector<PlayerAction> player_actions(const GameServer& server) {
    std::vector<PlayerAction> out;
    for (const SentPacket& p : sent_packets(server.record(), "game")) {
        if (p.id != 41) continue;
        Bytes r{p.body};
        PlayerAction a;
        a.action = r.varint();
        a.pos = r.block_pos();
        a.direction = r.u8();
        a.seq = r.varint();
        EXPECT_TRUE(r.done());
        out.push_back(a);
    }
    return out;
}

std::optional<SentPacket> first_sent(const GameServer& server, int id) {
    for (SentPacket& p : sent_packets(server.record(), "game"))
        if (p.id == id) return std::move(p);
    return std::nullopt;
}

TEST(Play, CrcMatchesTheKnownIntHash) {
    EXPECT_EQ(int_component_hash(1), 0x5D50D71Cu);
    EXPECT_EQ(int_component_hash(0), 0x80157DA4u);
}

// Survival, bare hand, looking straight down at a glass floor with attack
// held: the server sees one start and then one stop for the block under the
// feet, and once it has answered, the prediction of that block is gone and
// the world shows the air the server confirmed.
TEST(Play, AttackHeldOnABlockBreaksItAndThePredictionSettles) {
    const blocks::BlockState glass = blocks::block_kind_default_state(registries::BlockKind::Glass);
    Joined j({"--floor-state", std::to_string(glass.id())});
    ASSERT_TRUE(j.placed());
    auto& s = j.session;
    ASSERT_EQ(s->game_mode(), 0);
    platform::ecs::World& world = j.world();
    const platform::ecs::Entity client = j.client();
    world.get_mut<calyra_entity::LookDirection>(client)->write().x_rot = 90;
    world.insert(client, plugins::mining::LeftClickMine{});

    const calyra_core::BlockPos below{8, -1, 8};
    using plugins::interact::BlockStatePredictionHandler;
    bool predicted = false;
    s->run_until(20s, [&] {
        const auto* handler = world.get<BlockStatePredictionHandler>(client);
        if (handler == nullptr) return false;
        const auto known = handler->server_states.find(below);
        if (known != handler->server_states.end()) {
            predicted = true;
            EXPECT_EQ(known->second.block_state, glass);
        }
        return predicted && known == handler->server_states.end();
    });
    ASSERT_FALSE(s->ended()) << s->disconnect()->reason;
    ASSERT_TRUE(predicted);
    EXPECT_FALSE(world.get<BlockStatePredictionHandler>(client)->server_states.contains(below));
    EXPECT_EQ(s->world().shared->read()->chunk_store->block_state_at(below).value().id(), 0u);

    const auto actions = player_actions(j.server);
    ASSERT_GE(actions.size(), 2u);
    // Start (0) then stop (2) for the block below, on its top face (1), with
    // consecutive sequence numbers and no abort between.
    EXPECT_EQ(actions[0].action, 0);
    EXPECT_EQ(actions[0].pos, below);
    EXPECT_EQ(actions[0].direction, 1);
    EXPECT_GT(actions[0].seq, 0);
    EXPECT_EQ(actions[1].action, 2);
    EXPECT_EQ(actions[1].pos, below);
    EXPECT_EQ(actions[1].direction, 1);
    EXPECT_EQ(actions[1].seq, actions[0].seq + 1);
    // Whatever was mined after that (the player fell onto the next block)
    // only ever carries higher numbers.
    for (std::size_t i = 1; i < actions.size(); ++i)
        if (actions[i].action != 1) {
            EXPECT_GT(actions[i].seq, actions[i - 1].seq) << i;
        }
}

// The server opens a chest holding a damaged sword; a left click on it,
// simulated here, puts the sword on the cursor and reports slot 0 as
// emptied and the sword, with the hash of its damage, as carried.
TEST(Play, AContainerClickReportsTheChangedSlotsAndTheCarriedStack) {
    Joined j({"--container"});
    ASSERT_TRUE(j.placed());
    auto& s = j.session;
    platform::ecs::World& world = j.world();
    const platform::ecs::Entity client = j.client();
    using calyra_entity::inventory::Inventory;
    auto chest_filled = [&] {
        const Inventory* inv = world.get<Inventory>(client);
        return inv != nullptr && inv->open_container_id == 1 && inv->state_id == 7 &&
               inv->menu().slot(0) != nullptr && !inv->menu().slot(0)->is_empty();
    };
    s->run_until(20s, chest_filled);
    ASSERT_FALSE(s->ended()) << s->disconnect()->reason;
    ASSERT_TRUE(chest_filled());

    world.trigger(plugins::inventory::ContainerClickEvent{
        client, 1,
        plugins::inventory::SlotClick{{calyra_inventory::click::Pickup{0, std::uint16_t{0}}}}});
    const Inventory* inv = world.get<Inventory>(client);
    EXPECT_TRUE(inv->menu().slot(0)->is_empty());
    EXPECT_EQ(inv->carried.kind(), registries::Item::DiamondSword);

    s->run_until(10s, [&] { return first_sent(j.server, 18).has_value(); });
    const auto click = first_sent(j.server, 18);
    ASSERT_TRUE(click);
    Bytes r{click->body};
    EXPECT_EQ(r.varint(), 1);  // window
    EXPECT_EQ(r.varint(), 7);  // state id
    EXPECT_EQ(r.i16(), 0);     // slot
    EXPECT_EQ(r.u8(), 0);      // left button
    EXPECT_EQ(r.varint(), 0);  // pickup
    ASSERT_EQ(r.varint(), 1);  // one changed slot:
    EXPECT_EQ(r.i16(), 0);     // slot 0,
    EXPECT_EQ(r.u8(), 0);      // now empty
    ASSERT_EQ(r.u8(), 1);      // carried: a stack
    EXPECT_EQ(r.varint(), static_cast<std::int32_t>(registries::Item::DiamondSword));
    EXPECT_EQ(r.varint(), 1);  // count
    ASSERT_EQ(r.varint(), 1);  // one added component
    EXPECT_EQ(r.varint(), static_cast<std::int32_t>(registries::DataComponentKind::Damage));
    EXPECT_EQ(static_cast<std::uint32_t>(r.i32()), int_component_hash(10));
    EXPECT_EQ(r.varint(), 0);  // nothing removed
    EXPECT_TRUE(r.done());
}

// A typed line goes out as a chat message, a line with "/" as a command
// without its slash, in the order typed.
TEST(Play, AChatLineAndACommandReachTheServer) {
    Joined j({});
    ASSERT_TRUE(j.placed());
    auto& s = j.session;
    using plugins::client_chat::SendChatEvent;
    s->app().world().write_message(SendChatEvent{s->client(), "Merhaba dünya, nasılsın?"});
    s->app().world().write_message(SendChatEvent{s->client(), "/gamemode creative"});
    const auto before = std::chrono::system_clock::now();
    s->run_until(10s, [&] {
        return first_sent(j.server, 7).has_value() && first_sent(j.server, 9).has_value();
    });
    const auto after = std::chrono::system_clock::now();
    ASSERT_FALSE(s->ended()) << s->disconnect()->reason;

    std::vector<int> order;
    for (const SentPacket& p : sent_packets(j.server.record(), "game"))
        if (p.id == 7 || p.id == 9) order.push_back(p.id);
    EXPECT_EQ(order, (std::vector<int>{9, 7}));

    const auto command = first_sent(j.server, 7);
    ASSERT_TRUE(command);
    Bytes c{command->body};
    EXPECT_EQ(c.string(), "gamemode creative");
    EXPECT_TRUE(c.done());

    const auto chat = first_sent(j.server, 9);
    ASSERT_TRUE(chat);
    Bytes m{chat->body};
    EXPECT_EQ(m.string(), "Merhaba dünya, nasılsın?");
    // Stamped when it was sent: after it was typed, before the server's
    // record of it was read.
    const auto ms = [](std::chrono::system_clock::time_point t) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    };
    const std::int64_t timestamp = m.i64();
    EXPECT_GE(timestamp, ms(before));
    EXPECT_LE(timestamp, ms(after));
    (void)m.i64();             // salt
    EXPECT_EQ(m.u8(), 0);      // unsigned
    EXPECT_EQ(m.varint(), 0);  // offset
    EXPECT_EQ(m.be(3), 0u);    // nothing acknowledged
    EXPECT_EQ(m.u8(), 0);      // checksum
    EXPECT_TRUE(m.done());
}

}  // namespace
