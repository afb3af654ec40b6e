#include "client-net/proxy/click_action.hpp"
#include "client-net/proxy/inspector.hpp"
#include "client-net/tests/bytes.hpp"
#include "client-net/tests/peak_memory.hpp"
#include "client-net/text/convert.hpp"
#include "client-net/text/tests/describe.hpp"

#include <gtest/gtest.h>

namespace {

using namespace client_net::proxy;
using calyra_buf::Uuid;
using client_net::testing::Bytes;
using client_net::testing::describe;
using quenk_testing::ByteWriter;
namespace dialog_kind = client_net::dialog_kind;

// Key, parameters and style of a chat decoration, or "none".
std::string decoration(const std::optional<ChatDecoration>& d) {
    if (!d) return "none";
    std::string params;
    for (auto p : d->parameters) params += (params.empty() ? "" : ",") + std::to_string(p);
    return d->translation_key + " [" + params + "]" + client_net::testing::describe_style(d->style);
}

struct Fixture {
    Fixture() {
        inspector.events = [this](std::unique_ptr<HudEvent> e) { events.push_back(std::move(*e)); };
    }
    void config(std::uint32_t id, const Bytes& payload) {
        inspect_configuration_packet(inspector, id, payload);
    }
    ProxyInspector inspector;
    std::vector<HudEvent> events;
};

// A registry entry with data: the present byte, then the NBT.
ByteWriter& entry(ByteWriter& w, std::string_view id, const Bytes& nbt) {
    w.str(id).u8(1).raw(nbt);
    return w;
}

Bytes chat_compound(std::optional<std::string> key, std::vector<std::string> params) {
    ByteWriter w;
    w.u8(10).u8(10).nbt_str("chat");
    if (key) w.u8(8).nbt_str("translation_key").nbt_str(*key);
    w.u8(9).nbt_str("parameters").u8(8).i32(static_cast<std::int32_t>(params.size()));
    for (const auto& p : params) w.nbt_str(p);
    w.u8(0).u8(0);
    return w.bytes;
}

Bytes dialog_compound(std::string_view title) {
    return ByteWriter()
        .u8(10)
        .u8(8)
        .nbt_str("type")
        .nbt_str("notice")
        .u8(8)
        .nbt_str("title")
        .nbt_str(title)
        .u8(0)
        .bytes;
}

TEST(ConfigurationInspection, ChatTypesFromRegistryDataWithBuiltInFallbacks) {
    Fixture f;
    ByteWriter w;
    w.str("chat_type").varint(6);
    w.str("msg_command_outgoing").u8(0);
    entry(w, "minecraft:chat", chat_compound("x.y", {"sender", "content", "other"}));
    entry(w, "minecraft:say_command", chat_compound(std::nullopt, {}));
    entry(w, "ozel:tur", chat_compound(std::nullopt, {}));
    entry(w, "minecraft:emote_command", Bytes{9, 1, 0x80, 0, 0, 0});  // a negative length: no data
    w.str("minecraft:team_msg_command_incoming").u8(1).u8(0);
    f.config(7, w.bytes);
    const auto& types = f.inspector.chat_types;
    ASSERT_EQ(types.size(), 6u);
    EXPECT_EQ(decoration(types[0]), "commands.message.display.outgoing [1,2]{#AAAAAA,italic=1}");
    EXPECT_EQ(decoration(types[1]), "x.y [0,2]");
    EXPECT_EQ(decoration(types[2]), "chat.type.announcement [0,2]");
    EXPECT_EQ(decoration(types[3]), "none");
    EXPECT_EQ(decoration(types[4]), "chat.type.emote [0,2]");
    EXPECT_EQ(decoration(types[5]), "chat.type.team.text [1,0,2]");
    // Another registry, or a broken list, leaves them as they were.
    f.config(7, ByteWriter().str("minecraft:banner_pattern").varint(0).bytes);
    f.config(7, ByteWriter().str("chat_type").varint(2).str("a").bytes);
    EXPECT_EQ(f.inspector.chat_types.size(), 6u);
    EXPECT_TRUE(f.events.empty());
}

TEST(ConfigurationInspection, PauseDialogsResolveAgainstTheDialogRegistry) {
    Fixture f;
    ByteWriter reg;
    reg.str("minecraft:dialog").varint(3);
    entry(reg, "a", dialog_compound("A"));
    entry(reg, "b", dialog_compound("B"));
    reg.str("c").u8(0);
    f.config(7, reg.bytes);
    ASSERT_EQ(f.inspector.dialogs.size(), 3u);
    ASSERT_TRUE(f.inspector.dialogs[0]);
    EXPECT_FALSE(f.inspector.dialogs[2]);

    auto tags = [](std::vector<std::int32_t> ids, bool with_tag = true) {
        ByteWriter w;
        w.varint(2).str("minecraft:item").varint(1).str("x").varint(1).varint(4);
        w.str("dialog").varint(with_tag ? 1 : 0);
        if (with_tag) {
            w.str("pause_screen_additions").varint(static_cast<std::int32_t>(ids.size()));
            for (auto id : ids) w.varint(id);
        }
        return w.bytes;
    };
    struct Case {
        const char* what;
        Bytes payload;
        std::optional<std::size_t> listed;  // none: no dialog; 0: the single one
    };
    const Case cases[] = {
        {"one id beyond the list", tags({5}), std::nullopt},
        {"one id", tags({1}), 0},
        {"one id without a dialog", tags({2}), std::nullopt},
        {"two ids, one resolves", tags({0, 5}), 1},
        {"two resolve", tags({1, 0, -1}), 2},
        {"no tag", tags({}, false), std::nullopt},
    };
    for (const Case& c : cases) {
        f.events.clear();
        f.config(13, c.payload);
        ASSERT_EQ(f.events.size(), 1u) << c.what;
        const auto& dialog = std::get<hud::PauseDialogs>(f.events[0]).dialog;
        if (!c.listed) {
            EXPECT_FALSE(dialog) << c.what;
        } else if (*c.listed == 0) {
            ASSERT_TRUE(dialog) << c.what;
            EXPECT_EQ(describe(dialog->title), "'B'") << c.what;
            EXPECT_TRUE(std::holds_alternative<dialog_kind::Notice>(dialog->kind)) << c.what;
        } else {
            ASSERT_TRUE(dialog) << c.what;
            const auto* list = std::get_if<dialog_kind::DialogList>(&dialog->kind);
            ASSERT_TRUE(list) << c.what;
            EXPECT_EQ(list->dialogs.size(), *c.listed) << c.what;
            EXPECT_EQ(describe(list->dialogs.at(0).title), *c.listed == 1 ? "'A'" : "'B'");
            EXPECT_EQ(list->button_width, 310);
            EXPECT_EQ(list->columns, 1);
            ASSERT_TRUE(list->exit_action);
            EXPECT_EQ(list->exit_action->width, 200);
            EXPECT_EQ(describe(list->exit_action->label), "tr(gui.back)[]");
            EXPECT_FALSE(list->exit_action->tooltip || list->exit_action->action);
            EXPECT_EQ(describe(dialog->title), "tr(menu.custom_options.title)[]");
            EXPECT_EQ(describe(dialog->external_title), "tr(menu.custom_options)[]");
            EXPECT_TRUE(dialog->body.empty() && dialog->inputs.empty());
            EXPECT_TRUE(dialog->can_close_with_escape && dialog->pause);
            EXPECT_EQ(dialog->after_action, client_net::AfterAction::Close);
        }
    }
    // Without the dialog registry nothing is posted.
    f.events.clear();
    f.config(13, ByteWriter().varint(1).str("item").varint(0).bytes);
    EXPECT_TRUE(f.events.empty());
}

TEST(ConfigurationInspection, AnUpdatedServerPackIsAnnouncedOncePerHash) {
    Fixture f;
    const Uuid pack = Uuid::from_halves(0x1111, 0x2222);
    f.inspector.server_pack = ServerPack{pack, std::string("abcdef")};
    auto push = [](Uuid id, std::string_view hash) {
        return ByteWriter()
            .be(id.most_significant(), 8)
            .be(id.least_significant(), 8)
            .str("http://paket")
            .str(hash)
            .u8(1)
            .u8(0)
            .bytes;
    };
    f.config(9, push(pack, "ABCDEF"));
    f.config(9, push(Uuid::from_halves(1, 2), "999"));
    EXPECT_TRUE(f.events.empty());
    f.config(9, push(pack, "123"));
    decode_play_packet(f.inspector, 81, push(pack, "123"));
    f.config(9, push(pack, "456"));
    ASSERT_EQ(f.events.size(), 2u);
    const auto& line = std::get<hud::ChatLine>(f.events[0]);
    EXPECT_EQ(line.source, ChatLineSource::System);
    const auto& text = std::get<client_net::content::Literal>(line.text.content).text;
    EXPECT_EQ(text.size(), 136u);
    EXPECT_EQ(text.substr(0, 35), "Sunucunun doku paketi güncellendi;");
    EXPECT_EQ(line.text.style.colour, 0xFFFF55u);
    EXPECT_FALSE(line.text.style.bold);
}

TEST(ConfigurationInspection, DialogsShownAndClearedInConfiguration) {
    Fixture f;
    f.config(18, dialog_compound("Kurallar"));
    f.config(18, Bytes{0});
    f.config(18,
             ByteWriter().u8(10).u8(8).nbt_str("type").nbt_str("notice").u8(0).bytes);  // no title
    f.config(17, {});
    ASSERT_EQ(f.events.size(), 2u);
    const auto& shown = std::get<hud::ShowDialog>(f.events[0]);
    EXPECT_EQ(describe(shown.dialog->title), "'Kurallar'");
    EXPECT_TRUE(std::holds_alternative<dialog_kind::Notice>(shown.dialog->kind));
    EXPECT_TRUE(std::holds_alternative<hud::ClearDialog>(f.events[1]));
}

TEST(CustomClickAction, WrittenInConfigurationAndPlayOnly) {
    using calyra_client::ConnectionState;
    using calyra_client::RawConnection;
    for (auto [state, id] : {std::pair{ConnectionState::Configuration, 0x08},
                             std::pair{ConnectionState::Game, 0x44}}) {
        RawConnection conn = RawConnection::detached(state);
        send_custom_click_action(conn, "quenk:sec", Bytes{0});
        ASSERT_EQ(conn.kept().size(), 1u);
        EXPECT_EQ(conn.kept()[0], (ByteWriter()
                                       .u8(static_cast<std::uint8_t>(id))
                                       .str("quenk:sec")
                                       .varint(1)
                                       .u8(0)
                                       .bytes));
    }
    RawConnection login = RawConnection::detached(ConnectionState::Login);
    send_custom_click_action(login, "a", Bytes{0});
    EXPECT_TRUE(login.kept().empty());
    RawConnection closed = RawConnection::detached(ConnectionState::Game);
    closed.mark_dead();
    send_custom_click_action(closed, "a", Bytes{0});
    EXPECT_TRUE(closed.kept().empty());
}

}  // namespace

