#include "quenk-common/paths.hpp"

#include <array>
#include <optional>

namespace quenk_common {

namespace {

// Windows opens a device, not a file, for these stems whatever follows the
// first dot; it also drops spaces before that dot, and takes the superscript
// digits of Latin-1 as port numbers.
bool is_device_name(std::string_view name) {
    std::string_view stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
    const std::string lower = ascii_lower(stem);
    for (std::string_view d : {"con", "prn", "aux", "nul", "conin$", "conout$"}) {
        if (lower == d) return true;
    }
    if (!lower.starts_with("com") && !lower.starts_with("lpt")) return false;
    const std::string_view port = std::string_view(lower).substr(3);
    if (port.size() == 1) return port[0] >= '0' && port[0] <= '9';
    for (std::string_view digit : {"\xc2\xb9", "\xc2\xb2", "\xc2\xb3"}) {
        if (port == digit) return true;
    }
    return false;
}

bool acceptable(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.back() == '.' || name.back() == ' ') return false;
    for (std::size_t i = 0; i < name.size();) {
        auto c = next_utf8(name, i);
        if (!c) return false;
        if (*c < 0x20 || (*c >= 0x7f && *c <= 0x9f)) return false;
        switch (*c) {
            case '"':
            case '*':
            case '/':
            case ':':
            case '<':
            case '>':
            case '?':
            case '\\':
            case '|':
                return false;
            default:
                break;
        }
    }
    return !is_device_name(name);
}

}  // namespace

tl::expected<std::string, LauncherError> check_path_name(std::string_view name,
                                                         std::string_view label) {
    if (!acceptable(name)) {
        return tl::unexpected(
            LauncherError::read(std::string(label), "geçersiz ad: " + quoted(name)));
    }
    return std::string(name);
}

std::string asset_object_url(std::string_view base, std::string_view hash) {
    while (!base.empty() && base.back() == '/') base.remove_suffix(1);
    std::string_view prefix = hash;
    if (hash.size() > 2 && (static_cast<unsigned char>(hash[2]) & 0xc0) != 0x80) {
        prefix = hash.substr(0, 2);
    }
    std::string url;
    url.reserve(base.size() + prefix.size() + hash.size() + 2);
    url.append(base).append("/").append(prefix).append("/").append(hash);
    return url;
}

std::optional<char32_t> next_utf8(std::string_view text, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    std::size_t len = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 ? 2 : 0;
    if (len == 0 || c > 0xf4 || i + len > text.size()) {
        ++i;
        return std::nullopt;
    }
    char32_t v = c & (0x3f >> (len - 1));
    for (std::size_t k = 1; k < len; ++k) {
        unsigned char cc = byte(i + k);
        if ((cc & 0xc0) != 0x80) {
            ++i;
            return std::nullopt;
        }
        v = (v << 6) | (cc & 0x3f);
    }
    static constexpr std::array<char32_t, 5> kMin = {0, 0, 0x80, 0x800, 0x10000};
    if (v < kMin[len] || v > 0x10ffff || (v >= 0xd800 && v <= 0xdfff)) {
        ++i;
        return std::nullopt;
    }
    i += len;
    return v;
}

bool is_lower_hex(std::string_view text, std::size_t length) {
    if (text.size() != length) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::filesystem::path version_path(const std::filesystem::path& root, std::string_view version) {
    return root / "versions" / std::string(version);
}

std::filesystem::path session_file_path(const std::filesystem::path& root,
                                        std::string_view player_name) {
    return root / "oturum" / (ascii_lower(player_name) + ".json");
}

std::filesystem::path stats_cache_dir(const std::filesystem::path& root) {
    return root / "cache" / "stats";
}

std::filesystem::path part_path(const std::filesystem::path& target) {
    std::filesystem::path p = target;
    p += ".part";
    return p;
}

}  // namespace quenk_common
