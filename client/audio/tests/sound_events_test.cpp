/*
 * Follows a sound event from the text of sounds.json to the file that is played. parse_sounds_json
 * turns one file into definitions, apply merges them into a namespace in layer order, and finish
 * is called after the last of them, before any lookup. An event is then looked up by its full name
 * and choose picks one of its sounds from a seed, so equal seeds give equal picks. The last test
 * takes the same path through load_sound_events, with real archives as layers.
 */
#include "client/audio/sound_events.hpp"

#include "client/resources/layers.hpp"
#include "client/resources/tests/fixtures.hpp"

#include <gtest/gtest.h>

#include <map>

namespace client::audio {
namespace {

using resources::testing::TempDir;
using resources::testing::write_file;
using resources::testing::ZipWriter;

TEST(SoundDefinitions, EntriesAreNamesOrObjectsWithTheirOptions) {
    auto file = parse_sounds_json(R"({
        "block.a": {"sounds": ["block/a1", {"name": "quenk:a2", "volume": 0.5, "pitch": 1.5,
                    "weight": 3, "stream": true, "attenuation_distance": 24, "preload": true}],
                    "subtitle": "x", "unknown": [1, 2]},
        "block.b": {"replace": true, "sounds": [{"name": "block.a", "type": "event"}]},
        "block.c": {}
    })");
    ASSERT_TRUE(file) << file.error().display();
    // A bare string gives an entry with every option at its default. The object form fills name,
    // volume, pitch, weight, attenuation distance and the stream flag; the last false says that it
    // names a file and not another event. "preload", "subtitle" and "unknown" are passed over
    // without an error.
    EXPECT_EQ(
        file->at("block.a").sounds,
        (std::vector<SoundEntry>{{"block/a1"}, {"quenk:a2", 0.5f, 1.5f, 3, 24, true, false}}));
    EXPECT_FALSE(file->at("block.a").replace);
    EXPECT_TRUE(file->at("block.b").replace);
    EXPECT_TRUE(file->at("block.b").sounds.at(0).event);
    // An event without a sound list is valid and simply has nothing to play.
    EXPECT_TRUE(file->at("block.c").sounds.empty());

