/*
 * Renders voices into a plain buffer, with no device involved, and checks gains, the voice cap,
 * stopping, resampling and streaming. A voice travels as a raw pointer: the test allocates it,
 * pushes it in a Play command, and deletes it once take_retired has handed it back. Commands are
 * pushed first and their effect is checked after the next render. The gain rules are tested
 * directly through voice_gains, without a mixer.
 */
#include "client/audio/mixer.hpp"

#include "client/audio/tests/tone.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace client::audio {
namespace {

// A constant signal makes the arithmetic visible: each output sample is simply this value times
// the gain, whatever the position in the sound.
std::shared_ptr<const DecodedSound> constant(float value, std::size_t frames,
                                             std::uint8_t channels = 1) {
    auto s = std::make_shared<DecodedSound>();
    s->rate = 48000;
    s->channels = channels;
    s->samples.assign(frames * channels, value);
    return s;
}

// Returns an owning raw pointer, as the mixer's commands carry one. The default 48000 frames last
// for 100 renders, so these voices do not run out in the tests of the cap and of stopping.
Voice* voice(float volume, std::uint32_t event = 0, std::uint8_t category = 7,
             std::size_t frames = 48000) {
    auto* v = new Voice;
    v->event = event;
    v->category = category;
    v->volume = volume;
    v->pcm = constant(0.5f, frames);
    return v;
}

struct Fixture {
    // Must stay above the mixer, whose constructor takes it; members are initialised in
    // declaration order.
    SharedAudioParameters parameters;
    Mixer mixer;
    // Room for 480 stereo frames, left and right interleaved: 10 ms at 48 kHz.
    std::vector<float> out = std::vector<float>(2 * 480);

