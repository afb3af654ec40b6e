/*
 * Tests reading JSON text straight into C++ records and writing records back. A record lists its
 * members in fields(), and that one list gives the key names, the order of the array form and
 * which fields may be absent. The records cover nested, optional and defaulted fields, refusal of
 * unknown keys and narrow number types. The tests go through exact error texts, integer and float
 * ranges, the nesting limit and a hand-written codec, and end with write-then-read round trips.
 */
#include "platform/json/record.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace json = platform::json;

namespace {

enum class Action { Allow, Disallow };
// The parameter only selects the overload by its type. The order here is the order in which error
// texts list the names: expected `allow` or `disallow`.
constexpr auto json_enum(Action) {
    return std::array{json::Variant{Action::Allow, "allow"},
                      json::Variant{Action::Disallow, "disallow"}};
}

enum class Policy { Strict, Open, Loose };
constexpr auto json_enum(Policy) {
    return std::array{json::Variant{Policy::Strict, "strict"}, json::Variant{Policy::Open, "open"},
                      json::Variant{Policy::Loose, "loose"}};
}

// Has one required field and two optional ones. An absent or null optional field reads as empty,
// and writing leaves an empty one out: url u with size 5 gives {"url":"u","size":5}.
struct Artifact {
    std::string url;
    std::optional<std::string> sha1;
    std::optional<std::uint64_t> size;

    static constexpr std::string_view json_name = "Artifact";
    static constexpr bool json_array_form = true;
    // The order of these calls is a contract: the array form ["u", null, 7] is matched to it by
    // position, so moving a line changes what such input means.
    void fields(auto& v) {
        v("url", url);
        v("sha1", sha1);
        v("size", size);
    }
    bool operator==(const Artifact&) const = default;
};

struct Rule {
    Action action = Action::Allow;
    std::map<std::string, bool> features;
    // Kept as a tree because its shape is free; reading it counts against the nesting limit,
    // unlike a field skipped under the default options.
    std::optional<json::Value> version;

    static constexpr std::string_view json_name = "Rule";
    static constexpr bool json_array_form = true;
    void fields(auto& v) {
        v("action", action);
        // A defaulted field may be absent on reading, yet it is written even when empty, as
        // "features":{} in the output shows.
        v("features", features, json::defaulted);
        v("version", version);
    }
    bool operator==(const Rule&) const = default;
};

// mainClass and client are required; the other six keep their initial values when absent, so a
// bare document gives major 8 and a scale of 1, 1, 1.
struct Version {
    std::string type;
    std::string main_class;
    Artifact client;
    std::vector<Rule> rules;
    std::uint32_t major = 8;
    Policy policy = Policy::Strict;
    std::array<float, 3> scale{1, 1, 1};
    std::vector<std::string> args;

    static constexpr std::string_view json_name = "Version";
    static constexpr bool json_array_form = true;
    void fields(auto& v) {
        // Defaulted fields may be missing but not null: "type": null is an error, where an
        // optional field would just be empty.
        v("type", type, json::defaulted);
        v("mainClass", main_class);
        v("client", client);
        v("rules", rules, json::defaulted);
        v("major", major, json::defaulted);
        v("policy", policy, json::defaulted);
        v("scale", scale, json::defaulted);
        v("args", args, json::defaulted);
    }
    bool operator==(const Version&) const = default;
};

// The same fields, but the array form gives every field that has no default.
struct WrittenArtifact {
    std::string url;
    std::optional<std::string> sha1;
    std::uint32_t size = 0;

