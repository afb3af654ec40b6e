/*
 * Runs a whole session of the network thread against a scripted server on loopback and gathers its
 * results for the tests. The caller's thread plays the game side: it takes events from the channel
 * and, when a drive is given, asks it after each wait whether to quit. Once the network thread is
 * joined, the events are sorted by kind, and the console lines and the server's recorded packets
 * are added.
 */
#include "client-net/thread/tests/join_run.hpp"

#include "client-net/proxy/hud_event.hpp"
#include "client-net/thread/calyra_session.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>

namespace client_net::join_tests {

namespace {

// Console ends whose printed lines the test reads.
struct TestConsole {
    // Null until make() has run, so it is tested before the lines are read.
    std::shared_ptr<platform::rt::Receiver<std::string>> printed;
    // The sending end for typed lines is dropped on return, so no line is ever typed in these
    // runs.
    Console make() {
        auto [out, lines] = platform::rt::channel<std::string>();
        auto [typist, typed] = platform::rt::channel<std::string>();
        printed = std::make_shared<platform::rt::Receiver<std::string>>(std::move(lines));
        return Console{{},
                       {},
                       {std::move(out), std::make_shared<std::mutex>(),
                        std::make_shared<platform::rt::Receiver<std::string>>(std::move(typed))}};
    }
};

}  // namespace

// A thread that ends during the listing leaves an empty name, which the prefix test drops.
std::vector<std::string> network_threads() {
    std::vector<std::string> out;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name.starts_with("quenk-")) out.push_back(name);
    }
    return out;
}

// Reads the file from its start on each call, so it can be asked while the session is still
// running; a file not there yet gives an empty list.
std::vector<std::tuple<std::string, int, std::string>> recorded_packets(
    const quenk_testing::ScriptServer& server) {
    std::vector<std::tuple<std::string, int, std::string>> out;
    std::ifstream record(server.dir() / "record.jsonl");
    for (std::string line; std::getline(record, line);) {
        // A text search, not a JSON parser: it needs one space after the colon and values without
        // a comma or brace. From "id": 41, it takes 41, and from "body": "02" it takes 02.
        auto field = [&](std::string_view key) {
            const std::string marker = fmt::format("\"{}\": ", key);
            const auto at = line.find(marker);
            if (at == std::string::npos) return std::string();
            auto from = at + marker.size();
            auto to = line.find_first_of(",}", from);
            std::string v = line.substr(from, to - from);
            if (!v.empty() && v.front() == '"') v = v.substr(1, v.size() - 2);
            return v;
        };
        // std::stoi throws on empty text, so a line without an id must be skipped here.
        if (field("id").empty()) continue;
        out.emplace_back(field("state"), std::stoi(field("id")), field("body"));
    }
    return out;
}

JoinRun run_game_side(const std::string& script, std::vector<std::string> args, NetStartConfig c,
                      const Drive& drive) {
    quenk_testing::ScriptServer server(script, args);
    JoinRun run;
    // ASSERT_NE would not compile in a function that returns a value, so the failure is recorded
    // and the run returned empty.
    EXPECT_NE(server.port(), 0);
    if (server.port() == 0) return run;
    NetworkServices s = default_network_services(calyra_session_starter());
    // Shared, as the starter handed to the network side fills it and this function reads it after
    // the join.
    auto console = std::make_shared<TestConsole>();
    s.start_console = [console] { return console->make(); };
    // Tests talk to loopback alone: the key service is a port nobody serves,
    // so the keys come back empty at once and the join does not wait.
    s.start_skins = [](std::optional<std::filesystem::path> dir, Sender<NetEvent> to_game) {
        SkinServiceSettings settings;
        settings.key_service = "http://127.0.0.1:1";
        return start_skin_service(std::move(dir), std::move(to_game), settings);
    };
    auto [net, game] = make_net_game_channels();
    c.address = fmt::format("127.0.0.1:{}", server.port());
    c.player_name = "Deneme";
    auto t = start_network_thread(std::move(c), std::move(net), std::move(s));
    EXPECT_TRUE(t) << t.error().display();
    if (!t) return run;
    bool ended = false, quit = false;
    // Quit closes the session without a Disconnected event, so such a run ends when the senders
    // are gone.
    while (!ended && !game.events.senders_gone()) {
        // Waits for the next event, a little at most: the drive also looks
        // at the server's record between events.
        if (auto e = game.events.recv_for(std::chrono::milliseconds(2))) {
            ended = ended || std::holds_alternative<net_event::Disconnected>(*e);
            run.seen.push_back({std::move(*e)});
        }
        if (drive && !quit && drive(game, run, server)) {
            send_game_command(game.to_net, game_command::Quit{});
            quit = true;
        }
    }
    if (drive) {
        EXPECT_TRUE(quit) << "the game side never saw what it waited for";
    }
    // Joining first means no event can still be on its way when the channel is emptied below.
    t->join();
    // Every thread of the network side was joined before its own end.
    EXPECT_EQ(network_threads(), std::vector<std::string>{});
    while (auto e = game.events.try_take()) run.seen.push_back({std::move(*e)});
    // Statuses and disconnects share one list, marked S and D, so their order can be checked.
    for (const Seen& seen : run.seen) {
        if (const auto* st = std::get_if<net_event::Status>(&seen.event))
            run.statuses.push_back("S " + st->text);
        if (const auto* d = std::get_if<net_event::Disconnected>(&seen.event))
            run.statuses.push_back("D " + d->text);
        if (const auto* a = std::get_if<net_event::ScreenActionEvent>(&seen.event)) {
            if (!a->action) continue;
            run.screen_actions.push_back(a->action->index());
            if (const auto* title = std::get_if<proxy::hud::Title>(a->action.get()))
                if (const auto* l = std::get_if<content::Literal>(&title->text.content))
                    run.titles.push_back(l->text);
        }
    }
    if (console->printed)
        for (;;) {
            auto [status, line] = console->printed->try_recv();
            if (status != platform::rt::RecvStatus::Value) break;
            run.console.push_back(std::move(*line));
        }
    run.sent = recorded_packets(server);
    return run;
}

JoinRun join_hud_server(std::vector<std::string> server_args, NetStartConfig c) {
    std::vector<std::string> args{"--port",  "0",           "--record", "{dir}/record.jsonl",
                                  "--plain", "--misbehave", "kick",     "--kick-after",
                                  "1.5",     "--lifetime",  "60"};
    args.insert(args.end(), server_args.begin(), server_args.end());
    // Without a drive no Quit is sent, so the run lasts until the connection ends.
    return run_game_side("hud_game_server.py", std::move(args), std::move(c), nullptr);
}

std::string order_of(const JoinRun& run) {
    std::string out;
    for (const Seen& s : run.seen) out += fmt::format("{} ", s.event.index());
    return out;
}

// Same form as the recorded bodies: "spawn" gives 737061776e.
std::string hex(std::string_view bytes) {
    std::string out;
    for (unsigned char b : bytes) out += fmt::format("{:02x}", b);
    return out;
}
}  // namespace client_net::join_tests
