// What a game tick pays to send: encoding, compressing and encrypting one
// movement packet and queuing its frame, on a loopback connection whose peer
// drains what the writer task sends.
#include "calyra-client/connection.hpp"
#include "calyra-protocol/serverbound/game.hpp"
#include "platform/rt/pool.hpp"
#include "platform/rt/tcp.hpp"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace {

using namespace calyra_client;

void BM_QueueMovementFrame(benchmark::State& state) {
    namespace rt = platform::rt;
    rt::IoTaskPool peer_pool("bench-peer", 1);
    auto listener = rt::TcpListener::bind(peer_pool.executor(), rt::loopback(0));
    auto at = listener ? listener->local_endpoint() : tl::unexpected(listener.error());
    if (!at) {
        state.SkipWithError("no loopback listener");
        return;
    }
    rt::Task<tl::expected<rt::TcpStream, rt::IoError>> accepted =
        peer_pool.spawn(listener->accept());
    rt::IoTaskPool pool("bench-io", 1);
    auto client = pool.spawn(rt::TcpStream::connect(*at)).wait();
    auto peer = accepted.wait();
    if (!client || !*client || !peer || !*peer) {
        state.SkipWithError("no loopback connection");
        return;
    }
    std::atomic<bool> stop{false};
    std::thread drain([&] {
        std::vector<std::byte> sink(1 << 16);
        while (!stop && (*peer)->read_some_blocking(sink)) {
        }
    });
    RawConnection conn(Connection{std::move(**client)}, ConnectionState::Game, pool);
    conn.set_compression_threshold(256);
    conn.enable_encryption({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    namespace sb = calyra_protocol::serverbound::game;
    const sb::GameServerboundPacket move{sb::ServerboundMovePlayerPosRot{}};
    for (auto _ : state) {
        if (!conn.write_game_packet(move)) {
            state.SkipWithError("the writer task ended");
            break;
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    // Closing the client's side ends the peer's reads.
    stop = true;
    conn.mark_dead();
    drain.join();
}
BENCHMARK(BM_QueueMovementFrame);

}  // namespace
