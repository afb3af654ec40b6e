// The handlers that answer the server: keep-alives in their own state,
// after the event that tells the rest of the client, and known packs.
#include "calyra-client/plugins/packet/config.hpp"
#include "calyra-client/plugins/packet/config/events/send.hpp"
#include "calyra-client/plugins/packet/config/events/state.hpp"
#include "calyra-client/plugins/packet/game/events/send.hpp"
#include "calyra-client/plugins/packet/game/events/state.hpp"
#include "calyra-client/plugins/packet/game/forwarded.hpp"
#include "calyra-client/plugins/packet/game/tests/fixture.hpp"
#include "calyra-protocol/packets/config/packets.hpp"

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace handlers_test;
namespace game = calyra_client::plugins::packet::game;
namespace config = calyra_client::plugins::packet::config;
namespace pc = calyra_protocol::packets::common;
using config::events::SendConfigPacketEvent;
using game::events::KeepAliveEvent;
using game::events::SendGamePacketEvent;
using platform::ecs::On;
namespace sb_game = calyra_protocol::serverbound::game;
namespace sb_config = calyra_protocol::serverbound::config;

// Every keep-alive event and answer the handlers produce, in the order the
// observers saw them.
struct Recorder {
    // Shared by the three observers, so it shows how events of different kinds interleave. The
    // separate vectors below keep contents but cannot tell whether an answer came before or after
    // the keep-alive event.
    std::vector<std::string> order;
    std::vector<KeepAliveEvent> keep_alives;
    // What each answer to the server held.
    struct Sent {
        Entity by;
        // Empty when the packet was of another type, which keeps such a packet apart from a
        // keep-alive whose id is 0.
        std::optional<std::int64_t> keep_alive;
        // True only for a known-packs answer with no packs in it. False covers both a non-empty
        // list and a different packet, and play-state records keep this default because their
        // observer never sets it.
        bool known_packs_empty = false;
    };
    std::vector<Sent> game_sent;
    std::vector<Sent> config_sent;

    // The observers capture this, so the recorder has to stay at the same address for as long as
    // the world can trigger these events. Moving or copying it would leave them writing to the old
    // object.
    explicit Recorder(World& w) {
        using platform::ecs::named;
        w.add_observer(named("k", [this](On<KeepAliveEvent> e) {
            order.push_back("keep alive");
            keep_alives.push_back(*e);
        }));
        w.add_observer(named("g", [this](On<SendGamePacketEvent> e) {
            order.push_back("send game");
            const auto* k = e->packet.get_if<sb_game::ServerboundKeepAlive>();
            // A packet that is no keep-alive is still recorded, with an empty id, so an unexpected
            // send shows up in the counts instead of vanishing.
            game_sent.push_back({e->sent_by, k ? std::optional(k->id) : std::nullopt});
        }));
        w.add_observer(named("c", [this](On<SendConfigPacketEvent> e) {
            order.push_back("send config");
            const auto* k = e->packet.get_if<sb_config::ServerboundKeepAlive>();
            const auto* packs = e->packet.get_if<sb_config::ServerboundSelectKnownPacks>();
            config_sent.push_back({e->sent_by, k ? std::optional(k->id) : std::nullopt,
                                   packs && packs->known_packs.empty()});
        }));
    }
};

// Runs the play handler with id -1 and the configuration handler with id 77 against one recorder.
// The distinct ids show which answer belongs to which call.
TEST(Forwarded, KeepAlivesAreAnsweredInTheirOwnStateAfterTheEvent) {
    Store s;
    Entity client = s.world.spawn();  // forwarding handlers need no component
    // Has to be registered before the handlers run, since observers see only what is triggered
    // after them.
    Recorder r(s.world);

    // Every bit set, on the wire and back.
    auto play = decode<pc::ClientboundKeepAlive>(Body().i64(-1));
    ASSERT_TRUE(game::handle_keep_alive(s.world, client, play));
    ASSERT_TRUE(config::handle_keep_alive(s.world, client, {77}));

    // Comparing the whole sequence also rules out extra sends and an answer going out in the other
    // state.
    EXPECT_EQ(r.order,
              (std::vector<std::string>{"keep alive", "send game", "keep alive", "send config"}));
    ASSERT_EQ(r.keep_alives.size(), 2u);
    EXPECT_EQ(r.keep_alives[0].id, -1);
    EXPECT_EQ(r.keep_alives[1].id, 77);
    ASSERT_EQ(r.game_sent.size(), 1u);
    EXPECT_EQ(r.game_sent[0].by, client);
    ASSERT_TRUE(r.game_sent[0].keep_alive);
    // The id -1 is eight 0xFF bytes in the body. Compared as unsigned, it shows that no high bit
    // was lost on the way through the decoder, the event and the answer.
    EXPECT_EQ(static_cast<std::uint64_t>(*r.game_sent[0].keep_alive), 0xFFFFFFFFFFFFFFFFull);
    ASSERT_EQ(r.config_sent.size(), 1u);
    EXPECT_EQ(r.config_sent[0].keep_alive, 77);
}

TEST(Forwarded, KnownPacksAreAnsweredWithAnEmptyList) {
    Store s;
    Entity client = s.world.spawn();
    Recorder r(s.world);
    calyra_protocol::packets::config::ClientboundSelectKnownPacks p;
    // Two packs are offered so that echoing the server's list back would give a non-empty answer
    // and fail the check below.
    p.known_packs = {{"minecraft", "core", "26.2"}, {"minecraft", "extra", "1"}};
    ASSERT_TRUE(config::handle_select_known_packs(s.world, client, p));
    ASSERT_EQ(r.config_sent.size(), 1u);
    EXPECT_TRUE(r.config_sent[0].known_packs_empty);
}

}  // namespace
