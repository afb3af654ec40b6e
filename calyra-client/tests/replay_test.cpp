// The session fed recorded packets without a socket: the join recording
// from the fuzz corpus (registries, login, one column, game mode, teleport,
// keep-alive, chat, disconnect).
#include "calyra-chat/display.hpp"
#include "calyra-client/plugins/packet/game/events/resource_pack.hpp"
#include "calyra-client/plugins/packet/game/forwarded.hpp"
#include "calyra-client/plugins/packet/plugin.hpp"
#include "calyra-client/session.hpp"
#include "calyra-client/tests/recording.hpp"
#include "calyra-entity/components.hpp"
#include "calyra-protocol/packets/game/packet_union.hpp"
#include "calyra-protocol/packets/game/player.hpp"
#include "calyra-protocol/packets/game/world.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using namespace calyra_client;
using Packet = std::vector<std::uint8_t>;
using calyra_client::test_fixtures::join_recording;

TEST(Replay, JoinRecordingFillsTheWorldAndEndsWithTheReason) {
    const auto packets = join_recording();
    ASSERT_EQ(packets.size(), 13u);
    Session s = Session::replay({}, ConnectionState::Configuration);
    for (std::size_t i = 0; i + 1 < packets.size(); ++i) s.handle_packet(packets[i]);
    s.read_packets();                 // the pass after them loads the column
    s.game_tick();                    // the first tick in it places the client
    s.handle_packet(packets.back());  // the disconnect
    EXPECT_EQ(s.state(), ConnectionState::Game);
    EXPECT_EQ(s.stats().chunks_received, 1u);
    EXPECT_TRUE(s.placed());
    EXPECT_EQ(s.game_mode(), 1);
    // The gameplay systems read the mode in its core form; it follows too.
    const auto* core_mode = s.app().world().get<calyra_core::GameMode>(s.client());
    ASSERT_NE(core_mode, nullptr);
    EXPECT_EQ(*core_mode, calyra_core::GameMode::Creative);
    EXPECT_EQ(s.position().x, 8.5);
    EXPECT_EQ(s.chat(), std::vector<std::string>{"merhaba"});
    ASSERT_TRUE(s.ended());
    EXPECT_EQ(s.disconnect()->reason, "güle güle");
}

// A respawn into the same world empties the client's view of it: until the
// server sends the column the player stands in again, the player is not
// loaded and does not move (it would fall through ground it no longer
// has); with the column back it is loaded again and stands where it was.
TEST(Replay, ARespawnHoldsThePlayerUntilItsColumnComesAgain) {
    auto packets = join_recording();
    ASSERT_EQ(packets.size(), 13u);
    packets.pop_back();
    Session s = Session::replay({}, ConnectionState::Configuration);
    for (const Packet& p : packets) s.handle_packet(p);
    const auto ticks = [&](int n) {
        for (int i = 0; i < n; ++i) {
            s.read_packets();
            s.game_tick();
        }
    };
    const auto loaded = [&] {
        return s.app().world().has<calyra_entity::HasClientLoaded>(s.client());
    };
    ticks(5);
    ASSERT_TRUE(loaded());
    const calyra_core::Vec3 standing = s.position();

    const std::span<const std::uint8_t> login_bytes = packets[4];
    calyra_buf::Cursor login_body(login_bytes.subspan(1));
    const auto login = calyra_protocol::packets::game::read_clientbound_login(login_body);
    ASSERT_TRUE(login);
    namespace gp = calyra_protocol::packets::game;
    plugins::packet::process_game_packet(
        s.app().world(), s.client(),
        gp::GameClientboundPacket(gp::ClientboundRespawn{login->common, 0}));
    s.handle_packet(packets[9]);  // the teleport to the same place
    ticks(10);
    EXPECT_FALSE(loaded());
    EXPECT_EQ(s.position().y, standing.y) << "the player fell without its column";

    for (std::size_t i = 5; i <= 7; ++i) s.handle_packet(packets[i]);  // the column's batch
    ticks(10);
    EXPECT_TRUE(loaded());
    EXPECT_NEAR(s.position().y, standing.y, 1e-9);
}

TEST(Replay, SecondConfigurationNeverResolvesTheFirstOnesRegistries) {
    auto packets = join_recording();
    ASSERT_EQ(packets.size(), 13u);
    packets.pop_back();  // keep the session going
    Session s = Session::replay({}, ConnectionState::Configuration);
    for (const Packet& p : packets) s.handle_packet(p);
    ASSERT_FALSE(s.ended());
    ASSERT_FALSE(s.registries().dimension_type.empty());
    s.handle_packet(Packet{118});  // start configuration
    EXPECT_EQ(s.state(), ConnectionState::Configuration);
    EXPECT_TRUE(s.registries().dimension_type.empty());
    s.handle_packet(Packet{3});   // finish it without registries
    s.handle_packet(packets[4]);  // the same login again
    ASSERT_TRUE(s.ended());
    EXPECT_NE(s.disconnect()->reason.find("boyut"), std::string::npos);
}

