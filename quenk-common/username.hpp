#pragma once
// The player-name rule: 3 to 16 characters (Unicode scalar values), each an
// ASCII letter, a digit or "_". The length is checked first; nothing is trimmed.

#include "quenk-common/error.hpp"

#include <tl/expected.hpp>

#include <string_view>

namespace quenk_common {

tl::expected<void, LauncherError> validate_username(std::string_view name);

}  // namespace quenk_common
