// Reads arbitrary bytes with the wire readers of text: the first byte picks
// a text component in network NBT (which must pass check_component), a
// scoreboard number format or command suggestions.
#include "calyra-chat/number_format.hpp"
#include "calyra-chat/suggestions.hpp"
#include "chat_check.hpp"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    calyra_buf::Cursor c(data + 1, size - 1);
    switch (data[0] % 3) {
        case 0:
            if (auto component = calyra_chat::read_formatted_text_nbt(c))
                check_component(*component);
            break;
        case 1:
            if (auto format = calyra_chat::read_number_format(c))
                (void)calyra_core::bounded_description(*format, 4096);
            break;
        default:
            if (auto s = calyra_chat::read_suggestions(c))
                (void)calyra_core::bounded_description(*s, 4096);
            break;
    }
    return 0;
}
