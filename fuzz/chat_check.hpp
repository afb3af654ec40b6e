#pragma once
// What every text component that a fuzz target reads must survive: display,
// description in both forms, and a trip through NBT that keeps its plain text.
#include "calyra-buf/cursor.hpp"
#include "calyra-chat/display.hpp"
#include "calyra-chat/from_nbt.hpp"
#include "calyra-chat/to_nbt.hpp"
#include "nbt/write.hpp"

#include <cstdlib>

inline void check_component(const calyra_chat::FormattedText& component) {
    const std::string plain = calyra_chat::formatted_text_to_string(component);
    (void)calyra_core::bounded_description(component, 4096);
    (void)calyra_core::bounded_description(component, 4096, true);
    calyra_buf::WriteBuf bytes;
    if (!nbt::write_network_nbt(calyra_chat::formatted_text_to_nbt(component), bytes)) return;
    calyra_buf::Cursor c(bytes);
    auto back = calyra_chat::read_formatted_text_nbt(c);
    if (back && calyra_chat::formatted_text_to_string(*back) != plain) std::abort();
}