    // One bad entry makes the whole file fail, so nothing half-read reaches the merging. The last
    // text is missing its closing brace.
    for (const char* bad : {R"({"a": {"sounds": [{"volume": 1}]}})",  // no name
                            R"({"a": {"sounds": [{"name": "x", "type": "sound"}]}})",
                            R"({"a": {"sounds": [7]}})", R"({"a": []})", R"([])", R"({"a": {})"})
        EXPECT_FALSE(parse_sounds_json(bad)) << bad;
}

TEST(GameRandom, DrawsAsTheGamesGenerator) {
    // The generator's published first draws: seed 0 gives -1155484576 and
    // seed 42 gives -1170105035 as 32 bits, of which a bound of 2^30 keeps
    // the top 30.
    EXPECT_EQ(GameRandom(0).next_int(1 << 30), static_cast<std::int32_t>(3139482720u >> 2));
    // Each check builds a new generator, because only the first draw after seeding is known.
    // Shifting 3124862261 right by 2 leaves 781215565.
    EXPECT_EQ(GameRandom(42).next_int(1 << 30), static_cast<std::int32_t>(3124862261u >> 2));
    // Other bounds take the remainder of the top 31 bits.
    EXPECT_EQ(GameRandom(42).next_int(7), static_cast<std::int32_t>((3124862261u >> 1) % 7));
    // A bound of 0 has to be answered before any remainder is taken, as dividing by it would be
    // undefined.
    EXPECT_EQ(GameRandom(5).next_int(0), 0);
}

// Files are applied in the order given, so later ones stand for higher layers. A namespace may
// occur more than once.
SoundEvents events_of(std::initializer_list<std::pair<std::string, std::string>> files) {
    SoundEvents events;
    for (const auto& [ns, text] : files) {
        auto file = parse_sounds_json(text);
        EXPECT_TRUE(file) << text;
        // EXPECT_TRUE records a failure but carries on, so a file that did not parse must not be
        // dereferenced.
        if (file) events.apply(ns, std::move(*file));
    }
    events.finish();
    return events;
}

// Draws an event many times and counts the results by path, with "none" for a draw that chose
// nothing. An unknown event fails the test and gives an empty map.
std::map<std::string, int> picks(const SoundEvents& events, std::string_view event, int draws) {
    std::map<std::string, int> out;
    const auto id = events.id_of(event);
    EXPECT_TRUE(id) << event;
    if (!id) return out;
    for (int seed = 0; seed < draws; ++seed) {
        // The seeds are fixed multiples of 7919, so the counts are the same on every run and the
        // tolerances below cannot fail by chance.
        auto chosen = events.choose(*id, static_cast<std::uint64_t>(seed) * 7919);
        ++out[chosen ? chosen->path : "none"];
    }
    return out;
}

TEST(SoundEvents, LaterLayersAddOrReplace) {
    const auto events = events_of({
        {"minecraft", R"({"kept": {"sounds": ["a"]}, "added": {"sounds": ["a"]},
                          "replaced": {"sounds": ["a"]}})"},
        {"minecraft", R"({"added": {"sounds": ["b"]},
                          "replaced": {"replace": true, "sounds": ["quenk:c"]}})"},
        {"quenk", R"({"own": {"sounds": ["d"]}})"},
    });
    const std::string a = "assets/minecraft/sounds/a.ogg", b = "assets/minecraft/sounds/b.ogg";
    EXPECT_EQ(picks(events, "minecraft:kept", 100), (std::map<std::string, int>{{a, 100}}));
    // Two entries of weight 1 share 1000 draws, about 500 each; 400 leaves room for an uneven
    // spread.
    const auto added = picks(events, "minecraft:added", 1000);
    EXPECT_EQ(added.size(), 2u);
    EXPECT_GT(added.at(a), 400);
    EXPECT_GT(added.at(b), 400);
    EXPECT_EQ(picks(events, "minecraft:replaced", 100),
              (std::map<std::string, int>{{"assets/quenk/sounds/c.ogg", 100}}));
    // A file name without namespace is the game's own, in any namespace.
    EXPECT_EQ(picks(events, "quenk:own", 10),
              (std::map<std::string, int>{{"assets/minecraft/sounds/d.ogg", 10}}));
    // The event exists in "quenk" only. Unlike file names, event names do not fall back to another
    // namespace.
    EXPECT_FALSE(events.id_of("minecraft:own"));
}