TEST(Replay, SecondConfigurationResolvesWithTheRegistriesItSent) {
    auto packets = join_recording();
    ASSERT_EQ(packets.size(), 13u);
    packets.pop_back();
    Session s = Session::replay({}, ConnectionState::Configuration);
    for (const Packet& p : packets) s.handle_packet(p);
    ASSERT_FALSE(s.ended());
    const std::size_t dimensions = s.registries().dimension_type.size();
    s.handle_packet(Packet{118});
    // The configuration packets again, then the same login: the registries
    // are those of this configuration, not the first one's added twice.
    for (std::size_t i = 0; i < 5; ++i) s.handle_packet(packets[i]);
    ASSERT_FALSE(s.ended()) << s.disconnect()->reason;
    EXPECT_EQ(s.state(), ConnectionState::Game);
    EXPECT_EQ(s.registries().dimension_type.size(), dimensions);
    EXPECT_TRUE(s.world().name.has_value());
}

TEST(Replay, NonFiniteTeleportIsRefused) {
    auto packets = join_recording();
    ASSERT_EQ(packets.size(), 13u);
    Session s = Session::replay({}, ConnectionState::Configuration);
    for (std::size_t i = 0; i < 8; ++i) s.handle_packet(packets[i]);  // up to the game event
    ASSERT_FALSE(s.ended());
    Packet teleport = packets[9];
    ASSERT_EQ(teleport[0], 72);
    // x = NaN: the double after the packet id and teleport id.
    for (std::size_t i = 2; i < 10; ++i) teleport[i] = i == 2 ? 0x7F : 0xFF;
    s.handle_packet(teleport);
    ASSERT_TRUE(s.ended());
    EXPECT_NE(s.disconnect()->reason.find("geçersiz bir konum"), std::string::npos);
    EXPECT_FALSE(s.placed());
}

}  // namespace

namespace {

Packet with_id(std::uint8_t id, std::initializer_list<std::string_view> parts,
               std::span<const std::uint8_t> tail = {}) {
    Packet p{id};
    for (std::string_view s : parts) {
        p.push_back(static_cast<std::uint8_t>(s.size()));
        p.insert(p.end(), s.begin(), s.end());
    }
    p.insert(p.end(), tail.begin(), tail.end());
    return p;
}

TEST(Replay, CookiesAreKeptInTheGameStateOnlyAndAnsweredInEveryState) {
    auto packets = join_recording();
    ASSERT_EQ(packets.size(), 13u);
    packets.pop_back();
    Session s = Session::replay({}, ConnectionState::Configuration);
    const Packet first{1, 0xAA}, second{1, 0xBB};
    // Stored in configuration: not kept; a request is answered there, empty.
    s.handle_packet(with_id(10, {"minecraft:a"}, first));
    s.handle_packet(with_id(0, {"a"}));
    ASSERT_FALSE(s.connection().kept().empty());
    EXPECT_EQ(s.connection().kept().back(), with_id(1, {"minecraft:a"}, Packet{0}));

    for (const Packet& p : packets) s.handle_packet(p);
    ASSERT_EQ(s.state(), ConnectionState::Game);
    s.handle_packet(with_id(120, {"minecraft:a"}, first));
    s.handle_packet(with_id(120, {"a"}, second));
    s.handle_packet(with_id(21, {"a"}));
    EXPECT_EQ(s.connection().kept().back(), with_id(21, {"minecraft:a"}, Packet{1, 1, 0xBB}));

    // Back to configuration and into the game again: the cookies are gone.
    s.handle_packet(Packet{118});
    s.handle_packet(packets[1]);  // registries again
    s.handle_packet(Packet{3});
    ASSERT_EQ(s.state(), ConnectionState::Game);
    s.handle_packet(with_id(21, {"minecraft:a"}));
    EXPECT_EQ(s.connection().kept().back(), with_id(21, {"minecraft:a"}, Packet{0}));

    // A request during login is answered in the login state.
    Session login = Session::replay({}, ConnectionState::Login);
    login.handle_packet(with_id(5, {"a"}));
    ASSERT_FALSE(login.connection().kept().empty());
    EXPECT_EQ(login.connection().kept().back(), with_id(4, {"minecraft:a"}, Packet{0}));
}

}  // namespace

