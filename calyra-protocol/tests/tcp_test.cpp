/*
 * Sends two frames over a loopback connection inside one thread and reads them back without
 * waiting. The test first reads an idle socket, then polls until both bodies are in, then polls
 * for the close. The same buffer and source serve all the reads, since a frame may arrive in
 * pieces over several of them.
 */
#include "calyra-protocol/read/tcp_source.hpp"
#include "calyra-protocol/write/frame.hpp"

#include <gtest/gtest.h>
#include <asio/write.hpp>

#include <chrono>
#include <thread>

namespace calyra_protocol {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Frames written by a peer on 127.0.0.1 arrive through the non-waiting read,
// every byte counted.
TEST(TcpSource, ReadsFramesFromARealSocket) {
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor(io, platform::rt::to_asio(platform::rt::loopback()));
    asio::ip::tcp::socket client(io);
    // Connecting before accept works in one thread because the listening socket queues the
    // connection.
    client.connect(acceptor.local_endpoint());
    asio::ip::tcp::socket server = acceptor.accept();
    platform::rt::TcpStream stream(std::move(client));
    std::uint64_t counted = 0;
    TcpSource source(stream, &counted);

    ReadBuffer buffer;
    auto none = read_packet_body(source, buffer, std::nullopt, nullptr);
    ASSERT_TRUE(none.has_value());
    EXPECT_FALSE(none->has_value());  // nothing sent yet, and no waiting

    // With a threshold of 256 the 4-byte body travels stored and the 20000-byte one compressed, so
    // both forms are read.
    const Bytes a{0x2c, 1, 2, 3}, b(20000, 7);
    Bytes wire = build_frame(a, 256u, nullptr);
    const Bytes second = build_frame(b, 256u, nullptr);
    wire.insert(wire.end(), second.begin(), second.end());
    asio::write(server, asio::buffer(wire));

    std::vector<Bytes> got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (got.size() < 2 && std::chrono::steady_clock::now() < deadline) {
        auto r = read_packet_body(source, buffer, 256u, nullptr);
        ASSERT_TRUE(r.has_value()) << r.error().display();
        if (*r)
            got.push_back(std::move(**r));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], a);
    EXPECT_EQ(got[1], b);
    EXPECT_EQ(counted, wire.size());

    server.close();
    // Up to 5000 tries with a millisecond's sleep between them give the close time to reach the
    // reader.
    for (int i = 0; i < 5000; ++i) {
        auto r = read_packet_body(source, buffer, 256u, nullptr);
        if (!r) {
            EXPECT_TRUE(r.error().is<read_error::ConnectionClosed>()) << r.error().display();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    FAIL() << "the closed connection was not reported";
}

}  // namespace
}  // namespace calyra_protocol
