// The whole audio output on SDL's file-writing driver: what the mixer gives
// the device lands in a file of 32-bit stereo frames at 48 kHz.

#include "client/audio/audio.hpp"

#include "client/audio/tests/tone.hpp"
#include "client/resources/tests/fixtures.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace client::audio {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using resources::testing::TempDir;
using resources::testing::write_file;
using resources::testing::ZipWriter;
using testing::Tone;

// Serves both as an index into Volumes and as the category given to play_sound_event, so the two
// must agree.
constexpr std::uint8_t players = 7;
constexpr std::uint32_t output_rate = 48000;
constexpr float amplitude = 0.5f;

// Polls every 5 ms because the output is produced outside the test's control. The condition is
// tested before the deadline in each round, so it is evaluated at least once and a late success
// still counts; false means the limit passed without it.
bool wait_until(const std::function<bool()>& done, std::chrono::seconds limit = 30s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

std::uintmax_t size_of(const fs::path& p) {
    // The error_code overload keeps a missing file from throwing. A file that the device has not
    // created yet therefore counts as 0 bytes, which lets the waits below start before the device
    // opens.
    std::error_code ec;
    const auto s = fs::file_size(p, ec);
    return ec ? 0 : s;
}

// A jar with "minecraft:test.tone" (0.5 s of 440 Hz) and "minecraft:test.long"
// (10 s), the disk driver writing to a fresh file, and the warnings in a file.
struct DiskOutput {
    // Declared first because the paths and the warnings file below are initialised from it, in
    // declaration order.
    TempDir dir;
    fs::path output = dir / "out.raw";
    fs::path warnings_path = dir / "warnings.txt";
    std::FILE* warnings = std::fopen(warnings_path.c_str(), "w+");

    // The environment has to be set before start() is called, since SDL reads its driver from
    // there. Passing a driver name that SDL does not know gives the case without a device.
    explicit DiskOutput(const char* driver = "disk") {
        write_file(dir / "client.jar",
                   ZipWriter()
                       .add("assets/minecraft/sounds.json",
                            R"({"test.tone": {"sounds": ["test/tone"]},
                                "test.long": {"sounds": ["test/long"]}})")
                       .add("assets/minecraft/sounds/test/tone.ogg",
                            testing::tone_ogg(Tone{440, 0.5, output_rate, 1, amplitude}))
                       .add("assets/minecraft/sounds/test/long.ogg",
                            testing::tone_ogg(Tone{440, 10.0, output_rate, 1, amplitude}))
                       .finish());
        ::setenv("SDL_AUDIODRIVER", driver, 1);
        ::setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
        ::setenv("SDL_DISKAUDIODELAY", "2", 1);  // about five times faster than real time
    }
    // Each test declares its Audio after the DiskOutput, so Audio is destroyed first and cannot
    // write warnings to a closed file. Keep that order in new tests.
    ~DiskOutput() { std::fclose(warnings); }

    // Volumes are indexed by category with the master at 0; the default leaves all eleven at full
    // volume.
    Audio start(Volumes volumes = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}) {
        auto layers = resources::build_resource_layers({dir / "client.jar", {}, std::nullopt});
        EXPECT_TRUE(layers) << layers.error().display();
        AudioOptions options;
        options.warnings = warnings;
        return start_audio(std::move(*layers), volumes, options);
    }
    std::string warning_text() {
        // The text is read back through a second stream, which sees only what has left the FILE
        // buffer.
        std::fflush(warnings);
        std::ifstream in(warnings_path);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Waits until the output holds `seconds` more audio than now.
    bool wait_for_more(double seconds) {
        // A frame is two 32-bit samples, 8 bytes. For 0.1 s that is 4800 frames, so the file must
        // grow by 38400 bytes from its size at this moment.
        const auto target =
            size_of(output) + static_cast<std::uintmax_t>(seconds * output_rate) * 8;
        return wait_until([&] { return size_of(output) >= target; });
    }
};