namespace {

TEST(Replay, NegativeCompressionThresholdSwitchesCompressionOff) {
    Session s = Session::replay({}, ConnectionState::Login);
    s.handle_packet(Packet{3, 0x80, 0x02});  // 256
    EXPECT_EQ(s.connection().compression_threshold(), 256u);
    s.handle_packet(Packet{3, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F});  // -1
    EXPECT_EQ(s.connection().compression_threshold(), std::nullopt);
    EXPECT_FALSE(s.ended());
}

}  // namespace

namespace {

TEST(Replay, ChunkForNoWorldEndsTheSession) {
    auto packets = join_recording();
    ASSERT_EQ(packets.size(), 13u);
    ASSERT_EQ(packets[6][0], 45);
    Session s = Session::replay({}, ConnectionState::Game);
    s.handle_packet(packets[6]);
    ASSERT_TRUE(s.ended());
    EXPECT_NE(s.disconnect()->reason.find("dünyaya girilmeden"), std::string::npos);
}

}  // namespace

namespace {

// The ids of the packets the client sent since the first `from`.
std::vector<int> sent_since(const Session& s, std::size_t from) {
    std::vector<int> ids;
    const auto& kept = s.connection().kept();
    for (std::size_t i = from; i < kept.size(); ++i) ids.push_back(kept[i].at(0));
    return ids;
}

constexpr int kPlayerInput = 43, kPlayerLoaded = 44, kMovePos = 30, kStatusOnly = 33, kTickEnd = 13;

// Placed at y 0 on the recording's stone floor, the client reports each game
// tick's moves before the tick end: in the first tick it stands in its
// stored column it reports that it has loaded; a standing client lands on
// that tick's fall, reports the landing once and keeps its position alive
// every 20 ticks; a walking one starts in the pass after it has loaded,
// reports the forward key once and a position every tick.
TEST(Replay, PlacedClientReportsItsMovesBeforeEachTickEnd) {
    for (const bool walk : {false, true}) {
        auto packets = join_recording();
        ASSERT_EQ(packets.size(), 13u);
        packets.pop_back();
        SessionOptions o;
        o.walk = walk;
        Session s = Session::replay(o, ConnectionState::Configuration);
        for (const Packet& p : packets) s.handle_packet(p);
        s.read_packets();
        ASSERT_EQ(s.world().shared->read()->chunk_store->block_state_at({8, -1, 8})->id(), 1u);
        std::vector<std::vector<int>> ticks;
        for (int tick = 1; tick <= 41; ++tick) {
            const std::size_t before = s.connection().kept().size();
            s.game_tick();
            s.read_packets();
            ticks.push_back(sent_since(s, before));
        }
        ASSERT_FALSE(s.ended());
        EXPECT_EQ(s.stats().game_ticks, 41u);
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            const int tick = static_cast<int>(i) + 1;
            std::vector<int> want;
            if (tick == 1) want.push_back(kPlayerLoaded);
            if (walk && tick == 2) want.push_back(kPlayerInput);
            if (walk || tick == 1 || tick == 21 || tick == 41)
                want.push_back(kMovePos);
            else if (tick == 2)
                want.push_back(kStatusOnly);
            want.push_back(kTickEnd);
            EXPECT_EQ(ticks[i], want) << "walk " << walk << ", tick " << tick;
        }
        // The walk leaves the recording's one column (z 0 to 16) at the end.
        if (walk) {
            EXPECT_GT(s.position().z, 16.0);
        } else {
            EXPECT_EQ(s.position().y, 0.0);
            EXPECT_EQ(s.position().z, 8.5);
        }
    }
}

// A server's push reaches the physics of the session's own player; one it
// cannot mean is dropped.
TEST(Replay, ExplosionPushLiftsThePlacedClient) {
    auto packets = join_recording();
    packets.pop_back();
    Session s = Session::replay({}, ConnectionState::Configuration);
    for (const Packet& p : packets) s.handle_packet(p);
    s.read_packets();
    for (int i = 0; i < 3; ++i) s.game_tick();
    ASSERT_EQ(s.position().y, 0.0);
    calyra_protocol::packets::game::ClientboundExplode explode;
    explode.player_knockback = calyra_core::Vec3{0, std::nan(""), 0};
    ASSERT_TRUE(plugins::packet::game::handle_explode(s.app().world(), s.client(), explode));
    explode.player_knockback = calyra_core::Vec3{0, 0.5, 0};
    ASSERT_TRUE(plugins::packet::game::handle_explode(s.app().world(), s.client(), explode));
    s.game_tick();
    EXPECT_GT(s.position().y, 0.3);
    EXPECT_TRUE(std::isfinite(s.position().y));
}

}  // namespace

