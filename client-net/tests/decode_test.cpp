/*
 * Packet bodies written byte by byte go through decode_play_packet or rewrite_play_packet, and the
 * events or bytes that come out are compared with the expected ones. Decoded events leave only
 * through the inspector's callback, which the fixture points at a Decoded collector, so results
 * are read from there after the call. State put on the inspector beforehand, such as chat types,
 * the local player and the skin service, changes what the same bytes decode to. Rewriting needs no
 * inspector: it returns the new body, or nullopt when the packet is to stay as it is.
 */
#include "client-net/proxy/inspector.hpp"
#include "client-net/tests/bytes.hpp"

#include <gtest/gtest.h>

namespace {

using namespace client_net::proxy;
using calyra_buf::Uuid;
using client_net::Box;
using client_net::RichText;
namespace content = client_net::content;
using client_net::testing::Bytes;
using quenk_testing::ByteWriter;

struct Decoded {
    std::vector<HudEvent> events;
    // Each event is reduced to its index in the HudEvent variant, so the numbers expected in the
    // case table depend on the order of the alternatives. One inserted in the middle shifts all
    // those behind it.
    std::vector<std::size_t> kinds() const {
        std::vector<std::size_t> out;
        for (const auto& e : events) out.push_back(e.index());
        return out;
    }
};

class FakeSkins : public SkinService {
public:
    // The property's value becomes the end of the URL, so a requested URL shows which profile it
    // came from.
    std::optional<PlayerSkinRef> decode_skin_textures(std::string_view value) const override {
        return PlayerSkinRef{"http://textures.example/" + std::string(value), true};
    }
    bool verify_skin_signature(std::string_view,
                               const std::optional<std::string>& signature) const override {
        // A missing signature compares unequal to a filled optional, so it is refused just like a
        // wrong one.
        return signature == std::optional<std::string>("good");
    }
    void shared_set_insert(std::string reference) override {
        // Requests are kept in call order with repeats, since the tests compare the whole vector.
        requested.push_back(std::move(reference));
    }
    std::vector<std::string> requested;
};

ProxyInspector inspector_into(Decoded& out) {
    ProxyInspector inspector;
    // The callback holds a reference to `out`, which must stay alive and in place while the
    // inspector decodes. The event is moved out of its pointer and stored by value.
    inspector.events = [&out](std::unique_ptr<HudEvent> e) { out.events.push_back(std::move(*e)); };
    // Packets refer to these entries by position plus one, so id 1 is this one. Among the
    // parameters 0 stands for the sender, 1 for the target and 2 for the content.
    inspector.chat_types.push_back(ChatDecoration{"chat.type.text", {0, 2}, {}});
    inspector.chat_types.push_back(ChatDecoration{"commands.message.display.outgoing", {1}, {}});
    // An entry without decoration still takes up its place: id 3 is found, but gives no
    // translation.
    inspector.chat_types.push_back(std::nullopt);
    return inspector;
}

Decoded decode(std::uint32_t id, const Bytes& payload, ProxyInspector* with = nullptr) {
    Decoded out;
    // The default inspector is built anew on each call, so nothing learned from one packet reaches
    // the next case.
    ProxyInspector inspector = inspector_into(out);
    decode_play_packet(with != nullptr ? *with : inspector, id, payload);
    return out;
}

std::string literal(const RichText& t) {
    // Content of another kind gives "?" and not a null access, so a wrong kind shows up as an
    // ordinary failed comparison.
    const auto* l = std::get_if<content::Literal>(&t.content);
    return l != nullptr ? l->text : "?";
}

// The literal of a translation's argument `i`.
std::string arg(const content::Translatable& t, std::size_t i) {
    // An index past the arguments throws from at(). An argument that is not a boxed text gives "?"
    // below.
    const auto* a = std::get_if<Box<RichText>>(&t.args.at(i));
    return a != nullptr ? literal(**a) : "?";
}

// A complete login body. It yields two events, and the second tells whether the server runs in
// online mode.
Bytes login_payload() {
    ByteWriter w;
    w.i32(1)
        .u8(0)
        .varint(1)
        .str("minecraft:overworld")
        .varint(20)
        .varint(2)
        .varint(2)
        .u8(0)
        .u8(1)
        .u8(0);
    w.varint(0)
        .str("minecraft:overworld")
        .be(0, 8)
        .varint(0)
        .u8(0xFF)
        .u8(0)
        .u8(1)
        .u8(0)
        .varint(0)
        .varint(63);
    w.u8(1).u8(0);
    return w.bytes;
}

// A direct chat type: decoration and narration, each a key, parameters and
// no style.
ByteWriter& direct_chat_type(ByteWriter& w, std::initializer_list<std::int32_t> params) {
    // Zero in the place of a type id says that the type itself follows, which is why the ids of
    // registered types start at 1.
    w.varint(0);
    for (int i = 0; i < 2; ++i) {
        w.str("chat.type.text").varint(static_cast<std::int32_t>(params.size()));
        for (auto p : params) w.varint(p);
        w.u8(0);
    }
    return w;
}

// `filter` is written as it is: 0 lets the message pass, 1 filters it fully and 2 brings a mask. A
// negative `chat_type` is not written at all, but selects a direct type.
Bytes player_chat(std::int32_t filter, std::int32_t chat_type) {
    ByteWriter w;
    // The u8(1) announces the 256 signature bytes behind it. The last 16 bytes are two 8-byte
    // fields, the timestamp and the salt.
    w.varint(0).repeat(0, 16).varint(0).u8(1).repeat(0, 256).str("selam").repeat(0, 16);
    w.varint(1).varint(0).repeat(0, 256);  // one previous message with its signature
    // The zero byte says that no unsigned content follows, so the plain "selam" is what the chat
    // line shows.
    w.u8(0).varint(filter);
    // The mask is counted in 8-byte words: 3 words make 24 bytes. Only filter 2 has it, and with
    // any other value these bytes would be read as the chat type.
    if (filter == 2) w.varint(3).repeat(0, 24);
    // The parameters 7 and -3 lie outside the range 0 to 2 on purpose, so a direct type also
    // exercises the clamping.
    if (chat_type < 0)
        direct_chat_type(w, {7, -3});
    else
        w.varint(chat_type);
    // The sender's name, then a zero for the missing target name.
    w.string_text("Ali").u8(0);
    return w.bytes;
}

// The method decides which parts the body has: 0 has parameters and players, 2 only parameters, 3
// and 4 only players. Other values end after the method byte, which is all the case of method 5
// needs.
Bytes team(std::uint8_t method, std::int32_t visibility = 1) {
    ByteWriter w;
    w.str("kırmızı").u8(method);
    if (method == 0 || method == 2)
        w.string_text("Kırmızı")
            .string_text("[K]")
            .string_text("")
            .varint(visibility)
            .varint(0)
            .u8(1)
            .varint(12)
            .u8(0);
    // The players come after the parameters, so with method 0 both blocks are written in this
    // order.
    if (method == 0 || method == 3 || method == 4) w.varint(2).str("a").str("b");
    return w.bytes;
}

// The root compound has its tag but no name: the first entry follows the 10 at once, and the last
// zero closes it.
Bytes compound_notice() {
    return ByteWriter()
        .u8(10)
        .u8(8)
        .nbt_str("type")
        .nbt_str("minecraft:notice")
        .u8(8)
        .nbt_str("title")
        .nbt_str("Duyuru")
        .u8(0)
        .bytes;
}

TEST(DecodePlayPacket, EachWatchedPacketYieldsItsEvents) {
    struct Case {
        const char* what;
        std::uint32_t id;
        Bytes payload;
        std::vector<std::size_t> kinds;
    };
    // Several cases sit right at a length limit: 15 bytes for a 16-byte UUID, 31 for two of them,
    // 11 for three 4-byte times. A body that is too short gives no event at all, not a partly
    // filled one. Well-formed bodies can also give none, as with a fully filtered message or a
    // dialog named by registry reference. A value that is no text still gives an action bar event.
    const std::vector<Case> cases{
        {"boss add",
         9,
         ByteWriter()
             .repeat(0, 16)
             .varint(0)
             .string_text("Bar")
             .be(0x3F800000, 4)
             .varint(3)
             .varint(1)
             .u8(2)
             .bytes,
         {0}},
        {"boss remove, 17 bytes", 9, ByteWriter().repeat(0, 16).varint(1).bytes, {0}},
        {"boss operation 6", 9, ByteWriter().repeat(0, 16).varint(6).bytes, {}},
        {"boss colour 256",
         9,
         ByteWriter()
             .repeat(0, 16)
             .varint(0)
             .string_text("Bar")
             .be(0, 4)
             .varint(256)
             .varint(1)
             .u8(0)
             .bytes,
         {}},
        {"boss short uuid", 9, Bytes(15, 0), {}},
        {"clear titles", 14, {1}, {5}},
        {"clear titles empty", 14, {}, {}},
        {"disguised chat",
         33,
         ByteWriter().string_text("merhaba").varint(1).string_text("Ali").u8(0).bytes,
         {9}},
        {"login", 49, login_payload(), {13, 15}},
        {"login cut short", 49, Bytes(10, 0), {}},
        {"player chat, mask of 3 words", 65, player_chat(2, 1), {9}},
        {"player chat fully filtered", 65, player_chat(1, 1), {}},
        {"player chat, direct type", 65, player_chat(0, -1), {9}},
        {"player info remove", 69, ByteWriter().varint(2).repeat(0, 32).bytes, {8}},
        {"player info remove short", 69, ByteWriter().varint(2).repeat(0, 31).bytes, {}},
        {"player info update, none", 70, ByteWriter().u8(0x3F).varint(0).bytes, {7}},
        {"reset score", 79, ByteWriter().str("Ali").u8(1).str("puan").bytes, {17}},
        {"pack push without a start-up pack",
         81,
         ByteWriter().repeat(0, 16).str("u").str("h").bytes,
         {}},
        {"respawn", 82, {}, {13}},
        {"action bar", 87, ByteWriter().string_text("a").bytes, {1}},
        {"display slot", 98, ByteWriter().varint(1).str("puan").bytes, {17}},
        {"objective removed", 106, ByteWriter().str("puan").u8(1).bytes, {17}},
        {"objective",
         106,
         ByteWriter().str("puan").u8(0).string_text("Puan").varint(1).u8(1).varint(0).bytes,
         {17}},
        {"team create", 109, team(0), {16}},
        {"team method 5", 109, team(5), {}},
        {"score", 110, ByteWriter().str("Ali").str("puan").varint(3).u8(0).u8(0).bytes, {17}},
        {"subtitle", 112, ByteWriter().string_text("s").bytes, {3}},
        {"title", 114, ByteWriter().string_text("t").bytes, {2}},
        {"titles animation, 11 bytes", 115, Bytes(11, 0), {}},
        {"titles animation", 115, ByteWriter().i32(10).i32(70).i32(20).bytes, {4}},
        {"system chat without overlay byte", 121, ByteWriter().string_text("x").bytes, {}},
        {"system chat", 121, ByteWriter().string_text("x").u8(0).bytes, {9}},
        {"system chat overlay", 121, ByteWriter().string_text("x").u8(1).bytes, {1}},
        {"system chat, bad NBT", 121, ByteWriter().u8(8).be(9, 2).bytes, {}},
        {"action bar, a value that is not a text", 87, ByteWriter().u8(3).i32(5).bytes, {1}},
        {"tab list", 122, ByteWriter().string_text("h").string_text("f").bytes, {6}},
        {"tags, dialog registry only",
         134,
         ByteWriter().varint(1).str("dialog").varint(0).bytes,
         {12}},
        {"tags, no dialog registry", 134, ByteWriter().varint(1).str("item").varint(0).bytes, {}},
        {"clear dialog", 139, {}, {11}},
        {"show dialog, registry reference", 140, ByteWriter().varint(3).bytes, {}},
        {"show dialog, inline", 140, ByteWriter().varint(0).raw(compound_notice()).bytes, {10}},
    };
    // EXPECT lets the remaining cases run after a failure, and `what` names the one that failed.
    for (const Case& c : cases) EXPECT_EQ(decode(c.id, c.payload).kinds(), c.kinds) << c.what;
}

TEST(DecodePlayPacket, FieldsArriveAsSent) {
    // `add` is a copy on purpose: the Decoded it is taken from is a temporary that dies at the end
    // of this statement, so a reference would dangle.
    const auto add =
        std::get<boss_bar::Add>(std::get<hud::BossBar>(decode(9, ByteWriter()
                                                                     .repeat(0, 16)
                                                                     .varint(0)
                                                                     .string_text("Bar")
                                                                     .be(0x3F800000, 4)
                                                                     .varint(3)
                                                                     .varint(1)
                                                                     .u8(2)
                                                                     .bytes)
                                                           .events[0])
                                    .operation);
    EXPECT_EQ(literal(add.name), "Bar");
    // 0x3F800000 is the bit pattern of 1.0f, so an exact comparison is right here.
    EXPECT_EQ(add.progress, 1.0f);
    EXPECT_EQ(add.colour, 3);
    EXPECT_EQ(add.overlay, 1);
    EXPECT_EQ(add.flags, 2);

    EXPECT_TRUE(
        std::get<hud::ServerOnlineMode>(decode(49, login_payload()).events.at(1)).online_mode);

    // The varint 1 after the title selects hearts, and the closing zero byte says that no number
    // format follows.
    const auto hearts = std::get<scoreboard::Objective>(
        std::get<hud::Scoreboard>(
            decode(106, ByteWriter().str("puan").u8(0).string_text("Puan").varint(1).u8(0).bytes)
                .events[0])
            .change);
    EXPECT_TRUE(hearts.hearts);

    const auto times = std::get<hud::TitleTimes>(
        decode(115, ByteWriter().i32(10).i32(70).i32(20).bytes).events[0]);
    // The middle one of 10, 70 and 20. As the three differ, swapped fields would be noticed.
    EXPECT_EQ(times.stay, 70);

    // Update carries parameters but no players; visibility 7 becomes 0;
    // colour 12 is red.
    const auto update = decode(109, team(2, 7));
    const auto& set = std::get<team::Set>(std::get<hud::TeamUpdate>(update.events.at(0)).change);
    ASSERT_TRUE(set.parameters);
    // Players that were not sent are an empty optional, which is different from a list with no
    // names.
    EXPECT_FALSE(set.players);
    EXPECT_EQ(set.parameters->name_tag_visibility, 0);
    EXPECT_EQ(set.parameters->colour, 0xFF5555u);
    const auto created_event = decode(109, team(0));
    const auto& created =
        std::get<team::Set>(std::get<hud::TeamUpdate>(created_event.events.at(0)).change);
    EXPECT_EQ(created.players, (std::vector<std::string>{"a", "b"}));
}

TEST(DecodePlayPacket, ChatLinesFollowTheirChatType) {
    auto line = [](const Bytes& payload) {
        auto d = decode(65, payload);
        // The line is moved out and returned by value, since `d` ends with the lambda. A packet
        // without an event makes at(0) throw.
        return std::move(std::get<hud::ChatLine>(d.events.at(0)));
    };
    // Type 1 is the first learned chat type: sender, then content.
    const auto typed = line(player_chat(0, 1));
    EXPECT_EQ(typed.source, ChatLineSource::Player);
    const auto& tr = std::get<content::Translatable>(typed.text.content);
    EXPECT_EQ(tr.key, "chat.type.text");
    ASSERT_EQ(tr.args.size(), 2u);
    EXPECT_EQ(arg(tr, 0), "Ali");
    EXPECT_EQ(arg(tr, 1), "selam");
    // Beyond the known types, or a type without decoration: the content alone.
    EXPECT_EQ(literal(line(player_chat(0, 9)).text), "selam");
    EXPECT_EQ(literal(line(player_chat(0, 3)).text), "selam");
    // Parameters [1] without a target name: one empty literal.
    const auto outgoing = line(player_chat(0, 2));
    const auto& out_tr = std::get<content::Translatable>(outgoing.text.content);
    ASSERT_EQ(out_tr.args.size(), 1u);
    EXPECT_EQ(arg(out_tr, 0), "");
    // Direct types clamp their parameters: 7 is content, -3 sender.
    const auto direct = std::get<content::Translatable>(line(player_chat(0, -1)).text.content);
    EXPECT_EQ(arg(direct, 0), "selam");
    EXPECT_EQ(arg(direct, 1), "Ali");
}

TEST(DecodePlayPacket, PlayerInfoDisplayNamesAndTrustedSkins) {
    Decoded out;
    ProxyInspector inspector = inspector_into(out);
    auto skins = std::make_shared<FakeSkins>();
    inspector.skins = skins;
    // The halves 0 and 1 are what entry(1, ...) writes as its UUID, so that entry is the local
    // player.
    inspector.local_player = Uuid::from_halves(0, 1);
    // One entry as the action mask 0x21 lays it out: UUID, name, two properties, then the optional
    // display name. `low` is the lower half of the UUID and also ends the texture value.
    auto entry = [](std::uint64_t low, std::optional<std::string> signature) {
        ByteWriter w;
        w.be(0, 8).be(low, 8).str("Oyuncu").varint(2);
        // The first property is not the textures one, so the skin has to be found by its name and
        // not by its position.
        w.str("other").str("x").u8(0);
        w.str("textures").str("deri" + std::to_string(low));
        if (signature)
            w.u8(1).str(*signature);
        else
            w.u8(0);
        // The flag comes before the name. Entry 1 sends 0, which is an explicit absence of a name.
        w.u8(low == 1 ? 0 : 1);
        if (low != 1) w.string_text("Görünen");
        return w.bytes;
    };
    ByteWriter payload;
    // 0x21 is 0x01, add player, plus 0x20, display name. Each entry holds the fields of the set
    // bits in bit order, so the profile comes before the name.
    payload.u8(0x21).varint(3);
    payload.raw(entry(1, std::nullopt)).raw(entry(2, std::nullopt)).raw(entry(3, "good"));
    decode_play_packet(inspector, 70, payload.bytes);
    ASSERT_EQ(out.events.size(), 1u);
    const auto& entries = std::get<hud::PlayerInfoUpdate>(out.events[0]).entries;
    ASSERT_EQ(entries.size(), 3u);
    // The local player's textures need no signature; another's do.
    ASSERT_TRUE(entries[0].profile->skin);
    EXPECT_EQ(entries[0].profile->skin->url, "http://textures.example/deri1");
    // Entry 2 has textures but neither a signature nor the local player's UUID, so it keeps its
    // profile and loses only the skin.
    EXPECT_FALSE(entries[1].profile->skin);
    ASSERT_TRUE(entries[2].profile->skin);
    // The action was sent with no name, which clears the old one. This differs from a packet that
    // lacks the action, checked further down.
    EXPECT_TRUE(std::holds_alternative<DisplayNameCleared>(entries[0].display_name));
    EXPECT_EQ(literal(std::get<RichText>(entries[1].display_name)), "Görünen");
    // Just the two accepted skins are requested, in entry order; a refused one must not cause a
    // download.
    EXPECT_EQ(skins->requested, (std::vector<std::string>{"http://textures.example/deri1",
                                                          "http://textures.example/deri3"}));

    // Without the display-name action the name stays unchanged.
    Decoded listed;
    ProxyInspector plain = inspector_into(listed);
    // 0x08 alone brings one byte per entry, the listed flag, right after the UUID.
    decode_play_packet(plain, 70, ByteWriter().u8(0x08).varint(1).repeat(0, 16).u8(1).bytes);
    const auto& only = std::get<hud::PlayerInfoUpdate>(listed.events.at(0)).entries.at(0);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(only.display_name));
    EXPECT_EQ(only.listed, true);
}

