// The update feed latest.json comes from the download host.
#include "app/launcher/update.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)app_launcher::parse_update_feed(text);
    return 0;
}