    static constexpr std::string_view json_name = "WrittenArtifact";
    static constexpr bool json_array_form = true;
    static constexpr bool json_array_needs_optionals = true;
    void fields(auto& v) {
        v("url", url);
        v("sha1", sha1);
        v("size", size, json::defaulted);
    }
};

struct Strict {
    std::int32_t a = 0;
    std::optional<std::string> b;
    static constexpr std::string_view json_name = "Strict";
    // Turns an unknown key into an error, where the other records here skip it.
    static constexpr bool json_deny_unknown_fields = true;
    void fields(auto& v) {
        v("a", a, json::defaulted);
        v("b", b);
    }
};

// Covers the widest signed integer, a narrow one and a double, and leaves out the array form, so
// [1] is refused.
struct Pair {
    std::int64_t x = 0;
    std::int8_t y = 0;
    double z = 0;
    static constexpr std::string_view json_name = "Pair";
    void fields(auto& v) {
        v("x", x);
        v("y", y, json::defaulted);
        v("z", z, json::defaulted);
    }
};

constexpr std::string_view client = R"("client": {"url": "u"})";

// Puts members after a fixed mainClass. The comma is unconditional, so members must not be empty
// or the text would not be valid JSON.
std::string version_without_client(std::string_view members) {
    return "{\"mainClass\": \"M\", " + std::string(members) + "}";
}

// Supplies both required fields, so that a failure comes from members alone. The separator is
// dropped when members is empty, which leaves just mainClass and client.
std::string version_with(std::string_view members) {
    return version_without_client(std::string(client) + (members.empty() ? "" : ", ") +
                                  std::string(members));
}

TEST(JsonRecord, ReadsRequiredOptionalDefaultedAndNestedFields) {
    auto v = json::from_json<Version>(version_with(
        R"("rules": [{"action": "disallow", "features": {"b": true, "a": false, "b": false}, "version": [1, {"x": null}]}],
           "unknown": {"deep": [[[{"x": 1}]]]}, "major": 17, "scale": [1, 2.5, -3], "args": ["--a", "b"])"));
    ASSERT_TRUE(v.has_value()) << v.error().display();
    EXPECT_EQ(v->type, "");
    EXPECT_EQ(v->main_class, "M");
    EXPECT_EQ(v->client, (Artifact{"u", std::nullopt, std::nullopt}));
    ASSERT_EQ(v->rules.size(), 1u);
    EXPECT_EQ(v->rules[0].action, Action::Disallow);
    EXPECT_EQ(v->rules[0].features, (std::map<std::string, bool>{{"a", false}, {"b", false}}));
    EXPECT_EQ(json::write(*v->rules[0].version), R"([1,{"x":null}])");
    EXPECT_EQ(v->major, 17u);
    EXPECT_EQ(v->policy, Policy::Strict);
    EXPECT_EQ(v->scale, (std::array<float, 3>{1, 2.5f, -3}));
    EXPECT_EQ(v->args, (std::vector<std::string>{"--a", "b"}));

    auto bare = json::from_json<Version>(version_with(""));
    ASSERT_TRUE(bare.has_value());
    EXPECT_EQ(bare->major, 8u);
    EXPECT_EQ(bare->scale, (std::array<float, 3>{1, 1, 1}));
    EXPECT_TRUE(bare->rules.empty());

    auto nulls = json::from_json<Artifact>(R"({"url": "u", "sha1": null, "size": null})");
    ASSERT_TRUE(nulls.has_value());
    EXPECT_FALSE(nulls->sha1 || nulls->size);
}

struct ErrorCase {
    std::string text;
    std::string display;
};

// A number of the right kind but out of range is an invalid value, such as 4294967296 for a u32;
// another kind is an invalid type. 18446744073709551616 is past u64 and is read as a float, so it
// falls in the second group, and so does 8.0.
TEST(JsonRecord, ErrorTexts) {
    // Columns point at what was last read. A scalar is reported at its last character: null in
    // columns 15 to 18 gives 18. A list or map is reported before its bracket is taken, so [1]
    // gives 14, the space in front of it. A repeated key is reported at the colon after it.
    const ErrorCase cases[] = {
        {"{}", "missing field `mainClass` at line 1 column 2"},
        {"{\n  \"type\": \"x\"\n}", "missing field `mainClass` at line 3 column 1"},
        {R"({"mainClass": "M", "mainClass": "N"})",
         "duplicate field `mainClass` at line 1 column 31"},
        {R"({"mainClass": null})", "invalid type: null, expected a string at line 1 column 18"},
        {R"({"mainClass": 5})", "invalid type: integer `5`, expected a string at line 1 column 15"},
        {R"({"mainClass": -1.5e-7})",
         "invalid type: floating point `-1.5e-7`, expected a string at line 1 column 21"},
        {R"({"mainClass": true})",
         "invalid type: boolean `true`, expected a string at line 1 column 18"},
        {R"({"mainClass": [1]})", "invalid type: sequence, expected a string at line 1 column 14"},
        {R"({"mainClass": {}})", "invalid type: map, expected a string at line 1 column 14"},
        {"\"x\"", "invalid type: string \"x\", expected struct Version at line 1 column 3"},
        {"null", "invalid type: null, expected struct Version at line 1 column 4"},
        {version_with(R"("rules": null)"), "invalid type: null, expected a sequence"},
        {version_with(R"("type": null)"), "invalid type: null, expected a string"},
        {version_with(R"("major": "8")"), "invalid type: string \"8\", expected u32"},
        {version_with(R"("major": 8.0)"), "invalid type: floating point `8.0`, expected u32"},
        {version_with(R"("major": 4294967296)"),
         "invalid value: integer `4294967296`, expected u32"},
        {version_with(R"("major": -1)"), "invalid value: integer `-1`, expected u32"},
        {version_with(R"("major": 18446744073709551616)"),
         "invalid type: floating point `1.8446744073709552e19`, expected u32"},
        {version_with(R"("policy": "Strict")"),
         "unknown variant `Strict`, expected one of `strict`, `open`, `loose`"},
        {version_with(R"("rules": [{"action": "maybe"}])"),
         "unknown variant `maybe`, expected `allow` or `disallow`"},
        {version_with(R"("rules": [{"action": {"allow": 1}}])"),
         "invalid type: integer `1`, expected unit"},
        {version_with(R"("rules": [{"action": {}}])"), "expected value"},
        {version_with(R"("rules": [{"action": {"allow": null, "x": null}}])"), "expected value"},
        {version_with(R"("rules": [{"action": 3}])"), "expected value"},
        {version_with(R"("rules": [{"features": {"a": 1}, "action": "allow"}])"),
         "invalid type: integer `1`, expected a boolean"},
        {version_with(R"("scale": [1, 2])"), "invalid length 2, expected an array of length 3"},
        {version_with(R"("scale": [1, 2, 3, 4])"), "trailing characters"},
        {version_with(R"("scale": {})"), "invalid type: map, expected an array of length 3"},
        {version_without_client(R"("client": [])"),
         "invalid length 0, expected struct Artifact with 3 elements"},
        {version_without_client(R"("client": ["u", "s", 1, 2])"), "trailing characters"},
        {version_without_client(R"("client": ["u", "s", 1,])"), "trailing comma"},
        {version_with(R"("args": ["a", 1])"), "invalid type: integer `1`, expected a string"},
        {"[\"t\"]", "invalid length 1, expected struct Version with 8 elements"},
        {version_with("") + " {}", "trailing characters"},
    };
    for (const auto& c : cases) {
        auto v = json::from_json<Version>(c.text);
        ASSERT_FALSE(v.has_value()) << c.text;
        // An expected text that names a position is compared whole. The others leave it out, since
        // it depends on the length of the helper's prefix, so only the message is compared and the
        // line must be set.
        if (c.display.find(" at line ") != std::string::npos) {
            EXPECT_EQ(v.error().display(), c.display) << c.text;
        } else {
            EXPECT_EQ(v.error().message, c.display) << c.text;
            EXPECT_GE(v.error().line, 1u) << c.text;
        }
    }
}

TEST(JsonRecord, FirstAbsentRequiredFieldInDeclarationOrder) {
    auto v = json::from_json<Version>(R"({"type": "release"})");
    EXPECT_EQ(v.error().message, "missing field `mainClass`");
    v = json::from_json<Version>(R"({"mainClass": "M"})");
    EXPECT_EQ(v.error().message, "missing field `client`");
    v = json::from_json<Version>(version_without_client(R"("client": {"sha1": "s"})"));
    EXPECT_EQ(v.error().message, "missing field `url`");
}

TEST(JsonRecord, ArrayFormInDeclarationOrder) {
    auto a = json::from_json<Artifact>(R"(["u"])");
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(*a, (Artifact{"u", std::nullopt, std::nullopt}));
    a = json::from_json<Artifact>(R"(["u", null, 7])");
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->size, 7u);
    // By position this is type, mainClass, client in its own array form, then a list of one rule
    // that is itself an array, then major. policy, scale and args are left off the end and keep
    // their defaults.
    auto v = json::from_json<Version>(R"(["", "M", ["u"], [["allow"]], 11])");
    ASSERT_TRUE(v.has_value()) << v.error().display();
    EXPECT_EQ(v->major, 11u);
    EXPECT_EQ(v->rules.size(), 1u);
    // A record that does not ask for the array form refuses it.
    EXPECT_EQ(json::from_json<Pair>("[1]").error().message,
              "invalid type: sequence, expected struct Pair");
}

TEST(JsonRecord, ArrayFormThatNeedsItsOptionalFields) {
    EXPECT_EQ(json::from_json<WrittenArtifact>(R"(["u"])").error().display(),
              "invalid length 1, expected struct WrittenArtifact with 3 elements at line 1 column "
              "5");
    // null fills the place of the optional field; only size, which has a default, may be cut off
    // the end.
    auto a = json::from_json<WrittenArtifact>(R"(["u", null])");
    ASSERT_TRUE(a.has_value()) << a.error().display();
    EXPECT_EQ(a->size, 0u);
    EXPECT_FALSE(a->sha1.has_value());
    a = json::from_json<WrittenArtifact>(R"(["u", "s", 4])");
    ASSERT_TRUE(a.has_value()) << a.error().display();
    EXPECT_EQ(a->sha1, "s");
    EXPECT_EQ(a->size, 4u);
    // The object form is unchanged: an absent optional field is empty.
    EXPECT_TRUE(json::from_json<WrittenArtifact>(R"({"url": "u"})").has_value());
}

TEST(JsonRecord, EnumsFromStringsAndSingleKeyObjects) {
    // An enum may also be given as an object with one key and a null value. It is written back as
    // a plain string.
    auto r = json::from_json<Rule>(R"({"action": {"disallow": null}})");
    ASSERT_TRUE(r.has_value()) << r.error().display();
    EXPECT_EQ(r->action, Action::Disallow);
    EXPECT_EQ(json::to_json(*r).value(), R"({"action":"disallow","features":{}})");
}

TEST(JsonRecord, UnknownFieldsAreSkippedUnlessTheRecordRefusesThem) {
    EXPECT_TRUE(
        json::from_json<Pair>(R"({"x": 1, "w": {"a": [1, {"b": null}]}, "q": -1e5})").has_value());
    auto s = json::from_json<Strict>(R"({"a": 1, "c": 2})");
    EXPECT_EQ(s.error().display(), "unknown field `c`, expected `a` or `b` at line 1 column 13");
    EXPECT_TRUE(json::from_json<Strict>(R"({"b": "x"})").has_value());
}

TEST(JsonRecord, IntegerRangesPerType) {
    // The lower bounds themselves must fit: -2^63 for x and -128 for y. One past a bound, such as
    // 2^63, 128 or -129, is an invalid value.
    EXPECT_EQ(json::from_json<Pair>(R"({"x": -9223372036854775808, "y": -128})")->x, INT64_MIN);
    EXPECT_EQ(json::from_json<Pair>(R"({"x": 9223372036854775808})").error().message,
              "invalid value: integer `9223372036854775808`, expected i64");
    EXPECT_EQ(json::from_json<Pair>(R"({"x": 0, "y": 128})").error().message,
              "invalid value: integer `128`, expected i8");
    EXPECT_EQ(json::from_json<Pair>(R"({"x": 0, "y": -129})").error().message,
              "invalid value: integer `-129`, expected i8");
    EXPECT_EQ(json::from_json<Pair>(R"({"x": 0, "z": 3})")->z, 3.0);
    EXPECT_EQ(json::from_json<Pair>(R"({"x": 0, "z": "3"})").error().message,
              "invalid type: string \"3\", expected f64");
}

// A float field and a double field side by side; `loose` takes overflow as
// infinity, as the settings file's fields do.
struct Floats {
    float f = 0;
    double d = 0;
    float loose = 0;
    static constexpr std::string_view json_name = "Floats";
    static constexpr bool json_array_form = true;
    void fields(auto& v) {
        v("f", f, json::defaulted);
        v("d", d, json::defaulted);
        // Gives this float alone the permission to become infinite; f keeps the strict check.
        v("loose", loose, json::defaulted, json::overflow_to_infinity);
    }
};

TEST(JsonRecord, FloatsMustFitTheirType) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float denorm_min = std::numeric_limits<float>::denorm_min();
    struct Case {
        const char* number;
        std::optional<float> f;  // nullopt: refused
        std::optional<double> d;
        float loose;
    };
    // A row gives the number, then what f, d and loose must hold. A float field is judged by the
    // nearest float: FLT_MAX is 2^128 - 2^104, so the halfway point to 2^128 is 2^128 - 2^103,
    // about 3.4028235677973366e38. A larger value below that point rounds down to FLT_MAX, and
    // from there on it counts as too large.
    const Case cases[] = {
        {"3.4028234663852886e38", FLT_MAX, 3.4028234663852886e38, FLT_MAX},
        // Above FLT_MAX but nearer to it than to the next power of two.
        {"3.4028235e38", FLT_MAX, 3.4028235e38, FLT_MAX},
        {"3.4028235677973362e38", FLT_MAX, 3.4028235677973362e38, FLT_MAX},
        // From halfway on, the nearest float is the infinity.
        {"3.4028235677973366e38", std::nullopt, 3.4028235677973366e38, inf},
        {"1e39", std::nullopt, 1e39, inf},
        {"-1e39", std::nullopt, -1e39, -inf},
        {"3e104", std::nullopt, 3e104, inf},
        {"1.7976931348623157e308", std::nullopt, 1.7976931348623157e308, inf},
        {"340282366920938463463374607431768211456", std::nullopt, 0x1p128, inf},  // 2^128
        {"18446744073709551616", 0x1p64f, 0x1p64, 0x1p64f},
        {"1.1754943508222875e-38", FLT_MIN, 1.1754943508222875e-38, FLT_MIN},
        {"1e-45", denorm_min, 1e-45, denorm_min},
        {"1e-46", 0.0f, 1e-46, 0.0f},
        {"5e-324", 0.0f, 5e-324, 0.0f},
        {"1e-400", 0.0f, 0.0, 0.0f},
        {"1e-99999999999999999999", 0.0f, 0.0, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        const std::string n = c.number;
        auto f = json::from_json<Floats>("{\"f\": " + n + "}");
        // Asks whether a float is expected; a row with 0.0f still counts as accepted.
        if (c.f) {
            ASSERT_TRUE(f.has_value()) << f.error().display();
            EXPECT_EQ(f->f, *c.f);
        } else {
            ASSERT_FALSE(f.has_value());
            // The message shows the value as a double, not as typed. Six characters stand before
            // the number, so it ends in column 6 + size: 1e39 is refused at column 10.
            EXPECT_EQ(f.error().display(),
                      fmt::format("invalid value: floating point `{}`, expected f32 at line 1 "
                                  "column {}",
                                  json::format_float(*c.d), 6 + n.size()));
        }
        auto d = json::from_json<Floats>("{\"d\": " + n + "}");
        ASSERT_TRUE(d.has_value()) << d.error().display();
        EXPECT_EQ(d->d, *c.d);
        // The marked field, and the array form, take the infinity.
        auto loose = json::from_json<Floats>("[0, 0, " + n + "]");
        ASSERT_TRUE(loose.has_value()) << loose.error().display();
        EXPECT_EQ(loose->loose, c.loose);
    }

    // The sign of zero survives underflow in every type.
    for (const char* negative_zero : {"-0", "-0.0", "-1e-46", "-1e-400"}) {
        SCOPED_TRACE(negative_zero);
        auto r = json::from_json<Floats>(fmt::format("[{0}, {0}, {0}]", negative_zero));
        ASSERT_TRUE(r.has_value());
        EXPECT_TRUE(std::signbit(r->f) && std::signbit(r->d) && std::signbit(r->loose));
        EXPECT_EQ(r->f, 0.0f);
    }

    // Beyond f64 the reader itself refuses, whatever the field.
    for (const char* text : {R"({"f": 1e309})", R"({"d": -1e309})", R"({"loose": 1e309})"}) {
        EXPECT_EQ(json::from_json<Floats>(text).error().message, "number out of range") << text;
    }
    // The refusal stops the whole record, in an array as in a field.
    EXPECT_EQ(json::from_json<std::vector<float>>("[1, 2,\n 1e39]").error().display(),
              "invalid value: floating point `1e39`, expected f32 at line 2 column 5");
}

TEST(JsonRecord, WritingRefusesWhatHasNoJsonForm) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    Floats f;
    f.f = std::numeric_limits<float>::infinity();
    EXPECT_EQ(json::to_json(f).error().display(),
              "invalid value: floating point `inf`, expected a finite f32");
    // The bad member is put right before the next one is set, so the error can only come from the
    // member under test.
    f.f = 0;
    f.d = -inf;
    EXPECT_EQ(json::to_json(f).error().display(),
              "invalid value: floating point `-inf`, expected a finite f64");
    f.d = 0;
    // The mark on loose covers overflow in reading; a NaN in it is still refused on writing.
    f.loose = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(json::to_json(f).error().display(),
              "invalid value: floating point `NaN`, expected a finite f32");
    // Deep inside containers the error still reaches the caller.
    const std::map<std::string, std::vector<std::optional<double>>> nested = {
        {"a", {1.0, std::nullopt, inf}}};
    EXPECT_FALSE(json::to_json(nested).has_value());
    // 7 is a legal value of the enum's int type but has no entry in json_enum, so there is no name
    // to write.
    EXPECT_EQ(json::to_json(static_cast<Policy>(7)).error().display(),
              "invalid value: integer `7`, expected one of `strict`, `open`, `loose`");
    // The extremes that fit are written so that they read back exactly.
    for (float edge :
         {FLT_MAX, -FLT_MAX, FLT_MIN, std::numeric_limits<float>::denorm_min(), -0.0f}) {
        const auto text = json::to_json(edge);
        ASSERT_TRUE(text.has_value());
        const auto back = json::from_json<float>(*text);
        ASSERT_TRUE(back.has_value()) << *text;
        EXPECT_EQ(*back, edge) << *text;
        EXPECT_EQ(std::signbit(*back), std::signbit(edge)) << *text;
    }
}

