#pragma once
// Server texts and dialogs read straight from packet bytes with the proxy's
// NBT reader into the records the game thread is given.

#include "client-net/proxy/nbt_tree.hpp"
#include "client-net/text/dialog.hpp"
#include "client-net/text/nbt_value.hpp"
#include "client-net/text/rich_text.hpp"

#include "calyra-buf/cursor.hpp"

#include <tl/expected.hpp>

#include <optional>
#include <string>

namespace client_net {

// The same value in the tree the text and dialog converters read.
ProxyNbtValue to_network_nbt(const proxy::NbtTree& tree);

// A tag byte and its value: no text for tag 0 or a value that is not a
// text; a read failure is the reader's own text, the cursor left where it
// stopped.
tl::expected<std::optional<RichText>, std::string> proxy_read_optional_nbt_text(
    calyra_buf::Cursor& c);

// An inline dialog as a tag byte and its value; nothing for tag 0, a read
// failure or a value that is not a dialog.
std::optional<Dialog> read_dialog_nbt(calyra_buf::Cursor& c);
// A dialog holder: 0 and an inline dialog, or a registry reference, which
// gives nothing.
std::optional<Dialog> read_dialog_holder(calyra_buf::Cursor& c);

}  // namespace client_net
