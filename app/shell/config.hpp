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
    std::vector<std::string> endpoints;  // empty: the shell names the feed itself
    std::string pubkey;                  // minisign public key, base64
};

struct AppConfig {
    std::string product_name;
    std::string identifier;
    std::string version;
    SemVer semver;
    platform::webview::WindowSettings window;
    std::string policy;  // without script-src, which the window adds
    std::vector<platform::webview::Capability> capabilities;
    UpdaterSettings updater;
    std::string page_dir;  // relative to the configuration's own folder
    std::vector<std::string> icons;
    std::string external_program;
};

inline constexpr std::string_view kVersion = "0.2.1";
inline constexpr std::string_view kMainWindow = "main";
// The configuration, with the updater's public key (a setting of the build).
AppConfig app_configuration(std::string_view updater_pubkey);

// Reads "x.y.z"; the configuration's own version always is one.
bool parse_semver(std::string_view text, SemVer& out);

}  // namespace app_shell
