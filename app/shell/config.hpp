#pragma once
// The launcher's application configuration: its one window, the page's
// security policy and capability, the updater's settings and the packaging
// settings. One constant value, built from constants compiled in.

#include "platform/webview/capability.hpp"
#include "platform/webview/webview.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace app_shell {

struct SemVer {
    unsigned major = 0, minor = 0, patch = 0;
};

struct UpdaterSettings {
    std::vector<std::string> endpoints;   // empty: the shell names the feed itself
    std::string pubkey;                   // minisign public key, base64
};

struct AppConfig {
    std::string product_name;
    std::string identifier;
    std::string version;
    SemVer semver;
    platform::webview::WindowSettings window;
    std::string policy;                   // without script-src, which the window adds
    std::vector<platform::webview::Capability> capabilities;
    UpdaterSettings updater;
    std::string page_dir;                 // relative to the configuration's own folder
    std::vector<std::string> icons;
    std::string external_program;
};

inline constexpr std::string_view kVersion = "0.2.1";
inline constexpr std::string_view kMainWindow = "main";
// The key that checks the signature of a launcher update. A setting of the
// build; QUENK_UPDATER_PUBKEY replaces it at run time.
inline constexpr std::string_view kDefaultUpdaterPubkey =
    "ZxQ7mB2pLk9VwT4nRc8Hy1JsFd6GuA3eKo5XiN0bYq2MvP7hWl4CtE9rSj1UaO6gDz8BkI3fLn5QxR2wVm7TpY0cHs4JdK9eAu6NbG1oZi3XyF8lMq5WrE2tCv7PhS4gBn9LjD0kOa6UwQ1zRy3IeT8m";

// The configuration; `pubkey_override` (empty: none) replaces the build's key.
AppConfig app_configuration(std::string_view pubkey_override = {});

// Reads "x.y.z"; the configuration's own version always is one.
bool parse_semver(std::string_view text, SemVer& out);

}  // namespace app_shell