TEST(SoundEvents, WeightsChooseAndTheSeedFixesTheChoice) {
    const auto events = events_of({{"minecraft", R"({
        "two": {"sounds": [{"name": "light", "weight": 1}, {"name": "heavy", "weight": 3},
                           {"name": "never", "weight": 0}, {"name": "negative", "weight": -5}]},
        "nested": {"sounds": [{"name": "two", "type": "event", "volume": 0.5, "pitch": 2,
                               "stream": true}, "own"]},
        "loop_a": {"sounds": [{"name": "loop_b", "type": "event"}]},
        "loop_b": {"sounds": [{"name": "loop_a", "type": "event"}, "way_out"]},
        "dangling": {"sounds": [{"name": "nowhere", "type": "event"}]},
        "empty": {"sounds": []}
    })"}});
    // The weights 1 and 3 sum to 4, so "heavy" gets three quarters of 4000 draws. Zero and
    // negative weights add nothing to the sum, and their entries are not chosen.
    const auto two = picks(events, "minecraft:two", 4000);
    EXPECT_EQ(two.size(), 2u);
    EXPECT_NEAR(two.at("assets/minecraft/sounds/heavy.ogg"), 3000, 150);

    const auto id = *events.id_of("minecraft:two");
    // Includes both ends of the 64-bit range.
    for (std::uint64_t seed : {0ull, 1ull, 0xFFFFFFFFFFFFFFFFull})
        EXPECT_EQ(events.choose(id, seed)->path, events.choose(id, seed)->path);

    // An event entry weighs what its event weighs (4 here against 1) and
    // passes its volume, pitch and streaming on.
    const auto nested = picks(events, "minecraft:nested", 5000);
    // The nested event weighs 1 + 3 and "own" weighs 1, so "own" gets a fifth of 5000 draws.
    EXPECT_NEAR(nested.at("assets/minecraft/sounds/own.ogg"), 1000, 120);
    for (std::uint64_t seed = 0; seed < 50; ++seed) {
        auto chosen = events.choose(*events.id_of("minecraft:nested"), seed);
        ASSERT_TRUE(chosen);
        // The modifiers belong to the event entry, so the plain sibling beside it does not receive
        // them.
        if (chosen->path == "assets/minecraft/sounds/own.ogg") continue;
        EXPECT_FLOAT_EQ(chosen->volume, 0.5f);
        EXPECT_FLOAT_EQ(chosen->pitch, 2.0f);
        EXPECT_TRUE(chosen->stream);
    }
    // A cycle weighs nothing; what leads out of it still plays.
    EXPECT_EQ(picks(events, "minecraft:loop_b", 20),
              (std::map<std::string, int>{{"assets/minecraft/sounds/way_out.ogg", 20}}));
    // The only entry of loop_a leads to loop_b. There the way back to loop_a is dropped, which
    // leaves way_out.
    EXPECT_EQ(picks(events, "minecraft:loop_a", 20),
              (std::map<std::string, int>{{"assets/minecraft/sounds/way_out.ogg", 20}}));
    // The event itself is known, since picks requires an id; it is the choice that comes back
    // empty when the target does not exist.
    EXPECT_EQ(picks(events, "minecraft:dangling", 5), (std::map<std::string, int>{{"none", 5}}));
    EXPECT_EQ(picks(events, "minecraft:empty", 5), (std::map<std::string, int>{{"none", 5}}));
}

TEST(SoundEvents, EveryLayersFileIsReadAndABrokenOneIsSkippedWithAWarning) {
    TempDir dir;
    write_file(
        dir / "client.jar",
        ZipWriter().add("assets/minecraft/sounds.json", R"({"jar": {"sounds": ["j"]}})").finish());
    write_file(dir / "good.zip",
               ZipWriter()
                   .add("assets/minecraft/sounds.json", R"({"pack": {"sounds": ["p"]}})", true)
                   .add("assets/quenk/sounds.json", R"({"gun": {"sounds": ["quenk:g"]}})")
                   .finish());
    // The JSON breaks off after the key, so the file can be read from the archive but not parsed.
    write_file(dir / "broken.zip",
               ZipWriter().add("assets/minecraft/sounds.json", R"({"late": )").finish());
    auto layers = resources::build_resource_layers(
        {dir / "client.jar", {dir / "good.zip", dir / "broken.zip"}, std::nullopt});
    ASSERT_TRUE(layers) << layers.error().display();

    std::vector<std::string> warnings;
    const SoundEvents events =
        load_sound_events(*layers, [&](const std::string& w) { warnings.push_back(w); });
    // The good pack has a file at the same path as the jar. Both events must exist, so the layers'
    // files are merged and a higher one does not hide the lower.
    EXPECT_TRUE(events.id_of("minecraft:jar"));
    EXPECT_TRUE(events.id_of("minecraft:pack"));
    EXPECT_TRUE(events.id_of("quenk:gun"));
    EXPECT_FALSE(events.id_of("minecraft:late"));
    // A broken layer costs one warning and its own events, while the rest stay loaded.
    ASSERT_EQ(warnings.size(), 1u);
    // The warning has to name both the archive and the file inside it, since the same inner path
    // exists in all three layers.
    EXPECT_NE(warnings[0].find("broken.zip"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("assets/minecraft/sounds.json"), std::string::npos) << warnings[0];
    EXPECT_TRUE(warnings[0].starts_with("Uyarı: ")) << warnings[0];
}

}  // namespace
}  // namespace client::audio