namespace {

using client_net::RichText;
using quenk_testing::ByteWriter;

// A compound's body (its entries and End) as the NBT reader reads it.
nbt::NbtValue read_tree(const std::vector<std::uint8_t>& b) {
    std::vector<std::uint8_t> tagged{10};
    tagged.insert(tagged.end(), b.begin(), b.end());
    calyra_buf::Cursor c(tagged);
    return nbt::read_network_nbt_tag(c).value();
}

TEST(ServerTexts, TextsAndDialogsAreCappedBeforeTheyAreHeld) {
    using client_net::max_text_values;
    using client_net::proxy_nbt_text_convert;
    auto with_extra = [](std::int32_t n) {
        ByteWriter w;
        w.u8(8).nbt_str("text").nbt_str("a").u8(9).nbt_str("extra").u8(8).i32(n);
        for (std::int32_t i = 0; i < n; ++i) w.nbt_str("x");
        return w.u8(0).bytes;
    };
    auto fine = proxy_nbt_text_convert(read_tree(with_extra(100)), 0);
    ASSERT_TRUE(fine);
    EXPECT_EQ(fine->siblings.size(), 100u);
    EXPECT_FALSE(proxy_nbt_text_convert(
        read_tree(with_extra(static_cast<std::int32_t>(max_text_values))), 0));

    // 141 texts nested through "extra": those deeper than 128 are dropped.
    ByteWriter deep;
    for (int i = 0; i < 140; ++i)
        deep.u8(8).nbt_str("text").nbt_str("t").u8(9).nbt_str("extra").u8(10).i32(1);
    deep.u8(8).nbt_str("text").nbt_str("end").u8(0);
    for (int i = 0; i < 140; ++i) deep.u8(0);
    auto nested = proxy_nbt_text_convert(read_tree(deep.bytes), 0);
    ASSERT_TRUE(nested);
    std::size_t depth = 0;
    for (const RichText* t = &*nested; !t->siblings.empty(); t = &t->siblings[0]) ++depth;
    EXPECT_EQ(depth, 128u);

    // A notice with `bodies` plain messages, three values each.
    auto dialog = [](std::int32_t bodies) {
        ByteWriter w;
        w.u8(8).nbt_str("type").nbt_str("notice").u8(8).nbt_str("title").nbt_str("T");
        w.u8(9).nbt_str("body").u8(10).i32(bodies);
        for (std::int32_t i = 0; i < bodies; ++i)
            w.u8(8)
                .nbt_str("type")
                .nbt_str("plain_message")
                .u8(8)
                .nbt_str("contents")
                .nbt_str("s")
                .u8(0);
        return w.u8(0).bytes;
    };
    auto d = client_net::parse_dialog(read_tree(dialog(300)), 0);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->body.size(), 300u);
    EXPECT_FALSE(client_net::parse_dialog(
        read_tree(dialog(static_cast<std::int32_t>(max_text_values / 3))), 0));
}

}  // namespace

