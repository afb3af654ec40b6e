// Fuzzes the proxy's frame tracker: the stream after the first byte goes
// through a tracker with an inspector, once whole and once in blocks whose
// size the first byte chooses; both must give the same output and the same
// HUD events, and every input must come out without a crash.
#include "client-net/proxy/frame_tracker.hpp"

#include <cstdlib>

using namespace client_net::proxy;

namespace {

struct Run {
    std::vector<std::uint8_t> out;
    std::size_t events = 0;
    bool ended = false;
};

Run run(const std::uint8_t* data, std::size_t size, std::size_t step, bool inspect) {
    Run r;
    auto [tx, rx] = platform::rt::channel<ProxyMessage>();
    std::optional<ProxyInspector> inspector;
    if (inspect) {
        inspector.emplace();
        inspector->events = [&r](std::unique_ptr<HudEvent>) { ++r.events; };
        inspector->server_pack = ServerPack{calyra_buf::Uuid::from_halves(1, 2), std::string("ab")};
    }
    FrameTracker tracker(std::move(inspector), std::move(tx));
    for (std::size_t at = 0; at < size && !r.ended; at += step) {
        const std::size_t n = std::min(step, size - at);
        r.ended = !tracker.feed(std::span(data + at, n), r.out);
    }
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t step = (data[0] & 0x3F) + 1;
    const bool inspect = (data[0] & 0x40) == 0;
    const Run whole = run(data + 1, size - 1, size, inspect);
    const Run split = run(data + 1, size - 1, step, inspect);
    if (whole.out != split.out || whole.events != split.events || whole.ended != split.ended)
        std::abort();
    return 0;
}
