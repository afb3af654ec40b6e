#pragma once
// How the game's own resource files (block models, texture metadata) are
// read: as platform/json records that also take the array form, where only
// defaulted fields may be left off the end, from a document whose skipped
// values count towards its nesting limit of 128 like the values that are
// read, so that a file is refused for its depth whatever of it a record
// names.

#include "platform/json/error.hpp"
#include "platform/json/reader.hpp"
#include "platform/json/record.hpp"

#include <tl/expected.hpp>

#include <string_view>

namespace client::resources {

inline constexpr platform::json::ReadOptions game_file_read_options{.max_depth = 128,
                                                                    .count_skipped = true};

// A record of a game file marks itself so, and takes the array form.
template <class T>
concept GameFileRecord = platform::json::Record<T> && requires {
    requires T::game_file;
    requires T::json_array_form;
    requires T::json_array_needs_optionals;
};

// The whole text as one T; only whitespace may follow it.
template <class T>
tl::expected<T, platform::json::Error> read_game_file(std::string_view text) {
    return platform::json::from_json<T>(text, game_file_read_options);
}

}  // namespace client::resources
