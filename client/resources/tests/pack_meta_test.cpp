/*
 * Checks which overlay directories of a pack.mcmeta apply to a client's pack format, and which
 * message a faulty one gives. The main table hands each text and client format to
 * parse_pack_mcmeta and compares either the overlays or the full display text. Smaller tests then
 * look at what the table does not: the list of directories without a range, the separate fields of
 * an error and the position of a JSON fault. The last test reads the client's own format out of a
 * version JSON with read_client_pack_format.
 */
#include "client/resources/pack_meta.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace client::resources {
namespace {

// One overlay entry "o" with the given range fields, in a pack of its own.
std::string one_entry(std::string_view fields) {
    // The fields follow the directory string directly, so they must begin with their own comma.
    // Doubled braces are fmt's way to write a single one.
    return fmt::format(R"({{"overlays":{{"entries":[{{"directory":"o"{}}}]}}}})", fields);
}

// An empty `error` means that the parse must succeed and `overlays` is compared. With a message
// set, the parse must fail and the row's `overlays` is not looked at.
struct Decision {
    const char* label;
    std::string mcmeta;
    // Major and minor: {88, 1} is the format 88.1.
    PackFormat client;
    // The directories that apply, or the message.
    std::vector<std::string> overlays;
    std::string error;
};

// The rows fix how a range meets the client's format. A bare major as the maximum takes in all its
// minors, so 88 covers 88.9, while [88,0] ends at 88.0 and misses 88.1. A `formats` range ends at
// minor 0 of its last major: [40,60] covers 60.0 and misses 60.1. A minimum with a minor starts
// exactly there, so [88,2] covers 88.2 and misses 88.1.
TEST(PackMeta, Decisions) {
    const PackFormat c88{88, 0};
    // Format 64 divides the two notations. A range that goes beyond it needs `min_format` and
    // `max_format`, and one that starts at 65 or later must not carry `formats`. Once one overlay
    // reaches 64 or below, every overlay needs `formats`: in the row with `a` and `b`, the range
    // 70 to 90 of `b` is refused only because `a` covers 10 to 20. Where both notations stand
    // together they must start alike, and `formats` ends at 64 when the maximum lies beyond it: 50
    // to 90 goes with [50,64] and not with [50,63].
    const std::vector<Decision> cases = {
        {"70 to 70 misses 88", one_entry(R"(,"min_format":70,"max_format":70)"), c88, {}, ""},
        {"70 to [90,0] covers 88",
         one_entry(R"(,"min_format":70,"max_format":[90,0])"),
         c88,
         {"o"},
         ""},
        {"to [88,0] covers 88.0",
         one_entry(R"(,"min_format":70,"max_format":[88,0])"),
         c88,
         {"o"},
         ""},
        {"to [88,0] misses 88.1",
         one_entry(R"(,"min_format":70,"max_format":[88,0])"),
         {88, 1},
         {},
         ""},
        {"to 88 covers every minor",
         one_entry(R"(,"min_format":70,"max_format":88)"),
         {88, 9},
         {"o"},
         ""},
        {"from [88,2] misses 88.1",
         one_entry(R"(,"min_format":[88,2],"max_format":90)"),
         {88, 1},
         {},
         ""},
        {"from [88,2] covers 88.2",
         one_entry(R"(,"min_format":[88,2],"max_format":90)"),
         {88, 2},
         {"o"},
         ""},
        {"formats [40,60] alone", one_entry(R"(,"formats":[40,60])"), {60, 0}, {"o"}, ""},
        {"formats range ends at minor 0", one_entry(R"(,"formats":[40,60])"), {60, 1}, {}, ""},
        {"formats [40,70] alone",
         one_entry(R"(,"formats":[40,70])"),
         c88,
         {},
         "`o` katmanı: 64'ten yeni biçimler için `min_format` ve `max_format` alanları zorunlu"},
        {"one of min and max",
         one_entry(R"(,"min_format":70)"),
         c88,
         {},
         "`o` katmanı: `min_format` ve `max_format` birlikte verilmeli"},
        {"min above max",
         one_entry(R"(,"min_format":90,"max_format":80)"),
         c88,
         {},
         "`o` katmanı: `min_format`, `max_format`'tan büyük"},
        {"formats beside a new-only range",
         one_entry(R"(,"min_format":70,"max_format":90,"formats":[70,90])"),
         c88,
         {},
         "`o` katmanı: `formats` alanı 65 biçiminden başlayarak kullanılmıyor"},
        {"old pack needs formats everywhere",
         R"({"overlays":{"entries":[{"directory":"a","formats":[10,20]},
            {"directory":"b","min_format":70,"max_format":90}]}})",
         c88,
         {},
         "`b` katmanı: `formats` alanı yok; paket 64 ve öncesi biçimlere uzandığı için bütün "
         "katmanlarda zorunlu"},
        {"old pack, formats [50,64] matches",
         one_entry(R"(,"formats":[50,64],"min_format":50,"max_format":90)"),
         c88,
         {"o"},
         ""},
        {"old pack, formats [50,63] ends elsewhere",
         one_entry(R"(,"formats":[50,63],"min_format":50,"max_format":90)"),
         c88,
         {},
         "`o` katmanı: `formats` 63'de, `max_format` 90'de bitiyor"},
        {"old pack, formats starts elsewhere",
         one_entry(R"(,"formats":[40,64],"min_format":50,"max_format":90)"),
         c88,
         {},
         "`o` katmanı: `formats` 40'den, `min_format` 50'den başlıyor"},
        {"fraction cut toward zero",
         one_entry(R"(,"min_format":65.7,"max_format":88)"),
         c88,
         {"o"},
         ""},
        {"string is not an integer",
         one_entry(R"(,"min_format":"70","max_format":88)"),
         c88,
         {},
         "`o` katmanı: `\"70\"` bir tam sayı değil"},
        {"negative",
         one_entry(R"(,"min_format":-1,"max_format":88)"),
         c88,
         {},
         "`o` katmanı: `-1` negatif olamaz"},
        {"negative minor shows the whole value",
         one_entry(R"(,"min_format":[70,-2],"max_format":88)"),
         c88,
         {},
         "`o` katmanı: `[70,-2]` negatif olamaz"},
        {"empty array",
         one_entry(R"(,"min_format":[],"max_format":88)"),
         c88,
         {},
         "`o` katmanı: `[]` 1 ile 256 arasında eleman taşımalı"},
        {"beyond 32 bits",
         one_entry(R"(,"min_format":4294967296,"max_format":88)"),
         c88,
         {},
         "`o` katmanı: `4294967296` bir tam sayı değil"},
        {"formats object without max",
         one_entry(R"(,"formats":{"min_inclusive":1})"),
         c88,
         {},
         "`o` katmanı: `formats` içinde `min_inclusive` ve `max_inclusive` olmalı: "
         "{\"min_inclusive\":1}"},
        {"formats object",
         one_entry(R"(,"formats":{"min_inclusive":1,"max_inclusive":60})"),
         {5, 0},
         {"o"},
         ""},
        {"formats reversed",
         one_entry(R"(,"formats":[5,3])"),
         c88,
         {},
         "`o` katmanı: `formats` aralığı ters: [5,3]"},
        {"formats of three",
         one_entry(R"(,"formats":[1,2,3])"),
         c88,
         {},
         "`o` katmanı: `formats` iki elemanlı olmalı: [1,2,3]"},
        {"formats negative allowed", one_entry(R"(,"formats":[-5,-1])"), {-3, 0}, {"o"}, ""},
        {"bad directory",
         R"({"overlays":{"entries":[{"directory":"a b"}]}})",
         c88,
         {},
         "`a b` geçerli bir katman klasörü adı değil"},
        {"slash in directory",
         R"({"overlays":{"entries":[{"directory":"a/b"}]}})",
         c88,
         {},
         "`a/b` geçerli bir katman klasörü adı değil"},
        {"no directory",
         R"({"overlays":{"entries":[{"formats":1}]}})",
         c88,
         {},
         "bir katmanın `directory` alanı yok"},
        {"entry not an object",
         R"({"overlays":{"entries":[1]}})",
         c88,
         {},
         "`overlays.entries` içinde nesne olmayan bir girdi var"},
        {"empty overlays", R"({"overlays":{}})", c88, {}, "`overlays.entries` bir liste değil"},
        {"entries as object",
         R"({"overlays":{"entries":{}}})",
         c88,
         {},
         "`overlays.entries` bir liste değil"},
        {"root not an object", "[1]", c88, {}, "dosyanın kökü bir nesne değil"},
        {"no overlays", R"({"pack":{"pack_format":5}})", c88, {}, ""},
        {"two byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBF{}", c88, {}, ""},
        {"not UTF-8", "{\"a\":\"\xFF\"}", c88, {}, "dosya UTF-8 değil"},
        {"valid name characters",
         R"({"overlays":{"entries":[{"directory":"Ab_9.-z","min_format":1,"max_format":99,"formats":[1,64]}]}})",
         c88,
         {"Ab_9.-z"},
         ""},
    };
    // The number rules differ by field: -1 is refused as `min_format`, yet `formats` may run from
    // -5 to -1. A missing `overlays` is a pack without overlays, while an `overlays` object
    // without `entries` is an error. Directory names are held to a small set of characters, so a
    // space or a slash is refused.
    for (const Decision& d : cases) {
        auto r = parse_pack_mcmeta(d.mcmeta, d.client);
        if (d.error.empty()) {
            // A failed ASSERT leaves the test at once, so `overlays` is not read from a result
            // that holds an error; the remaining rows are then not run. The text after << is
            // evaluated only on failure, which keeps error() from being called on a good result.
            ASSERT_TRUE(r) << d.label << ": " << r.error().display();
            EXPECT_EQ(r->overlays, d.overlays) << d.label;
        } else {
            ASSERT_FALSE(r) << d.label;
            EXPECT_EQ(r.error().display(), d.error) << d.label;
        }
    }
}

