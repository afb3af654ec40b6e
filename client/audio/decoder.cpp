/*
 * Lets libvorbisfile read an Ogg Vorbis file held in memory and hands out its samples as
 * interleaved floats. OggStream::open connects the memory callbacks and accepts only layouts the
 * rest can handle, then read decodes piece by piece until the end mark is set. decode_all repeats
 * read into a growing buffer, and decode_ogg does both steps for a plain byte span. The decoder
 * keeps a pointer to the Memory beside it, so both live in one heap State that stays put when an
 * OggStream is moved.
 */
#include "client/audio/decoder.hpp"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace client::audio {

namespace {

// Both limits are themselves accepted; open refuses a rate outside them.
constexpr long min_rate = 8000;
constexpr long max_rate = 192000;

// The position stays between 0 and the size, both included. read_memory relies on this when it
// subtracts to find the bytes left.
struct Memory {
    std::shared_ptr<const SoundBytes> bytes;
    std::size_t position = 0;
};

// Follows fread: only whole items are copied and counted. With 10 bytes left, a size of 4 and a
// count of 5, it copies 8 bytes, returns 2 and leaves the last 2 bytes unread.
std::size_t read_memory(void* out, std::size_t size, std::size_t count, void* source) {
    auto& m = *static_cast<Memory*>(source);
    if (size == 0) return 0;
    const std::size_t left = m.bytes->size() - m.position;
    const std::size_t items = std::min(count, left / size);
    if (items == 0) return 0;
    std::memcpy(out, m.bytes->data() + m.position, items * size);
    m.position += items * size;
    return items;
}

int seek_memory(void* source, ogg_int64_t offset, int whence) {
    auto& m = *static_cast<Memory*>(source);
    const auto size = static_cast<ogg_int64_t>(m.bytes->size());
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<ogg_int64_t>(m.position);
    else if (whence == SEEK_END)
        base = size;
    else if (whence != SEEK_SET)
        return -1;
    // The upper bound is tested by subtraction first, so the sum after it cannot overflow. The end
    // itself is a valid target: in 100 bytes, SEEK_END with offset 0 gives position 100, while
    // offset 1 is refused.
    if (offset > size - base || base + offset < 0) return -1;
    m.position = static_cast<std::size_t>(base + offset);
    return 0;
}

long tell_memory(void* source) {
    return static_cast<long>(static_cast<Memory*>(source)->position);
}

}  // namespace

// The destructor's body runs before the members are destroyed, so ov_clear still finds the memory
// alive. `open` is set only after a successful open, since a failed one leaves nothing to clear.
struct OggStream::State {
    Memory memory;
    std::string path;
    OggVorbis_File file{};
    bool open = false;
    bool ended = false;
    // The chain link whose layout was last accepted; -1 until the first frames are read.
    int link = -1;
    std::uint8_t channels = 0;
    std::uint32_t rate = 0;
    std::uint64_t claimed_frames = 0;

    ~State() {
        if (open) ov_clear(&file);
    }
};

OggStream::OggStream(std::unique_ptr<State> state) : state_(std::move(state)) {}
OggStream::OggStream(OggStream&&) noexcept = default;
OggStream& OggStream::operator=(OggStream&&) noexcept = default;
OggStream::~OggStream() = default;

tl::expected<OggStream, AudioError> OggStream::open(std::shared_ptr<const SoundBytes> bytes,
                                                    std::string path) {
    auto state = std::make_unique<State>();
    state->memory.bytes = std::move(bytes);
    state->path = std::move(path);
    // There is no close callback because the shared pointer owns the bytes.
    const ov_callbacks callbacks{read_memory, seek_memory, nullptr, tell_memory};
    if (const int r = ov_open_callbacks(&state->memory, &state->file, nullptr, 0, callbacks); r < 0)
        return tl::unexpected(AudioError{AudioError::Undecodable{state->path, r}});
    state->open = true;
    const vorbis_info* info = ov_info(&state->file, -1);
    if (info == nullptr)
        return tl::unexpected(AudioError{AudioError::Undecodable{state->path, OV_EBADHEADER}});
    // This check also keeps the channel count nonzero for the division in read.
    if (info->channels < 1 || info->channels > 2)
        return tl::unexpected(AudioError{AudioError::Channels{state->path, info->channels}});
    if (info->rate < min_rate || info->rate > max_rate)
        return tl::unexpected(AudioError{AudioError::Rate{state->path, info->rate}});
    state->channels = static_cast<std::uint8_t>(info->channels);
    state->rate = static_cast<std::uint32_t>(info->rate);
    // The total covers every link of a chained file, including later ones that read may refuse, so
    // it serves only as a hint. A negative result, an error, becomes 0.
    const ogg_int64_t total = ov_pcm_total(&state->file, -1);
    state->claimed_frames = total > 0 ? static_cast<std::uint64_t>(total) : 0;
    return OggStream(std::move(state));
}