namespace {

Packet resource_pack_push(std::uint8_t id, bool with_prompt) {
    Packet p{id};
    p.insert(p.end(), 16, 0xAB);  // pack id
    for (std::string_view s : {"http://paket.example/p.zip", "00ff"}) {
        p.push_back(static_cast<std::uint8_t>(s.size()));
        p.insert(p.end(), s.begin(), s.end());
    }
    p.push_back(1);  // required
    if (with_prompt) {
        p.insert(p.end(), {1, 0x08, 0x00, 0x05});  // a string tag as the text
        p.insert(p.end(), {'p', 'a', 'k', 'e', 't'});
    } else {
        p.push_back(0);
    }
    return p;
}

std::vector<plugins::packet::game::events::ResourcePackEvent> pack_events(Session& s) {
    using Reader = platform::ecs::MessageReader<plugins::packet::game::events::ResourcePackEvent>;
    std::vector<plugins::packet::game::events::ResourcePackEvent> out;
    platform::ecs::SystemState<Reader> reader(s.app().world());
    (void)reader.run(s.app().world(), [&](Reader r) {
        for (const auto& e : r.read()) out.push_back(e);
    });
    return out;
}

TEST(Replay, ResourcePackPushReachesTheGameInBothStates) {
    for (const bool in_game : {false, true}) {
        Session s =
            Session::replay({}, in_game ? ConnectionState::Game : ConnectionState::Configuration);
        const std::size_t sent = s.connection().kept().size();
        s.handle_packet(resource_pack_push(in_game ? 81 : 9, in_game));
        const auto events = pack_events(s);
        ASSERT_EQ(events.size(), 1u) << in_game;
        const auto& e = events[0];
        EXPECT_EQ(e.entity, s.client());
        EXPECT_EQ(e.id.bytes[0], 0xAB);
        EXPECT_EQ(e.url, "http://paket.example/p.zip");
        EXPECT_EQ(e.hash, "00ff");
        EXPECT_TRUE(e.required);
        EXPECT_EQ(e.prompt.has_value(), in_game);
        if (e.prompt) {
            EXPECT_EQ(calyra_chat::formatted_text_to_string(*e.prompt), "paket");
        }
        // The handler itself answers nothing.
        EXPECT_EQ(s.connection().kept().size(), sent);
        EXPECT_FALSE(s.ended());
    }
}

}  // namespace

namespace {

// A column the world still holds for someone else is taken as it is, not
// parsed again: a change made to it survives the repeated packet.
TEST(Replay, ColumnTheWorldAlreadyHoldsIsNotParsedAgain) {
    const auto packets = join_recording();
    ASSERT_EQ(packets.size(), 13u);
    Session s = Session::replay({}, ConnectionState::Configuration);
    for (std::size_t i = 0; i <= 6; ++i) s.handle_packet(packets[i]);
    s.read_packets();
    ASSERT_EQ(packets[6][0], 45);
    ASSERT_FALSE(s.ended());
    auto& holder = s.app().world().get_mut<WorldHolder>(s.client())->write();
    const auto be32 = [&](std::size_t at) {
        return static_cast<std::int32_t>(
            std::uint32_t{packets[6][at]} << 24 | std::uint32_t{packets[6][at + 1]} << 16 |
            std::uint32_t{packets[6][at + 2]} << 8 | packets[6][at + 3]);
    };
    const calyra_world::ChunkPos pos{be32(1), be32(5)};
    // Another holder keeps the column alive while this client lets it go.
    const calyra_world::SharedChunk other = calyra_world::view_grid_get(holder.partial, pos);
    ASSERT_TRUE(other);
    calyra_world::view_grid_set(holder.partial, pos, nullptr);
    auto& store = *holder.shared->write()->chunk_store;
    const calyra_core::BlockPos at{pos.x * 16 + 3, store.min_y(), pos.z * 16 + 3};
    const auto before = store.block_state_at(at);
    ASSERT_TRUE(before);
    (void)store.set_block_state(at, blocks::BlockState::from_id_or_air(before->id() == 1 ? 2 : 1));
    const auto changed = store.block_state_at(at);

    s.handle_packet(packets[6]);
    s.read_packets();
    ASSERT_FALSE(s.ended());
    const auto& now = s.world();
    EXPECT_EQ(calyra_world::view_grid_get(now.partial, pos), other);
    EXPECT_EQ(now.shared->read()->chunk_store->block_state_at(at), changed);
}

}  // namespace
