/*
 * Feeds hand-written bodies to the login and config readers and checks the records or errors that
 * come back. A Body is built field by field in wire order, and the login and config helpers run it
 * through the reader for a packet id. On success, held picks out the expected record and throws if
 * the packet holds another one. On failure, expect_parse checks the packet's id, its name and the
 * start of the underlying message. The cases also fix which odd input is accepted, such as a flag
 * of 2, a trailing byte or a repeated key.
 */
#include "calyra-chat/display.hpp"
#include "calyra-protocol/packets/config/packets.hpp"
#include "calyra-protocol/packets/login/packets.hpp"
#include "calyra-protocol/tests/held.hpp"
#include "testing/bytes.hpp"

#include <gtest/gtest.h>

namespace calyra_protocol::packets {
namespace {

using Body = quenk_testing::ByteWriter;
using testing::held;

std::string plain(const FormattedText& t) {
    return calyra_chat::formatted_text_to_string(t);
}

// The Body is often a temporary that is gone before the result is looked at, so the packet must
// own what was read. The cursor is local too, so bytes left over go unnoticed here.
auto login(std::uint32_t id, const Body& b) {
    Cursor c(b.bytes);
    return login::read_login_clientbound_packet(id, c);
}
auto config(std::uint32_t id, const Body& b) {
    Cursor c(b.bytes);
    return config::read_config_clientbound_packet(id, c);
}

// The ASSERT lines leave this helper only, so the calling test runs on after a failure here. A
// caller that goes on to use the error itself has to bear that in mind.
template <class R>
void expect_parse(const R& r, std::uint32_t id, std::string_view name, std::string_view source) {
    ASSERT_FALSE(r.has_value()) << name;
    const auto* p = r.error().template get_if<read_error::Parse>();
    ASSERT_NE(p, nullptr) << r.error().debug();
    EXPECT_EQ(p->packet_id, id);
    EXPECT_EQ(p->packet_name, name);
    // Only the beginning of the source message is compared, so a caller can leave out the detail
    // that a parser adds at the end.
    EXPECT_EQ(p->source.display().substr(0, source.size()), source) << p->source.display();
    EXPECT_EQ(r.error().display(),
              fmt::format("Error reading packet {} (id {}): {}", name, id, p->source.display()));
}

// Id 6 is the first one after the login packets used below, and 4294967295 is the largest that
// fits the type. The byte in the body is there so that a position of 0 proves nothing was
// consumed.
TEST(LoginPackets, UnknownIdsReadNothing) {
    for (std::uint32_t id : {6u, 4294967295u}) {
        Body b;
        b.u8(1);
        Cursor c(b.bytes);
        auto r = login::read_login_clientbound_packet(id, c);
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error().display(),
                  fmt::format("Unknown packet id {} in state LoginPacket", id));
        EXPECT_EQ(c.position(), 0u);
    }
}

TEST(LoginPackets, DisconnectReasonIsJsonText) {
    auto bye = login(0, Body().str("\"Bye\""));
    ASSERT_TRUE(bye.has_value()) << bye.error().display();
    EXPECT_EQ(plain(held<login::ClientboundLoginDisconnect>(*bye).reason), "Bye");

    auto bold = login(0, Body().str(R"({"text":"Bye","bold":true})"));
    ASSERT_TRUE(bold.has_value());
    const auto& reason = held<login::ClientboundLoginDisconnect>(*bold).reason;
    EXPECT_EQ(plain(reason), "Bye");
    EXPECT_EQ(reason.style().bold, std::optional<bool>(true));

    // The first text is empty, and the second is a complete object with something after it. Both
    // are syntax errors and come back as Custom with the text quoted.
    for (std::string_view bad : {std::string_view(""), std::string_view(R"({"text":"a"} x)")}) {
        auto r = login(0, Body().str(bad));
        expect_parse(r, 0, "login_disconnect",
                     fmt::format("Failed to deserialize disconnect JSON {}", bad));
        EXPECT_TRUE(
            r.error().get_if<read_error::Parse>()->source.is<calyra_buf::buf_error::Custom>());
    }
    // This text is valid JSON but has no content of its own, so it fails a step later and as
    // Deserialization, not as Custom.
    auto not_text = login(0, Body().str(R"({"extra":[{"text":"x"}]})"));
    ASSERT_FALSE(not_text.has_value());
    EXPECT_TRUE(not_text.error()
                    .get_if<read_error::Parse>()
                    ->source.is<calyra_buf::buf_error::Deserialization>())
        << not_text.error().display();

    // 127 levels of arrays are parsed; the 128th is refused by the JSON reader.
    const auto nested = [](int depth) {
        // A depth of 2 gives [["x"]].
        return std::string(static_cast<std::size_t>(depth), '[') + "\"x\"" +
               std::string(static_cast<std::size_t>(depth), ']');
    };
    // True only for a failure of the Custom kind. A text that parses as JSON but is refused later
    // counts as no syntax error, so the check at 127 does not claim that the packet is accepted.
    const auto is_syntax_error = [&](int depth) {
        auto r = login(0, Body().str(nested(depth)));
        return !r.has_value() &&
               r.error().get_if<read_error::Parse>()->source.is<calyra_buf::buf_error::Custom>();
    };
    EXPECT_FALSE(is_syntax_error(127));
    EXPECT_TRUE(is_syntax_error(128));
}

TEST(LoginPackets, FieldsInWireOrder) {
    // The key is two bytes behind a length of 2, the challenge is a length of 0, and the boolean
    // comes last.
    auto hello = login(1, Body().str("srv").varint(2).raw({1, 2}).varint(0).boolean(true));
    ASSERT_TRUE(hello.has_value());
    const auto& h = held<login::ClientboundHello>(*hello);
    EXPECT_EQ(h.server_id, "srv");
    EXPECT_EQ(h.public_key, (std::vector<std::uint8_t>{1, 2}));
    EXPECT_TRUE(h.challenge.empty());
    EXPECT_TRUE(h.should_authenticate);

    // The server id may have 80 characters. One more is refused before the missing fields behind
    // it matter.
    expect_parse(
        login(1, Body().str(std::string(81, 'a'))), 1, "hello",
        "The received encoded string buffer length is longer than maximum allowed (81 > 80)");

    // The threshold is signed, so -1 comes through unchanged.
    auto threshold = login(3, Body().varint(-1));
    ASSERT_TRUE(threshold.has_value());
    EXPECT_EQ(held<login::ClientboundLoginCompression>(*threshold).compression_threshold, -1);

    auto query = login(4, Body().varint(300).str("a:b"));
    ASSERT_TRUE(query.has_value());
    const auto& q = held<login::ClientboundCustomQuery>(*query);
    EXPECT_EQ(q.transaction_id, 300u);
    EXPECT_EQ(q.identifier, Identifier("a:b"));
    // The data has no length of its own: it is whatever is left of the body, which may be nothing.
    EXPECT_TRUE(q.data.empty());
    auto with_data = login(4, Body().varint(1).str("a:b").raw({9, 8}));
    EXPECT_EQ(held<login::ClientboundCustomQuery>(*with_data).data,
              (std::vector<std::uint8_t>{9, 8}));

    // Shared by the good packet and the cut one, which differ just in the final uuid. That uuid is
    // required, so the profile alone fails.
    const Body profile = Body().uuid(1).str("Steve").varint(0);
    auto finished = login(2, Body().then(profile).uuid(7));
    ASSERT_TRUE(finished.has_value());
    EXPECT_EQ(held<login::ClientboundLoginFinished>(*finished).game_profile.name, "Steve");
    expect_parse(login(2, profile), 2, "login_finished", "failed to fill whole buffer");
    expect_parse(login(5, Body()), 5, "cookie_request", "failed to fill whole buffer");
}

TEST(ConfigPackets, IdsAndUnitPackets) {
    EXPECT_EQ(config(20, Body()).error().display(), "Unknown packet id 20 in state ConfigPacket");
    // These packets have no fields, so an empty body is enough, and the id must survive the round
    // through the reader.
    for (std::uint32_t id : {3u, 6u, 17u}) {
        auto r = config(id, Body());
        ASSERT_TRUE(r.has_value()) << id;
        EXPECT_EQ(r->id(), id);
    }
    // Seven of the eight bytes of the number.
    expect_parse(config(4, Body().raw({0, 0, 0, 0, 0, 0, 0})), 4, "keep_alive",
                 "failed to fill whole buffer");
    auto keep = config(4, Body().i64(-5).u8(1));  // a trailing byte is ignored
    ASSERT_TRUE(keep.has_value());
    EXPECT_EQ(held<config::ClientboundKeepAlive>(*keep).id, -5);
}

TEST(ConfigPackets, LenientAndStrictFields) {
    // A flag of 0 means no id, and 2 is taken as present although it is not 1.
    auto none = config(8, Body().u8(0));
    EXPECT_FALSE(held<config::ClientboundResourcePackPop>(*none).id.has_value());
    auto two = config(8, Body().u8(2).uuid(3));
    ASSERT_TRUE(two.has_value());
    EXPECT_TRUE(held<config::ClientboundResourcePackPop>(*two).id.has_value());

    // Selector 1 with kind 12 is a bug-report link; 0 and 2 carry a label.
    auto links = config(16, Body()
                                .varint(3)
                                .varint(1)
                                .varint(12)
                                .str("u1")
                                .varint(0)
                                .text("A")
                                .str("u2")
                                .varint(2)
                                .text("B")
                                .str("u3"));
    ASSERT_TRUE(links.has_value()) << links.error().display();
    const auto& l = held<config::ClientboundServerLinks>(*links).links;
    ASSERT_EQ(l.size(), 3u);
    // std::get throws when the variant holds its other alternative, so this checks the choice of
    // label or known kind as well as the value.
    EXPECT_EQ(std::get<common::KnownLinkKind>(l[0].kind), common::KnownLinkKind::BugReport);
    EXPECT_EQ(plain(std::get<FormattedText>(l[1].kind)), "A");
    EXPECT_EQ(plain(std::get<FormattedText>(l[2].kind)), "B");

    // A string root where a registry entry needs a compound.
    auto reg =
        config(7, Body().str("dimension_type").varint(1).str("x").u8(1).u8(8).be(1, 2).u8('a'));
    expect_parse(reg, 7, "registry_data", "Expected compound tag");
    // Entry a has data and entry b has a flag of 0. An entry without data stays in the list.
    auto entries =
        config(7, Body().str("dimension_type").varint(2).str("a").u8(1).compound().str("b").u8(0));
    ASSERT_TRUE(entries.has_value());
    const auto& e = held<config::ClientboundRegistryData>(*entries).entries;
    ASSERT_EQ(e.size(), 2u);
    EXPECT_TRUE(e[0].data.has_value());
    EXPECT_FALSE(e[1].data.has_value());

    // A lone end tag is a dialog with no value. A string tag with nothing behind it, further down,
    // is an Nbt error instead.
    auto empty_dialog = config(18, Body().nbt_end());
    ASSERT_TRUE(empty_dialog.has_value());
    EXPECT_FALSE(held<config::ClientboundShowDialog>(*empty_dialog).dialog.has_value());
    auto bad_dialog = config(18, Body().u8(8));
    ASSERT_FALSE(bad_dialog.has_value());
    EXPECT_TRUE(
        bad_dialog.error().get_if<read_error::Parse>()->source.is<calyra_buf::buf_error::Nbt>());

    // A forged count with nothing behind it fails on its first element.
    expect_parse(config(12, Body().varint(-1)), 12, "update_enabled_features",
                 "failed to fill whole buffer");
}

// A repeated key takes the place of the earlier one and keeps its position. The new value replaces
// the old and is not merged with it.
TEST(ConfigPackets, RepeatedKeysReplaceInPlace) {
    auto tags = config(13, Body()
                               .varint(3)
                               .str("block")
                               .varint(1)
                               .str("t1")
                               .varint(1)
                               .varint(5)
                               .str("item")
                               .varint(0)
                               .str("block")
                               .varint(1)
                               .str("t2")
                               .varint(2)
                               .varint(7)
                               .varint(8));
    ASSERT_TRUE(tags.has_value()) << tags.error().display();
    const auto& map = held<config::ClientboundUpdateTags>(*tags).tags;
    // Block, item and block again leave two entries. Block stays first but now holds t2 with 7 and
    // 8, and t1 with 5 is gone.
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map[0].first, Identifier("block"));
    ASSERT_EQ(map[0].second.size(), 1u);
    EXPECT_EQ(map[0].second[0].name, Identifier("t2"));
    EXPECT_EQ(map[0].second[0].elements, (std::vector<std::int32_t>{7, 8}));
    EXPECT_EQ(map[1].first, Identifier("item"));

    // The same rule for plain strings: a is sent as 1 and then as 3, and stays ahead of b with the
    // value 3.
    auto details =
        config(15, Body().varint(3).str("a").str("1").str("b").str("2").str("a").str("3"));
    const auto& d = held<config::ClientboundCustomReportDetails>(*details).details;
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0], (std::pair<std::string, std::string>{"a", "3"}));
    EXPECT_EQ(d[1].first, "b");
}

}  // namespace
}  // namespace calyra_protocol::packets
