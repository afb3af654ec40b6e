/*
 * Sums the playing voices into a stereo buffer and tracks who owns each voice. A render call
 * refreshes the parameters, carries out the queued commands, mixes every occupied slot and then
 * publishes the counts. Voices travel as raw pointers from the command ring to a slot and on to
 * the retired ring, and whichever holds the pointer is responsible for it. For streamed sounds,
 * StreamFeed::fill writes decoded samples into a ring on the loader thread while mix reads and
 * releases them.
 */
#include "client/audio/mixer.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace client::audio {

namespace {

// The most frames decoded in one step. It sizes `scratch` and caps each read in fill, so the two
// must stay equal.
constexpr std::size_t fill_frames = 4096;

float clamp_unit(float g) {
    // The comparison is negated on purpose: NaN fails every comparison, so testing g <= 0 would
    // let it reach the samples.
    if (!(g > 0.0f)) return 0.0f;  // NaN included
    return g > 1.0f ? 1.0f : g;
}

// Sums one voice's frames from `at` (samples by index, `available` frames of
// which can be read) into `out`; stops early when the source runs dry.
// Returns true once the source is used up.
template <int C, class At>
bool mix_frames(At at, std::size_t available, bool ended, double& cursor, double step, float* out,
                std::size_t frames, const std::array<float, 4>& ramp) {
    const auto [l0, r0, l1, r1] = ramp;
    const float per_frame = 1.0f / static_cast<float>(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const auto k = static_cast<std::size_t>(cursor);
        // Interpolation needs the frame after k. With 100 frames available and the cursor at 99.5,
        // a running stream waits for more data, while an ended source plays frame 99 against
        // itself and is used up once the cursor reaches 100.
        if (k + 1 >= available) {
            if (!ended) return false;  // a late stream: this buffer stays silent from here
            if (k >= available) return true;
        }
        const std::size_t k1 = k + 1 < available ? k + 1 : k;
        const auto frac = static_cast<float>(cursor - static_cast<double>(k));
        // Moves the gain gradually to avoid a jump between buffers. Over 4 frames t is 0, 0.25,
        // 0.5 and 0.75; the target itself is reached at the next buffer's first frame, which
        // starts from it.
        const float t = static_cast<float>(i) * per_frame;
        const float gl = l0 + (l1 - l0) * t;
        const float gr = r0 + (r1 - r0) * t;
        if constexpr (C == 1) {
            const float a = at(k);
            const float s = a + (at(k1) - a) * frac;
            out[2 * i] += s * gl;
            out[2 * i + 1] += s * gr;
        } else {
            const float al = at(2 * k), ar = at(2 * k + 1);
            out[2 * i] += (al + (at(2 * k1) - al) * frac) * gl;
            out[2 * i + 1] += (ar + (at(2 * k1 + 1) - ar) * frac) * gr;
        }
        cursor += step;
    }
    // A source that runs out exactly with the buffer is reported by the next call, which adds
    // nothing.
    return false;
}

}  // namespace

// The sizes are taken from `decoder`, as `stream` has already been moved from. This relies on
// `decoder` being declared before the ring and the scratch buffer.
StreamFeed::StreamFeed(OggStream stream, std::size_t capacity_frames)
    : decoder(std::move(stream)),
      ring(capacity_frames * decoder.channels()),
      scratch(fill_frames * decoder.channels()) {}

// Works in whole frames, so the ring does not end in half a stereo pair. Once `ended` is set,
// later calls return success at once, so an error is reported a single time, and samples already
// in the ring can still play out.
tl::expected<void, AudioError> StreamFeed::fill() {
    const std::size_t channels = decoder.channels();
    while (!ended.load(std::memory_order_relaxed)) {
        const std::size_t room = std::min(ring.writable() / channels, fill_frames);
        if (room == 0) break;
        auto got = decoder.read(std::span<float>(scratch.data(), room * channels));
        if (!got || *got == 0) {
            // Release order pairs with the acquire load in mix, which makes the samples written
            // earlier visible to a callback that sees the mark.
            ended.store(true, std::memory_order_release);
            if (!got) return tl::unexpected(std::move(got).error());
            break;
        }
        ring.write(scratch.data(), *got * channels);
    }
    return {};
}

