// Replies of the stats server: the player card, the leaderboards, the error
// body and the headers that steer caching and back-off. The first byte
// picks the reader.
#include "quenk-core/stats.hpp"
#include "quenk-core/stats_records.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
        case 0:
            (void)quenk_core::read_player_reply("http://127.0.0.1/v1/player/x", text);
            break;
        case 1:
            (void)platform::json::from_json<quenk_core::Boards>(text);
            break;
        case 2:
            (void)platform::json::from_json<quenk_core::ErrorReply>(text);
            break;
        default:
            (void)quenk_core::header_etag(text);
            (void)quenk_core::header_retry_after(text);
            break;
    }
    return 0;
}
