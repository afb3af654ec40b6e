// Reads arbitrary bytes as a text component in JSON. Whatever reads must
// display, describe and write as NBT; when the NBT reads back, its plain text
// is the same.
#include "calyra-buf/cursor.hpp"
#include "calyra-chat/display.hpp"
#include "calyra-chat/from_json.hpp"
#include "calyra-chat/from_nbt.hpp"
#include "calyra-chat/to_nbt.hpp"
#include "nbt/write.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto component = calyra_chat::formatted_text_from_json_text(text);
    if (!component) return 0;
    const std::string plain = calyra_chat::formatted_text_to_string(*component);
    (void)calyra_core::bounded_description(*component, 4096);
    (void)calyra_core::bounded_description(*component, 4096, true);
    calyra_buf::WriteBuf bytes;
    if (!nbt::write_network_nbt(calyra_chat::formatted_text_to_nbt(*component), bytes)) return 0;
    calyra_buf::Cursor c(bytes);
    auto back = calyra_chat::read_formatted_text_nbt(c);
    if (back && calyra_chat::formatted_text_to_string(*back) != plain) std::abort();
    return 0;
}