VoiceGains voice_gains(const Voice& v, const AudioParameters& p) {
    const std::size_t category = v.category < category_count ? v.category : master_category;
    // The master volume is already a factor, so a master sound must not get it twice. Volume 0.5
    // with master 0.8 and a category at 0.5 gives 0.2; in the master category it gives 0.4.
    const float category_gain = category == master_category ? 1.0f : p.volumes[category];
    float g = clamp_unit(v.volume * p.volumes[master_category] * category_gain);
    if (!v.position) return {g, g, g};

    const double dx = v.position->x - p.position.x, dy = v.position->y - p.position.y,
                 dz = v.position->z - p.position.z;
    const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Linear fall-off to silence at the range; louder sounds carry further.
    const double range = std::max(v.volume, 1.0f) * v.attenuation_distance;
    // With volume 2 and distance 16 the range is 32, so 8 units away leaves 0.75. A volume of 0.5
    // still keeps the range of 16.
    const double attenuation = range > 0 ? 1.0 - distance / range : 0.0;
    g *= clamp_unit(static_cast<float>(attenuation));
    // Stereo sounds fade with distance but are not panned. The distance test also avoids dividing
    // by almost zero below.
    if (v.channels != 1 || !(distance > 1e-4)) return {g, g, g};

    // Equal power across the listener's right-hand axis, unity in the middle.
    const double yaw = p.yaw * std::numbers::pi / 180.0;
    // At yaw 0 the right-hand axis is -x, so a source at dx = -5 on the listener's level has pan
    // 1, giving left 0 and right 1. Straight ahead or overhead pan is 0, and both sides get 1.
    const double pan =
        std::clamp((dx * -std::cos(yaw) + dz * -std::sin(yaw)) / distance, -1.0, 1.0);
    const double angle = (std::isfinite(pan) ? pan + 1.0 : 1.0) * std::numbers::pi / 4.0;
    const auto left = static_cast<float>(std::min(1.0, std::numbers::sqrt2 * std::cos(angle)));
    const auto right = static_cast<float>(std::min(1.0, std::numbers::sqrt2 * std::sin(angle)));
    return {g * left, g * right, g};
}

Mixer::Mixer(SharedAudioParameters& parameters, std::size_t max_voices)
    : shared_(parameters),
      slots_(max_voices, nullptr),
      commands_(command_capacity),
      retired_(max_voices + command_capacity) {
    // Takes a first copy, so the callback has real values even if its first try-lock fails.
    std::lock_guard lock(shared_.mutex);
    parameters_ = shared_.value;
}

Mixer::~Mixer() {
    for (Voice* v : slots_) delete v;
    while (auto c = commands_.pop()) delete c->voice;
    while (auto v = retired_.pop()) delete *v;
}

bool Mixer::push(const MixerCommand& command) {
    return commands_.push(command);
}

Voice* Mixer::take_retired() {
    return retired_.pop().value_or(nullptr);
}

// `finished` must be set before the push: afterwards the loader may take the voice and free it.
void Mixer::retire(std::size_t slot) {
    // The loader keeps within the budget, so there is room; should there be
    // none, the voice stays silent in its slot until there is.
    slots_[slot]->finished = true;
    if (retired_.push(slots_[slot])) slots_[slot] = nullptr;
}

// Takes the first free slot, or else compares gains, which reflect volume and distance but not the
// samples. If the full slots have 0.3, 0.1 and 0.1, a new voice at 0.2 replaces the second, while
// one at 0.1 loses the tie and goes straight back.
void Mixer::add(Voice* voice) {
    std::size_t quietest = slots_.size();
    float quietest_gain = 0;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i] == nullptr) {
            slots_[i] = voice;
            ++newly_started_;
            return;
        }
        if (slots_[i]->finished) continue;
        const float g = voice_gains(*slots_[i], parameters_).overall;
        if (quietest == slots_.size() || g < quietest_gain) {
            quietest = i;
            quietest_gain = g;
        }
    }
    // Every voice plays: the quietest of them and the new one gives way.
    if (quietest == slots_.size() || voice_gains(*voice, parameters_).overall <= quietest_gain) {
        voice->finished = true;
        (void)retired_.push(voice);
        return;
    }
    retire(quietest);
    if (slots_[quietest] == nullptr) {
        slots_[quietest] = voice;
        ++newly_started_;
    } else {
        voice->finished = true;
        (void)retired_.push(voice);
    }
}

