/*
 * Tests how the content list is parsed: the embedded list gives its known values, left-out parts
 * take defaults, and malformed text gives a read error. Most inputs are a minimal valid list with
 * one member added by with(), and mod() writes one entry for its mods, so each case stays close to
 * a list that parses. The last test sets the order between two faults, a broken list and a schema
 * that is too new.
 */
#include "quenk-core/manifest.hpp"

#include <gtest/gtest.h>

using namespace quenk_core;
using quenk_common::LauncherError;

namespace {

const std::string kMinimal =
    R"({"schema":1,"minecraft":"26.2","server":{"name":"Q","address":"host:25565"}})";

// The minimal list with one top-level member added.
std::string with(std::string_view member) {
    // Cuts the closing brace, adds a comma and the member, and closes again. Naming a member that
    // the minimal list already has, such as server, makes a duplicate on purpose.
    return kMinimal.substr(0, kMinimal.size() - 1) + "," + std::string(member) + "}";
}

// The extra text is put right before the closing brace, so it must be empty or begin with a comma.
std::string mod(std::string_view extra) {
    return R"({"name":"M","file":"m.jar","url":"https://x/m.jar","sha512":"ab","size":0)" +
           std::string(extra) + "}";
}

}  // namespace

TEST(Manifest, EmbeddedListGivesItsValues) {
    auto text = embedded_content_list();
    // Looks at the first line break only: the first LF must have a CR right before it.
    EXPECT_EQ(text.find("\r\n"), text.find('\n') - 1) << "lines end with CR LF";
    auto m = parse_manifest(text);
    ASSERT_TRUE(m) << m.error().display();
    EXPECT_EQ(m->schema, 1u);
    EXPECT_EQ(m->minecraft, "26.2");
    EXPECT_EQ(m->fabric_loader, "0.19.5");
    EXPECT_EQ(m->server.name, "QUENK");
    ASSERT_TRUE(m->pack && m->stats);
    EXPECT_TRUE(m->pack->url.starts_with("http://") &&
                m->pack->url.ends_with("/packs/drovstrike.zip"));
    EXPECT_TRUE(m->stats->url.starts_with("http://") && m->stats->url.ends_with("/quenk/api"));
    EXPECT_EQ(m->pack->id.size(), 36u);
    ASSERT_EQ(m->mods.size(), 16u);
    // Half of the 16 mods are optional. Changing the embedded list means changing these counts as
    // well.
    EXPECT_EQ(std::count_if(m->mods.begin(), m->mods.end(), [](auto& x) { return x.optional; }), 8);
    EXPECT_EQ(m->mods[0].name, "Fabric API");
    EXPECT_TRUE(
        m->mods[0].url.ends_with("/data/P7dR8mSH/versions/ewUK83HI/fabric-api-0.161.0%2B26.2.jar"));
    EXPECT_EQ(m->mods[15].description, "Daha az bellek, daha hızlı açılış.");
    EXPECT_EQ(m->mods_policy, ModsPolicy::Strict);
    EXPECT_TRUE(m->jvm_args.empty());
    EXPECT_EQ(m->game_args, (std::vector<std::string>{"--graphicsBackend", "opengl"}));
    EXPECT_EQ(m->options.size(), 17u);
    // Option values are kept as raw text, so the quotes belong to the value here, while the number
    // below has none.
    EXPECT_EQ(m->options.at("preferredGraphicsBackend"), "\"opengl\"");
    EXPECT_EQ(m->options.at("chunkSectionFadeInTime"), "0.0");
}

TEST(Manifest, OptionalPartsTakeTheirDefaults) {
    auto m = parse_manifest(kMinimal);
    ASSERT_TRUE(m) << m.error().display();
    EXPECT_FALSE(m->fabric_loader || m->pack || m->stats);
    EXPECT_TRUE(m->mods.empty() && m->jvm_args.empty() && m->game_args.empty() &&
                m->options.empty());
    EXPECT_EQ(m->mods_policy, ModsPolicy::Strict);

    // A null pack is the same as none. This does not hold for mods, options or mods_policy, where
    // null is a fault.
    EXPECT_FALSE(parse_manifest(with(R"("pack":null)"))->pack);
    EXPECT_EQ(parse_manifest(with(R"("mods_policy":"open")"))->mods_policy, ModsPolicy::Open);
    auto bare_mod = parse_manifest(with(R"("mods":[)" + mod("") + "]"));
    ASSERT_TRUE(bare_mod) << bare_mod.error().display();
    EXPECT_FALSE(bare_mod->mods[0].optional);
    EXPECT_FALSE(bare_mod->mods[0].project || bare_mod->mods[0].description);
    // A repeated key within options is allowed and the last one wins, unlike a repeated field of
    // the list itself.
    EXPECT_EQ(parse_manifest(with(R"("options":{"a":"1","a":"2"})"))->options.at("a"), "2");
    // Unknown members are skipped whatever their shape, so a list can gain fields without breaking
    // this reader.
    EXPECT_EQ(parse_manifest(with(R"("x":{"deep":[1,{"y":null}]},"z":5)"))->minecraft, "26.2");
    // White space may follow the list; other text after it is a fault.
    EXPECT_TRUE(parse_manifest(kMinimal + " \r\n\t"));
    // Schema 0 parses and is kept as it is; only a number that is too high is turned away.
    EXPECT_EQ(
        parse_manifest(R"({"schema":0,"minecraft":"26.2","server":{"name":"Q","address":"a"}})")
            ->schema,
        0u);
}

