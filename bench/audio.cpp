// Audio: one call of the output callback mixing 32 voices into a 10 ms
// buffer (480 frames at 48 kHz; the goal is under 0.5 ms), and decoding a
// 10 s Ogg Vorbis file (the goal is at least 50 times faster than real time;
// the "audio_s" rate counter is that factor).
#include "client/audio/decoder.hpp"
#include "client/audio/mixer.hpp"
#include "client/audio/tests/tone.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>

using namespace client::audio;

namespace {

// Several tones and some noise, so the encoder works as on real sounds.
std::vector<float> busy_samples(double seconds, std::uint32_t rate, int channels) {
    // The fixed seed gives the same noise on every run, which keeps timings comparable.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-0.05f, 0.05f);
    const auto frames = static_cast<std::size_t>(seconds * rate);
    // Samples are interleaved by frame: with two channels, frame 2 of channel 1 is at 2 * 2 + 1 =
    // 5.
    std::vector<float> out(frames * static_cast<std::size_t>(channels));
    for (std::size_t f = 0; f < frames; ++f) {
        const double t = static_cast<double>(f) / rate;
        for (int c = 0; c < channels; ++c) {
            double s = 0;
            // The third tone is 740 Hz in channel 0 and 800 Hz in channel 1, so stereo channels
            // differ. Four tones of 0.1 and noise of 0.05 stay within 0.45, clear of full scale.
            for (double hz : {110.0, 330.0, 740.0 + 60 * c, 2300.0})
                s += 0.1 * std::sin(2 * std::numbers::pi * hz * t * (1 + 0.01 * std::sin(t)));
            out[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] =
                static_cast<float>(s) + noise(random);
        }
    }
    return out;
}

// Times only render: sounds and voices are built before the loop, and restarts run with the timer
// paused.
void BM_MixerCallback32Voices10ms(benchmark::State& state) {
    SharedAudioParameters parameters;
    parameters.value.yaw = 30;
    Mixer mixer(parameters);
    mixer.set_output_rate(48000);
    auto mono = std::make_shared<DecodedSound>();
    // Differs from the 48000 Hz output rate, while the stereo sound below matches it, so the mix
    // covers both cases.
    mono->rate = 44100;
    mono->channels = 1;
    mono->samples = busy_samples(20.0, 44100, 1);
    auto stereo = std::make_shared<DecodedSound>();
    stereo->rate = 48000;
    stereo->channels = 2;
    stereo->samples = busy_samples(20.0, 48000, 2);

    std::vector<Voice*> voices;
    for (int i = 0; i < 32; ++i) {
        auto* v = new Voice;
        // Categories run from 1 to 10, volumes from 0.3 to 0.92 and pitches from 0.8 to 1.16, so
        // the voices do not all share one setting.
        v->category = static_cast<std::uint8_t>(1 + i % 10);
        v->volume = 0.3f + 0.02f * static_cast<float>(i);
        v->pitch = 0.8f + 0.04f * static_cast<float>(i % 10);
        // 24 voices are mono with a position on a circle of radius 10; every fourth, 8 in all, is
        // stereo and is given no position.
        if (i % 4 != 0) {
            v->position = calyra_core::Vec3{std::sin(i) * 10.0, 1.0, std::cos(i) * 10.0};
            v->pcm = mono;
            v->channels = 1;
            v->rate = 44100;
        } else {
            v->pcm = stereo;
            v->channels = 2;
            v->rate = 48000;
        }
        voices.push_back(v);
        mixer.push({MixerCommand::Kind::Play, v, {}, any_category});
    }
    // Two channels of 480 frames.
    std::vector<float> out(2 * 480);
    std::size_t rounds = 0;
    for (auto _ : state) {
        mixer.render(out.data(), 480);
        benchmark::DoNotOptimize(out.data());
        // Voices that reached their end start again, outside the timing.
        if (++rounds % 100 == 0) {
            // Reached once per 100 rounds, which is one second of output, so an ended voice may be
            // missing from the mix for up to that long.
            state.PauseTiming();
            while (Voice* v = mixer.take_retired()) {
                // The cursor and the finished mark still hold the ended state and must be reset
                // before the voice is pushed again.
                v->cursor = 0;
                v->finished = false;
                mixer.push({MixerCommand::Kind::Play, v, {}, any_category});
            }
            state.ResumeTiming();
        }
    }
    // Read once after the last round, so it can be under 32 if voices ended since the last
    // restart.
    state.counters["voices"] = static_cast<double>(mixer.playing());
}
BENCHMARK(BM_MixerCallback32Voices10ms)->Unit(benchmark::kMicrosecond);

void BM_DecodeTenSecondOgg(benchmark::State& state) {
    // Encoding happens before the loop and is not timed.
    const std::string ogg = testing::encode_ogg(busy_samples(10.0, 44100, 2), 2, 44100);
    const std::vector<std::uint8_t> bytes(ogg.begin(), ogg.end());
    for (auto _ : state) {
        auto decoded = decode_ogg(bytes, "bench.ogg", std::size_t{1} << 26);
        // 10 s at 44100 Hz is 441000 frames, so a decode that stops early counts as failed too.
        if (!decoded || decoded->frames() != 441000) state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(decoded);
    }
    // Seconds of sound decoded, divided by the elapsed time: 100 iterations in 2 s give 1000 / 2 =
    // 500.
    state.counters["audio_s"] = benchmark::Counter(10.0 * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
    // Size of the encoded file, in units of 1000 bytes.
    state.counters["file_kB"] = static_cast<double>(ogg.size()) / 1000.0;
}
BENCHMARK(BM_DecodeTenSecondOgg)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