    explicit Fixture(std::size_t max_voices = 8) : mixer(parameters, max_voices) {}
    void render() { mixer.render(out.data(), 480); }
    // Drains the mixer's returned voices until it gives null, so a second call reports only those
    // retired since. The caller has to delete them. A set is used because the order of return does
    // not matter here.
    std::set<Voice*> retired() {
        std::set<Voice*> gone;
        while (Voice* v = mixer.take_retired()) gone.insert(v);
        return gone;
    }
};

TEST(VoiceGains, DistanceSideAndCategory) {
    AudioParameters p;
    p.volumes[7] = 0.5f;  // players
    struct Case {
        const char* what;
        std::optional<calyra_core::Vec3> position;
        float volume;
        float yaw;
        std::uint8_t channels;
        // Expected final gains, with the category volume of 0.5 already included.
        float left, right;
    };
    // The players' category volume, which scales every case below. Four blocks away of sixteen
    // leaves three quarters of it, 0.375.
    const float half = 0.5f;
    for (const Case& c : std::initializer_list<Case>{
             {"at the listener", std::nullopt, 1.0f, 0, 1, half, half},
             {"ahead, half the range away", calyra_core::Vec3{0, 0, 8}, 1.0f, 0, 1, half * 0.5f,
              half * 0.5f},
             {"left at yaw 0 (+x)", calyra_core::Vec3{4, 0, 0}, 1.0f, 0, 1, half * 0.75f, 0},
             {"right at yaw 0 (-x)", calyra_core::Vec3{-4, 0, 0}, 1.0f, 0, 1, 0, half * 0.75f},
             {"+x is right when facing -z", calyra_core::Vec3{4, 0, 0}, 1.0f, 180, 1, 0,
              half * 0.75f},
             {"out of range", calyra_core::Vec3{0, 0, 17}, 1.0f, 0, 1, 0, 0},
             // Volume 4 times 0.5 is clamped to 1; half of the range of 64 is left.
             {"loud sounds carry further but stay at full gain", calyra_core::Vec3{0, 0, 32}, 4.0f,
              0, 1, 0.5f, 0.5f},
             {"stereo sounds fade but keep their sides", calyra_core::Vec3{4, 0, 0}, 1.0f, 0, 2,
              half * 0.75f, half * 0.75f},
             {"a broken volume is silence", calyra_core::Vec3{4, 0, 0}, NAN, 0, 1, 0, 0},
         }) {
        // A fresh voice for each case, while `p` is shared and only its yaw changes.
        Voice v;
        v.category = 7;
        v.volume = c.volume;
        v.position = c.position;
        v.channels = c.channels;
        p.yaw = c.yaw;
        const VoiceGains g = voice_gains(v, p);
        EXPECT_NEAR(g.left, c.left, 1e-4) << c.what;
        EXPECT_NEAR(g.right, c.right, 1e-4) << c.what;
    }
    Voice v;
    v.category = 7;
    p.volumes[0] = 0.5f;  // master scales every category
    // Master 0.5 times players 0.5.
    EXPECT_NEAR(voice_gains(v, p).overall, 0.25f, 1e-6);
    v.category = 0;
    // Master's own category is scaled once, giving 0.5 and not 0.25.
    EXPECT_NEAR(voice_gains(v, p).overall, 0.5f, 1e-6);
    v.category = 200;  // an unknown category counts as master
    EXPECT_NEAR(voice_gains(v, p).overall, 0.5f, 1e-6);
}

TEST(Mixer, FullVoiceCapDropsTheQuietest) {
    Fixture f(2);
    Voice* quiet = voice(0.2f);
    Voice* loud = voice(0.8f);
    Voice* middle = voice(0.5f);
    for (Voice* v : {quiet, loud, middle})
        ASSERT_TRUE(f.mixer.push({MixerCommand::Kind::Play, v, {}, any_category}));
    // All three plays are handled in this one render. The cap of 2 is reached before the last of
    // them, which takes the place of the quietest.
    f.render();
    EXPECT_EQ(f.retired(), std::set<Voice*>{quiet});
    delete quiet;
    EXPECT_EQ(f.mixer.playing(), 2u);
    // The two remaining voices are summed: 0.5 times 1.3 is 0.65, and the very first sample has
    // it.
    EXPECT_NEAR(f.out[0], 0.5f * (0.8f + 0.5f), 1e-5);

    // A newcomer quieter than everything playing gives way itself.
    Voice* quieter = voice(0.1f);
    ASSERT_TRUE(f.mixer.push({MixerCommand::Kind::Play, quieter, {}, any_category}));
    f.render();
    EXPECT_EQ(f.retired(), std::set<Voice*>{quieter});
    delete quieter;
    // The displaced quiet voice had started and still counts, together with loud and middle. The
    // newcomer that gave way did not start.
    EXPECT_EQ(f.mixer.started(), 3u);
}

TEST(Mixer, StopMatchesEventAndCategory) {
    struct Case {
        std::optional<std::uint32_t> event;
        std::uint8_t category;
        // Indices into the `voices` vector below.
        std::set<int> stopped;  // of voices (event 1, cat 7), (event 1, cat 4), (event 2, cat 7)
    };
    for (const Case& c : std::initializer_list<Case>{{std::nullopt, any_category, {0, 1, 2}},
                                                     {1, any_category, {0, 1}},
                                                     {1, 7, {0}},
                                                     {std::nullopt, 7, {0, 2}},
                                                     {3, any_category, {}}}) {
        // Stopping removes voices, so each case needs a new mixer with all three.
        Fixture f;
        std::vector<Voice*> voices{voice(1, 1, 7), voice(1, 1, 4), voice(1, 2, 7)};
        // The Play command's own category is 0 for all three; a stop has to match against the
        // category stored in the voice.
        for (Voice* v : voices) ASSERT_TRUE(f.mixer.push({MixerCommand::Kind::Play, v, {}, 0}));
        // Puts the voices into play first, so that the stop acts on playing voices and not on
        // queued ones.
        f.render();
        ASSERT_TRUE(f.mixer.push({MixerCommand::Kind::Stop, nullptr, c.event, c.category}));
        f.render();
        std::set<Voice*> expected;
        for (int i : c.stopped) expected.insert(voices[static_cast<std::size_t>(i)]);
        const auto gone = f.retired();
        EXPECT_EQ(gone, expected);
        for (Voice* v : gone) delete v;
        EXPECT_EQ(f.mixer.playing(), 3 - c.stopped.size());
    }
}

TEST(Mixer, PitchResamplesAndFinishedVoicesComeBack) {
    // 960 source frames: two buffers at pitch 1, one at pitch 2.
    for (float pitch : {1.0f, 2.0f}) {
        Fixture f;
        Voice* v = voice(1.0f, 0, 7, 960);
        v->pitch = pitch;
        ASSERT_TRUE(f.mixer.push({MixerCommand::Kind::Play, v, {}, 0}));
        int buffers = 0;
        // The voice comes back in the render that ends it or in a later one, so the loop runs
        // until something is retired and counts only buffers with sound.
        while (f.retired().empty() && buffers < 10) {
            f.render();
            // The source is constant and not zero, so the first sample tells whether the buffer
            // holds any of it.
            if (f.out[0] != 0.0f) ++buffers;
        }
        // At pitch 2 each output frame consumes two source frames, so 480 output frames use up all
        // 960.
        EXPECT_EQ(buffers, pitch == 1.0f ? 2 : 1) << pitch;
        delete v;
    }
}

TEST(Mixer, StreamPlaysWhatArrivesWaitsWhenLateAndEnds) {
    Fixture f;
    const std::string ogg = testing::tone_ogg(testing::Tone{440, 0.1, 48000, 1, 0.5f});
    auto stream =
        OggStream::open(std::make_shared<const SoundBytes>(ogg.begin(), ogg.end()), "akış.ogg");
    ASSERT_TRUE(stream);
    auto* v = new Voice;
    v->category = 7;
    // The ring holds 1024 frames, which is two buffers of 480 and 64 frames over. The expectations
    // below depend on that remainder.
    v->stream = std::make_unique<StreamFeed>(std::move(*stream), 1024);
    // Filled before the push, since nothing refills it until the loop further down.
    ASSERT_TRUE(v->stream->fill());
    ASSERT_TRUE(f.mixer.push({MixerCommand::Kind::Play, v, {}, 0}));

    const auto audible = [&] {
        std::size_t n = 0;
        // Looks at left samples only and adds 1 for each that is not exactly zero.
        for (std::size_t i = 0; i < 480; ++i) n += f.out[2 * i] != 0.0f;
        return n;
    };
    f.render();
    f.render();
    // 64 frames are left: the third buffer plays what it can, then waits.
    f.render();
    EXPECT_LE(audible(), 64u);
    // The lower bound is loose because a frame of the tone that happens to be zero is not counted.
    EXPECT_GT(audible(), 50u);
    f.render();
    // A dry ring gives silence and not a repeat of old samples.
    EXPECT_EQ(audible(), 0u);
    EXPECT_TRUE(f.retired().empty()) << "a late stream is not over";

    // Topped up, it plays its 4800 frames to the end and comes back.
    std::size_t buffers = 0;
    while (buffers < 40) {
        // The decoder runs ahead of playback, so this is also called after the last frame has been
        // decoded and must still succeed then.
        ASSERT_TRUE(v->stream->fill());
        f.render();
        ++buffers;
        if (auto gone = f.retired(); !gone.empty()) {
            EXPECT_EQ(gone, std::set<Voice*>{v});
            break;
        }
    }
    // The voice is out of the mixer but not yet deleted, so its stream can still be inspected.
    EXPECT_TRUE(v->stream->ended);
    // The first fill supplied 1024 of the 4800 frames. The other 3776 need 7.9 buffers, hence at
    // least 8.
    EXPECT_GE(buffers, 8u);
    // Reaching 40 would mean that the loop gave up without the voice coming back.
    EXPECT_LT(buffers, 40u);
    delete v;
}

}  // namespace
}  // namespace client::audio
