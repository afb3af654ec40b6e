// The writer task: frames leave in the order they were built, each framed
// as the connection stood when it was queued; a writer that has failed
// closes the queue and the connection is then found dead.
#include "calyra-client/plugins/connection/read.hpp"
#include "calyra-client/plugins/defaults.hpp"
#include "calyra-client/plugins/packet/login/events/send.hpp"
#include "calyra-client/session.hpp"
#include "calyra-protocol/serverbound/game.hpp"
#include "calyra-protocol/write/frame.hpp"

#include <gtest/gtest.h>
#include <asio/read.hpp>

#include <algorithm>
#include <array>
#include <thread>

namespace {

using namespace calyra_client;
using namespace std::chrono_literals;
namespace rt = platform::rt;
namespace sb = calyra_protocol::serverbound;
using Bytes = std::vector<std::uint8_t>;

// A client connection and the server's end of it, on loopback.
struct Pair {
    asio::io_context server_io;
    asio::ip::tcp::acceptor acceptor{server_io, rt::to_asio(rt::loopback(0))};
    rt::IoTaskPool pool{"writer-test", 1};
    asio::ip::tcp::socket server{server_io};

    RawConnection connect() {
        asio::ip::tcp::socket client(pool.executor());
        client.connect(acceptor.local_endpoint());
        server = acceptor.accept();
        return RawConnection(Connection{rt::TcpStream(std::move(client))}, ConnectionState::Game,
                             pool);
    }
    // Exactly n bytes as the server receives them, or fewer when they do not
    // come within the time.
    Bytes receive(std::size_t n) {
        Bytes got(n);
        std::size_t read = 0;
        server_io.restart();
        asio::async_read(server, asio::buffer(got),
                         [&](std::error_code, std::size_t k) { read = k; });
        server_io.run_for(10s);
        got.resize(read);
        return got;
    }
};

Bytes packet(std::uint8_t id, std::size_t size) {
    Bytes p(size, static_cast<std::uint8_t>(id * 7));
    p.at(0) = id;
    return p;
}

TEST(WriterTask, FramesArriveInOrderFramedAsWhenQueued) {
    Pair pair;
    RawConnection conn = pair.connect();
    const std::array<std::uint8_t, 16> secret{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    calyra_protocol::Aes128Cfb8 encrypt(std::span<const std::uint8_t, 16>(secret),
                                        calyra_protocol::Aes128Cfb8::Direction::Encrypt);
    Bytes expected;
    auto queue = [&](const Bytes& p, std::optional<std::uint32_t> threshold, bool encrypted) {
        ASSERT_TRUE(conn.send(p));
        const Bytes f = calyra_protocol::build_frame(p, threshold, encrypted ? &encrypt : nullptr);
        expected.insert(expected.end(), f.begin(), f.end());
    };
    queue(packet(1, 3), std::nullopt, false);
    queue(packet(2, 300), std::nullopt, false);
    conn.set_compression_threshold(64);
    queue(packet(3, 10), 64, false);   // below the threshold: stored
    queue(packet(4, 500), 64, false);  // above it: deflated
    conn.enable_encryption(secret);
    // Many at once, so the writer is still busy while more are queued.
    for (std::uint8_t i = 0; i < 200; ++i) queue(packet(i, 40 + i * 5), 64, true);
    conn.set_compression_threshold(-1);
    queue(packet(9, 100), std::nullopt, true);

    EXPECT_EQ(pair.receive(expected.size()), expected);
    EXPECT_FALSE(conn.writer_finished());
}

TEST(WriterTask, AServerThatDoesNotReadHoldsTheFramesBackAndLosesNone) {
    Pair pair;
    RawConnection conn = pair.connect();
    // Far more than the socket's buffers hold, queued before the server
    // reads anything: the writer finds the socket full and waits for room.
    Bytes expected;
    for (std::uint8_t i = 0; i < 200; ++i) {
        const Bytes p = packet(i, 60000 + i);
        ASSERT_TRUE(conn.send(p));
        const Bytes f = calyra_protocol::build_frame(p, std::nullopt, nullptr);
        expected.insert(expected.end(), f.begin(), f.end());
    }
    EXPECT_FALSE(conn.writer_finished());
    EXPECT_EQ(pair.receive(expected.size()), expected);
    EXPECT_FALSE(conn.writer_finished());
}

TEST(WriterTask, FramesSentWhileTheSocketDrainsKeepTheirPlace) {
    Pair pair;
    RawConnection conn = pair.connect();
    Bytes expected;
    Bytes got;
    auto queue = [&](std::uint8_t id, std::size_t size) {
        const Bytes p = packet(id, size);
        ASSERT_TRUE(conn.send(p));
        const Bytes f = calyra_protocol::build_frame(p, std::nullopt, nullptr);
        expected.insert(expected.end(), f.begin(), f.end());
    };
    // The socket fills up and cuts a frame, so the rest waits for the
    // writer; frames keep coming while the server reads a little at a time,
    // and the writer empties its queue at some point among them.
    for (std::uint8_t i = 0; i < 200; ++i) queue(i, 60000 + i);
    for (int round = 0; round < 60; ++round) {
        const Bytes part =
            pair.receive(std::min<std::size_t>(250000, expected.size() - got.size()));
        got.insert(got.end(), part.begin(), part.end());
        for (std::uint8_t i = 0; i < 5; ++i) queue(static_cast<std::uint8_t>(round * 5 + i), 7 + i);
    }
    const Bytes rest = pair.receive(expected.size() - got.size());
    got.insert(got.end(), rest.begin(), rest.end());
    EXPECT_EQ(got, expected);
    EXPECT_FALSE(conn.writer_finished());
}

TEST(WriterTask, AfterAFailedWriteTheQueueIsClosedAndThePollMarksTheConnectionDead) {
    Pair pair;
    platform::ecs::World world;
    const auto client = world.spawn(pair.connect());
    // The server resets the connection, so writes fail.
    pair.server.set_option(asio::socket_base::linger(true, 0));
    pair.server.close();

    auto conn = [&]() -> RawConnection& { return world.get_mut<RawConnection>(client)->write(); };
    const sb::game::GameServerboundPacket keep_alive{sb::game::ServerboundKeepAlive{7}};
    const auto give_up = std::chrono::steady_clock::now() + 10s;
    while (!conn().writer_finished() && std::chrono::steady_clock::now() < give_up) {
        (void)conn().write_game_packet(keep_alive);
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(conn().writer_finished());

    // Before the poll the connection is still there, and refuses the write.
    auto refused = conn().write_game_packet(keep_alive);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(
        std::holds_alternative<calyra_protocol::send_error::SendError>(refused.error().value));
    EXPECT_TRUE(conn().has_network());

    platform::ecs::SystemState<platform::ecs::Query<platform::ecs::Mut<RawConnection>>> poll(world);
    ASSERT_TRUE(poll.run(world, [](auto q) { plugins::connection::poll_all_writer_tasks(q); }));
    EXPECT_FALSE(conn().has_network());
    EXPECT_FALSE(conn().alive());
    // Without the network part a write is dropped and succeeds.
    EXPECT_TRUE(conn().write_game_packet(keep_alive));
}

TEST(WriterTask, LoginPacketsOnlyInTheLoginStateAndOversizedPacketsNever) {
    Session s = Session::replay({}, ConnectionState::Configuration);
    auto& world = s.app().world();
    const auto before = s.connection().kept().size();
    world.trigger(plugins::packet::login::events::SendLoginPacketEvent{
        s.client(), {sb::login::ServerboundLoginAcknowledged{}}});
    EXPECT_EQ(s.connection().kept().size(), before);

    auto& conn = world.get_mut<RawConnection>(s.client())->write();
    sb::game::ServerboundCustomPayload big;
    big.identifier = registries::Identifier("minecraft:brand");
    big.data.assign(calyra_protocol::kMaxEncodedPacket, 0);
    auto refused = conn.write_game_packet({std::move(big)});
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().display().starts_with("Packet too big (is "))
        << refused.error().display();
    EXPECT_EQ(s.connection().kept().size(), before);
}

}  // namespace
