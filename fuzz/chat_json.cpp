// Reads arbitrary bytes as a text component in JSON; whatever reads must
// pass check_component.
#include "calyra-chat/from_json.hpp"
#include "chat_check.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto component = calyra_chat::formatted_text_from_json_text(text))
        check_component(*component);
    return 0;
}