struct Played {
    // Becomes the suffix of the test's name, where googletest accepts no spaces; the readable
    // wording is kept apart in `what`.
    const char* name;
    const char* what;
    // Without a position the sound is heard at the listener, equally on both sides.
    std::optional<calyra_core::Vec3> position;
    float category_volume;
    float pitch;
    // Expected factors on the tone's own RMS, with distance, side and category volume already
    // multiplied in.
    double left_gain, right_gain;
    double frequency;
    // Audible length in the output, which pitch changes: 0.5 s played at pitch 2 lasts 0.25 s.
    double seconds;
};

// Googletest finds this overload by argument-dependent lookup and shows the wording in place of
// the struct's raw bytes.
void PrintTo(const Played& p, std::ostream* os) {
    *os << p.what;
}

class PlayedTone : public ::testing::TestWithParam<Played> {};

TEST_P(PlayedTone, ComesOutPlacedAtItsVolumeAndPitch) {
    const Played& c = GetParam();
    DiskOutput disk;
    Volumes volumes{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    volumes[players] = c.category_volume;
    Audio audio = disk.start(volumes);
    // An empty status means that the device is open. Playing earlier would race with the opening.
    ASSERT_TRUE(wait_until([&] { return !audio_device_status(audio); }))
        << *audio_device_status(audio);
    ASSERT_TRUE(audio_statistics(audio).device);

    // The listener at the origin looks along +z, so +x is on the left.
    play_sound_event(audio, "minecraft:test.tone", players, 1.0f, c.pitch, 7, c.position);
    // The order of these two waits matters: `playing` is also 0 before the sound has started, so
    // waiting for it alone could succeed at once and measure silence.
    ASSERT_TRUE(wait_until([&] { return audio_statistics(audio).played == 1; }));
    ASSERT_TRUE(wait_until([&] { return audio_statistics(audio).playing == 0; }));
    // The mixer finishes with a sound before its last buffer is in the file. A further 0.1 s of
    // output makes sure that the tail is there to be measured.
    ASSERT_TRUE(disk.wait_for_more(0.1));

    const auto figures = testing::stereo_figures(testing::read_floats(disk.output), output_rate);
    // The RMS of a sine is its peak over the square root of 2, here 0.354. Three quarters of that
    // on the left gives 0.265 in the first case.
    const double sine_rms = amplitude / std::sqrt(2.0);
    EXPECT_NEAR(figures.left_rms, c.left_gain * sine_rms, 0.01) << c.what;
    EXPECT_NEAR(figures.right_rms, c.right_gain * sine_rms, 0.01) << c.what;
    // Two percent is 8.8 Hz at 440 and 17.6 Hz at 880, far too little to confuse the two pitches.
    EXPECT_NEAR(figures.frequency, c.frequency, c.frequency * 0.02) << c.what;
    // The tolerance of 0.02 s is 960 frames.
    EXPECT_NEAR(static_cast<double>(figures.audible_frames) / output_rate, c.seconds, 0.02)
        << c.what;
    EXPECT_EQ(disk.warning_text(), "");
}

INSTANTIATE_TEST_SUITE_P(
    DiskDriver, PlayedTone,
    ::testing::Values(
        // Four blocks away of sixteen: three quarters, all of it on the left.
        Played{"ToTheLeft", "to the left", calyra_core::Vec3{4, 0, 0}, 1.0f, 1.0f, 0.75, 0.0, 440,
               0.5},
        Played{"AtTheCategorysVolume", "at the category's volume", std::nullopt, 0.5f, 1.0f, 0.5,
               0.5, 440, 0.5},
        Played{"AtDoublePitch", "at double pitch", std::nullopt, 1.0f, 2.0f, 1.0, 1.0, 880, 0.25}),
    [](const ::testing::TestParamInfo<Played>& p) { return std::string(p.param.name); });

TEST(DiskDriver, StopSoundsSilencesAPlayingSound) {
    DiskOutput disk;
    Audio audio = disk.start();
    ASSERT_TRUE(wait_until([&] { return !audio_device_status(audio); }));
    play_sound_event(audio, "minecraft:test.long", players, 1.0f, 1.0f, 1, std::nullopt);
    // The sound must be playing before the stops are sent, or the final wait for 0 would prove
    // nothing.
    ASSERT_TRUE(wait_until([&] { return audio_statistics(audio).playing == 1; }));
    ASSERT_TRUE(disk.wait_for_more(0.2));

    // Another event's name or another category stops nothing.
    stop_sounds(audio, "minecraft:test.tone", any_category);
    // Category 4 with no event name would stop everything in that category, but the sound plays in
    // `players`, which is 7.
    stop_sounds(audio, std::nullopt, 4);
    stop_sounds(audio, "minecraft:test.long", players);
    ASSERT_TRUE(wait_until([&] { return audio_statistics(audio).playing == 0; }));
    // Counted in frames. The check at the end doubles it to index single samples and allows 4096
    // frames more for audio already on its way to the file.
    const auto stopped_at = size_of(disk.output) / 8;
    ASSERT_TRUE(disk.wait_for_more(0.5));

    const auto samples = testing::read_floats(disk.output);
    const auto figures = testing::stereo_figures(samples, output_rate);
    // At least 4800 audible frames show that the sound was heard before the stop; otherwise a
    // silent file would pass.
    EXPECT_GT(figures.audible_frames, output_rate / 10);
    EXPECT_LT(figures.audible_frames, 5 * output_rate) << "the 10 s sound was cut short";
    // A buffer or two may follow the stop; then nothing.
    for (std::size_t i = 2 * (stopped_at + 4096); i < samples.size(); ++i)
        ASSERT_EQ(samples[i], 0.0f) << "sample " << i;
}

// Failure to open a device must leave the audio calls usable: plays and stops are accepted,
// nothing is counted as played, and the reason is given both in the status and in one warning.
TEST(DiskDriver, WithoutADeviceTheGameRunsSilentlyAndSaysWhy) {
    DiskOutput disk("yok-boyle-bir-surucu");
    Audio audio = disk.start();
    ASSERT_TRUE(wait_until([&] {
        // Fetched once per poll, so that the presence check and the text check look at the same
        // value.
        auto s = audio_device_status(audio);
        return s && s->starts_with("ses aygıtı açılamadı");
    })) << audio_device_status(audio).value_or("(none)");
    play_sound_event(audio, "minecraft:test.tone", players, 1.0f, 1.0f, 1, std::nullopt);
    stop_sounds(audio, std::nullopt, any_category);
    EXPECT_FALSE(audio_statistics(audio).device);
    EXPECT_EQ(audio_statistics(audio).played, 0u);
    const std::string warnings = disk.warning_text();
    // Only the fixed wording up to the parenthesis is compared; the reason that follows it is left
    // open.
    EXPECT_TRUE(warnings.starts_with("Uyarı: ses aygıtı açılamadı, oyun sessiz sürüyor ("))
        << warnings;
    // One newline means one warning, and the play and stop calls made without a device add none.
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 1) << warnings;
}

TEST(DiskDriver, MasterVolumeZeroStartsNothingUntilRaised) {
    DiskOutput disk;
    Audio audio = disk.start({0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    // Checked without waiting: the status must already explain the silence when start_audio
    // returns.
    EXPECT_EQ(audio_device_status(audio), "ses kapalı (ana ses seviyesi 0)");
    // This play is dropped and not kept for later. After the volume is raised the counter is
    // expected at 1, although two plays were requested.
    play_sound_event(audio, "minecraft:test.tone", players, 1.0f, 1.0f, 1, std::nullopt);
    EXPECT_FALSE(fs::exists(disk.output)) << "no device was opened";

    // Default parameters serve as the raised state, which relies on their master volume being
    // above 0. Setting them is what makes the device open; no restart is involved.
    AudioParameters raised;
    set_audio_parameters(audio, raised);
    ASSERT_TRUE(wait_until([&] { return !audio_device_status(audio); }));
    play_sound_event(audio, "minecraft:test.tone", players, 1.0f, 1.0f, 1, std::nullopt);
    ASSERT_TRUE(wait_until([&] { return audio_statistics(audio).played == 1; }));
    EXPECT_TRUE(fs::exists(disk.output));
}

}  // namespace
}  // namespace client::audio
