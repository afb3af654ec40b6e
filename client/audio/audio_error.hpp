#pragma once
// Why a sound could not be played, and every text the audio library shows
// the player: warnings on standard error and the output device's status.

#include "client/resources/library_error.hpp"
#include "client/resources/resource_error.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace client::audio {

struct AudioCases {
    // No layer holds the file a sound event names.
    struct Missing {
        std::string path;
    };
    struct TooLarge {
        std::string path;
        std::uint64_t size = 0;
        std::uint64_t limit = 0;
    };
    // libvorbisfile refused the bytes; `code` is its negative result.
    struct Undecodable {
        std::string path;
        int code = 0;
    };
    struct Channels {
        std::string path;
        int channels = 0;
    };
    struct Rate {
        std::string path;
        long rate = 0;
    };
    // The resource library's error: the layer could not read the file.
    using Value =
        std::variant<resources::ResourceError, Missing, TooLarge, Undecodable, Channels, Rate>;
};
using AudioError = resources::LibraryError<AudioCases>;

// Warnings, each one line for standard error ending in a line feed.
std::string warning_unknown_event(std::string_view event);
std::string warning_sound_skipped(std::string_view event, const AudioError& error);
std::string warning_sound_definitions(std::string_view layer, std::string_view path,
                                      std::string_view reason);
std::string warning_stream_broken(const AudioError& error);
std::string warning_device_failed(std::string_view reason);
std::string warning_device_lost();
std::string warning_not_started(std::string_view reason);

// The sound definitions' file is larger than the library reads.
std::string definitions_too_large(std::uint64_t size, std::uint64_t limit);

// The output device's status for the player.
std::string status_muted();
std::string status_opening();
std::string status_failed(std::string_view reason);
std::string status_lost();
std::string status_not_started(std::string_view reason);
// The device's name when the system gives none.
std::string default_device_name(std::string_view driver);

}  // namespace client::audio

extern template class client::resources::LibraryError<client::audio::AudioCases>;
