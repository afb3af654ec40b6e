#pragma once
// Runs of the real network thread, with the real resolver and proxy, against
// a scripted test server while a fake game side reads the events: what the
// join tests look at afterwards.

#include "client-net/thread/network_thread.hpp"

#include "testing/script_server.hpp"

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

namespace client_net::join_tests {

// Names of this process's threads that belong to the network side.
std::vector<std::string> network_threads();

// An event the fake game side saw; a run keeps them in the order they came.
struct Seen {
    NetEvent event;
};

// What a run of the network thread against a test server left behind.
struct JoinRun {
    std::vector<Seen> seen;
    std::vector<std::string> statuses;  // and the end, after "D "
    std::vector<std::size_t> screen_actions;
    std::vector<std::string> titles;
    std::vector<std::string> console;
    // The client's packets as the server recorded them: state, id, hex body.
    std::vector<std::tuple<std::string, int, std::string>> sent;

    template <class E>
    std::vector<const Seen*> of() const {
        std::vector<const Seen*> out;
        for (const Seen& s : seen)
            if (std::holds_alternative<E>(s.event)) out.push_back(&s);
        return out;
    }
};

// The client's packets as the server has recorded them so far.
std::vector<std::tuple<std::string, int, std::string>> recorded_packets(
    const quenk_testing::ScriptServer& server);

// A drive reads the server's record a few times a second, not on every
// look at the events.
struct RecordLooks {
    std::chrono::steady_clock::time_point next = std::chrono::steady_clock::now();
    bool due() {
        const auto now = std::chrono::steady_clock::now();
        if (now < next) return false;
        next = now + std::chrono::milliseconds(50);
        return true;
    }
};

// What the fake game side does while events come in: called every few
// milliseconds with its ends, the run so far and the server; once it returns
// true the game side quits.
using Drive = std::function<bool(GameEnds&, const JoinRun&, const quenk_testing::ScriptServer&)>;

// Runs the real thread, with the real resolver and proxy, against a test
// server, while a fake game side reads the events as they come, until the
// session ends: by the server's kick or the end of its play time, or once
// the drive has quit.
JoinRun run_game_side(const std::string& script, std::vector<std::string> args, NetStartConfig c,
                      const Drive& drive);

// The HUD server, which kicks the player a second and a half after joining.
JoinRun join_hud_server(std::vector<std::string> server_args, NetStartConfig c = {});

// The run's events by their variant index, for a failure to show.
std::string order_of(const JoinRun& run);

std::string hex(std::string_view bytes);

}  // namespace client_net::join_tests