std::uint8_t OggStream::channels() const {
    return state_->channels;
}
std::uint32_t OggStream::rate() const {
    return state_->rate;
}
std::uint64_t OggStream::claimed_frames() const {
    return state_->claimed_frames;
}
bool OggStream::ended() const {
    return state_->ended;
}

// Fills `out` with as many whole frames as it can, so a shorter count means the end was reached. A
// buffer too small for one frame also gives 0, without setting the end mark. On an error the count
// of frames already written in this call is not returned.
tl::expected<std::size_t, AudioError> OggStream::read(std::span<float> out) {
    State& s = *state_;
    const std::size_t channels = s.channels;
    const std::size_t wanted = out.size() / channels;
    std::size_t done = 0;
    // Counts gaps over the whole call, not in a row. The first 999 are skipped; the 1000th falls
    // through to the error below, which bounds the work on data made of gaps.
    int holes = 0;
    while (done < wanted && !s.ended) {
        float** pcm = nullptr;
        int link = 0;
        // The cap keeps the count within an int. libvorbisfile may return fewer frames than asked,
        // hence the loop.
        const int ask = static_cast<int>(std::min<std::size_t>(wanted - done, 4096));
        const long got = ov_read_float(&s.file, &pcm, ask, &link);
        // A gap in the data: decoding goes on after it, unless nothing follows.
        if (got == OV_HOLE && ++holes < 1000) continue;
        if (got < 0)
            return tl::unexpected(
                AudioError{AudioError::Undecodable{s.path, static_cast<int>(got)}});
        if (got == 0) {
            s.ended = true;
            break;
        }
        // A chained file whose later part changes the layout ends there.
        if (link != s.link) {
            const vorbis_info* info = ov_info(&s.file, link);
            if (s.link != -1 && (info == nullptr || info->channels != s.channels ||
                                 info->rate != static_cast<long>(s.rate))) {
                // The frames just decoded are dropped before the copy: if stereo turned to mono,
                // pcm[1] would not exist.
                s.ended = true;
                break;
            }
            s.link = link;
        }
        const auto frames = static_cast<std::size_t>(got);
        // libvorbisfile gives one array per channel. With done 2 and two channels, frame 1 of
        // channel 1 goes to index (2 + 1) * 2 + 1 = 7.
        for (std::size_t f = 0; f < frames; ++f)
            for (std::size_t c = 0; c < channels; ++c) out[(done + f) * channels + c] = pcm[c][f];
        done += frames;
    }
    return done;
}

tl::expected<DecodedSound, AudioError> decode_all(OggStream& stream, std::size_t max_frames) {
    DecodedSound sound;
    sound.rate = stream.rate();
    sound.channels = stream.channels();
    const std::size_t channels = sound.channels;
    // The claim sizes the buffer only as far as the limit allows.
    sound.samples.resize(
        std::min<std::uint64_t>(std::max<std::uint64_t>(stream.claimed_frames(), 1), max_frames) *
        channels);
    std::size_t frames = 0;
    while (frames < max_frames) {
        // A full buffer doubles up to the limit; starting from at least one frame keeps the
        // doubling from sticking at 0. Even an exact claim of 48000 frames, if below the limit,
        // grows to 96000 for the read that finds the end, and the surplus is trimmed afterwards.
        if (frames * channels == sound.samples.size())
            sound.samples.resize(std::min(max_frames, frames * 2) * channels);
        const std::size_t got =
            TRY(stream.read(std::span<float>(sound.samples).subspan(frames * channels)));
        if (got == 0) break;
        frames += got;
    }
    sound.samples.resize(frames * channels);
    sound.samples.shrink_to_fit();
    return sound;
}

// Copies the bytes because a stream shares ownership of its input. A sound longer than
// `max_frames` is cut there, without an error.
tl::expected<DecodedSound, AudioError> decode_ogg(std::span<const std::uint8_t> bytes,
                                                  std::string path, std::size_t max_frames) {
    auto shared = std::make_shared<const SoundBytes>(bytes.begin(), bytes.end());
    OggStream stream = TRY(OggStream::open(std::move(shared), std::move(path)));
    return decode_all(stream, max_frames);
}

}  // namespace client::audio
