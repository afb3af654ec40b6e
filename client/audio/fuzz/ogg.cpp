// Sound files come from texture packs and may hold anything: any bytes
// decode, whole or in pieces, to at most the frames asked for, or give an
// error.
#include "client/audio/decoder.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace client::audio;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t max_frames = 1 << 18;
    auto whole = decode_ogg(std::span(data, size), "fuzz.ogg", max_frames);
    if (whole && (whole->frames() > max_frames || whole->channels < 1 || whole->channels > 2))
        std::abort();
    if (!whole && whole.error().display().empty()) std::abort();

    auto stream =
        OggStream::open(std::make_shared<const SoundBytes>(data, data + size), "fuzz.ogg");
    if (!stream) return 0;
    std::vector<float> piece(333 * stream->channels());
    std::size_t frames = 0;
    while (frames < max_frames) {
        auto got = stream->read(piece);
        if (!got || *got == 0) break;
        if (*got > 333) std::abort();
        frames += *got;
    }
    return 0;
}
