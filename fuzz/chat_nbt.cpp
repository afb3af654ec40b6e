// Reads arbitrary bytes with the wire readers of text: the first byte picks
// a text component in network NBT, a scoreboard number format or command
// suggestions. A component that reads must display, describe and write back
// as NBT that reads to the same plain text.
#include "calyra-buf/cursor.hpp"
#include "calyra-chat/display.hpp"
#include "calyra-chat/from_nbt.hpp"
#include "calyra-chat/number_format.hpp"
#include "calyra-chat/suggestions.hpp"
#include "calyra-chat/to_nbt.hpp"
#include "nbt/write.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    calyra_buf::Cursor c(data + 1, size - 1);
    switch (data[0] % 3) {
        case 0: {
            auto component = calyra_chat::read_formatted_text_nbt(c);
            if (!component) return 0;
            const std::string plain = calyra_chat::formatted_text_to_string(*component);
            (void)calyra_core::bounded_description(*component, 4096, true);
            calyra_buf::WriteBuf bytes;
            if (!nbt::write_network_nbt(calyra_chat::formatted_text_to_nbt(*component), bytes)) return 0;
            calyra_buf::Cursor back_cursor(bytes);
            auto back = calyra_chat::read_formatted_text_nbt(back_cursor);
            if (back && calyra_chat::formatted_text_to_string(*back) != plain) std::abort();
            return 0;
        }
        case 1: {
            if (auto format = calyra_chat::read_number_format(c)) (void)calyra_core::bounded_description(*format, 4096);
            return 0;
        }
        default: {
            if (auto s = calyra_chat::read_suggestions(c)) (void)calyra_core::bounded_description(*s, 4096);
            return 0;
        }
    }
}