// An entry without any range is no error. It goes to `unranged` in file order and stays out of
// `overlays`, while `x` between the two applies because 70 to 99 covers 88.
TEST(PackMeta, UnrangedDirectoriesAreListedAndNeverApply) {
    auto r = parse_pack_mcmeta(
        R"({"overlays":{"entries":[{"directory":"plain"},{"directory":"x","min_format":70,"max_format":99},{"directory":"other"}]}})",
        {88, 0});
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_EQ(r->overlays, std::vector<std::string>{"x"});
    EXPECT_EQ(r->unranged, (std::vector<std::string>{"plain", "other"}));
}

TEST(PackMeta, AFaultInAnOverlayNamesTheOverlay) {
    auto r = parse_pack_mcmeta(R"({"overlays":{"entries":[{"directory":"o","formats":[1,2,3]}]}})",
                               {88, 0});
    ASSERT_FALSE(r);
    // The kind, the directory and the offending JSON text are kept apart in the error, so they are
    // checked here without the wording of the message.
    EXPECT_EQ(r.error().kind, PackMetaError::Kind::FormatsNotPair);
    EXPECT_EQ(r.error().layer, "o");
    EXPECT_EQ(r.error().value, "[1,2,3]");
}

TEST(PackMeta, JsonFaultCarriesItsPosition) {
    auto r = parse_pack_mcmeta("{\n  \"a\": 1,\n}", {88, 0});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, PackMetaError::Kind::Json);
    EXPECT_EQ(r.error().json.line, 3u);
    // Only the presence of a column is checked, not its number.
    EXPECT_NE(r.error().display().find(" at line 3 column "), std::string::npos)
        << r.error().display();
}

