// A join from the scripted game server on loopback, compressed and
// encrypted, until all 441 columns of a radius-10 area are in the client's
// world. The server's start (Python, its RSA key) is outside the timing; the
// server's own pace is inside it, so CPU time is the client's figure to
// compare with the decode floor of bench/packets.cpp.
#include "calyra-client/session.hpp"
#include "calyra-client/tests/game_server.hpp"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <atomic>
#include <thread>

namespace {

using namespace calyra_client;

void BM_JoinFromTestServer(benchmark::State& state) {
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        testing::GameServer server({"--radius", "10", "--play-seconds", "60"});
        platform::rt::Runtime rt;
        SessionOptions o;
        o.name = "Olcum";
        o.view_distance = 10;
        o.connect.server_host = "127.0.0.1";
        o.connect.server_port = server.port();
        o.connect.address = platform::rt::loopback(server.port());
        state.ResumeTiming();
        auto s = Session::join(rt, o);
        if (!s) {
            state.SkipWithError(s.error().display().c_str());
            return;
        }
        s->run_until(std::chrono::seconds(60), [&] { return s->stats().chunks_received >= 441; });
        if (s->stats().chunks_received < 441) {
            state.SkipWithError("not every column arrived");
            return;
        }
        bytes += s->connection().bytes_read();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mib"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["wire_bytes"] =
        benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_JoinFromTestServer)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// What a game tick pays to send: encoding, compressing and encrypting one
// movement packet and queuing its frame; the writer task and a draining
// peer take it from there on other threads.
void BM_QueueMovementFrame(benchmark::State& state) {
    asio::io_context peer_io;
    asio::ip::tcp::acceptor acceptor(peer_io, platform::rt::loopback(0));
    platform::rt::IoTaskPool pool("bench-io", 1);
    asio::ip::tcp::socket client(pool.executor());
    client.connect(acceptor.local_endpoint());
    asio::ip::tcp::socket peer = acceptor.accept();
    std::atomic<bool> stop{false};
    std::thread drain([&] {
        std::vector<std::uint8_t> sink(1 << 16);
        std::error_code ec;
        while (!stop && !ec) peer.read_some(asio::buffer(sink), ec);
    });
    RawConnection conn(Connection{platform::rt::TcpStream(std::move(client))},
                       ConnectionState::Game, pool);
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

BENCHMARK_MAIN();