namespace {

using client_net::testing::peak_heap_bytes;

// Claimed counts and nested lists cost what their bytes can hold, not what
// they claim.
TEST(HostileInput, NestedListsAndClaimedCountsHoldLittle) {
    // 2.5 KB of lists of lists, 500 deep, as the title of a packet: each
    // claiming a million elements, or one each.
    for (const std::int32_t claimed : {1000000, 1}) {
        ByteWriter nested;
        nested.u8(9);
        for (int i = 0; i < 500; ++i) nested.u8(9).i32(claimed);
        nested.u8(0).i32(0);
        Fixture f;
        auto held = peak_heap_bytes([&] { decode_play_packet(f.inspector, 114, nested.bytes); });
        if (!held) GTEST_SKIP() << "heap figures need the address sanitizer";
        EXPECT_LT(*held, 256u * 1024u)
            << claimed << " claimed, " << nested.bytes.size() << " bytes";
    }

    // A registry that claims two billion entries, then 64 KiB of empty ones.
    Fixture f;
    ByteWriter registry;
    registry.str("minecraft:chat_type").varint(0x7FFFFFFF).repeat(0, 65536);
    auto entries = peak_heap_bytes([&] { f.config(7, registry.bytes); });
    ASSERT_TRUE(entries);
    EXPECT_LT(*entries, 16u * 1024u);
    EXPECT_TRUE(f.inspector.chat_types.empty());
}

}  // namespace