TEST(DecodePlayPacket, PlayerHeadsInTextsAskForTheirSkins) {
    Decoded out;
    ProxyInspector inspector = inspector_into(out);
    auto skins = std::make_shared<FakeSkins>();
    inspector.skins = skins;
    // The entries of a compound that shows a player's head by texture.
    auto head = [](ByteWriter& w, std::string_view texture) -> ByteWriter& {
        // The zero closes only the inner "player" compound. The compound around it stays open, and
        // the caller has to close it.
        return w.u8(10).nbt_str("player").u8(8).nbt_str("texture").nbt_str(texture).u8(0);
    };
    // {translate:'k', with:[{player:{texture:'a'}}],
    //  extra:[{object:'player', player:{texture:'x:b'}}]}
    ByteWriter w;
    w.u8(10).u8(8).nbt_str("translate").nbt_str("k");
    // A list states its element type, 10, and its count once. The elements then have neither tag
    // nor name, so the entries of the first compound begin directly.
    w.u8(9).nbt_str("with").u8(10).i32(1);
    // This zero ends the list element; the list itself has no end byte.
    head(w, "a").u8(0);
    w.u8(9).nbt_str("extra").u8(10).i32(1);
    w.u8(8).nbt_str("object").nbt_str("player");
    head(w, "x:b").u8(0);
    // Closes the root compound. Without it the text would be cut short.
    w.u8(0);
    decode_play_packet(inspector, 114, w.bytes);
    ASSERT_EQ(out.events.size(), 1u);
    // Heads are found in arguments as well as in `extra`, arguments first. A texture without a
    // namespace gets "minecraft:", while "x:b" stays as it is.
    EXPECT_EQ(skins->requested, (std::vector<std::string>{"minecraft:a", "x:b"}));
}

