// The update feed latest.json as the updater reads it: its version, its
// publication date and the package's address and signature.
#include "app/launcher/update.hpp"

#include "app/launcher/semver.hpp"
#include "platform/json/reader.hpp"

#include <array>
#include <utility>

namespace app_launcher {

namespace json = platform::json;

namespace {

constexpr std::array<std::string_view, 2> kPlatformKeys{"windows-x86_64-nsis", "windows-x86_64"};

bool digits(std::string_view s, std::size_t n) {
    if (s.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

int number(std::string_view s, std::size_t n) {
    int v = 0;
    for (std::size_t i = 0; i < n; ++i) v = v * 10 + (s[i] - '0');
    return v;
}

// RFC 3339 date-time: YYYY-MM-DDTHH:MM:SS[.frac](Z|+HH:MM|-HH:MM).
std::optional<quenk_common::UpdateFault> rfc3339_fault(std::string_view s) {
    if (!digits(s, 4) || s.size() < 20 || s[4] != '-' || !digits(s.substr(5), 2) || s[7] != '-' ||
        !digits(s.substr(8), 2) || (s[10] != 'T' && s[10] != 't' && s[10] != ' ') ||
        !digits(s.substr(11), 2) || s[13] != ':' || !digits(s.substr(14), 2) || s[16] != ':' ||
        !digits(s.substr(17), 2))
        return quenk_common::UpdateFault::PubDateFormat;
    int month = number(s.substr(5), 2), day = number(s.substr(8), 2),
        hour = number(s.substr(11), 2), minute = number(s.substr(14), 2),
        second = number(s.substr(17), 2);
    std::string_view rest = s.substr(19);
    if (!rest.empty() && rest.front() == '.') {
        rest.remove_prefix(1);
        std::size_t n = 0;
        while (n < rest.size() && std::isdigit(static_cast<unsigned char>(rest[n]))) ++n;
        if (n == 0) return quenk_common::UpdateFault::PubDateFormat;
        rest.remove_prefix(n);
    }
    if (rest == "Z" || rest == "z") {
    } else if (rest.size() == 6 && (rest[0] == '+' || rest[0] == '-') &&
               digits(rest.substr(1), 2) && rest[3] == ':' && digits(rest.substr(4), 2)) {
        if (number(rest.substr(1), 2) > 23 || number(rest.substr(4), 2) > 59)
            return quenk_common::UpdateFault::PubDateRange;
    } else {
        return quenk_common::UpdateFault::PubDateFormat;
    }
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return quenk_common::UpdateFault::PubDateRange;
    return std::nullopt;
}

std::optional<std::string_view> string_member(const json::Object& o, std::string_view key) {
    const json::Value* v = o.find(key);
    if (!v) return std::nullopt;
    return v->as_string();
}

// The package's address and signature, from the platform's entry or the
// feed itself.
tl::expected<UpdateFeed, quenk_common::LauncherError> with_package(const json::Object& o,
                                                                   UpdateFeed out) {
    auto url = string_member(o, "url");
    if (!url)
        return tl::unexpected(
            quenk_common::LauncherError::update(quenk_common::UpdateFault::NoUrl));
    auto signature = string_member(o, "signature");
    if (!signature)
        return tl::unexpected(
            quenk_common::LauncherError::update(quenk_common::UpdateFault::NoSignature));
    out.url = std::string(*url);
    out.signature = std::string(*signature);
    return out;
}

}  // namespace

tl::expected<UpdateFeed, quenk_common::LauncherError> parse_update_feed(std::string_view body) {
    json::ReadOptions options;
    options.duplicate_keys = json::DuplicateKeys::Reject;
    auto value = json::parse(body, options);
    if (!value)
        return tl::unexpected(quenk_common::LauncherError::update(
            quenk_common::UpdateFault::FeedJson, value.error()));
    const json::Object* feed = value->if_object();
    if (!feed)
        return tl::unexpected(
            quenk_common::LauncherError::update(quenk_common::UpdateFault::FeedNotObject));

    const json::Value* version_value = feed->find("version");
    if (!version_value) version_value = feed->find("name");
    if (!version_value)
        return tl::unexpected(
            quenk_common::LauncherError::update(quenk_common::UpdateFault::NoVersion));
    auto version_text = version_value->as_string();
    if (!version_text)
        return tl::unexpected(
            quenk_common::LauncherError::update(quenk_common::UpdateFault::VersionNotString));
    auto version = SemVer::parse(*version_text);
    if (!version)
        return tl::unexpected(quenk_common::LauncherError::update(
            quenk_common::UpdateFault::BadVersion, std::string(*version_text)));

    if (const json::Value* date = feed->find("pub_date"); date && !date->is_null()) {
        auto text = date->as_string();
        if (!text)
            return tl::unexpected(
                quenk_common::LauncherError::update(quenk_common::UpdateFault::PubDateFormat));
        if (auto fault = rfc3339_fault(*text))
            return tl::unexpected(quenk_common::LauncherError::update(*fault));
    }

    UpdateFeed out;
    out.version = version->to_string();
    const json::Value* platforms = feed->find("platforms");
    if (platforms && platforms->if_object()) {
        for (auto key : kPlatformKeys) {
            const json::Value* entry = platforms->if_object()->find(key);
            if (!entry || !entry->if_object()) continue;
            return with_package(*entry->if_object(), std::move(out));
        }
        return tl::unexpected(quenk_common::LauncherError::update(
            quenk_common::UpdateFault::NoPlatform, std::string(kPlatformKeys[0]),
            std::string(kPlatformKeys[1])));
    }
    return with_package(*feed, std::move(out));
}

}  // namespace app_launcher
