// The player's input on the game side reaching the server through the
// network thread: held keys and attacks, inventory clicks, typed lines.

#include "client-net/thread/tests/join_run.hpp"

#include "blocks/block_state.hpp"
#include "registries/generated/block_kinds.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace client_net;
using namespace client_net::join_tests;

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
                start_z = now.position.z;
                input.forward = true;
                game.input.write(input);
                phase = Phase::Walking;
                return false;
            case Phase::Walking:
                if (now.position.z < start_z + 1) return false;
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

}  // namespace
