#include "app/shell/icon.hpp"
#include "platform/webview/assets.hpp"

namespace app_shell_icons {
platform::webview::AssetTable page_assets();
}

namespace app_shell {

std::vector<IconImage> application_icon() {
    auto ico = app_shell_icons::page_assets().get("/icon.ico");
    if (!ico) return {};
    return read_icon_group(*ico);
}

}  // namespace app_shell