TEST(JsonRecord, NestingLimitAppliesToReadValuesOnly) {
    // levels counts the document too and must be at least 3: 127 gives 124 brackets after the
    // three fixed levels, and 128 is the first depth refused.
    auto rule_with_version = [](int levels) {
        // The rule inside "rules" inside the document: three levels before the version.
        return version_with(R"("rules": [{"action": "allow", "version": )" +
                            std::string(levels - 3, '[') + std::string(levels - 3, ']') + "}]");
    };
    EXPECT_TRUE(json::from_json<Version>(rule_with_version(127)).has_value());
    EXPECT_EQ(json::from_json<Version>(rule_with_version(128)).error().message,
              "recursion limit exceeded");
    const std::string skipped =
        version_with(R"("unknown": )" + std::string(5000, '[') + std::string(5000, ']'));
    EXPECT_TRUE(json::from_json<Version>(skipped).has_value());

    // Counting skipped values, a document is refused at the depth where
    // reading it would be, at the bracket that opens one level too many.
    const json::ReadOptions counted{.count_skipped = true};
    // The outer object is one level and the brackets add levels - 1 more, so a container in inner
    // opens level levels + 1.
    const auto with_unknown = [](int levels, std::string_view inner) {
        // The document is the first level; "unknown" holds the rest.
        return std::string(R"({"x": 1, "unknown": )") + std::string(levels - 1, '[') +
               std::string(inner) + std::string(levels - 1, ']') + "}";
    };
    EXPECT_TRUE(json::from_json<Pair>(with_unknown(127, ""), counted).has_value());
    // The inner {} is at level 128, but the default options do not count skipped values.
    EXPECT_TRUE(json::from_json<Pair>(with_unknown(127, "1, {}"), {}).has_value());
    const auto deep = json::from_json<Pair>(with_unknown(128, ""), counted);
    ASSERT_FALSE(deep.has_value());
    // The text before the brackets is 20 characters long, so the 127th bracket, which opens level
    // 128, is in column 147.
    EXPECT_EQ(deep.error().display(), "recursion limit exceeded at line 1 column 147");
    EXPECT_EQ(json::from_json<Pair>(with_unknown(127, "{}"), counted).error().message,
              "recursion limit exceeded");
    // Objects inside a skipped value count like arrays: the one holding k opens level 127 and its
    // list level 128. With a plain 1 in place of the list the document stays at 127 and passes.
    EXPECT_EQ(json::from_json<Pair>(with_unknown(126, R"({"k": [1]})"), counted).error().message,
              "recursion limit exceeded");
    EXPECT_TRUE(json::from_json<Pair>(with_unknown(126, R"({"k": 1})"), counted).has_value());
    EXPECT_TRUE(json::from_json<Pair>(R"({"x": 1, "u": [[], {}]})", counted).has_value());
}

