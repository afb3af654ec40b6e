/*
 * Prepares sounds from a jar built for each test and checks whether they come back decoded, as a
 * stream, or not at all. load_events has to run before the first prepare, which picks a file for
 * the event by seed. Short sounds are decoded and shared through the cache, while long or marked
 * ones get a stream. What cannot be played gives an empty result and a warning through the
 * callback.
 */
#include "client/audio/sound_library.hpp"

#include "client/audio/tests/tone.hpp"
#include "client/resources/tests/fixtures.hpp"

#include <gtest/gtest.h>

namespace client::audio {
namespace {

using resources::testing::TempDir;
using resources::testing::write_file;
using resources::testing::ZipWriter;
using testing::Tone;

// The warning callback captures this object's address, so a Library must stay where it was built.
struct Library {
    TempDir dir;
    std::vector<std::string> warnings;
    // Optional because the library can be built only after the jar has been written and its layers
    // opened. It is declared after `warnings`, so it is destroyed before the vector that its
    // callback writes to.
    std::optional<SoundLibrary> library;

    Library(const std::string& sounds_json, std::vector<std::pair<std::string, std::string>> files,
            LibraryOptions options) {
        ZipWriter jar;
        jar.add("assets/minecraft/sounds.json", sounds_json);
        for (auto& [name, bytes] : files) jar.add("assets/minecraft/sounds/" + name, bytes);
        write_file(dir / "client.jar", jar.finish());
        auto layers = resources::build_resource_layers({dir / "client.jar", {}, std::nullopt});
        EXPECT_TRUE(layers) << layers.error().display();
        library.emplace(std::move(*layers), options,
                        [this](const std::string& w) { warnings.push_back(w); });
        library->load_events();
    }
};

// 1 s of mono at 48 kHz: 192000 decoded bytes.
const std::string one_second = testing::tone_ogg(Tone{440, 1.0, 48000, 1, 0.5f});

TEST(SoundLibrary, CacheKeepsDecodedSoundsWithinItsLimit) {
    Library l(R"({"a": {"sounds": ["a"]}, "b": {"sounds": ["b"]}, "c": {"sounds": ["c"]}})",
              {{"a.ogg", one_second}, {"b.ogg", one_second}, {"c.ogg", one_second}},
              LibraryOptions{450000, 1 << 20, 4096});
    auto& lib = *l.library;
    const auto a = lib.prepare("minecraft:a", 1);
    ASSERT_TRUE(a && a->pcm);
    EXPECT_EQ(a->pcm->bytes(), 192000u);
    // Compares pointers and not samples: both plays must share one decoded sound, even with
    // different seeds.
    EXPECT_EQ(lib.prepare("minecraft:a", 2)->pcm, a->pcm) << "the second play is cached";
    ASSERT_TRUE(lib.prepare("minecraft:b", 1));
    // Two sounds of 192000 bytes fit into the limit of 450000; a third would make 576000.
    EXPECT_EQ(lib.cache().bytes(), 384000u);
    // A third sound pushes out the least recently used.
    ASSERT_TRUE(lib.prepare("minecraft:c", 1));
    EXPECT_LE(lib.cache().bytes(), lib.cache().limit());
    EXPECT_EQ(lib.cache().size(), 2u);
    // The test still holds the first decoded sound, so its address cannot be reused and a
    // different pointer proves a new decode. It was the one evicted because b and c were used
    // after it.
    EXPECT_NE(lib.prepare("minecraft:a", 3)->pcm, a->pcm) << "a was evicted and decoded again";
    EXPECT_TRUE(l.warnings.empty());
}

TEST(SoundLibrary, LongAndStreamedSoundsStreamAndAreNeverCached) {
    Library l(
        R"({"music": {"sounds": [{"name": "m", "stream": true}]},
                  "long": {"sounds": ["long"]}})",
        {{"m.ogg", one_second}, {"long.ogg", testing::tone_ogg(Tone{440, 8.0, 48000, 1, 0.5f})}},
        LibraryOptions{8 * 1024 * 1024, 4 << 20, 4096});
    auto& lib = *l.library;
    // An eighth of 8 MiB holds 5.4 s of mono: the 8 s sound streams.
    for (const char* event : {"minecraft:music", "minecraft:long"}) {
        // The 1 s "music" would fit in memory at 192000 bytes, so only its stream flag makes it
        // stream. "long" has no flag and streams for its size, 1536000 bytes against 1048576.
        auto sound = lib.prepare(event, 1);
        ASSERT_TRUE(sound) << event;
        EXPECT_FALSE(sound->pcm) << event;
        ASSERT_TRUE(sound->stream) << event;
        // The ring is full before prepare returns, so playback can begin without waiting for a
        // first fill.
        EXPECT_EQ(sound->stream->ring.readable(), sound->stream->ring.capacity()) << "primed";
        // With streams disallowed the result is empty; the sound is not decoded whole as a
        // substitute.
        EXPECT_FALSE(lib.prepare(event, 1, false)) << "no stream left";
    }
    EXPECT_EQ(lib.cache().size(), 0u);
}

TEST(SoundLibrary, WhatCannotPlayIsSkippedWithOneWarningEach) {
    // "broken" has the right first bytes but no valid stream behind them. "huge" is 300000 bytes
    // against a file limit of 200000, and its warning reports the size and not a decoding failure.
    Library l(R"({"missing_file": {"sounds": ["nowhere"]}, "broken": {"sounds": ["broken"]},
                  "huge": {"sounds": ["huge"]}, "good": {"sounds": ["good"]}})",
              {{"broken.ogg", "OggS but nothing else"},
               {"huge.ogg", std::string(300000, 'x')},
               {"good.ogg", one_second}},
              LibraryOptions{1 << 24, 200000, 4096});
    auto& lib = *l.library;
    for (int round = 0; round < 3; ++round) {
        // The first round goes through the events in this order, which fixes the index of each
        // warning checked below.
        for (const char* event :
             {"minecraft:unknown", "minecraft:missing_file", "minecraft:broken", "minecraft:huge"})
            EXPECT_FALSE(lib.prepare(event, static_cast<std::uint64_t>(round))) << event;
        // Failures in between must not keep a good sound from playing.
        EXPECT_TRUE(lib.prepare("minecraft:good", 0));
    }
    // Twelve prepares failed in all, so this counter does not cover every kind of failure.
    EXPECT_EQ(lib.not_found(), 3u);
    // Four causes over three rounds give four warnings: a sound that fails again stays quiet,
    // which keeps a repeated event from flooding the log.
    ASSERT_EQ(l.warnings.size(), 4u);
    EXPECT_NE(l.warnings[0].find("minecraft:unknown ses olayı"), std::string::npos)
        << l.warnings[0];
    EXPECT_NE(
        l.warnings[1].find("assets/minecraft/sounds/nowhere.ogg hiçbir kaynak katmanında yok"),
        std::string::npos)
        << l.warnings[1];
    EXPECT_NE(l.warnings[2].find("broken.ogg Ogg Vorbis olarak çözülemedi"), std::string::npos)
        << l.warnings[2];
    EXPECT_NE(l.warnings[3].find("huge.ogg çok büyük (300000 bayt, en çok 200000 bayt okunur)"),
              std::string::npos)
        << l.warnings[3];
    for (const auto& w : l.warnings) EXPECT_TRUE(w.starts_with("Uyarı: ")) << w;
}

}  // namespace
}  // namespace client::audio