TEST(PackMeta, ClientFormatFromVersionJson) {
    struct Case {
        const char* json;
        std::optional<PackFormat> format;
    };
    // The major must be written as a plain integer that fits 32 signed bits: 88.0, 9e1 and
    // 2147483648 give no format. The minor is lenient, and a missing, fractional, quoted or
    // oversized one counts as 0, so -4 with 1.5 gives {-4, 0}. Text after the closing brace
    // refuses the whole document.
    const std::vector<Case> cases = {
        {R"({"pack_version":{"resource_major":90}})", PackFormat{90, 0}},
        {R"({"pack_version":{"resource_major":90,"resource_minor":3}})", PackFormat{90, 3}},
        {R"({"pack_version":{"resource_major":88.0}})", std::nullopt},
        {R"({"pack_version":{"resource_major":9e1}})", std::nullopt},
        {R"({"pack_version":{"resource_major":2147483648}})", std::nullopt},
        {R"({"pack_version":{"resource_major":-4,"resource_minor":1.5}})", PackFormat{-4, 0}},
        {R"({"pack_version":{"resource_major":90,"resource_minor":"2"}})", PackFormat{90, 0}},
        {R"({"pack_version":{"resource_major":90,"resource_minor":99999999999}})",
         PackFormat{90, 0}},
        {R"({"pack_version":{"resource_major":"90"}})", std::nullopt},
        {R"({"pack_version":90})", std::nullopt},
        {R"({"pack_version":{"resource_major":90}} x)", std::nullopt},
        {"[]", std::nullopt},
    };
    // Both sides are optionals, so two empty ones are equal. EXPECT lets the later rows run after
    // a mismatch.
    for (const Case& c : cases) EXPECT_EQ(read_client_pack_format(c.json), c.format) << c.json;
}

}  // namespace
}  // namespace client::resources