// An untagged alternative: a string, or an object with a value.
struct Arg {
    std::string plain;
    std::optional<Artifact> ruled;
    bool operator==(const Arg&) const = default;
};

}  // namespace

// An explicit specialization must stand in a namespace that encloses the template, so the unnamed
// namespace is closed above and opened again below. It must also come before the first use that
// would instantiate Codec<Arg>.
template <>
struct platform::json::Codec<Arg> {
    static tl::expected<void, Error> read(Reader& reader, Arg& out) {
        // Taking the whole value into a tree lets both alternatives try it afresh; an attempt on
        // the reader itself would use up input.
        const Value value = TRY(reader.read_value());
        if (auto s = from_value<std::string>(value)) {
            out.plain = *s;
            return {};
        }
        // Artifact has an array form as well, so without this check ["u"] would be taken for an
        // Arg.
        if (value.is_object()) {
            // A failed attempt falls through: an object without url gets the general message
            // below, not the one about the missing field.
            if (auto a = from_value<Artifact>(value)) {
                out.ruled = *a;
                return {};
            }
        }
        return tl::unexpected(Error::custom("data did not match any variant of untagged enum Arg"));
    }
    static tl::expected<void, Error> write(Writer& writer, const Arg& arg) {
        if (arg.ruled) return json::write(writer, *arg.ruled);
        writer.string(arg.plain);
        return {};
    }
};