TEST(Manifest, FaultsAreReadErrorsNamingTheList) {
    // The schema cases cover a fraction, a string, a negative number and 4294967296, which is 2^32
    // and so one past the largest unsigned 32-bit value. Policy names are matched with their case,
    // so "Strict" is refused.
    const std::string cases[] = {
        "",
        "\xEF\xBB\xBF" + kMinimal,  // byte-order mark
        kMinimal + "{}",
        kMinimal + "x",
        "\"text\"",
        "null",
        "[1, \"26.2\"]",
        R"({"minecraft":"26.2","server":{"name":"Q","address":"a"}})",
        R"({"schema":1,"minecraft":"26.2","server":{"name":"Q"}})",
        with(R"("server":{"name":"R","address":"b"})"),
        R"({"schema":1.0,"minecraft":"26.2","server":{"name":"Q","address":"a"}})",
        R"({"schema":"1","minecraft":"26.2","server":{"name":"Q","address":"a"}})",
        R"({"schema":-1,"minecraft":"26.2","server":{"name":"Q","address":"a"}})",
        R"({"schema":4294967296,"minecraft":"26.2","server":{"name":"Q","address":"a"}})",
        with(R"("mods":null)"),
        with(R"("mods_policy":"Strict")"),
        with(R"("mods_policy":null)"),
        with(R"("pack":{"id":"x"})"),
        with(R"("stats":{})"),
        with(R"("jvm_args":[1])"),
        with(R"("options":{"maxFps":260})"),
        with(R"("options":null)"),
        with(R"("mods":[)" + mod(R"(,"optional":null)") + "]"),
        with(R"("mods":[)" + mod(R"(,"size":1.5)") + "]"),
        with(R"("mods":[)" + mod(R"(,"size":-1)") + "]"),
        with(R"("mods":[{"name":"M"}])"),
    };
    for (const auto& text : cases) {
        auto m = parse_manifest(text);
        ASSERT_FALSE(m) << text;
        auto* read = m.error().get_if<LauncherError::Read>();
        // Stops before the pointer is used, since another kind of error would leave it null.
        ASSERT_TRUE(read) << text << " gave " << m.error().display();
        EXPECT_EQ(read->what, "İçerik listesi");
        EXPECT_EQ(m.error().display(), "İçerik listesi okunamadı: " + read->detail);
    }
    // The player reads Turkish; the JSON reader's own text is for the log.
    auto dup = parse_manifest(with(R"("server":{"name":"R","address":"b"})"));
    EXPECT_EQ(dup.error().display(), "İçerik listesi okunamadı: içeriği bozuk ya da eksik");
    // The repeated field is named only in the log detail, while the displayed text stays general.
    EXPECT_NE(dup.error().log_detail().find("duplicate field `server`"), std::string::npos);
    auto missing = parse_manifest(R"({"schema":1,"server":{"name":"Q","address":"a"}})");
    EXPECT_NE(quenk_common::error_log_text(missing.error()).find(" <- missing field `minecraft`"),
              std::string::npos);
}

TEST(Manifest, NewerSchemaAsksForAnUpdateOnlyWhenWellFormed) {
    auto newer =
        parse_manifest(R"({"schema":2,"minecraft":"26.2","server":{"name":"Q","address":"a"}})");
    // This list is complete, so its schema number is the only reason left to refuse it.
    ASSERT_FALSE(newer);
    ASSERT_TRUE(newer.error().is<LauncherError::Message>());
    EXPECT_EQ(newer.error().display(),
              "Bu launcher sürümü eski kaldı. Lütfen launcher'ı güncelle.");
    auto newer_broken = parse_manifest(R"({"schema":2,"server":{"name":"Q","address":"a"}})");
    // The minecraft field is missing here, and that fault wins over the newer schema: a broken
    // list must not send the player looking for an update.
    EXPECT_TRUE(newer_broken.error().is<LauncherError::Read>());
}
