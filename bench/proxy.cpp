// Throughput of the local proxy on a chunk-heavy compressed play stream,
// beside a plain socket-to-socket copy of the same bytes in the same run;
// and how many writes each block read from the server costs.
#include "client-net/proxy/proxy.hpp"
#include "client-net/tests/bytes.hpp"
#include "client-net/tests/sockets.hpp"

#include <benchmark/benchmark.h>

#include <thread>

namespace {

using namespace client_net::proxy;
using namespace client_net::testing;
using quenk_testing::ByteWriter;

// Login with compression, then play: 64 deflated chunk columns of 64 KiB
// each, with a few small packets between them.
Bytes login_prefix() {
    return concat({frame(3, ByteWriter().varint(256).bytes), frame(2, Bytes(16, 1), true, false),
                   frame(3, {}, true, false)});
}

Bytes chunk_stream() {
    Bytes out;
    // Chunk data packs poorly: xorshift bytes keep the deflated frames near
    // their full size.
    Bytes column(65536);
    std::uint64_t x = 88172645463325252ull;
    for (auto& b : column) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        b = static_cast<std::uint8_t>(x);
    }
    for (int i = 0; i < 64; ++i) {
        column[0] = static_cast<std::uint8_t>(i);
        const Bytes f = frame(45, column, true, true);
        out.insert(out.end(), f.begin(), f.end());
        const Bytes keep = frame(44, Bytes(8, static_cast<std::uint8_t>(i)), true, false);
        out.insert(out.end(), keep.begin(), keep.end());
    }
    return out;
}

// Sends `stream` on `from` while reading as many bytes from `to`.
void pass(int from, int to, const Bytes& stream) {
    std::thread writer([&] { send_all(from, stream); });
    std::vector<std::uint8_t> buf(65536);
    std::size_t got = 0;
    while (got < stream.size()) {
        const ssize_t n = ::recv(to, buf.data(), buf.size(), 0);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    writer.join();
}

void BM_RawSocketCopy(benchmark::State& state) {
    const Bytes stream = chunk_stream();
    std::uint16_t in_port = 0, out_port = 0;
    const int in_listener = listen_loopback(in_port);
    const int out_listener = listen_loopback(out_port);
    const int origin = connect_loopback(in_port);
    const int relay_in = accept_within(in_listener, 1000);
    const int sink = connect_loopback(out_port);
    const int relay_out = accept_within(out_listener, 1000);
    std::thread copier([&] {
        std::vector<std::uint8_t> buf(65536);
        for (;;) {
            const ssize_t n = ::recv(relay_in, buf.data(), buf.size(), 0);
            if (n <= 0) break;
            if (!send_all(relay_out, Bytes(buf.begin(), buf.begin() + n))) break;
        }
    });
    for (auto _ : state) pass(origin, sink, stream);
    ::shutdown(origin, SHUT_RDWR);
    copier.join();
    for (int fd : {in_listener, out_listener, origin, relay_in, sink, relay_out}) ::close(fd);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
    state.counters["stream_bytes"] = static_cast<double>(stream.size());
}

void BM_ProxyChunkStream(benchmark::State& state) {
    const Bytes stream = chunk_stream();
    std::uint16_t server_port = 0;
    const int listener = listen_loopback(server_port);
    ProxyOptions options;
    options.stats = std::make_shared<ProxyStats>();
    ProxyInspector inspector;
    inspector.events = [](std::unique_ptr<HudEvent>) {};
    auto started =
        start_server_proxy(platform::rt::loopback(server_port), std::move(inspector), options);
    if (!started) {
        state.SkipWithError(started.error().display().c_str());
        return;
    }
    const int origin = accept_within(listener, 1000);
    const int sink = connect_loopback(started->local.port());
    pass(origin, sink, login_prefix());
    for (auto _ : state) pass(origin, sink, stream);
    const double blocks = static_cast<double>(options.stats->blocks_read.load());
    state.counters["writes_per_block"] = static_cast<double>(options.stats->writes.load()) / blocks;
    ::shutdown(origin, SHUT_RDWR);
    for (int fd : {listener, origin, sink}) ::close(fd);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}

BENCHMARK(BM_RawSocketCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProxyChunkStream)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
