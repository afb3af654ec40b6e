// options.json is read from disk and may hold anything: any bytes give a
// clamped record or an error, and a record survives being written and
// read back unchanged.
#include "client/shell/settings.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace client::shell;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto settings = parse_settings(text, "options.json");
    if (!settings) {
        if (settings.error().display().empty()) std::abort();
        return 0;
    }
    if (!(sanitize_settings(*settings) == *settings)) std::abort();
    auto again = parse_settings(settings_json(*settings), "options.json");
    if (!again || !(*again == *settings)) std::abort();
    return 0;
}
