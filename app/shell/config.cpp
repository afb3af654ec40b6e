#include "app/shell/config.hpp"

#include <charconv>

namespace app_shell {

bool parse_semver(std::string_view text, SemVer& out) {
    unsigned parts[3] = {};
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 3; ++i) {
        auto [next, ec] = std::from_chars(p, end, parts[i]);
        if (ec != std::errc{} || next == p) return false;
        p = next;
        if (i < 2) {
            if (p == end || *p != '.') return false;
            ++p;
        }
    }
    if (p != end) return false;
    out = {parts[0], parts[1], parts[2]};
    return true;
}

AppConfig app_configuration(std::string_view updater_pubkey) {
    AppConfig config;
    config.product_name = "QUENK Launcher";
    config.identifier = "net.quenk.launcher";
    config.version = std::string(kVersion);
    parse_semver(config.version, config.semver);

    auto& w = config.window;
    w.label = std::string(kMainWindow);
    w.page = "index.html";
    w.title = "QUENK Launcher";
    w.width = 1280;
    w.height = 720;
    w.min_width = 960;
    w.min_height = 540;
    w.decorations = false;
    w.resizable = true;
    w.maximized = false;
    w.visible = true;
    w.focused = true;
    w.background = {0x1a, 0x16, 0x11, 0xff};

    // The page talks to the program through the web view's own message
    // channel, so connect-src needs nothing beyond ipc:.
    config.policy =
        "default-src 'self'; connect-src ipc:; img-src 'self' data:; style-src 'self' "
        "'unsafe-inline'";

    platform::webview::Capability capability;
    capability.identifier = "default";
    capability.local_only = true;
    capability.windows = {std::string(kMainWindow)};
    capability.permissions = platform::webview::core_default_permissions();
    for (const char* op :
         {"window.minimize", "window.close", "window.toggle_maximize", "window.start_dragging"}) {
        capability.permissions.emplace_back(op);
    }
    config.capabilities = {capability};

    config.updater.endpoints = {};
    config.updater.pubkey = std::string(updater_pubkey);

    config.page_dir = "../ui";
    config.icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                    "icons/icon.icns", "icons/icon.ico"};
    config.external_program = "binaries/quenk-client";
    return config;
}

}  // namespace app_shell
