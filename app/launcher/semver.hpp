#pragma once
// Semantic versions (major.minor.patch, optional pre-release and build parts)
// with their precedence, for the launcher's self-update.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app_launcher {

struct SemVer {
    std::uint64_t major = 0, minor = 0, patch = 0;
    std::vector<std::string> pre;  // dot-separated pre-release identifiers
    std::string build;             // kept for printing, ignored by precedence

    // Leading "v" characters are dropped before parsing.
    static std::optional<SemVer> parse(std::string_view text);
    std::string to_string() const;
};

// Precedence: major, minor, patch, then pre-release (a version with one is
// lower than the same version without); build parts are ignored.
std::strong_ordering compare(const SemVer& a, const SemVer& b);

}  // namespace app_launcher