bool Mixer::mix(Voice& v, const VoiceGains& gains, float* out, std::size_t frames) {
    float pitch = std::isfinite(v.pitch) ? std::clamp(v.pitch, 0.5f, 2.0f) : 1.0f;
    // Source frames per output frame: 44100 Hz at pitch 1 on a 48000 Hz device gives 0.91875.
    const double step = static_cast<double>(pitch) * v.rate / output_rate_;
    // A negative last gain marks a voice not mixed before; it starts at its target gain instead of
    // fading in.
    const std::array<float, 4> ramp{v.last_left < 0 ? gains.left : v.last_left,
                                    v.last_right < 0 ? gains.right : v.last_right, gains.left,
                                    gains.right};
    v.last_left = gains.left;
    v.last_right = gains.right;
    if (v.pcm) {
        const float* samples = v.pcm->samples.data();
        const auto at = [samples](std::size_t i) { return samples[i]; };
        const std::size_t available = v.pcm->frames();
        return v.channels == 1
                   ? mix_frames<1>(at, available, true, v.cursor, step, out, frames, ramp)
                   : mix_frames<2>(at, available, true, v.cursor, step, out, frames, ramp);
    }
    if (!v.stream) return true;
    StreamFeed& feed = *v.stream;
    // The end mark is read first: samples written before it are then visible.
    const bool ended = feed.ended.load(std::memory_order_acquire);
    const std::size_t available = feed.ring.readable() / v.channels;
    const auto at = [&ring = feed.ring](std::size_t i) { return ring.at(i); };
    const bool done = v.channels == 1
                          ? mix_frames<1>(at, available, ended, v.cursor, step, out, frames, ramp)
                          : mix_frames<2>(at, available, ended, v.cursor, step, out, frames, ramp);
    // Releases the frames the cursor has passed. The cursor can overshoot: at 101.2 with 100
    // available, 100 are released and 1.2 remains, so the next buffer skips into the new data by
    // that much.
    const auto consumed = std::min(static_cast<std::size_t>(v.cursor), available);
    feed.ring.advance(consumed * v.channels);
    v.cursor -= static_cast<double>(consumed);
    return done;
}

void Mixer::render(float* out, std::size_t frames) {
    // Voices add to the buffer, so it has to start at zero.
    std::fill(out, out + 2 * frames, 0.0f);
    if (frames == 0) return;
    if (shared_.mutex.try_lock()) {
        parameters_ = shared_.value;
        shared_.mutex.unlock();
    }
    // Commands run in the order pushed, before any mixing. A stop therefore catches voices queued
    // ahead of it, which then make no sound, but not those queued after it.
    while (auto command = commands_.pop()) {
        if (command->kind == MixerCommand::Kind::Play) {
            add(command->voice);
            continue;
        }
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            Voice* v = slots_[i];
            if (v == nullptr || (command->event && *command->event != v->event)) continue;
            if (command->category != any_category && command->category != v->category) continue;
            retire(i);
        }
    }
    std::uint32_t playing = 0;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        Voice* v = slots_[i];
        if (v == nullptr) continue;
        // A finished voice still in its slot is not mixed again; retire only retries handing it
        // back. A voice that ends during this buffer has its last frames in `out` but is not
        // counted as playing.
        if (v->finished || mix(*v, voice_gains(*v, parameters_), out, frames)) {
            retire(i);
            continue;
        }
        ++playing;
    }
    // Voices are limited one by one, not their sum: 0.8 and 0.7 together make 1.5, which is cut to
    // 1.
    for (std::size_t i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    // Published after the count of playing voices, so that a reader who sees
    // a voice started also sees the count that includes it.
    playing_.store(playing, std::memory_order_relaxed);
    started_.fetch_add(std::exchange(newly_started_, 0), std::memory_order_release);
}

}  // namespace client::audio