namespace {

TEST(JsonRecord, CustomCodecsReadUntaggedAlternativesThroughATree) {
    auto args = json::from_json<std::vector<Arg>>(R"(["a", {"url": "u", "x": [1]}])");
    ASSERT_TRUE(args.has_value()) << args.error().display();
    EXPECT_EQ((*args)[0].plain, "a");
    EXPECT_EQ((*args)[1].ruled->url, "u");
    // The tree's own error has no position; the reader's position is added.
    auto bad = json::from_json<std::vector<Arg>>("[\"a\",\n 5]");
    ASSERT_FALSE(bad.has_value());
    EXPECT_EQ(bad.error().display(),
              "data did not match any variant of untagged enum Arg at line 2 column 2");
    auto tree_error = json::from_value<Artifact>(json::Value(json::Object{}));
    EXPECT_EQ(tree_error.error().display(), "missing field `url`");
}

TEST(JsonRecord, WriteThenReadGivesTheSameRecord) {
    // These values are easy to spoil in writing: quotes and a newline that need escapes, the
    // largest u64 and u32, floats that must come back to the same bits of precision, non-ASCII
    // text and an empty string.
    Version v;
    v.type = "release \"quoted\"\n";
    v.main_class = "net.Main";
    v.client = {"https://x/y.jar", "abc", 18446744073709551615ull};
    v.rules = {
        Rule{Action::Disallow, {{"is_demo", true}}, json::Value(json::Array{1, "x", nullptr})}};
    v.major = 4294967295u;
    v.policy = Policy::Loose;
    v.scale = {0.1f, -0.0f, 1e-30f};
    v.args = {"ç", ""};
    for (auto style : {json::Style::Compact, json::Style::Pretty}) {
        const std::string text = json::to_json(v, style).value();
        auto back = json::from_json<Version>(text);
        ASSERT_TRUE(back.has_value()) << back.error().display() << "\n" << text;
        EXPECT_EQ(*back, v) << text;
    }
    EXPECT_EQ(json::to_json(Artifact{"u", std::nullopt, 5}).value(), R"({"url":"u","size":5})");

    // Packed bits have no element addresses; they still read and write.
    const std::vector<bool> bits{true, false, true};
    EXPECT_EQ(json::to_json(bits).value(), "[true,false,true]");
    EXPECT_EQ(json::from_json<std::vector<bool>>("[true,false,true]").value(), bits);
    // A failed element leaves no half-read element behind.
    std::vector<Artifact> artifacts;
    // This form fills a vector that the caller owns, so what was read before the failure can be
    // seen; from_json would give just the error.
    json::Reader reader(R"([{"url": "a"}, {"url": 5}])");
    EXPECT_FALSE(json::read(reader, artifacts));
    // The second artifact fails at its url, and its slot is taken away again while the first
    // stays.
    ASSERT_EQ(artifacts.size(), 1u);
    EXPECT_EQ(artifacts[0].url, "a");
}

}  // namespace
