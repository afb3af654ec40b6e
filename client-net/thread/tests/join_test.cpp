#include "client-net/proxy/hud_event.hpp"
#include "client-net/thread/calyra_session.hpp"
#include "client-net/thread/network_thread.hpp"

#include "blocks/block_state.hpp"
#include "registries/generated/block_kinds.hpp"
#include "testing/script_server.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <thread>
#include <tuple>

namespace {

using namespace client_net;

// Names of this process's threads that belong to the network side.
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

// What the fake game side saw, each event with the time it arrived.
struct Seen {
    NetEvent event;
    std::chrono::steady_clock::time_point at;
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

// Console ends whose printed lines the test reads.
struct TestConsole {
    std::shared_ptr<platform::rt::Receiver<std::string>> printed;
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

// The client's packets as the server has recorded them so far.
std::vector<std::tuple<std::string, int, std::string>> recorded_packets(
    const quenk_testing::ScriptServer& server) {
    std::vector<std::tuple<std::string, int, std::string>> out;
    std::ifstream record(server.dir() / "record.jsonl");
    for (std::string line; std::getline(record, line);) {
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
        if (field("id").empty()) continue;
        out.emplace_back(field("state"), std::stoi(field("id")), field("body"));
    }
    return out;
}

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
// session ends, the drive has quit or a generous limit passes.
JoinRun run_game_side(const std::string& script, std::vector<std::string> args, NetStartConfig c,
                      const Drive& drive) {
    quenk_testing::ScriptServer server(script, args);
    JoinRun run;
    EXPECT_NE(server.port(), 0);
    if (server.port() == 0) return run;
    NetworkServices s = default_network_services(calyra_session_starter());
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
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool ended = false, quit = false;
    while (!ended && !game.events.senders_gone() && std::chrono::steady_clock::now() < give_up) {
        // Waits for the next event, a little at most: the drive also looks
        // at the server's record between events.
        if (auto e = game.events.recv_for(std::chrono::milliseconds(2))) {
            ended = ended || std::holds_alternative<net_event::Disconnected>(*e);
            run.seen.push_back({std::move(*e), std::chrono::steady_clock::now()});
        }
        if (drive && !quit && drive(game, run, server)) {
            send_game_command(game.to_net, game_command::Quit{});
            quit = true;
        }
    }
    if (drive) {
        EXPECT_TRUE(quit) << "the game side never saw what it waited for";
    }
    t->join();
    // Every thread of the network side was joined before its own end.
    EXPECT_EQ(network_threads(), std::vector<std::string>{});
    while (auto e = game.events.try_take())
        run.seen.push_back({std::move(*e), std::chrono::steady_clock::now()});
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

// The HUD server, which kicks the player a second and a half after joining.
JoinRun join_hud_server(std::vector<std::string> server_args, NetStartConfig c = {}) {
    std::vector<std::string> args{"--port",  "0",           "--record", "{dir}/record.jsonl",
                                  "--plain", "--misbehave", "kick",     "--kick-after",
                                  "1.5",     "--lifetime",  "60"};
    args.insert(args.end(), server_args.begin(), server_args.end());
    return run_game_side("hud_game_server.py", std::move(args), std::move(c), nullptr);
}

// The run's events by their variant index, for a failure to show.
std::string order_of(const JoinRun& run) {
    std::string out;
    for (const Seen& s : run.seen) out += fmt::format("{} ", s.event.index());
    return out;
}

std::string hex(std::string_view bytes) {
    std::string out;
    for (unsigned char b : bytes) out += fmt::format("{:02x}", b);
    return out;
}

TEST(NetworkThreadTest, JoinsThroughTheProxyShowsTheHudAndEndsOnAKick) {
    JoinRun run = join_hud_server({});
    ASSERT_FALSE(run.statuses.empty());
    const std::string connecting = run.statuses.front();
    EXPECT_TRUE(connecting.starts_with("S Bağlanıyor: 127.0.0.1:")) << connecting;
    EXPECT_EQ(run.statuses,
              (std::vector<std::string>{connecting, "S Sunucuya ulaşıldı, giriş yapılıyor",
                                        "S Giriş yapıldı, sunucu ayarları alınıyor",
                                        "S Dünyaya girildi", "D Sunucudan atıldın"}));
    // Level entered, online mode, the welcome line, then the HUD packets in
    // the order sent.
    using namespace proxy;
    const std::vector<std::size_t> want{
        HudEvent(hud::LevelEntered{}).index(),     HudEvent(hud::ServerOnlineMode{}).index(),
        HudEvent(hud::ChatLine{}).index(),         HudEvent(hud::BossBar{}).index(),
        HudEvent(hud::TabListText{}).index(),      HudEvent(hud::Title{}).index(),
        HudEvent(hud::PlayerInfoUpdate{}).index(), HudEvent(hud::ActionBar{}).index()};
    EXPECT_EQ(run.screen_actions, want);
    EXPECT_EQ(run.titles, std::vector<std::string>{"Başlık"});
}

TEST(NetworkThreadTest, TheRelayReportsTheSessionToTheGameSide) {
    JoinRun run = join_hud_server({"--inventory"});
    // The server's welcome line, in the chat log and on the console.
    const auto chat = run.of<net_event::ChatLine>();
    ASSERT_EQ(chat.size(), 1u);
    EXPECT_EQ(std::get<net_event::ChatLine>(chat[0]->event).text, "Hoş geldin, Deneme");
    EXPECT_EQ(run.console, std::vector<std::string>{"Hoş geldin, Deneme"});

    // The first statistics within a second of the configuration stage, then
    // about one a second; the player list holds the one player the server named.
    const auto stats = run.of<net_event::Stats>();
    ASSERT_FALSE(stats.empty());
    const Seen* configuring = nullptr;
    for (const Seen& s : run.seen)
        if (const auto* st = std::get_if<net_event::Status>(&s.event);
            st && st->text == "Giriş yapıldı, sunucu ayarları alınıyor")
            configuring = &s;
    ASSERT_NE(configuring, nullptr);
    EXPECT_LT(stats.front()->at - configuring->at, std::chrono::seconds(1));
    const auto& first = std::get<net_event::Stats>(stats.front()->event);
    EXPECT_EQ(first.has_ping, 0u);
    EXPECT_EQ(first.player_count, 1u);

    // The world entry resets the game's world once, then every column of the
    // server's 5x5 area (all in view) arrives once, and the first player
    // state after the position packet is a snap.
    const auto resets = run.of<net_event::WorldReset>();
    ASSERT_EQ(resets.size(), 1u);
    const auto columns = run.of<net_event::ChunkColumnAdded>();
    std::set<std::pair<std::int32_t, std::int32_t>> distinct;
    for (const Seen* c : columns) {
        const auto& column = std::get<net_event::ChunkColumnAdded>(c->event);
        distinct.insert({column.x, column.z});
        EXPECT_LT(resets[0], c);
    }
    EXPECT_EQ(columns.size(), 25u);
    EXPECT_EQ(distinct.size(), 25u);
    const auto states = run.of<net_event::PlayerState>();
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(std::get<net_event::PlayerState>(states.front()->event).snap, 1u);
    EXPECT_LT(resets[0], states.front());

    // The inventory the server filled after the position, then its held
    // slot, both after the world entry and before the welcome line that the
    // server sent after them.
    const auto contents = run.of<net_event::InventoryContent>();
    ASSERT_FALSE(contents.empty()) << order_of(run);
    const auto& content = std::get<net_event::InventoryContent>(contents.back()->event);
    ASSERT_EQ(content.slots.size(), 46u);
    for (std::size_t i = 0; i < content.slots.size(); ++i)
        EXPECT_EQ(content.slots[i].has_value(), i == 9 || i == 36 || i == 37) << i;
    const auto view = [&](std::size_t i) {
        return content.slots[i] ? std::pair(content.slots[i]->item, content.slots[i]->count)
                                : std::pair(std::string(), 0);
    };
    EXPECT_EQ(view(36), std::pair(std::string("minecraft:diamond_sword"), 1));
    EXPECT_EQ(view(37), std::pair(std::string("minecraft:glass"), 16));
    EXPECT_EQ(view(9), std::pair(std::string("minecraft:stone"), 32));
    const auto selected = run.of<net_event::SelectedSlot>();
    ASSERT_FALSE(selected.empty());
    EXPECT_EQ(std::get<net_event::SelectedSlot>(selected.back()->event).slot, 2);
    EXPECT_LT(resets[0], contents.front()) << order_of(run);
    EXPECT_LT(contents.back(), selected.back()) << order_of(run);
    EXPECT_LT(selected.back(), chat[0]) << order_of(run);

    // One Disconnected, the last event the relay sent.
    const auto ends = run.of<net_event::Disconnected>();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(std::get<net_event::Disconnected>(ends[0]->event).text, "Sunucudan atıldın");

    // One brand, the client's own, in configuration.
    const std::string brand =
        hex("\x0f"
            "minecraft:brand"
            "\x05"
            "quenk");
    std::size_t brands = 0;
    for (const auto& [state, id, body] : run.sent)
        if (state == "configuration" && body.find(hex("minecraft:brand")) != std::string::npos) {
            ++brands;
            EXPECT_EQ(body, brand);
        }
    EXPECT_EQ(brands, 1u);
    // The brand is the first packet of the configuration, before the
    // client's information.
    const auto first_config = std::find_if(run.sent.begin(), run.sent.end(), [](const auto& p) {
        return std::get<0>(p) == "configuration";
    });
    ASSERT_NE(first_config, run.sent.end());
    EXPECT_EQ(std::get<2>(*first_config), brand);
}

// An entity that the server spawns, moves a block at a time and removes
// shows on the game side as added, moved and removed, in that order.
TEST(NetworkThreadTest, AServerEntityIsAddedMovedAndRemoved) {
    JoinRun run = join_hud_server(
        {"--entities", "1", "--entity-step", "0.2", "--entity-remove-after", "0.9"});
    const auto added = run.of<net_event::EntityAdded>();
    const auto moved = run.of<net_event::EntityMoved>();
    const auto removed = run.of<net_event::EntityRemoved>();
    ASSERT_EQ(added.size(), 1u) << order_of(run);
    ASSERT_FALSE(moved.empty()) << order_of(run);
    ASSERT_EQ(removed.size(), 1u) << order_of(run);
    const auto& a = std::get<net_event::EntityAdded>(added[0]->event);
    EXPECT_EQ(a.id, 100);
    EXPECT_EQ(a.kind_name, "minecraft:acacia_boat");
    EXPECT_EQ(std::tie(a.x, a.y, a.z), std::tuple(8.5, 0.0, 12.5));
    EXPECT_EQ(std::get<net_event::EntityRemoved>(removed[0]->event).id, 100);
    EXPECT_LT(added[0], moved.front());
    EXPECT_LT(moved.back(), removed[0]);
    // Each move is a whole block along x from where it was added.
    for (const Seen* m : moved) {
        const auto& e = std::get<net_event::EntityMoved>(m->event);
        EXPECT_EQ(e.id, 100);
        EXPECT_GT(e.x, a.x);
        EXPECT_EQ(e.x - a.x, std::floor(e.x - a.x));
        EXPECT_EQ(e.z, a.z);
    }
}

// The game side holds forward until the player has walked a block, then
// looks straight down and holds attack: the server sees the held forward
// key, the player's moves, and one start and then one stop for the glass
// block under the player, with rising sequence numbers; the server's answer
// shows the block as air on the game side.
TEST(NetworkThreadTest, HeldForwardAndAttackWalkAndBreakABlock) {
    const std::string glass =
        std::to_string(blocks::block_kind_default_state(registries::BlockKind::Glass).id());
    enum class Phase { Joining, Walking, Mining } phase = Phase::Joining;
    double start_z = 0;
    RecordLooks record_looks;
    const Drive drive = [&](GameEnds& game, const JoinRun& run,
                            const quenk_testing::ScriptServer& server) {
        const auto states = run.of<net_event::PlayerState>();
        if (states.empty()) return false;
        const auto& now = std::get<net_event::PlayerState>(states.back()->event);
        // The server placed the player with a look; as the game thread does,
        // report it applied, or it would override the look held here.
        InputState input;
        if (const auto looks = run.of<net_event::LookSet>(); !looks.empty())
            input.rotation_ack = std::get<net_event::LookSet>(looks.back()->event).sequence;
        switch (phase) {
            case Phase::Joining:
                start_z = now.z;
                input.forward = true;
                game.input.write(input);
                phase = Phase::Walking;
                return false;
            case Phase::Walking:
                if (now.z < start_z + 1) return false;
                input.pitch = 90;
                input.attack = true;
                game.input.write(input);
                phase = Phase::Mining;
                return false;
            case Phase::Mining:
                break;
        }
        // Done once the server's answer to the stop, the block turned to air,
        // has come back to the game side.
        if (run.of<net_event::BlockChanged>().empty()) return false;
        if (!record_looks.due()) return false;
        for (const auto& [state, id, body] : recorded_packets(server))
            if (state == "game" && id == 41 && body.starts_with("02")) return true;
        return false;
    };
    JoinRun run =
        run_game_side("game_server.py",
                      {"--port", "0", "--record", "{dir}/record.jsonl", "--inventory",
                       "--floor-state", glass, "--play-seconds", "25", "--lifetime", "60"},
                      {}, drive);
    ASSERT_EQ(phase, Phase::Mining);

    struct Action {
        int action;
        std::string pos;
        int seq;
    };
    std::vector<Action> actions;
    std::vector<std::string> inputs;
    std::vector<double> moves_z;
    for (const auto& [state, id, body] : run.sent) {
        if (state != "game") continue;
        if (id == 43) inputs.push_back(body);
        // Position and position-with-look packets: x, y, z as doubles.
        if ((id == 30 || id == 31) && body.size() >= 48) {
            std::uint64_t bits = std::stoull(body.substr(32, 16), nullptr, 16);
            double z = 0;
            std::memcpy(&z, &bits, sizeof z);
            moves_z.push_back(z);
        }
        // Action, packed position, face, then the sequence (one byte here).
        if (id == 41 && body.size() >= 22)
            actions.push_back({std::stoi(body.substr(0, 2), nullptr, 16), body.substr(2, 16),
                               std::stoi(body.substr(20), nullptr, 16)});
    }
    ASSERT_FALSE(inputs.empty());
    EXPECT_EQ(inputs.front(), "01");  // forward alone
    ASSERT_FALSE(moves_z.empty());
    EXPECT_GT(moves_z.back(), start_z + 1);
    EXPECT_TRUE(std::is_sorted(moves_z.begin(), moves_z.end()));

    // Aborts (1) may come while the player still slides onto the next
    // block; starts and the stop carry rising numbers, and the stop follows
    // the start of the same block.
    const auto stop =
        std::find_if(actions.begin(), actions.end(), [](const Action& a) { return a.action == 2; });
    ASSERT_NE(stop, actions.end()) << [&] {
        std::string out;
        for (const auto& [state, id, body] : run.sent)
            if (state == "game" && id != 30 && id != 31 && id != 13)
                out += fmt::format("{}:{} ", id, body);
        return out;
    }();
    const auto start = std::find_if(std::make_reverse_iterator(stop), actions.rend(),
                                    [](const Action& a) { return a.action == 0; });
    ASSERT_NE(start, actions.rend());
    EXPECT_EQ(start->pos, stop->pos);
    EXPECT_EQ(stop->seq, start->seq + 1);
    // The server's block change for it reached the game side as air.
    const auto changes = run.of<net_event::BlockChanged>();
    ASSERT_FALSE(changes.empty());
    const auto& change = std::get<net_event::BlockChanged>(changes[0]->event);
    const std::uint64_t packed = std::stoull(stop->pos, nullptr, 16);
    EXPECT_EQ(change.state, 0u);
    EXPECT_EQ(change.x, static_cast<std::int32_t>(packed >> 38));
    EXPECT_EQ(change.y, -1);
    EXPECT_EQ(change.z, static_cast<std::int32_t>((packed >> 12) & 0x3FFFFFF));

    int last = 0;
    for (const Action& a : actions) {
        if (a.action == 1) {
            EXPECT_EQ(a.seq, 0);
            continue;
        }
        EXPECT_GT(a.seq, last);
        last = a.seq;
    }
}

// Two clicks in the player's own inventory, simulated on the network side:
// the sword goes from hotbar slot 0 to the cursor, then swaps with the
// stone in the first main slot. The server receives each click with the
// changed slot and the carried stack hashed; the game side sees the slots
// and the cursor change.
TEST(NetworkThreadTest, InventoryClicksAreSimulatedAndReported) {
    std::size_t clicks_sent = 0;
    RecordLooks record_looks;
    const Drive drive = [&](GameEnds& game, const JoinRun& run,
                            const quenk_testing::ScriptServer& server) {
        const auto contents = run.of<net_event::InventoryContent>();
        if (contents.empty() ||
            !std::get<net_event::InventoryContent>(contents.back()->event).slots.at(36))
            return false;
        if (!record_looks.due()) return false;
        std::size_t recorded = 0;
        for (const auto& [state, id, body] : recorded_packets(server))
            recorded += state == "game" && id == 18;
        if (recorded < clicks_sent) return false;
        if (clicks_sent == 2) return true;
        const std::uint16_t slot = clicks_sent == 0 ? 36 : 9;
        send_game_command(game.to_net, game_command::InventoryClick{1, slot, 0, 0});
        ++clicks_sent;
        return false;
    };
    JoinRun run = run_game_side(
        "game_server.py",
        {"--port", "0", "--record", "{dir}/record.jsonl", "--inventory", "--lifetime", "60"}, {},
        drive);
    std::vector<std::string> clicks;
    for (const auto& [state, id, body] : run.sent)
        if (state == "game" && id == 18) clicks.push_back(body);
    // Window 0, state id 1, the slot, left button, pickup; one changed slot;
    // the carried stack. A diamond sword is item 964 (VarInt c4 07).
    EXPECT_EQ(clicks, (std::vector<std::string>{"0001"
                                                "0024"
                                                "00"
                                                "00"
                                                "01"
                                                "0024"
                                                "00"
                                                "01c407010000",
                                                "0001"
                                                "0009"
                                                "00"
                                                "00"
                                                "01"
                                                "0009"
                                                "01c407010000"
                                                "0101200000"}));

    std::vector<std::pair<std::uint16_t, std::string>> slots;
    std::vector<std::string> carried;
    auto name = [](const std::optional<ItemView>& v) {
        return v ? fmt::format("{} {}", v->item, v->count) : std::string("-");
    };
    for (const Seen* e : run.of<net_event::InventorySlot>()) {
        const auto& slot = std::get<net_event::InventorySlot>(e->event);
        slots.emplace_back(slot.index, name(slot.item));
    }
    for (const Seen* e : run.of<net_event::CarriedItem>())
        carried.push_back(name(std::get<net_event::CarriedItem>(e->event).item));
    EXPECT_EQ(slots, (std::vector<std::pair<std::uint16_t, std::string>>{
                         {36, "-"}, {9, "minecraft:diamond_sword 1"}}));
    EXPECT_EQ(carried,
              (std::vector<std::string>{"minecraft:diamond_sword 1", "minecraft:stone 32"}));
}

// While the server's chest is open, a click in the player's inventory is
// ignored (it sends nothing) and closing names the chest's window.
TEST(NetworkThreadTest, WhileAChestIsOpenClicksAreIgnoredAndClosingNamesIt) {
    bool closed = false;
    RecordLooks record_looks;
    const Drive drive = [&](GameEnds& game, const JoinRun& run,
                            const quenk_testing::ScriptServer& server) {
        // The relay tells the player about a menu it does not draw, once it
        // has taken the chest in.
        const auto lines = run.of<net_event::ChatLine>();
        const bool opened = std::any_of(lines.begin(), lines.end(), [](const Seen* s) {
            return std::get<net_event::ChatLine>(s->event).text.find("Sandık") != std::string::npos;
        });
        if (!opened) return false;
        if (!closed) {
            send_game_command(game.to_net, game_command::InventoryClick{1, 36, 0, 0});
            send_game_command(game.to_net, game_command::CloseContainer{});
            closed = true;
        }
        if (!record_looks.due()) return false;
        const auto sent = recorded_packets(server);
        return std::any_of(sent.begin(), sent.end(), [](const auto& p) {
            return std::get<0>(p) == "game" && std::get<1>(p) == 19;
        });
    };
    JoinRun run = run_game_side("game_server.py",
                                {"--port", "0", "--record", "{dir}/record.jsonl", "--inventory",
                                 "--container", "--lifetime", "60"},
                                {}, drive);
    std::vector<std::pair<int, std::string>> sent;
    for (const auto& [state, id, body] : run.sent)
        if (state == "game" && (id == 18 || id == 19)) sent.emplace_back(id, body);
    EXPECT_EQ(sent, (std::vector<std::pair<int, std::string>>{{19, "01"}}));
}

// Lines typed on the game side reach the server: a chat message and, for a
// line with "/", a command without its slash.
TEST(NetworkThreadTest, TypedChatAndCommandsReachTheServer) {
    bool typed = false;
    RecordLooks record_looks;
    const Drive drive = [&](GameEnds& game, const JoinRun& run,
                            const quenk_testing::ScriptServer& server) {
        if (!typed) {
            if (run.of<net_event::PlayerState>().empty()) return false;
            send_game_command(game.to_net, game_command::SendChat{"Selam, nasılsınız?"});
            send_game_command(game.to_net, game_command::SendChat{"/spawn"});
            typed = true;
        }
        if (!record_looks.due()) return false;
        std::set<int> ids;
        for (const auto& [state, id, body] : recorded_packets(server))
            if (state == "game") ids.insert(id);
        return ids.contains(7) && ids.contains(9);
    };
    JoinRun run = run_game_side(
        "game_server.py", {"--port", "0", "--record", "{dir}/record.jsonl", "--lifetime", "60"}, {},
        drive);
    std::vector<std::pair<int, std::string>> lines;
    for (const auto& [state, id, body] : run.sent)
        if (state == "game" && (id == 7 || id == 9)) lines.emplace_back(id, body);
    ASSERT_EQ(lines.size(), 2u);
    const std::string message = "Selam, nasılsınız?";
    EXPECT_EQ(lines[0].first, 9);
    EXPECT_TRUE(lines[0].second.starts_with(fmt::format("{:02x}", message.size()) + hex(message)))
        << lines[0].second;
    EXPECT_EQ(lines[1], std::pair(7, "05" + hex("spawn")));
}

// A Quit in game ends the loop at once, with no Disconnected, and every
// network thread ends.
TEST(NetworkThreadTest, AQuitInGameEndsTheLoop) {
    quenk_testing::ScriptServer server("game_server.py",
                                       {"--port", "0", "--play-seconds", "30", "--lifetime", "60"});
    ASSERT_NE(server.port(), 0);
    NetworkServices s = default_network_services(calyra_session_starter());
    s.start_console = nullptr;
    s.start_skins = nullptr;
    auto [net, game] = make_net_game_channels();
    NetStartConfig c;
    c.address = fmt::format("127.0.0.1:{}", server.port());
    c.player_name = "Deneme";
    auto t = start_network_thread(std::move(c), std::move(net), std::move(s));
    ASSERT_TRUE(t);
    std::vector<NetEvent> events;
    const auto in_game = [&] {
        return std::any_of(events.begin(), events.end(), [](const NetEvent& e) {
            return std::holds_alternative<net_event::Stats>(e);
        });
    };
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!in_game() && std::chrono::steady_clock::now() < give_up)
        if (auto e = game.events.recv_for(std::chrono::milliseconds(100)))
            events.push_back(std::move(*e));
    ASSERT_TRUE(in_game());
    send_game_command(game.to_net, game_command::Quit{});
    // The thread ends with every thread it started joined.
    ASSERT_TRUE(t->join_for(std::chrono::seconds(5)));
    EXPECT_EQ(network_threads(), std::vector<std::string>{});
    EXPECT_TRUE(game.events.senders_gone());
    game.events.drain_into(events);
    for (const NetEvent& e : events)
        EXPECT_FALSE(std::holds_alternative<net_event::Disconnected>(e));
}

// The token reaches the launcher's file (oturum/<name>.json under its root)
// only as the joined server sent it in play, whole and for the owner alone.
TEST(NetworkThreadTest, TheJoinedServersSessionTokenIsSavedForTheLauncher) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / fmt::format("client-net-token-{}", ::getpid());
    std::filesystem::remove_all(root);
    const std::filesystem::path file = root / "oturum" / "deneme.json";
    NetStartConfig c;
    c.session_file = file;
    const std::string body = R"({"name":"Deneme","token":"abc-1.x_Y","expires":4000000000})";
    JoinRun run = join_hud_server({"--session-token", body}, std::move(c));
    ASSERT_FALSE(run.statuses.empty());
    EXPECT_EQ(run.statuses.back(), "D Sunucudan atıldın");
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), body);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()),
                            std::filesystem::directory_iterator()),
              1);
    std::filesystem::remove_all(root);
}

}  // namespace
