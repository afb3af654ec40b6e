#pragma once
// The launcher's page, compiled in from app/ui.

#include "platform/webview/assets.hpp"

namespace app_shell {
platform::webview::AssetTable page_assets();
}
