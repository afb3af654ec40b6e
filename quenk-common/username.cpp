#include "quenk-common/username.hpp"

namespace quenk_common {

namespace {

// Counts UTF-8 lead bytes; an invalid sequence counts one per stray byte,
// which can only make the character check fail later, never pass.
std::size_t scalar_count(std::string_view text) {
    std::size_t n = 0;
    for (unsigned char c : text) {
        if ((c & 0xc0) != 0x80) ++n;
    }
    return n;
}

}  // namespace

tl::expected<void, LauncherError> validate_username(std::string_view name) {
    std::size_t length = scalar_count(name);
    if (length < 3 || length > 16) {
        return tl::unexpected(LauncherError::message(Notice::UsernameLength));
    }
    for (char c : name) {
        bool ok =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) {
            return tl::unexpected(LauncherError::message(Notice::UsernameCharacters));
        }
    }
    return {};
}

}  // namespace quenk_common
