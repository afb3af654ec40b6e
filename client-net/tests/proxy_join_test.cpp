// The proxy between a real session core and a scripted game server.
#include "client-net/proxy/hud_event.hpp"
#include "client-net/tests/proxy_join_run.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace client_net::proxy;
using namespace client_net::testing;

// Throws std::bad_variant_access if the event holds another type, so check the order of kinds
// first.
template <class T>
const T& as(const HudEvent& e) {
    return std::get<T>(e);
}

// Content of another kind gives "?", so a comparison with the expected text fails instead of
// throwing.
std::string literal(const client_net::RichText& t) {
    const auto* l = std::get_if<client_net::content::Literal>(&t.content);
    return l != nullptr ? l->text : "?";
}

TEST(ServerProxy, EndToEndTheCoreSeesRewritesAndTheHudGetsEventsInOrder) {
    JoinRun run = join_through_proxy(false);
    ASSERT_FALSE(run.encrypted);
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(run.disconnects, 1u);

    std::vector<std::size_t> kinds;
    for (const auto& e : run.events) kinds.push_back(e.index());
    // These are positions in the HudEvent variant: 9 is the ChatLine at events[2], 0 the BossBar
    // at events[3]. Reordering the variant's alternatives changes these numbers. The match must be
    // an ASSERT, as the lines below index events directly.
    const std::vector<std::size_t> want{13, 15, 9, 0, 6, 2, 7, 1};
    ASSERT_EQ(kinds, want);
    EXPECT_EQ(literal(as<hud::ChatLine>(run.events[2]).text), "Hoş geldin, Deneme");
    const auto& bar = as<hud::BossBar>(run.events[3]);
    const auto& add = std::get<boss_bar::Add>(bar.operation);
    EXPECT_EQ(literal(add.name), "Sınır");
    EXPECT_EQ(add.progress, 0.5f);
    EXPECT_EQ(add.colour, 1);
    EXPECT_EQ(add.overlay, 2);
    EXPECT_EQ(literal(as<hud::TabListText>(run.events[4]).header), "Üst");
    EXPECT_EQ(literal(as<hud::Title>(run.events[5]).text), "Başlık");
    const auto& info = as<hud::PlayerInfoUpdate>(run.events[6]);
    ASSERT_EQ(info.entries.size(), 1u);
    EXPECT_EQ(info.entries[0].profile->name, "Ayse");
    EXPECT_EQ(info.entries[0].listed, std::optional<bool>(true));
    EXPECT_EQ(literal(std::get<client_net::RichText>(info.entries[0].display_name)), "Ayşe*");
    EXPECT_FALSE(as<hud::ServerOnlineMode>(run.events[1]).online_mode);

    // What the server sent and what the core got differ in exactly the three
    // rewritten packets.
    const auto sent = frames_of(run.from_server);
    const auto got = frames_of(run.to_core);
    ASSERT_EQ(sent.size(), got.size());
    // Ids are matched only after the first packet 49, because the protocol reuses the same numbers
    // for other packets in earlier connection states.
    std::size_t play = 0;
    while (play < got.size() && got[play].first != 49) ++play;
    ASSERT_LT(play, got.size());
    // The bar that the HUD received as an Add must reach the core as this 17-byte removal instead.
    Bytes bar_removal(16, 0);
    bar_removal.push_back(1);
    // Counted so that the loop cannot pass merely because none of the three packets turned up, or
    // because one came twice.
    int rewritten = 0;
    for (std::size_t i = 0; i < got.size(); ++i) {
        const auto& [id, payload] = got[i];
        if (i > play && id == 9) {
            EXPECT_EQ(payload, bar_removal);
            ++rewritten;
        } else if (i > play && id == 122) {
            EXPECT_EQ(payload, (Bytes{8, 0, 0, 8, 0, 0}));
            ++rewritten;
        } else if (i > play && id == 70) {
            // The display name is cut from the end: one byte, two more and the six UTF-8 bytes of
            // the text make the payload 9 bytes shorter, with a final 0 left.
            EXPECT_EQ(payload.back(), 0);
            EXPECT_EQ(payload.size(),
                      sent[i].second.size() - (1 + 2 + std::string("Ayşe*").size()));
            ++rewritten;
        } else {
            EXPECT_EQ(got[i], sent[i]) << "frame " << i;
        }
    }
    EXPECT_EQ(rewritten, 3);
}

TEST(ServerProxy, EndToEndAnEncryptedStreamPassesThroughUndecoded) {
    JoinRun run = join_through_proxy(true);
    ASSERT_TRUE(run.encrypted);
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(run.disconnects, 1u);
    EXPECT_TRUE(run.events.empty());
    // Without a lower bound, two empty captures would satisfy the equality below.
    ASSERT_GT(run.from_server.size(), 1000u);
    EXPECT_EQ(run.to_core, run.from_server);

    // Upward: handshake, hello and the key packet are plain frames; what
    // follows is ciphertext, not the plain acknowledgement.
    calyra_buf::Cursor c(run.from_core);
    std::vector<std::int32_t> ids;
    for (int i = 0; i < 3; ++i) {
        auto length = calyra_buf::read_varint(c);
        ASSERT_TRUE(length);
        const auto start = c.position();
        auto id = calyra_buf::read_varint(c);
        ASSERT_TRUE(id);
        ids.push_back(*id);
        // The length counts the id as well, so the jump is measured from before the id was read.
        // With a one-byte length of 5 at offset 0, start is 1 and the next frame begins at 6.
        c.set_position(start + static_cast<std::uint64_t>(*length));
    }
    EXPECT_EQ(ids, (std::vector<std::int32_t>{0, 0, 1}));
    ASSERT_GE(c.remaining(), 2u);
    // A plain acknowledgement would be the bytes 1, 3: a length of one, then id 3.
    EXPECT_NE(Bytes(c.rest().begin(), c.rest().begin() + 2), (Bytes{1, 3}));
    // The game's own record shows that the acknowledgement did arrive, so the bytes that differ
    // above are its encrypted form and not some other packet.
    bool acknowledged = false;
    for (const auto& e : run.record)
        acknowledged = acknowledged || (e.text("state") == "login" && e.integer("id") == 3);
    EXPECT_TRUE(acknowledged);
}

}  // namespace
