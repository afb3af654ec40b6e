#pragma once
// What the session benchmarks share: the joined area and the frames of the
// full-column join, which the floor benchmarks read again.

#include "bench/columns.hpp"

#include <tl/expected.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

namespace bench_session {

using bench_columns::Bytes;

inline constexpr std::int32_t kRadius = 10;
inline constexpr std::size_t kColumns = (2 * kRadius + 1) * (2 * kRadius + 1);
// The server's default compression threshold.
inline constexpr std::uint32_t kThreshold = 256;

// The view radius the joining client keeps.
std::uint32_t join_view_radius();

// The plain frames of the full-column join's play state, as the first such
// join received them; a join is run for them when none has been yet. On
// failure, what went wrong.
tl::expected<const Bytes*, std::string> full_column_frames();

}  // namespace bench_session