TEST(RewritePlayPacket, BossBarsTabListAndDisplayNames) {
    // Sixteen zero bytes as the UUID and operation 1, remove: a boss packet that takes away the
    // bar of the zero UUID.
    Bytes removal(16, 0);
    removal.push_back(1);
    // Both packets are replaced without regard to their body, so an empty one and 40 bytes of 7
    // give the same result.
    for (const Bytes& any : {Bytes{}, Bytes(40, 7)}) {
        EXPECT_EQ(rewrite_play_packet(9, any), removal);
        // Two empty NBT strings for header and footer: each is the tag 8 and a 2-byte length of 0.
        EXPECT_EQ(rewrite_play_packet(122, any), (Bytes{8, 0, 0, 8, 0, 0}));
    }
    EXPECT_EQ(rewrite_play_packet(
                  70, ByteWriter().u8(0x09).varint(1).repeat(0, 16).str("a").varint(0).u8(1).bytes),
              std::nullopt);
    // The mask asks for display names, but the body ends before the entry count, so there is
    // nothing to rewrite.
    EXPECT_EQ(rewrite_play_packet(70, Bytes{0x20}), std::nullopt);
    EXPECT_EQ(rewrite_play_packet(121, ByteWriter().string_text("x").u8(0).bytes), std::nullopt);

    // Two entries, the first named: both names absent, shorter by the
    // first name's tag and value.
    const Bytes name = ByteWriter().string_text("Ad").bytes;
    ByteWriter w;
    // 0x30 is 0x10, which brings a varint to each entry, plus 0x20, the display name. The rewriter
    // must step over the varint to find the name's flag.
    w.u8(0x30).varint(2);
    w.be(1, 16).varint(5).u8(1).raw(name);
    w.be(2, 16).varint(6).u8(0);
    // A byte behind the last entry, which has to come through unchanged.
    w.raw({0xEE});
    auto out = rewrite_play_packet(70, w.bytes);
    ASSERT_TRUE(out);
    ByteWriter want;
    // The first entry's flag turns from 1 to 0 and its name is gone; everything else is the same
    // as in `w`.
    want.u8(0x30).varint(2).be(1, 16).varint(5).u8(0).be(2, 16).varint(6).u8(0).raw({0xEE});
    EXPECT_EQ(*out, want.bytes);
    EXPECT_EQ(out->size(), w.bytes.size() - name.size());
    // A truncated second entry leaves the packet as it came.
    ByteWriter cut;
    cut.u8(0x30).varint(2).be(1, 16).varint(5).u8(1).raw(name).be(2, 16);
    EXPECT_EQ(rewrite_play_packet(70, cut.bytes), std::nullopt);
}

}  // namespace
